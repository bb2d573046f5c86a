// The stand-in's dialog store: every dialog (palette, tab page, modal dialog, C dialog) and every
// item of it, keyed by (dialog id, item id). The DG object interface, the DG C interface and the
// test interface are views of this one store. Events are raised here and reach the observers
// (object side) and the dialog callback (C side) synchronously.
#ifndef HOST_DG_DIALOGSTORE_HPP
#define HOST_DG_DIALOGSTORE_HPP

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DG.hpp"

namespace UD {
class RollPanelObserver;
}

namespace HostDG {

struct Event;

// ---- Item kinds, as the layouts name them

enum class ItemKind : short {
    Unknown = 0,
    Button,
    IconButton,
    LeftText,
    RightText,
    CenterText,
    TextEdit,
    PasswordEdit,
    RealEdit,
    IntEdit,
    CheckBox,
    PopUp,
    UCPopup,
    SingleSelListBox,
    MultiSelListBox,
    SingleSelTreeView,
    Splitter,
    UserItem,
    IconItem,
    SearchEdit,
    GroupBox,
    Separator
};

// One call of a user item's drawing context, recorded in call order.
struct DrawCall {
    enum Kind {
        SetForeColor,
        SetFillColor,
        SetFillEffect,
        BeginPolygon,
        MoveTo,
        LineTo,
        EndPolygon,
        FillRect,
        FrameRect,
        Text,
        Image
    };
    Kind kind = BeginPolygon;
    double x = 0.0, y = 0.0;           // point; text left/top; image position; rectangle left/top
    double x2 = 0.0, y2 = 0.0;         // gradient end point; rectangle right/bottom
    double width = 0.0, height = 0.0;  // text box
    Gfx::Color color;                  // colours; gradient start colour
    Gfx::Color color2;                 // gradient end colour
    std::string text;                  // UTF-8
    std::string fontFamily;
    short fontStyle = 0;
    double fontSize = 0.0;
    short justification = 0;
    Int32 flags = 0;
    Int32 imageWidth = 0, imageHeight = 0;  // pixels of the native image
    short imageIconId = 0;                  // the icon it came from
    double scaleX = 1.0, scaleY = 1.0, rotation = 0.0, alpha = 1.0;
    bool transparent = true;
    Int32 filtering = 0, blitEffect = 0;
};

// ---- Modal dialogs run by script

// Drives the open modal dialog of this id and ends it with its buttons or EndModal.
using ModalScript = std::function<void (short dialogId)>;

// One modal dialog that ran; texts in UTF-8.
struct ModalRecord {
    short resId = 0;
    std::string guid;
    std::string title;
    bool scripted = false;
    bool accepted = false;
};

// ---- Item state

struct PopupEntry {
    GS::UniString text;
    DGUserData value = 0;
    DG::Icon icon;
    short style = 0;
    bool separator = false;
};

struct HeaderItem {
    GS::UniString text;
    DG::Icon icon;
    short size = 0;
    short minSize = 0;
    bool sizeable = true;
    UInt32 flags = 0;
    short style = 0;
};

struct TabField {
    short begin = 0;
    short end = 0;
    short justification = 0;
    short truncation = 0;
    bool hasSeparator = false;
    bool enabled = true;
    short onTabItem = 0;  // item id shown on this field of the selected row, 0 = none
};

struct Cell {
    GS::UniString text;
    DG::Icon icon;
    bool hasBackground = false;
    Gfx::Color background;
    short fontStyle = 0;
};

struct Row {
    std::vector<Cell> cells;  // cells[k - 1] is tab field k; grown on demand
    DGUserData value = 0;
    DGUserData userData = 0;  // C interface's row user data
    bool hasColor = false;
    Gfx::Color color;
    short status = 0;
    short fontStyle = 0;
    bool separator = false;
    bool selected = false;
};

struct ListState {
    std::vector<HeaderItem> header;
    bool headerSynchron = false;
    bool headerPushable = true;
    bool headerDragable = false;
    bool hasHeader = false;  // a header is shown (header items were set)
    short headerHeight = 20;
    std::vector<TabField> tabFields;
    std::vector<Row> rows;
    short rowHeight = 18;
    short scroll = 1;  // first visible row
    short hScroll = 0;
    bool multiSelect = false;
    bool mouseMoveEvents = false;
    bool dragAndDrop = false;
    short helpStyle = 0;
    std::map<short, bool> enabledMessages;  // C interface's message switches (e.g. 8 off)
};

struct TreeNode {
    Int32 parent = 0;
    std::vector<Int32> children;
    GS::UniString text;
    DGUserData value = 0;
    DG::Icon normalIcon;
    DG::Icon stateIcon;
    short fontStyle = 0;
    short status = 0;
    bool expanded = false;
};

struct TreeState {
    std::map<Int32, TreeNode> nodes;  // node 0 is the invisible root
    Int32 nextId = 1;
    Int32 selected = 0;
    Int32 scroll = 0;
    short normalIconWidth = 16, normalIconHeight = 16;
    short stateIconWidth = 16, stateIconHeight = 16;
    short helpStyle = 0;
    TreeState () { nodes[0] = TreeNode (); }
};

struct ItemState {
    short id = 0;
    ItemKind kind = ItemKind::UserItem;
    short left = 0, top = 0, width = 0, height = 0;
    GS::UniString text;  // button, static text, edit, search text; group box caption
    GS::UniString hint;  // search edit hint
    bool hintState = false;
    double value = 0.0;  // real / int edit value, check state (0/1), user control value
    bool enabled = true;
    bool visible = true;
    DG::Icon icon;  // icon item, icon button
    short fontStyle = 0;
    bool drawDisabled = false;  // between DisableDraw and EnableDraw
    // popups and UC popups
    std::vector<PopupEntry> entries;
    short selectedEntry = 0;
    short buttonType = 0;
    // lists and trees
    std::unique_ptr<ListState> list;
    std::unique_ptr<TreeState> tree;
    // user items: what the last update drew
    std::vector<DrawCall> drawing;
    bool updatePending = false;
    // observers of this item (object side)
    std::vector<DG::ItemObserver*> observers;
    // item objects bound to this item, first = the event source
    std::vector<DG::Item*> objects;
    // free use of the C interface (e.g. the item type and subtype it was appended with)
    short cType = 0, cSubtype = 0;
    Int32 cData = 0;
};

// ---- Dialogs

enum class DialogKind : short { Palette = 1, Modal = 2, TabPage = 3, CModal = 4, CModeless = 5, CPalette = 6 };

struct DialogState {
    short id = 0;
    DialogKind kind = DialogKind::Palette;
    short resId = 0;  // layout resource; 0 for dialogs built in code
    GSResModule resModule = 0;
    GS::Guid guid;
    std::string label;  // the layout's label
    GS::UniString title;
    DG::Icon icon;
    short width = 0, height = 0;
    short x = 0, y = 0;  // client area on the screen
    short growType = 0;
    Int32 closeType = 0, captionType = 0, frameType = 0;
    bool popupStyle = false;
    bool open = false;  // opened (PanelOpened sent) and not closed
    bool visible = false;
    bool removed = false;  // its panel was removed; released when the current event returns
    bool eventProcessing = false;
    bool inputFiltering = false;
    short parentId = 0;  // tab pages: the dialog of their tab control
    short focusedItem = 0;
    bool enabled = true;                         // a roll panel's page: the panel's enabled state
    const DG::TabControl* tabControl = nullptr;  // pages: the tab control they are on
    bool hostButtons = false;                    // items 1 and 2 are the host's OK and Cancel
    // modal state
    bool modalRunning = false;
    short modalResult = 0;  // 0 not closed, 1 accepted, 2 cancelled
    std::map<short, std::unique_ptr<ItemState>> items;
    std::vector<DG::PanelObserver*> panelObservers;
    std::vector<DG::CompoundItemObserver*> compoundObservers;
    DG::Panel* object = nullptr;  // the panel object, when the dialog has one
    // Called for every event of the dialog after the object side (the C interface's callback).
    std::function<void (Event&)> cHandler;
    Int32 moveResizeDepth = 0;
};

// ---- Events

enum class EventKind : short {
    PanelOpened,
    PanelCloseRequested,
    PanelClosed,
    PanelResizeEntered,
    PanelResized,
    PanelResizeExited,
    PanelHotkey,
    FocusGained,
    FocusLost,
    ToolTip,
    ButtonClicked,
    StaticTextClicked,
    TextChanged,
    RealEditChanged,
    IntEditChanged,
    CheckChanged,
    PopUpChanged,
    UserControlChanged,
    UserItemUpdate,
    ListSelectionChanged,
    ListClicked,
    ListDoubleClicked,
    ListHeaderClicked,
    ListHeaderResizeEntered,
    ListHeaderResized,
    ListHeaderResizeExited,
    ListHeaderDragged,
    ListMouseMoved,
    ListItemDragged,
    TreeSelectionChanged,
    TreeStateIconClicked,
    TreeItemExpanded,
    SplitterDragStarted,
    SplitterDragged,
    SplitterDragExited,
    SearchStarted,
    SearchTextChanged,
    SearchEnded
};

struct Event {
    EventKind kind = EventKind::ButtonClicked;
    short dialogId = 0;
    short itemId = 0;  // 0 for panel events
    Int32 row = 0;     // list row (from 1) or tree node
    short headerItem = 0;
    short oldPos = 0, newPos = 0;  // header drag, row drag; splitter position (newPos)
    short mouseX = 0;              // x offset in the list row
    short dh = 0, dv = 0;          // panel resize
    short newSize = 0;             // header item resize
    double previousValue = 0.0;    // edits, popups, user controls
    DG::NativeRect updateRect;     // user item update
    bool accepted = false;         // PanelClosed
    bool* accept = nullptr;        // PanelCloseRequested (starts true)
    bool* mayDrag = nullptr;       // ListMouseMoved (starts false)
    bool* processed = nullptr;     // PanelHotkey
    GS::UniString* toolTipText = nullptr;
};

// ---- The store

class Store {
public:
    // Dialogs
    DialogState* Find (short dialogId);
    const DialogState* Find (short dialogId) const;
    // A new dialog with a fresh id; items from the layout resource when resId != 0. Null (and a
    // load error recorded) when the layout is missing or does not parse. Throws std::bad_alloc, as the
    // host does when it runs out of memory, for a layout in failingLayouts (taken out of it).
    DialogState* Create (DialogKind kind, GSResModule resModule, short resId);
    // A new dialog built in code.
    DialogState* CreateEmpty (DialogKind kind, short width, short height, const GS::Guid& guid);
    // Forgets the dialog and its items (the panel object is not touched).
    void Destroy (short dialogId);
    std::vector<short> DialogIds () const;  // in creation order
    // Tab pages whose parent is this dialog, in the order the host shows them.
    std::vector<short> ChildPages (short dialogId) const;
    void SetChildOrder (short dialogId, const std::vector<short>& pages);

