// The host's dialog framework: events and the observers that receive them. Events reach the
// observers synchronously, in the order the observers were attached.
#ifndef DGEVENTS_HPP
#define DGEVENTS_HPP

#include "DGBase.hpp"

namespace DG {

class Panel;
class Item;
class ButtonItem;
class StaticText;
class TextEditBase;
class RealEdit;
class IntEdit;
class CheckItem;
class PopUp;
class UserControl;
class UserItem;
class ListBox;
class TreeView;
class Splitter;
class SearchEdit;

// ---- Panel events

class PanelEvent {
public:
    explicit PanelEvent (Panel* source) : source (source) {}
    Panel* GetSource () const { return source; }

private:
    Panel* source;
};

class PanelOpenEvent : public PanelEvent {
public:
    using PanelEvent::PanelEvent;
};

// The user (or the host) asks the panel to close: the close box, a host message.
class PanelCloseRequestEvent : public PanelEvent {
public:
    using PanelEvent::PanelEvent;
};

class PanelCloseEvent : public PanelEvent {
public:
    PanelCloseEvent (Panel* source, bool accepted) : PanelEvent (source), accepted (accepted) {}
    // A modal dialog closed with Accept (its OK); false for cancel, the close box and modeless panels.
    bool IsAccepted () const { return accepted; }

private:
    bool accepted;
};

class PanelResizeEvent : public PanelEvent {
public:
    PanelResizeEvent (Panel* source, short dh, short dv) : PanelEvent (source), dh (dh), dv (dv) {}
    // Change of this step in pixels (Resized); the whole change so far (Exited); 0 (Entered).
    short GetHorizontalChange () const { return dh; }
    short GetVerticalChange () const { return dv; }

private:
    short dh;
    short dv;
};

class PanelHotKeyEvent : public PanelEvent {
public:
    PanelHotKeyEvent (Panel* source, short keyId) : PanelEvent (source), keyId (keyId) {}
    short GetKeyId () const { return keyId; }

private:
    short keyId;
};

// ---- Item events

class ItemEvent {
public:
    explicit ItemEvent (Item* source) : source (source) {}
    Item* GetSource () const { return source; }

protected:
    template <class T>
    T* SourceAs () const
    {
        return dynamic_cast<T*> (source);
    }

private:
    Item* source;
};

class ItemFocusEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
};

// A tool tip is asked for an item: for a list its row (sub-item, from 1; 0 = no row), for a
// tree view its node (0 = none).
class ItemHelpEvent : public ItemEvent {
public:
    ItemHelpEvent (Item* source, Int32 subItem, Int32 treeItem)
        : ItemEvent (source), subItem (subItem), treeItem (treeItem)
    {
    }
    Int32 GetSubItem () const { return subItem; }
    short GetListItem () const { return short (subItem); }
    Int32 GetTreeItem () const { return treeItem; }

private:
    Int32 subItem;
    Int32 treeItem;
};

class ButtonClickEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
    ButtonItem* GetSource () const { return SourceAs<ButtonItem> (); }
};

class StaticTextClickEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
    StaticText* GetSource () const { return SourceAs<StaticText> (); }
};

// One change of an edit's text (one keystroke, or a text set by the user otherwise).
class TextChangeEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
    TextEditBase* GetSource () const { return SourceAs<TextEditBase> (); }
};

class RealEditChangeEvent : public ItemEvent {
public:
    RealEditChangeEvent (Item* source, double previousValue) : ItemEvent (source), previousValue (previousValue) {}
    RealEdit* GetSource () const { return SourceAs<RealEdit> (); }
    double GetPreviousValue () const { return previousValue; }

private:
    double previousValue;
};

class IntEditChangeEvent : public ItemEvent {
public:
    IntEditChangeEvent (Item* source, Int32 previousValue) : ItemEvent (source), previousValue (previousValue) {}
    IntEdit* GetSource () const { return SourceAs<IntEdit> (); }
    Int32 GetPreviousValue () const { return previousValue; }

private:
    Int32 previousValue;
};

class CheckItemChangeEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
    CheckItem* GetSource () const { return SourceAs<CheckItem> (); }
};

class PopUpChangeEvent : public ItemEvent {
public:
    PopUpChangeEvent (Item* source, short previousSelection) : ItemEvent (source), previous (previousSelection) {}
    PopUp* GetSource () const { return SourceAs<PopUp> (); }

private:
    short previous;
};

// A user control (UC popup) changed its value.
class UserControlChangeEvent : public ItemEvent {
public:
    UserControlChangeEvent (Item* source, Int32 previousValue) : ItemEvent (source), previous (previousValue) {}
    UserControl* GetSource () const { return SourceAs<UserControl> (); }
    Int32 GetPreviousValue () const { return previous; }

private:
    Int32 previous;
};

