// The host's dialog framework: dialog items. An item object is a view of one item of a dialog
// (the dialog's id and the item's id); the item's state lives in the host, so every object and the
// C interface addressing the same item see the same state. Row, tab field and header item
// numbers count from 1.
#ifndef DGITEMS_HPP
#define DGITEMS_HPP

#include "DGEvents.hpp"

namespace DG {

class Panel;

class Item {
public:
    // The item `itemId` of the panel (a dialog or a tab page).
    Item (const Panel& panel, short itemId);
    // The item `itemId` of the dialog with id `dialogId`.
    Item (short dialogId, short itemId);
    virtual ~Item ();
    Item (const Item&) = delete;
    Item& operator= (const Item&) = delete;

    short GetId () const { return itemId; }
    short GetPanelId () const { return dialogId; }
    // False when the dialog or the item does not exist (any more).
    bool IsValid () const;

    void Attach (ItemObserver& observer);
    void Detach (ItemObserver& observer);

    void Show ();
    void Hide ();
    void SetVisibility (bool show);
    bool IsVisible () const;
    void Enable ();
    void Disable ();
    void SetStatus (bool enable);
    bool IsEnabled () const;

    // Position (top left corner) and size in the dialog's client pixels.
    void Move (short dx, short dy);
    void Resize (short dWidth, short dHeight);
    void MoveAndResize (short dx, short dy, short dWidth, short dHeight);
    NativePoint GetPosition () const;
    short GetWidth () const;
    short GetHeight () const;
    NativeRect GetRect () const;
    // The item's rectangle on the screen: the dialog's screen position plus the item's rectangle.
    NativeRect GetNativeRectInScreenSpace () const;

    void SetFocus ();
    bool IsFocused () const;

    // Text style of the item's own text (bits as the host's font styles, e.g. 16 bold).
    void SetFontStyle (short style);

    void Redraw ();
    double GetResolutionFactor () const;

private:
    short dialogId;
    short itemId;
};

// ---- Buttons and static items

class ButtonItem : public Item {
public:
    using Item::Item;
    void SetText (const GS::UniString& text);
    GS::UniString GetText () const;
};

class Button : public ButtonItem {
public:
    using ButtonItem::ButtonItem;
};

class IconButton : public ButtonItem {
public:
    using ButtonItem::ButtonItem;
    void SetIcon (const Icon& icon);
};

class StaticText : public Item {
public:
    using Item::Item;
    void SetText (const GS::UniString& text);
    GS::UniString GetText () const;
};

class LeftText : public StaticText {
public:
    using StaticText::StaticText;
};

class RightText : public StaticText {
public:
    using StaticText::StaticText;
};

class CenterText : public StaticText {
public:
    using StaticText::StaticText;
};

class GroupBox : public StaticText {
public:
    using StaticText::StaticText;
};

class Separator : public Item {
public:
    using Item::Item;
};

class IconItem : public Item {
public:
    using Item::Item;
    void SetIcon (const Icon& icon);
};

// A surface the add-on draws itself (UserItemObserver::UserItemUpdate).
class UserItem : public Item {
public:
    using Item::Item;
    // Asks for an update event (delivered at once, or when the current event returns).
    void Redraw (bool eraseBackground = true, bool immediately = false);
};

// ---- Edits

class EditControl : public Item {
public:
    using Item::Item;
};

class TextEditBase : public EditControl {
public:
    using EditControl::EditControl;
    void SetText (const GS::UniString& text);
    GS::UniString GetText () const;
};

class TextEdit : public TextEditBase {
public:
    using TextEditBase::TextEditBase;
};

class PasswordEdit : public TextEditBase {
public:
    using TextEditBase::TextEditBase;
};

// A search field: its text, and a hint shown while the field is empty.
class SearchEdit : public TextEditBase {
public:
    using TextEditBase::TextEditBase;
    void SetHintText (const GS::UniString& hint);
    void SetHintState (bool on);
};

class RealEdit : public EditControl {
public:
    using EditControl::EditControl;
    void SetValue (double value);
    double GetValue () const;
};

class IntEdit : public EditControl {
public:
    using EditControl::EditControl;
    void SetValue (Int32 value);
};

// ---- Check items

class CheckItem : public Item {
public:
    using Item::Item;
    void SetState (bool checked);
    bool IsChecked () const;
};

class CheckBox : public CheckItem {
public:
    using CheckItem::CheckItem;
};

// ---- Popups (entries count from 1)

class PopUp : public Item {
public:
    enum : short { AllItems = 0, TopItem = -1, BottomItem = -2 };

