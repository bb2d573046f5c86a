// The C dialog interface over items, popups and tree views. Item state lives in the one dialog
// store; where an item kind has rules of its own (popups, trees), the call goes through the same
// item object a DG object would use, so both views behave alike.
#include "DG/DialogStore.hpp"
#include "UC.hpp"

namespace {

using HostDG::ItemKind;
using HostDG::ItemState;

// Null when the dialog or the item is unknown; the helpers below treat that as "not this kind".
ItemState* FindItem (short dialId, short item)
{
    return HostDG::GetStore ().FindItem (dialId, item);
}

bool IsKind (short dialId, short item, ItemKind kind)
{
    const ItemState* state = FindItem (dialId, item);
    return state != nullptr && state->kind == kind;
}

bool IsTree (short dialId, short item)
{
    // Any item with tree state counts, whatever its exact kind.
    const ItemState* state = FindItem (dialId, item);
    return state != nullptr && state->tree != nullptr;
}

// Every item of the dialog for item 0, else the one item (when it exists).
void ForItems (short dialId, short item, void (DG::Item::*operation) ())
{
    HostDG::DialogState* dialog = HostDG::GetStore ().Find (dialId);
    if (dialog == nullptr)
        return;
    // Ids are gathered before any operation runs, so the loop does not iterate the item map while
    // items are being changed.
    std::vector<short> ids;
    if (item == 0) {
        for (auto& entry : dialog->items)
            ids.push_back (entry.first);
    } else if (FindItem (dialId, item) != nullptr) {
        ids.push_back (item);
    }
    for (short id : ids) {
        // Each operation goes through a fresh DG::Item wrapper, so the C call behaves exactly like
        // the DG object.
        DG::Item object (dialId, id);
        (object.*operation) ();
    }
}

}  // namespace

short DGAppendDialogItem (short dialId, short type, short subtype, Int32 data, short left, short top, short width,
                          short height)
{
    ItemKind kind = ItemKind::Unknown;
    // Only these five C item types are accepted; any other type returns 0 and creates nothing.
    switch (type) {
        case DG_ITM_BUTTON:
            kind = ItemKind::Button;
            break;
        case DG_ITM_LISTBOX:
            kind = ItemKind::SingleSelListBox;
            break;
        case DG_ITM_EDITTEXT:
            // Subtype bit 1024 selects a search field; for example, subtype 1025 is a search edit
            // and 1 a plain text edit.
            kind = (subtype & 1024) != 0 ? ItemKind::SearchEdit : ItemKind::TextEdit;
            break;
        case DG_ITM_STATICTEXT:
            kind = ItemKind::LeftText;
            break;
        case DG_ITM_TREEVIEW:
            kind = ItemKind::SingleSelTreeView;
            break;
        default:
            return 0;
    }
    // Checked before appending, so an unknown dialog yields 0 instead of an item.
    if (HostDG::GetStore ().Find (dialId) == nullptr)
        return 0;
    const short id = HostDG::GetStore ().AppendItem (dialId, kind, left, top, width, height);
    // The new item is found again by its id to record the raw C type, subtype and data beside it.
    if (ItemState* state = FindItem (dialId, id)) {
        state->cType = type;
        state->cSubtype = subtype;
        state->cData = data;
        // A list box's data is its row height.
        if (state->list != nullptr) {
            // For example, data 18 gives 18-pixel rows. Zero, negative values and 0x7FFF or more
            // keep the default height.
            if (data > 0 && data < 0x7FFF)
                state->list->rowHeight = short (data);
            const HostDG::DialogKind dialogKind = HostDG::GetStore ().Find (dialId)->kind;
            if (dialogKind == HostDG::DialogKind::CModal || dialogKind == HostDG::DialogKind::CModeless ||
                dialogKind == HostDG::DialogKind::CPalette) {
                // The lists of a C dialog report the mouse and drags through messages 8 and 6.
                state->list->mouseMoveEvents = true;
                state->list->dragAndDrop = true;
            }
        }
    }
    return id;
}

void DGSetItemText (short dialId, short item, const GS::UniString& text)
{
    if (ItemState* state = FindItem (dialId, item))
        state->text = text;
}

GS::UniString DGGetItemText (short dialId, short item)
{
    const ItemState* state = FindItem (dialId, item);
    return state != nullptr ? state->text : GS::UniString ();
}