    // Items
    ItemState* FindItem (short dialogId, short itemId);
    // Adds an item (C interface's DGAppendDialogItem, dialogs built in code); returns its id.
    short AppendItem (short dialogId, ItemKind kind, short left, short top, short width, short height);

    // Events. Raises the event to the observers of the dialog / item, then to the C handler.
    void Dispatch (Event& ev);
    // Depth of the events being dispatched (0 = none).
    Int32 EventDepth () const { return eventDepth; }
    // Runs `release` now, or when the outermost event has returned.
    void ReleaseLater (std::function<void ()> release);
    // Delivers pending user item updates and releases; called when the outermost event returns
    // and by every test action.
    void ProcessPending ();

    // Observer bookkeeping: a destroyed observer is forgotten everywhere.
    void Forget (DG::ItemObserver* observer);
    void Forget (DG::PanelObserver* observer);
    void Forget (DG::CompoundItemObserver* observer);
    void ForgetObject (DG::Item* object);

    // Keyboard handlers, newest last.
    std::vector<DG::LowLevelKeyboardHandler*> keyboardHandlers;

    // The dialog whose item has the keyboard focus (0 = none).
    short focusDialog = 0;

    // Modal scripts and their log.
    std::vector<ModalRecord> modalLog;
    std::vector<std::pair<short, ModalScript>> scriptsByResId;
    std::vector<std::pair<GS::Guid, ModalScript>> scriptsByGuid;
    std::function<bool (short)> modalHandler;
    std::vector<short> runningModals;