    using Item::Item;
    void DisableDraw ();
    void EnableDraw ();

    // Inserts an empty entry (before `position`, or TopItem / BottomItem).
    void InsertItem (short position);
    void AppendItem ();
    void DeleteItem (short position);  // AllItems deletes every entry
    short GetItemCount () const;

    void SetItemText (short position, const GS::UniString& text);
    GS::UniString GetItemText (short position) const;
    void SetItemValue (short position, DGUserData value);
    DGUserData GetItemValue (short position) const;

    void SelectItem (short position);
    short GetSelectedItem () const;  // 0 when nothing is selected
    DGUserData GetSelectedValue () const;
};

// A user control (for example a UC popup); its change events go to UserControlObserver.
class UserControl : public Item {
public:
    using Item::Item;
    Int32 GetValue () const;
};

// ---- List boxes

class ListBox : public Item {
public:
    enum : short { AllItems = 0, TopItem = -1, BottomItem = -2 };
    // Row status: 2 is a row that cannot be taken (drawn grey).
    enum ItemStatus : short { Enabled = 0, Grayed = 1, Disabled = 2 };
    // Tab field justification and truncation values as the host takes them.
    enum Justification : short { DefaultJust = 0, Left = 1, Center = 2, Right = 3, CenterJust = 0x100 };
    enum Truncation : short { NoTruncate = 0, EndTruncate = 0x1000, MiddleTruncate = 0x2000 };

    using Item::Item;

    // Header
    void SetHeaderItemCount (short count);
    short GetHeaderItemCount () const;
    void SetHeaderSynchronState (bool synchron);  // header item k follows tab field k
    void SetHeaderItemText (short headerItem, const GS::UniString& text);
    void SetHeaderItemSize (short headerItem, short size);
    short GetHeaderItemSize (short headerItem) const;
    void SetHeaderItemMinSize (short headerItem, short minSize);
    short GetHeaderItemMinSize (short headerItem) const;
    void SetHeaderItemSizeableFlag (short headerItem, bool sizeable);
    bool GetHeaderItemSizeableFlag (short headerItem) const;
    void SetHeaderItemStyle (short headerItem, short style);   // text style, e.g. 16 bold
    void SetHeaderItemFlags (short headerItem, UInt32 flags);  // e.g. 0x1000, 0x1100
    UInt32 GetHeaderItemFlags (short headerItem) const;
    void SetHeaderPushableButtons (bool pushable);
    void SetHeaderDragableButtons (bool dragable);  // header items can be dragged to reorder

    // Tab fields (columns)
    void SetTabFieldCount (short count);
    short GetTabFieldCount () const;
    void SetTabFieldProperties (short tabField, short begin, short end, short justification, short truncation,
                                bool hasSeparator = false, bool enabled = true);
    short GetTabFieldBeginPosition (short tabField) const;
    short GetTabFieldEndPosition (short tabField) const;

    // An item shown on a tab field of the selected row (it follows the selection); removing it
    // leaves the item where it is and visible.
    void SetOnTabItem (short tabField, const Item& item);
    void RemoveOnTabItem (short tabField);
    short GetOnTabItem (short tabField) const;  // the item's id, 0 when none

    // Geometry
    short GetItemWidth () const;   // the list's width
    short GetItemHeight () const;  // the height of one row

