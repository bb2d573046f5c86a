// Test interface: the stand-in's dialogs as a user sees and drives them. Find a dialog or a
// palette page, read its items, click, type, choose, drag, answer modal dialogs by script, and
// print a dialog as text. Every action raises the events a user's action raises, synchronously;
// actions on an item that is missing, hidden or disabled do nothing and return false.
// Texts are UTF-8. Rows, tab fields, header items and popup entries count from 1.
// What the host does when the add-on's code returns to it (opening pages built on a shown dialog,
// drawing user items that asked for it, releasing removed panels) happens when the current event
// returns, or else at the next action or read of this interface.
#ifndef HOSTTEST_DIALOGS_HPP
#define HOSTTEST_DIALOGS_HPP

#include <functional>
#include <string>
#include <vector>

#include "DG.hpp"

namespace HostTest {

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

// ---- Finding dialogs (ids as DG::Panel::GetId gives them; 0 = none)

// The most recently created existing dialog or page with this layout resource id / GUID.
short FindDialog (short resId);
short FindDialog (const GS::Guid& guid);
std::vector<short> FindDialogs (short resId);
// The innermost modal dialog that is running now (0 = none): what a modal script drives.
short CurrentModal ();
// The dialog of a page's tab control (0 for a dialog).
short ParentDialog (short pageId);
// A roll-down dialog's pages in surface order: header page, the pages of each panel set's
// panels, footer page (each panel's tab index 1).
std::vector<short> SurfacePages (short dialogId);

struct DialogInfo {
    bool exists = false;
    short id = 0;
    short resId = 0;
    std::string guid;  // GS::Guid text; empty for a null GUID
    std::string kind;  // "palette", "modal", "page", "C modal", "C modeless", "C palette"
    std::string title;
    DG::Icon icon;
    short width = 0;
    short height = 0;
    short x = 0;  // top left of the client area: on the screen for a dialog,
    short y = 0;  // in its dialog's client area for a page
    short growType = 0;
    bool popupStyle = false;
    bool open = false;
    bool visible = false;
    bool enabled = true;  // a page: its roll panel's enabled state
    short focusedItem = 0;
    short parentId = 0;
    // roll panel of a page (empty / 0 for others)
    std::string panelTitle;
    short panelGrowType = 0;
    bool panelExpanded = false;
    std::vector<short> itemIds;
};
DialogInfo GetDialog (short dialogId);

// ---- Reading items

struct EntryInfo {
    std::string text;
    DGUserData value = 0;
    DG::Icon icon;
    short style = 0;
    bool separator = false;
};

struct ItemInfo {
    bool exists = false;
    ItemKind kind = ItemKind::Unknown;
    short id = 0;
    DG::NativeRect rect;  // in the dialog
    std::string text;
    std::string hint;
    bool hintState = false;
    double value = 0.0;  // edit value, check state, user control value
    bool enabled = false;
    bool visible = false;
    bool focused = false;
    DG::Icon icon;
    short fontStyle = 0;
    std::vector<EntryInfo> entries;  // popups, UC popups
    short selectedEntry = 0;
    short buttonType = 0;
};
ItemInfo GetItem (short dialogId, short itemId);
// Shorthands of GetItem.
std::string ItemText (short dialogId, short itemId);
bool IsItemEnabled (short dialogId, short itemId);
bool IsItemVisible (short dialogId, short itemId);

struct HeaderInfo {
    std::string text;
    DG::Icon icon;
    short size = 0;
    short minSize = 0;
    bool sizeable = false;
    UInt32 flags = 0;
    short style = 0;
};

struct TabFieldInfo {
    short begin = 0;
    short end = 0;
    short justification = 0;
    short truncation = 0;
    bool hasSeparator = false;
    bool enabled = true;
    short onTabItem = 0;
};

struct CellInfo {
    std::string text;
    DG::Icon icon;
    bool hasBackground = false;
    Gfx::Color background;
    short fontStyle = 0;
};

struct RowInfo {
    std::vector<CellInfo> cells;  // one per tab field
    DGUserData value = 0;
    bool hasColor = false;
    Gfx::Color color;
    short status = 0;
    short fontStyle = 0;
    bool separator = false;
    bool selected = false;
};

struct ListInfo {
    bool exists = false;
    std::vector<HeaderInfo> header;
    bool headerSynchron = false;
    bool headerDragable = false;
    std::vector<TabFieldInfo> tabFields;
    std::vector<RowInfo> rows;
    std::vector<short> selected;
    short scroll = 1;
    short hScroll = 0;
    short rowHeight = 0;
    short headerHeight = 0;  // 0 when the list shows no header
    short width = 0;
};
ListInfo GetList (short dialogId, short listId);
// The text of cell (row, tab field); empty when there is none.
std::string CellText (short dialogId, short listId, short row, short tabField);

struct NodeInfo {
    Int32 id = 0;
    Int32 parent = 0;
    int depth = 0;  // 0 for top nodes
    std::string text;
    DGUserData value = 0;
    DG::Icon normalIcon;
    DG::Icon stateIcon;
    short fontStyle = 0;
    short status = 0;
    bool expanded = false;
    bool selected = false;
};

struct TreeInfo {
    bool exists = false;
    std::vector<NodeInfo> nodes;  // depth first, in display order (collapsed nodes' children too)
    Int32 selected = 0;
    Int32 scroll = 0;
};
TreeInfo GetTree (short dialogId, short treeId);
// The first node (depth first) with this text; 0 when none.
Int32 FindTreeNode (short dialogId, short treeId, const std::string& text);

// What a user item's last update drew, in call order.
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
    std::string text;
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
std::vector<DrawCall> GetDrawing (short dialogId, short userItemId);
// Asks for an update of a user item now, with the item's rectangle or the given one (which may
// have left > right or top > bottom, as a host may deliver it).
bool UpdateUserItem (short dialogId, short userItemId);
bool UpdateUserItem (short dialogId, short userItemId, const DG::NativeRect& rect);

// ---- User actions

// Clicks a button, icon button, static text or check box (a check box toggles).
bool Click (short dialogId, short itemId);
// Moves the keyboard focus (focus lost, focus gained).
bool MoveFocus (short dialogId, short itemId);
// The Tab key: the focus goes to the next visible, enabled edit in id order.
bool PressTab (short dialogId);
// Focuses the edit and types the text one character at a time, one change event per character
// (search edits: SearchStarted first when the field was empty, SearchTextChanged per character).
bool TypeText (short dialogId, short itemId, const std::string& text);
// Deletes the edit's whole text with one change (search edits: SearchEnded after it).
bool ClearText (short dialogId, short itemId);
// Deletes the last `count` characters, one change event each.
bool PressBackspace (short dialogId, short itemId, int count = 1);
// Types a number into a real or int edit and leaves it: one change event.
bool EnterValue (short dialogId, short itemId, double value);
// A key press: first through the installed keyboard handlers (newest first; *item is the focused
// item), then the host: Tab moves the focus, a character is typed into the focused edit. True when
// a handler took the key.
bool PressKey (Int32 key, Int32 modifiers = 0);

// Chooses entry `index` of a popup or UC popup (a change event when it differs).
bool ChoosePopupEntry (short dialogId, short itemId, short index);
bool ChoosePopupText (short dialogId, short itemId, const std::string& text);

// Lists: a click on a row at x offset `x` (the selection becomes that row, or, with `extend` in
// a multi-select list, the row is added or removed), then the click event.
bool ClickListRow (short dialogId, short listId, short row, short x = 5, bool extend = false);
bool DoubleClickListRow (short dialogId, short listId, short row, short x = 5);
// Selects the rows as a user would (shift/command clicks): one selection event.
bool SelectListRows (short dialogId, short listId, const std::vector<short>& rows);
// The mouse over a row at x offset: the "may drag" answer of the observers (mouse move events
// must be on).
bool MouseOverListRow (short dialogId, short listId, short row, short x);
// Drags row `from` to position `to`. With mouse move events on (or a C dialog) the drag starts only
// when the observers allow it at x; the host moves the row (all it keeps of it: texts, icons, value,
// user data, selection) to its new position, then raises the drag event.
bool DragListRow (short dialogId, short listId, short from, short to, short x = 5);
// Drags header item's right edge to give it `newSize` (not below its minimum; only sizeable
// items): resize entered, resized, exited.
bool ResizeHeaderItem (short dialogId, short listId, short headerItem, short newSize);
// Drags a header item to another position (header items must be dragable).
bool DragHeaderItem (short dialogId, short listId, short from, short to);
bool ClickHeaderItem (short dialogId, short listId, short headerItem);
bool ScrollList (short dialogId, short listId, short firstRow);

// Trees
bool SelectTreeNode (short dialogId, short treeId, Int32 node);
bool ClickTreeStateIcon (short dialogId, short treeId, Int32 node);
bool ExpandTreeNode (short dialogId, short treeId, Int32 node);
bool CollapseTreeNode (short dialogId, short treeId, Int32 node);

// Splitter: drag started, dragged to the position, drag exited.
bool DragSplitter (short dialogId, short splitterId, short newPosition);

// The tool tip the observers give for an item (a list row, a tree node).
std::string RequestToolTip (short dialogId, short itemId, Int32 row = 0, Int32 treeNode = 0);

// Panels
// The host opens a modeless dialog (PanelOpened to its pages and itself) or shows a hidden one
// again (PanelOpened to the dialog), as its Show does.
bool OpenDialog (short dialogId);
// The host closes a modeless dialog for good (PanelClosed to its pages and itself; the objects
// stay) or ends a running modal dialog as cancelled.
bool CloseDialog (short dialogId);
// The close box: PanelCloseRequested; when accepted a palette hides, a modal dialog cancels.
bool PressCloseBox (short dialogId);
// The user resizes the dialog in `steps` equal steps: entered, resized per step, exited; its
// pages follow by their grow type (1 horizontal, 3 both).
bool ResizeDialog (short dialogId, short dh, short dv, int steps = 1);
// Resizes one page alone (as its panel would): entered, resized, exited.
bool ResizePage (short pageId, short dh, short dv);
// Expands or collapses the roll panel of a page (the roll panel observers are told).
bool ExpandRollPanel (short pageId);
bool CollapseRollPanel (short pageId);

// ---- Modal dialogs

// A script gets the id of the open modal dialog, drives it through this interface and ends
// with the dialog's own buttons (which post the close request) or with EndModal.
using ModalScript = std::function<void (short dialogId)>;
// Scripts are used once each, in the order given, by the next modal dialogs with this layout
// resource id / GUID.
void ScriptModal (short resId, ModalScript script);
void ScriptModal (const GS::Guid& guid, ModalScript script);
size_t PendingModalScripts ();
// A handler for modal dialogs without a script (the runner); it returns false to leave the
// dialog unscripted. Passing an empty function removes it.
void SetModalHandler (std::function<bool (short dialogId)> handler);
// Ends the open modal dialog as its OK (accept) or Cancel would.
bool EndModal (short dialogId, bool accept);

struct ModalRecord {
    short resId = 0;
    std::string guid;
    std::string title;
    bool scripted = false;
    bool accepted = false;
};
// Every modal dialog run since ClearModals, oldest first (a dialog without a script closed
// cancelled and shows scripted == false).
std::vector<ModalRecord> ModalLog ();
std::vector<ModalRecord> UnscriptedModals ();
// Clears the log, the scripts and the handler.
void ClearModals ();

// Problems of the dialog layouts that were built ("DLG <id>: message"); empty when all is well.
std::vector<std::string> DialogLayoutErrors ();
// The next dialog, page or palette made from layout resId cannot be made, as when the host runs out of memory:
// its constructor throws std::bad_alloc. Once only; ClearModals does not undo it.
void FailNextDialogOfLayout (short resId);

// ---- Text

// A dialog as text: a line for the dialog, then its items in id order with kind, rectangle and
// state; lists with their header, tab fields and rows; trees with their nodes; user items
// with what they drew. Pages of a roll-down dialog follow it, indented. A password field shows
// one '*' per character, never its text.
std::string DumpDialog (short dialogId);
// Every dialog that exists.
std::string DumpDialogs ();

}  // namespace HostTest

#endif
