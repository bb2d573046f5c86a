// Observers: empty default handlers; a destroyed observer is forgotten by the store.
#include "DG.hpp"

#include "DG/DialogStore.hpp"

namespace DG {

PanelObserver::~PanelObserver ()
{
    // As a base destructor it runs for every derived panel observer, after the derived parts are
    // gone and before the memory is released, so the store is asked to forget the pointer whatever
    // the subclass.
    HostDG::GetStore ().Forget (this);
}

// The default handlers do nothing, so a subclass overrides only the events it needs.
void PanelObserver::PanelOpened (const PanelOpenEvent&) {}
// The bool out-parameter is left untouched, so the value the caller put there stands; the hotkey
// handler below behaves the same way.
void PanelObserver::PanelCloseRequested (const PanelCloseRequestEvent&, bool*) {}
void PanelObserver::PanelClosed (const PanelCloseEvent&) {}
void PanelObserver::PanelResizeEntered (const PanelResizeEvent&) {}
void PanelObserver::PanelResized (const PanelResizeEvent&) {}
void PanelObserver::PanelResizeExited (const PanelResizeEvent&) {}
void PanelObserver::PanelHotkeyPressed (const PanelHotKeyEvent&, bool*) {}

ItemObserver::~ItemObserver ()
{
    // Item::Attach keeps raw observer pointers in the item state, so a dying item observer asks
    // the store to forget its pointer.
    HostDG::GetStore ().Forget (this);
}

void ItemObserver::ItemFocusGained (const ItemFocusEvent&) {}
void ItemObserver::ItemFocusLost (const ItemFocusEvent&) {}
// The tooltip string is left as the caller supplied it.
void ItemObserver::ItemToolTipRequested (const ItemHelpEvent&, GS::UniString*) {}

CompoundItemObserver::~CompoundItemObserver ()
{
    // Compound observers are attached to the panel, so they too are forgotten when destroyed.
    HostDG::GetStore ().Forget (this);
}

// The per-kind handlers are empty too; a derived observer overrides only the ones it needs.
void ButtonItemObserver::ButtonClicked (const ButtonClickEvent&) {}
void StaticTextObserver::StaticTextClicked (const StaticTextClickEvent&) {}
void TextEditBaseObserver::TextEditChanged (const TextChangeEvent&) {}
void RealEditObserver::RealEditChanged (const RealEditChangeEvent&) {}
void IntEditObserver::IntEditChanged (const IntEditChangeEvent&) {}
void CheckItemObserver::CheckItemChanged (const CheckItemChangeEvent&) {}
void PopUpObserver::PopUpChanged (const PopUpChangeEvent&) {}
void UserControlObserver::UserControlChanged (const UserControlChangeEvent&) {}
void UserItemObserver::UserItemUpdate (const UserItemUpdateEvent&) {}

void ListBoxObserver::ListBoxSelectionChanged (const ListBoxSelectionEvent&) {}
void ListBoxObserver::ListBoxClicked (const ListBoxClickEvent&) {}
void ListBoxObserver::ListBoxDoubleClicked (const ListBoxDoubleClickEvent&) {}
void ListBoxObserver::ListBoxHeaderItemClicked (const ListBoxHeaderItemClickEvent&) {}
void ListBoxObserver::ListBoxHeaderItemResizeEntered (const ListBoxHeaderItemResizeEvent&) {}
void ListBoxObserver::ListBoxHeaderItemResized (const ListBoxHeaderItemResizeEvent&) {}
void ListBoxObserver::ListBoxHeaderItemResizeExited (const ListBoxHeaderItemResizeEvent&) {}
void ListBoxObserver::ListBoxHeaderItemDragged (const ListBoxHeaderItemDragEvent&) {}
// The bool out-parameter is left untouched by default.
void ListBoxObserver::ListBoxMouseMoved (const ListBoxMouseMoveEvent&, bool*) {}
void ListBoxObserver::ListBoxItemDragged (const ListBoxItemDragEvent&) {}

// Tree view events are ignored unless a subclass overrides them.
void TreeViewObserver::TreeViewSelectionChanged (const TreeViewSelectionEvent&) {}
void TreeViewObserver::TreeViewStateIconClicked (const TreeViewStateIconClickEvent&) {}
void TreeViewObserver::TreeViewItemExpanded (const TreeViewItemExpandEvent&) {}

// All three splitter drag phases are ignored by default.
void SplitterObserver::SplitterDragStarted (const SplitterDragEvent&) {}
void SplitterObserver::SplitterDragged (const SplitterDragEvent&) {}
void SplitterObserver::SplitterDragExited (const SplitterDragEvent&) {}

// Search edit events are likewise ignored by default.
void SearchEditObserver::SearchStarted (const SearchEditEvent&) {}
void SearchEditObserver::SearchTextChanged (const SearchEditEvent&) {}
void SearchEditObserver::SearchEnded (const SearchEditEvent&) {}

}  // namespace DG