// A user item must be drawn. The update rectangle is the item's rectangle in the dialog, as the
// host delivers it (not necessarily with left <= right and top <= bottom).
class UserItemUpdateEvent : public ItemEvent {
public:
    UserItemUpdateEvent (Item* source, short dialogId, short itemId, const NativeRect& rect, double resolutionFactor)
        : ItemEvent (source), dialogId (dialogId), itemId (itemId), rect (rect), resolutionFactor (resolutionFactor)
    {
    }
    UserItem* GetSource () const { return SourceAs<UserItem> (); }
    const NativeRect& GetUpdateRect () const { return rect; }
    short GetLeft () const { return rect.GetLeft (); }
    short GetTop () const { return rect.GetTop (); }
    short GetRight () const { return rect.GetRight (); }
    short GetBottom () const { return rect.GetBottom (); }
    double GetResolutionFactor () const { return resolutionFactor; }
    short GetDialogId () const { return dialogId; }
    short GetItemId () const { return itemId; }

private:
    short dialogId;
    short itemId;
    NativeRect rect;
    double resolutionFactor;
};

// ---- List box events (rows, tab fields and header items count from 1)

class ListBoxEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
    ListBox* GetSource () const { return SourceAs<ListBox> (); }
};

class ListBoxSelectionEvent : public ListBoxEvent {
public:
    using ListBoxEvent::ListBoxEvent;
};

// A click on a row; the mouse's horizontal offset is measured from the row's left edge (the
// list's left edge), in pixels.
class ListBoxClickEvent : public ListBoxEvent {
public:
    ListBoxClickEvent (Item* source, short listItem, short mouseOffsetX)
        : ListBoxEvent (source), listItem (listItem), mouseOffsetX (mouseOffsetX)
    {
    }
    short GetListItem () const { return listItem; }
    short GetMouseOffsetX () const { return mouseOffsetX; }

private:
    short listItem;
    short mouseOffsetX;
};

class ListBoxDoubleClickEvent : public ListBoxClickEvent {
public:
    using ListBoxClickEvent::ListBoxClickEvent;
};

class ListBoxMouseMoveEvent : public ListBoxClickEvent {
public:
    using ListBoxClickEvent::ListBoxClickEvent;
};

class ListBoxHeaderItemClickEvent : public ListBoxEvent {
public:
    ListBoxHeaderItemClickEvent (Item* source, short headerItem) : ListBoxEvent (source), headerItem (headerItem) {}
    short GetHeaderItem () const { return headerItem; }

private:
    short headerItem;
};

// Resize of a header item by its separator: Entered, Resized (per step, the size already set)
// and Exited.
class ListBoxHeaderItemResizeEvent : public ListBoxEvent {
public:
    ListBoxHeaderItemResizeEvent (Item* source, short headerItem, short newSize)
        : ListBoxEvent (source), headerItem (headerItem), newSize (newSize)
    {
    }
    short GetHeaderItem () const { return headerItem; }
    short GetNewSize () const { return newSize; }

private:
    short headerItem;
    short newSize;
};

// A header item dragged from one position to another (from 1); the host has already reordered
// the header items, not the tab fields or the rows.
class ListBoxHeaderItemDragEvent : public ListBoxEvent {
public:
    ListBoxHeaderItemDragEvent (Item* source, short oldPos, short newPos)
        : ListBoxEvent (source), oldPos (oldPos), newPos (newPos)
    {
    }
    short GetOldPos () const { return oldPos; }
    short GetNewPos () const { return newPos; }

private:
    short oldPos;
    short newPos;
};

// A row dragged from one position to another (from 1); the host does not move the row itself.
class ListBoxItemDragEvent : public ListBoxEvent {
public:
    ListBoxItemDragEvent (Item* source, short previousIndex, short newIndex)
        : ListBoxEvent (source), previousIndex (previousIndex), newIndex (newIndex)
    {
    }
    short GetPreviousIndex () const { return previousIndex; }
    short GetNewIndex () const { return newIndex; }

private:
    short previousIndex;
    short newIndex;
};

// ---- Tree view events (node ids as the tree gave them)

class TreeViewEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
    TreeView* GetSource () const { return SourceAs<TreeView> (); }
};

class TreeViewSelectionEvent : public TreeViewEvent {
public:
    using TreeViewEvent::TreeViewEvent;
};

class TreeViewStateIconClickEvent : public TreeViewEvent {
public:
    TreeViewStateIconClickEvent (Item* source, Int32 treeItem) : TreeViewEvent (source), treeItem (treeItem) {}
    Int32 GetTreeItem () const { return treeItem; }

private:
    Int32 treeItem;
};

class TreeViewItemExpandEvent : public TreeViewStateIconClickEvent {
public:
    using TreeViewStateIconClickEvent::TreeViewStateIconClickEvent;
};

// ---- Splitter, search edit

class SplitterDragEvent : public ItemEvent {
public:
    SplitterDragEvent (Item* source, short position) : ItemEvent (source), position (position) {}
    Splitter* GetSource () const { return SourceAs<Splitter> (); }
    // The splitter's new position (its left edge, or its top edge for a horizontal splitter).
    short GetPosition () const { return position; }

private:
    short position;
};

class SearchEditEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
    SearchEdit* GetSource () const { return SourceAs<SearchEdit> (); }
};

// ---- Observers. A destroyed observer is forgotten by every panel and item it was attached to.

class PanelObserver {
public:
    PanelObserver () = default;
    PanelObserver (const PanelObserver&) = delete;
    PanelObserver& operator= (const PanelObserver&) = delete;
    virtual ~PanelObserver ();