    // Rows
    short GetItemCount () const;
    void AppendItem ();
    void InsertItem (short position);  // before position; TopItem / BottomItem
    void AppendSeparator ();
    void DeleteItem (short position);  // AllItems deletes every row
    void SetTabItemText (short row, short tabField, const GS::UniString& text);
    GS::UniString GetTabItemText (short row, short tabField) const;
    void SetTabItemIcon (short row, short tabField, const Icon& icon);
    void SetTabItemBackgroundColor (short row, short tabField, const Gfx::Color& color);
    void SetTabItemFontStyle (short row, short tabField, short style);
    void SetItemColor (short row, const Gfx::Color& color);
    void SetItemStatus (short row, short status);
    void SetItemFontStyle (short row, short style);
    void SetItemValue (short row, DGUserData value);
    DGUserData GetItemValue (short row) const;

    // Selection (no events: only the user's changes are reported)
    short GetSelectedItem (short from = 0) const;  // first selected row after `from`; 0 when none
    GS::Array<short> GetSelectedItems () const;
    void SelectItem (short row);
    void SelectItems (const GS::Array<short>& rows);
    void DeselectItem (short row);  // AllItems deselects every row

    // Scrolling: the first visible row (from 1) and the horizontal offset in pixels.
    short GetScrollPosition () const;
    void SetScrollPosition (short row);
    short GetHScrollPosition () const;
    void SetHScrollPosition (short offset);

    void DisableDraw ();
    void EnableDraw ();
    void SetHelpStyle (short style);
    void EnableMouseMoveEvent ();
    void EnableDragAndDrop ();
};

class SingleSelListBox : public ListBox {
public:
    using ListBox::ListBox;
};

class MultiSelListBox : public ListBox {
public:
    using ListBox::ListBox;
};

// ---- Tree views (node ids are given by the tree; 0 is the invisible root)

class TreeView : public Item {
public:
    enum : Int32 { RootItem = 0, AllItems = 0, NoItem = 0, TopItem = -1, BottomItem = -2 };
    enum ItemStatus : short { Enabled = 0, Grayed = 1, Disabled = 2 };

    using Item::Item;

    // A new node under `parent` (RootItem for a top node): its first child (TopItem), its last
    // child (BottomItem) or right after the child `position`. Returns its id (0 when the parent
    // does not exist).
    Int32 AppendItem (Int32 parent, Int32 position = BottomItem);
    Int32 InsertItem (Int32 parent, Int32 position) { return AppendItem (parent, position); }
    void DeleteItem (Int32 node);  // with its descendants; AllItems deletes every node
    Int32 GetItemCount () const;

    Int32 GetParentItem (Int32 node) const;       // RootItem for a top node, -1 when none
    Int32 GetFirstChildItem (Int32 node) const;   // -1 when none
    Int32 GetNextSiblingItem (Int32 node) const;  // -1 when none

    void SetItemText (Int32 node, const GS::UniString& text);
    void SetItemValue (Int32 node, DGUserData value);
    DGUserData GetItemValue (Int32 node) const;
    void SetItemNormalIcon (Int32 node, const Icon& icon);
    void SetItemStateIcon (Int32 node, const Icon& icon);
    Icon GetItemStateIcon (Int32 node) const;
    void SetItemFontStyle (Int32 node, short style);
    void SetItemStatus (Int32 node, short status);

    void ExpandItem (Int32 node);
    bool IsItemExpanded (Int32 node) const;

    void SelectItem (Int32 node);
    Int32 GetSelectedItem () const;  // 0 when none

    Int32 GetScrollPosition () const;  // the first visible node in display order (0 = top)
    void SetScrollPosition (Int32 position);

    void SetNormalIconSize (short width, short height);
    void SetStateIconSize (short width, short height);
    void DisableDraw ();
    void EnableDraw ();
    void SetHelpStyle (short style);
};

class SingleSelTreeView : public TreeView {
public:
    using TreeView::TreeView;
};

// A splitter: its position is its left edge (a splitter taller than wide) or its top edge.
// The host does not limit the position.
class Splitter : public Item {
public:
    using Item::Item;
    short GetPosition () const;
    void SetPosition (short position);
};

}  // namespace DG

#endif