void DGSetItemImage (short dialId, short item, const DG::Icon& icon)
{
    // An unknown item is skipped instead of being handed to the wrapper.
    if (FindItem (dialId, item) != nullptr)
        DG::IconItem (dialId, item).SetIcon (icon);
}

void DGSetItemFont (short dialId, short item, short fontStyle)
{
    if (FindItem (dialId, item) != nullptr)
        DG::Item (dialId, item).SetFontStyle (fontStyle);
}

double DGGetItemResolutionFactor (short dialId, short item)
{
    // An unknown item reports factor 1.
    if (FindItem (dialId, item) == nullptr)
        return 1.0;
    return DG::Item (dialId, item).GetResolutionFactor ();
}

void DGEnableItem (short dialId, short item)
{
    ForItems (dialId, item, &DG::Item::Enable);
}

void DGDisableItem (short dialId, short item)
{
    ForItems (dialId, item, &DG::Item::Disable);
}

bool DGIsItemEnabled (short dialId, short item)
{
    const ItemState* state = FindItem (dialId, item);
    // An unknown item reports disabled.
    return state != nullptr && state->enabled;
}

void DGHideItem (short dialId, short item)
{
    ForItems (dialId, item, &DG::Item::Hide);
}

void DGSetItemValLong (short dialId, short item, Int32 value)
{
    ItemState* state = FindItem (dialId, item);
    if (state == nullptr)
        return;
    // Kinds with rules of their own go through their wrapper; all others just store the number.
    // Popups narrow the value to short, so 70000 would select 4464.
    switch (state->kind) {
        case ItemKind::PopUp:
            DG::PopUp (dialId, item).SelectItem (short (value));
            break;
        case ItemKind::UCPopup:
            UC::Popup (dialId, item).SelectItem (short (value));
            break;
        case ItemKind::CheckBox:
            DG::CheckBox (dialId, item).SetState (value != 0);
            break;
        case ItemKind::RealEdit:
            DG::RealEdit (dialId, item).SetValue (double (value));
            break;
        case ItemKind::IntEdit:
            DG::IntEdit (dialId, item).SetValue (value);
            break;
        default:
            state->value = double (value);
            break;
    }
}

Int32 DGGetItemValLong (short dialId, short item)
{
    const ItemState* state = FindItem (dialId, item);
    if (state == nullptr)
        return 0;
    // Popups report their selected entry. Every other kind returns the stored value truncated
    // toward zero, so 2.7 gives 2.
    if (state->kind == ItemKind::PopUp || state->kind == ItemKind::UCPopup)
        return state->selectedEntry;
    return Int32 (state->value);
}

void DGEnableMessage (short dialId, short item, short message, bool enable)
{
    ItemState* state = FindItem (dialId, item);
    // Only list items keep message switches; for other items the call does nothing.
    if (state != nullptr && state->list != nullptr)
        state->list->enabledMessages[message] = enable;
}

bool DGGetItemRect (short dialId, short item, DG::NativeRect* rect)
{
    const ItemState* state = FindItem (dialId, item);
    if (state == nullptr)
        return false;
    // rect may be null, which merely tests that the item exists.
    if (rect != nullptr)
        *rect = HostDG::ItemRect (*state);
    return true;
}

void DGGrowItem (short dialId, short item, short hGrow, short vGrow)
{
    if (FindItem (dialId, item) != nullptr)
        DG::Item (dialId, item).Resize (hGrow, vGrow);
}

void DGBeginMoveGrowItems (short dialId)
{
    if (HostDG::DialogState* dialog = HostDG::GetStore ().Find (dialId))
        ++dialog->moveResizeDepth;
}

void DGMoveGrowItem (short dialId, short item, short hDisp, short vDisp, short hGrow, short vGrow)
{
    if (FindItem (dialId, item) != nullptr)
        DG::Item (dialId, item).MoveAndResize (hDisp, vDisp, hGrow, vGrow);
}

void DGEndMoveGrowItems (short dialId)
{
    HostDG::DialogState* dialog = HostDG::GetStore ().Find (dialId);
    if (dialog != nullptr && dialog->moveResizeDepth > 0)
        --dialog->moveResizeDepth;
}

// ---- Popups

short DGPopUpGetItemCount (short dialId, short popupItem)
{
    // These calls accept only DG popups; UC popups have their own calls below.
    if (!IsKind (dialId, popupItem, ItemKind::PopUp))
        return 0;
    return DG::PopUp (dialId, popupItem).GetItemCount ();
}