    // Problems of dialog layouts ("DLG <id>: message").
    std::vector<std::string> layoutErrors;
    // Layouts whose next dialog cannot be made (the host is out of memory then).
    std::vector<short> failingLayouts;

private:
    std::map<short, std::unique_ptr<DialogState>> dialogs;
    std::map<short, std::vector<short>> childOrder;
    std::vector<short> creationOrder;
    short nextId = 1;
    Int32 eventDepth = 0;
    bool processingPending = false;
    std::vector<std::function<void ()>> pendingReleases;
    friend struct DispatchScope;
};

Store& GetStore ();

// Item kind names as the layouts write them ("Button", "TextEdit"...); Unknown for others.
ItemKind KindFromName (const std::string& name, bool* ok = nullptr);
const char* KindName (ItemKind kind);

// ---- The host's behaviour around dialogs

// Opens the dialog (and its pages): PanelOpened to the pages, then to the dialog.
void OpenDialog (short dialogId);
// Opens a modeless dialog, or shows a hidden one again (PanelOpened to the dialog only: its pages
// kept their state); its user items are drawn.
void ShowDialog (short dialogId);
// Opens pages built on an open, visible dialog after it was opened.
bool OpenPendingPages ();  // true when it opened a page
// Closes the dialog: PanelClosed (accepted or not) to its pages, then to the dialog.
void CloseDialog (short dialogId, bool accepted);
// Close box / host request: PanelCloseRequested; true when accepted.
bool RequestClose (short dialogId);
// Raises a panel event to the dialog.
void RaisePanelEvent (short dialogId, EventKind kind, short dh = 0, short dv = 0, bool accepted = false);
// Resize by the user in `steps` equal steps: entered, resized per step, exited; pages follow by their
// grow type.
bool ResizeDialog (short dialogId, short dh, short dv, int steps);
// Runs a modal dialog: opens it, runs its script, closes it; the response (1 accept, 2 cancel).
short RunModal (short dialogId);
// Moves the focus to the item (focus lost and gained events); false when it cannot take it.
bool SetFocus (short dialogId, short itemId, bool raiseEvents);
// Asks for a user item update now or when the current event has returned.
void RequestUserItemUpdate (short dialogId, short itemId);
void UpdateUserItemNow (short dialogId, short itemId, const DG::NativeRect& rect);
// The item's rectangle {left, top, right, bottom} in the dialog.
DG::NativeRect ItemRect (const ItemState& item);
// Whether the dialog is shown to the user (open, visible, and for pages their dialog too).
bool IsShown (short dialogId);

// Roll-down surfaces (UD): the panel state of a page, kept in step by the surface.
struct RollPanelInfo {
    bool exists = false;
    GS::UniString title;
    short growType = 0;
    bool enabled = true;
    bool expanded = true;
};
RollPanelInfo GetRollPanelInfo (short pageId);
// Called when a page is added to a tab control: the page takes its panel's state.
void SyncPanelState (const DG::TabControl* tabControl);
// Expands or collapses the roll panel of a page, telling the roll panel observers.
bool SetRollPanelExpanded (short pageId, bool expand);
// Pages of a roll-down dialog in surface order (header, panel sets, footer).
std::vector<short> SurfacePageIds (short dialogId);
// Places the pages of a roll-down dialog one under the other (a roll panel's title bar above its
// page; a collapsed panel shows its title bar only), so that items have a place on the screen.
void LayoutSurface (short dialogId);

// Places the on-tab items of a list on the selected row (after selection, scroll or tab changes).
void PlaceOnTabItems (short dialogId, short listId);
// A row dropped by the user: the host moves row `from` to position `to` (from 1) with everything it
// keeps of it (texts, icons, value, user data, colours, selection) before it reports the drag. False
// when either position is outside the list.
bool MoveListRow (short dialogId, short listId, short from, short to);

}  // namespace HostDG

#endif