    virtual void PanelOpened (const PanelOpenEvent& ev);
    // *accept starts true; an observer setting it false keeps the panel open.
    virtual void PanelCloseRequested (const PanelCloseRequestEvent& ev, bool* accept);
    virtual void PanelClosed (const PanelCloseEvent& ev);
    virtual void PanelResizeEntered (const PanelResizeEvent& ev);
    virtual void PanelResized (const PanelResizeEvent& ev);
    virtual void PanelResizeExited (const PanelResizeEvent& ev);
    virtual void PanelHotkeyPressed (const PanelHotKeyEvent& ev, bool* processed);
};

class ItemObserver {
public:
    ItemObserver () = default;
    ItemObserver (const ItemObserver&) = delete;
    ItemObserver& operator= (const ItemObserver&) = delete;
    virtual ~ItemObserver ();

    virtual void ItemFocusGained (const ItemFocusEvent& ev);
    virtual void ItemFocusLost (const ItemFocusEvent& ev);
    // *text receives the tool tip (empty: none).
    virtual void ItemToolTipRequested (const ItemHelpEvent& ev, GS::UniString* text);
};

// Attached to all items of a panel at once (Panel::AttachToAllItems): every item event reaches
// it through whichever item observer interfaces the object also implements.
class CompoundItemObserver {
public:
    CompoundItemObserver () = default;
    CompoundItemObserver (const CompoundItemObserver&) = delete;
    CompoundItemObserver& operator= (const CompoundItemObserver&) = delete;
    virtual ~CompoundItemObserver ();
};

class ButtonItemObserver : public virtual ItemObserver {
public:
    virtual void ButtonClicked (const ButtonClickEvent& ev);
};

class StaticTextObserver : public virtual ItemObserver {
public:
    virtual void StaticTextClicked (const StaticTextClickEvent& ev);
};

class TextEditBaseObserver : public virtual ItemObserver {
public:
    virtual void TextEditChanged (const TextChangeEvent& ev);
};

class RealEditObserver : public virtual ItemObserver {
public:
    virtual void RealEditChanged (const RealEditChangeEvent& ev);
};

class IntEditObserver : public virtual ItemObserver {
public:
    virtual void IntEditChanged (const IntEditChangeEvent& ev);
};

class CheckItemObserver : public virtual ItemObserver {
public:
    virtual void CheckItemChanged (const CheckItemChangeEvent& ev);
};

class PopUpObserver : public virtual ItemObserver {
public:
    virtual void PopUpChanged (const PopUpChangeEvent& ev);
};

class UserControlObserver : public virtual ItemObserver {
public:
    virtual void UserControlChanged (const UserControlChangeEvent& ev);
};

class UserItemObserver : public virtual ItemObserver {
public:
    virtual void UserItemUpdate (const UserItemUpdateEvent& ev);
};

class ListBoxObserver : public virtual ItemObserver {
public:
    virtual void ListBoxSelectionChanged (const ListBoxSelectionEvent& ev);
    virtual void ListBoxClicked (const ListBoxClickEvent& ev);
    virtual void ListBoxDoubleClicked (const ListBoxDoubleClickEvent& ev);
    virtual void ListBoxHeaderItemClicked (const ListBoxHeaderItemClickEvent& ev);
    virtual void ListBoxHeaderItemResizeEntered (const ListBoxHeaderItemResizeEvent& ev);
    virtual void ListBoxHeaderItemResized (const ListBoxHeaderItemResizeEvent& ev);
    virtual void ListBoxHeaderItemResizeExited (const ListBoxHeaderItemResizeEvent& ev);
    virtual void ListBoxHeaderItemDragged (const ListBoxHeaderItemDragEvent& ev);
    // Only with EnableMouseMoveEvent: *mayDrag (starts false) set true lets a row drag start here.
    virtual void ListBoxMouseMoved (const ListBoxMouseMoveEvent& ev, bool* mayDrag);
    virtual void ListBoxItemDragged (const ListBoxItemDragEvent& ev);
};

class TreeViewObserver : public virtual ItemObserver {
public:
    virtual void TreeViewSelectionChanged (const TreeViewSelectionEvent& ev);
    virtual void TreeViewStateIconClicked (const TreeViewStateIconClickEvent& ev);
    virtual void TreeViewItemExpanded (const TreeViewItemExpandEvent& ev);
};

class SplitterObserver : public virtual ItemObserver {
public:
    virtual void SplitterDragStarted (const SplitterDragEvent& ev);
    virtual void SplitterDragged (const SplitterDragEvent& ev);
    virtual void SplitterDragExited (const SplitterDragEvent& ev);
};

class SearchEditObserver : public virtual ItemObserver {
public:
    virtual void SearchStarted (const SearchEditEvent& ev);
    virtual void SearchTextChanged (const SearchEditEvent& ev);
    virtual void SearchEnded (const SearchEditEvent& ev);
};

// Attached to date-time items (no event of it is raised in the stand-in).
class DateTimeObserver : public virtual ItemObserver {};

}  // namespace DG

#endif