short DGPopUpInsertItem (short dialId, short popupItem, short position)
{
    if (!IsKind (dialId, popupItem, ItemKind::PopUp))
        return 0;
    DG::PopUp popup (dialId, popupItem);
    const short count = popup.GetItemCount ();
    // An in-range position inserts there and returns it. TopItem inserts first and returns 1. Any
    // other position appends and returns the new count, so position 99 with 3 entries returns 4.
    if (position >= 1 && position <= count) {
        popup.InsertItem (position);
        return position;
    }
    if (position == DG::PopUp::TopItem) {
        popup.InsertItem (DG::PopUp::TopItem);
        return 1;
    }
    popup.AppendItem ();
    return popup.GetItemCount ();
}

void DGPopUpDeleteItem (short dialId, short popupItem, short position)
{
    if (IsKind (dialId, popupItem, ItemKind::PopUp))
        DG::PopUp (dialId, popupItem).DeleteItem (position);
}

void DGPopUpSetItemText (short dialId, short popupItem, short position, const GS::UniString& text)
{
    if (IsKind (dialId, popupItem, ItemKind::PopUp))
        DG::PopUp (dialId, popupItem).SetItemText (position, text);
}

GS::UniString DGPopUpGetItemText (short dialId, short popupItem, short position)
{
    if (!IsKind (dialId, popupItem, ItemKind::PopUp))
        return GS::UniString ();
    return DG::PopUp (dialId, popupItem).GetItemText (position);
}

void DGPopUpSetItemUserData (short dialId, short popupItem, short position, DGUserData value)
{
    if (IsKind (dialId, popupItem, ItemKind::PopUp))
        DG::PopUp (dialId, popupItem).SetItemValue (position, value);
}

short UCPopupGetItemCount (short dialId, short popupItem)
{
    if (!IsKind (dialId, popupItem, ItemKind::UCPopup))
        return 0;
    return UC::Popup (dialId, popupItem).GetItemCount ();
}

GS::UniString UCPopupGetItemText (short dialId, short popupItem, short position)
{
    if (!IsKind (dialId, popupItem, ItemKind::UCPopup))
        return GS::UniString ();
    return UC::Popup (dialId, popupItem).GetItemText (position);
}

void UCPopupSelectItem (short dialId, short popupItem, short position)
{
    if (IsKind (dialId, popupItem, ItemKind::UCPopup))
        UC::Popup (dialId, popupItem).SelectItem (position);
}

// ---- Tree views

Int32 DGTreeViewGetItem (short dialId, short treeItem, Int32 item, short relation)
{
    if (!IsTree (dialId, treeItem))
        return -1;
    DG::TreeView tree (dialId, treeItem);
    switch (relation) {
        case DG_TVG_NEXT:
            return tree.GetNextSiblingItem (item);
        case DG_TVG_CHILD:
            return tree.GetFirstChildItem (item);
        case DG_TVG_PARENT:
            return tree.GetParentItem (item);
        case DG_TVG_PREVIOUS: {
            // The previous sibling is found by walking the parent's children from the first one.
            // With children 4, 7 and 9, asking for 9 gives 7 and asking for 4 gives -1. An item
            // without a parent gives -1.
            const Int32 parent = tree.GetParentItem (item);
            if (parent < 0)
                return -1;
            Int32 previous = -1;
            for (Int32 child = tree.GetFirstChildItem (parent); child > 0; child = tree.GetNextSiblingItem (child)) {
                if (child == item)
                    return previous;
                previous = child;
            }
            return -1;
        }
        default:
            return -1;
    }
}

Int32 DGTreeViewInsertItem (short dialId, short treeItem, Int32 parent, Int32 position)
{
    // A non-tree item makes insertion return 0, while the lookups above answer -1.
    if (!IsTree (dialId, treeItem))
        return 0;
    return DG::TreeView (dialId, treeItem).AppendItem (parent, position);
}

void DGTreeViewSetItemUserData (short dialId, short treeItem, Int32 item, DGUserData value)
{
    if (IsTree (dialId, treeItem))
        DG::TreeView (dialId, treeItem).SetItemValue (item, value);
}

DGUserData DGTreeViewGetItemUserData (short dialId, short treeItem, Int32 item)
{
    if (!IsTree (dialId, treeItem))
        return 0;
    return DG::TreeView (dialId, treeItem).GetItemValue (item);
}
