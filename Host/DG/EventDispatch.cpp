/*
 * Turns a store Event into calls on object-side observers. Panel events go to the dialog's panel
 * observers. Item events go to the item's own observers first, then to the dialog's compound
 * observers. Each observer list is copied before delivery, and each observer is checked again
 * before its call, so observers may attach, detach or destroy the dialog from inside a callback.
 * MakeItemObject builds a typed item object for a kind; it serves as the event source when no
 * object is bound to the item.
 */
#include "DG/EventDispatch.hpp"

#include <algorithm>

#include "UC.hpp"

namespace HostDG {

namespace {

// Kinds listed here take the panel path in DispatchToObjects and need no item id; every other kind
// is looked up as an item, so this list must match the cases that DeliverPanel handles.
bool IsPanelEvent (EventKind kind)
{
    switch (kind) {
        case EventKind::PanelOpened:
        case EventKind::PanelCloseRequested:
        case EventKind::PanelClosed:
        case EventKind::PanelResizeEntered:
        case EventKind::PanelResized:
        case EventKind::PanelResizeExited:
        case EventKind::PanelHotkey:
            return true;
        default:
            return false;
    }
}

// Maps one panel event to its PanelObserver call. When the event carries no out-pointer, the
// observer writes to a local that is then dropped. That local starts true for a close request and
// false for a hotkey, as the matching Event fields do. The hotkey id travels in ev.headerItem.
void DeliverPanel (DG::PanelObserver* o, DG::Panel* panel, Event& ev)
{
    switch (ev.kind) {
        case EventKind::PanelOpened:
            o->PanelOpened (DG::PanelOpenEvent (panel));
            break;
        case EventKind::PanelCloseRequested: {
            bool dummy = true;
            o->PanelCloseRequested (DG::PanelCloseRequestEvent (panel), ev.accept != nullptr ? ev.accept : &dummy);
            break;
        }
        case EventKind::PanelClosed:
            o->PanelClosed (DG::PanelCloseEvent (panel, ev.accepted));
            break;
        case EventKind::PanelResizeEntered:
            o->PanelResizeEntered (DG::PanelResizeEvent (panel, ev.dh, ev.dv));
            break;
        case EventKind::PanelResized:
            o->PanelResized (DG::PanelResizeEvent (panel, ev.dh, ev.dv));
            break;
        case EventKind::PanelResizeExited:
            o->PanelResizeExited (DG::PanelResizeEvent (panel, ev.dh, ev.dv));
            break;
        case EventKind::PanelHotkey: {
            bool dummy = false;
            o->PanelHotkeyPressed (DG::PanelHotKeyEvent (panel, ev.headerItem),
                                   ev.processed != nullptr ? ev.processed : &dummy);
            break;
        }
        default:
            break;
    }
}

// Calls fn only when the observer also implements the typed Observer interface. An observer that
// lacks it gets nothing, with no error: a plain ItemObserver on a button never sees ButtonClicked.
template <class Observer, class Fn>
void As (DG::ItemObserver* o, Fn fn)
{
    if (Observer* typed = dynamic_cast<Observer*> (o))
        fn (typed);
}

// Focus and tooltip events reach any ItemObserver; every other kind reaches only observers of the
// matching typed interface through As. Kinds without a case are dropped.
void DeliverItem (DG::ItemObserver* o, DG::Item* source, ItemKind kind, Event& ev)
{
    switch (ev.kind) {
        case EventKind::FocusGained:
            o->ItemFocusGained (DG::ItemFocusEvent (source));
            break;
        case EventKind::FocusLost:
            o->ItemFocusLost (DG::ItemFocusEvent (source));
            break;
        case EventKind::ToolTip: {
            GS::UniString dummy;
            // ev.row is a list row for lists and a node id for trees, so it goes into the help
            // event's second slot for a tree view and the first slot otherwise; row 5 on a tree
            // gives ItemHelpEvent (source, 0, 5).
            bool isTree = kind == ItemKind::SingleSelTreeView;
            o->ItemToolTipRequested (DG::ItemHelpEvent (source, isTree ? 0 : ev.row, isTree ? ev.row : 0),
                                     ev.toolTipText != nullptr ? ev.toolTipText : &dummy);
            break;
        }
        case EventKind::ButtonClicked:
            As<DG::ButtonItemObserver> (o, [&] (auto* t) { t->ButtonClicked (DG::ButtonClickEvent (source)); });
            break;
        case EventKind::StaticTextClicked:
            As<DG::StaticTextObserver> (o, [&] (auto* t) { t->StaticTextClicked (DG::StaticTextClickEvent (source)); });
            break;
        case EventKind::TextChanged:
            As<DG::TextEditBaseObserver> (o, [&] (auto* t) { t->TextEditChanged (DG::TextChangeEvent (source)); });
            break;
        case EventKind::RealEditChanged:
            As<DG::RealEditObserver> (
                o, [&] (auto* t) { t->RealEditChanged (DG::RealEditChangeEvent (source, ev.previousValue)); });
            break;
        case EventKind::IntEditChanged:
            // previousValue is stored as a double for every edit kind and truncated here; a
            // previous value of 3.0 reaches the observer as 3. Popups and user controls below are
            // truncated the same way.
            As<DG::IntEditObserver> (
                o, [&] (auto* t) { t->IntEditChanged (DG::IntEditChangeEvent (source, Int32 (ev.previousValue))); });
            break;
        case EventKind::CheckChanged:
            As<DG::CheckItemObserver> (o, [&] (auto* t) { t->CheckItemChanged (DG::CheckItemChangeEvent (source)); });
            break;
        case EventKind::PopUpChanged:
            As<DG::PopUpObserver> (
                o, [&] (auto* t) { t->PopUpChanged (DG::PopUpChangeEvent (source, short (ev.previousValue))); });
            break;
        case EventKind::UserControlChanged:
            As<DG::UserControlObserver> (o, [&] (auto* t) {
                t->UserControlChanged (DG::UserControlChangeEvent (source, Int32 (ev.previousValue)));
            });
            break;
        case EventKind::UserItemUpdate:
            // The update passes the event's own dialog and item ids, its update rectangle, and a
            // fixed scale of 1.0.
            As<DG::UserItemObserver> (o, [&] (auto* t) {
                t->UserItemUpdate (DG::UserItemUpdateEvent (source, ev.dialogId, ev.itemId, ev.updateRect, 1.0));
            });
            break;
        case EventKind::ListSelectionChanged:
            As<DG::ListBoxObserver> (
                o, [&] (auto* t) { t->ListBoxSelectionChanged (DG::ListBoxSelectionEvent (source)); });
            break;
        case EventKind::ListClicked:
            As<DG::ListBoxObserver> (
                o, [&] (auto* t) { t->ListBoxClicked (DG::ListBoxClickEvent (source, short (ev.row), ev.mouseX)); });
            break;
        case EventKind::ListDoubleClicked:
            As<DG::ListBoxObserver> (o, [&] (auto* t) {
                t->ListBoxDoubleClicked (DG::ListBoxDoubleClickEvent (source, short (ev.row), ev.mouseX));
            });
            break;
        case EventKind::ListHeaderClicked:
            As<DG::ListBoxObserver> (o, [&] (auto* t) {
                t->ListBoxHeaderItemClicked (DG::ListBoxHeaderItemClickEvent (source, ev.headerItem));
            });
            break;
        case EventKind::ListHeaderResizeEntered:
            As<DG::ListBoxObserver> (o, [&] (auto* t) {
                t->ListBoxHeaderItemResizeEntered (
                    DG::ListBoxHeaderItemResizeEvent (source, ev.headerItem, ev.newSize));
            });
            break;
        case EventKind::ListHeaderResized:
            As<DG::ListBoxObserver> (o, [&] (auto* t) {
                t->ListBoxHeaderItemResized (DG::ListBoxHeaderItemResizeEvent (source, ev.headerItem, ev.newSize));
            });
            break;
        case EventKind::ListHeaderResizeExited:
            As<DG::ListBoxObserver> (o, [&] (auto* t) {
                t->ListBoxHeaderItemResizeExited (DG::ListBoxHeaderItemResizeEvent (source, ev.headerItem, ev.newSize));
            });
            break;
        case EventKind::ListHeaderDragged:
            As<DG::ListBoxObserver> (o, [&] (auto* t) {
                t->ListBoxHeaderItemDragged (DG::ListBoxHeaderItemDragEvent (source, ev.oldPos, ev.newPos));
            });
            break;
        case EventKind::ListMouseMoved:
            // Without an ev.mayDrag pointer, the observer's answer goes to a local that starts
            // false and is lost, so the caller cannot learn that a drag was allowed.
            As<DG::ListBoxObserver> (o, [&] (auto* t) {
                bool dummy = false;
                t->ListBoxMouseMoved (DG::ListBoxMouseMoveEvent (source, short (ev.row), ev.mouseX),
                                      ev.mayDrag != nullptr ? ev.mayDrag : &dummy);
            });
            break;
        case EventKind::ListItemDragged:
            As<DG::ListBoxObserver> (
                o, [&] (auto* t) { t->ListBoxItemDragged (DG::ListBoxItemDragEvent (source, ev.oldPos, ev.newPos)); });
            break;
        case EventKind::TreeSelectionChanged:
            As<DG::TreeViewObserver> (
                o, [&] (auto* t) { t->TreeViewSelectionChanged (DG::TreeViewSelectionEvent (source)); });
            break;
        case EventKind::TreeStateIconClicked:
            As<DG::TreeViewObserver> (
                o, [&] (auto* t) { t->TreeViewStateIconClicked (DG::TreeViewStateIconClickEvent (source, ev.row)); });
            break;
        case EventKind::TreeItemExpanded:
            As<DG::TreeViewObserver> (
                o, [&] (auto* t) { t->TreeViewItemExpanded (DG::TreeViewItemExpandEvent (source, ev.row)); });
            break;
        case EventKind::SplitterDragStarted:
            As<DG::SplitterObserver> (
                o, [&] (auto* t) { t->SplitterDragStarted (DG::SplitterDragEvent (source, ev.newPos)); });
            break;
        case EventKind::SplitterDragged:
            As<DG::SplitterObserver> (
                o, [&] (auto* t) { t->SplitterDragged (DG::SplitterDragEvent (source, ev.newPos)); });
            break;
        case EventKind::SplitterDragExited:
            As<DG::SplitterObserver> (
                o, [&] (auto* t) { t->SplitterDragExited (DG::SplitterDragEvent (source, ev.newPos)); });
            break;
        case EventKind::SearchStarted:
            As<DG::SearchEditObserver> (o, [&] (auto* t) { t->SearchStarted (DG::SearchEditEvent (source)); });
            break;
        case EventKind::SearchTextChanged:
            As<DG::SearchEditObserver> (o, [&] (auto* t) { t->SearchTextChanged (DG::SearchEditEvent (source)); });
            break;
        case EventKind::SearchEnded:
            As<DG::SearchEditObserver> (o, [&] (auto* t) { t->SearchEnded (DG::SearchEditEvent (source)); });
            break;
        default:
            break;
    }
}

}  // namespace

// Builds the object type that matches the item kind; UCPopup maps to the UC popup control. Unknown
// and any unlisted kind fall back to a plain DG::Item, so focus and tooltip observers still get a
// source. The caller owns the result.
std::unique_ptr<DG::Item> MakeItemObject (ItemKind kind, short dialogId, short itemId)
{
    switch (kind) {
        case ItemKind::Button:
            return std::unique_ptr<DG::Item> (new DG::Button (dialogId, itemId));
        case ItemKind::IconButton:
            return std::unique_ptr<DG::Item> (new DG::IconButton (dialogId, itemId));
        case ItemKind::LeftText:
            return std::unique_ptr<DG::Item> (new DG::LeftText (dialogId, itemId));
        case ItemKind::RightText:
            return std::unique_ptr<DG::Item> (new DG::RightText (dialogId, itemId));
        case ItemKind::CenterText:
            return std::unique_ptr<DG::Item> (new DG::CenterText (dialogId, itemId));
        case ItemKind::GroupBox:
            return std::unique_ptr<DG::Item> (new DG::GroupBox (dialogId, itemId));
        case ItemKind::TextEdit:
            return std::unique_ptr<DG::Item> (new DG::TextEdit (dialogId, itemId));
        case ItemKind::PasswordEdit:
            return std::unique_ptr<DG::Item> (new DG::PasswordEdit (dialogId, itemId));
        case ItemKind::SearchEdit:
            return std::unique_ptr<DG::Item> (new DG::SearchEdit (dialogId, itemId));
        case ItemKind::RealEdit:
            return std::unique_ptr<DG::Item> (new DG::RealEdit (dialogId, itemId));
        case ItemKind::IntEdit:
            return std::unique_ptr<DG::Item> (new DG::IntEdit (dialogId, itemId));
        case ItemKind::CheckBox:
            return std::unique_ptr<DG::Item> (new DG::CheckBox (dialogId, itemId));
        case ItemKind::PopUp:
            return std::unique_ptr<DG::Item> (new DG::PopUp (dialogId, itemId));
        case ItemKind::UCPopup:
            return std::unique_ptr<DG::Item> (new UC::PopupControl (dialogId, itemId));
        case ItemKind::SingleSelListBox:
            return std::unique_ptr<DG::Item> (new DG::SingleSelListBox (dialogId, itemId));
        case ItemKind::MultiSelListBox:
            return std::unique_ptr<DG::Item> (new DG::MultiSelListBox (dialogId, itemId));
        case ItemKind::SingleSelTreeView:
            return std::unique_ptr<DG::Item> (new DG::SingleSelTreeView (dialogId, itemId));
        case ItemKind::Splitter:
            return std::unique_ptr<DG::Item> (new DG::Splitter (dialogId, itemId));
        case ItemKind::UserItem:
            return std::unique_ptr<DG::Item> (new DG::UserItem (dialogId, itemId));
        case ItemKind::IconItem:
            return std::unique_ptr<DG::Item> (new DG::IconItem (dialogId, itemId));
        case ItemKind::Separator:
            return std::unique_ptr<DG::Item> (new DG::Separator (dialogId, itemId));
        default:
            return std::unique_ptr<DG::Item> (new DG::Item (dialogId, itemId));
    }
}

// Returns at once for an unknown dialog. For item events it also returns when the item is missing.
void DispatchToObjects (Event& ev)
{
    Store& store = GetStore ();
    DialogState* d = store.Find (ev.dialogId);
    if (d == nullptr)
        return;
    if (IsPanelEvent (ev.kind)) {
        // A copy, because a callback may attach or detach panel observers; each entry is checked
        // against the live list before its call.
        std::vector<DG::PanelObserver*> observers = d->panelObservers;
        // Read once before the loop. It is null when the dialog has no panel object.
        DG::Panel* panel = d->object;
        for (DG::PanelObserver* o : observers) {
            // An observer may destroy the dialog; delivery stops then rather than touching freed
            // state.
            d = store.Find (ev.dialogId);
            if (d == nullptr)
                return;
            if (std::find (d->panelObservers.begin (), d->panelObservers.end (), o) == d->panelObservers.end ())
                continue;
            DeliverPanel (o, panel, ev);
        }
        return;
    }
    ItemState* item = store.FindItem (ev.dialogId, ev.itemId);
    if (item == nullptr)
        return;
    ItemKind kind = item->kind;
    std::unique_ptr<DG::Item> temporary;
    DG::Item* source = nullptr;
    // The first bound object is the event source. Otherwise a temporary object is built, and it is
    // destroyed when this function returns, so the source pointer holds only during delivery.
    if (!item->objects.empty ()) {
        source = item->objects.front ();
    } else {
        temporary = MakeItemObject (kind, ev.dialogId, ev.itemId);
        source = temporary.get ();
    }
    // Both lists are copied for the same reason as the panel list. d is still valid here, since no
    // callback has run yet.
    std::vector<DG::ItemObserver*> observers = item->observers;
    std::vector<DG::CompoundItemObserver*> compound = d->compoundObservers;
    // Holds the most-derived address of each observer already called. An object that is attached
    // twice, or that is both an item observer and a compound observer, therefore gets each event
    // once.
    std::vector<const void*> reached;
    // Checks the live observer list; an item removed by a callback makes every remaining observer
    // count as detached.
    auto stillAttached = [&] (DG::ItemObserver* o) {
        ItemState* it = store.FindItem (ev.dialogId, ev.itemId);
        return it != nullptr && std::find (it->observers.begin (), it->observers.end (), o) != it->observers.end ();
    };
    for (DG::ItemObserver* o : observers) {
        if (!stillAttached (o))
            continue;
        // dynamic_cast to const void* yields the address of the whole object, so the same observer
        // reached through different base subobjects compares equal.
        const void* whole = dynamic_cast<const void*> (o);
        if (std::find (reached.begin (), reached.end (), whole) != reached.end ())
            continue;
        reached.push_back (whole);
        DeliverItem (o, source, kind, ev);
    }
    // Unlike the item loop, this loop ends delivery outright once the dialog or the item is gone.
    for (DG::CompoundItemObserver* c : compound) {
        DialogState* dd = store.Find (ev.dialogId);
        if (dd == nullptr || store.FindItem (ev.dialogId, ev.itemId) == nullptr)
            return;
        if (std::find (dd->compoundObservers.begin (), dd->compoundObservers.end (), c) == dd->compoundObservers.end ())
            continue;
        // Compound observers reach events only through their ItemObserver side; one that is not
        // also an ItemObserver is skipped.
        DG::ItemObserver* o = dynamic_cast<DG::ItemObserver*> (c);
        if (o == nullptr)
            continue;
        const void* whole = dynamic_cast<const void*> (o);
        if (std::find (reached.begin (), reached.end (), whole) != reached.end ())
            continue;
        reached.push_back (whole);
        DeliverItem (o, source, kind, ev);
    }
}

}  // namespace HostDG
