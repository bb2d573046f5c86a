// The C dialog interface over list boxes: header items, tab fields and rows of the list in the
// one dialog store, through the same list object a DG object would use.
#include "DG/DialogStore.hpp"

namespace {

using HostDG::ItemState;
using HostDG::ListState;

ListState* FindList (short dialId, short listItem)
{
    ItemState* state = HostDG::GetStore ().FindItem (dialId, listItem);
    // Null both for an unknown item and for an item without list state.
    return state != nullptr ? state->list.get () : nullptr;
}

bool HasHeaderItem (short dialId, short listItem, short headerItem)
{
    const ListState* list = FindList (dialId, listItem);
    // Header items, tab fields and rows are numbered from 1; with 3 header items, 1..3 pass while
    // 0 and 4 fail.
    return list != nullptr && headerItem >= 1 && size_t (headerItem) <= list->header.size ();
}

bool HasTabField (short dialId, short listItem, short tabField)
{
    const ListState* list = FindList (dialId, listItem);
    return list != nullptr && tabField >= 1 && size_t (tabField) <= list->tabFields.size ();
}

bool HasRow (short dialId, short listItem, short row)
{
    const ListState* list = FindList (dialId, listItem);
    return list != nullptr && row >= 1 && size_t (row) <= list->rows.size ();
}

}  // namespace

short DGListGetItemHeight (short dialId, short listItem)
{
    // Items that are not lists report height 0, and width 0 below.
    if (FindList (dialId, listItem) == nullptr)
        return 0;
    return DG::ListBox (dialId, listItem).GetItemHeight ();
}

short DGListGetItemWidth (short dialId, short listItem)
{
    if (FindList (dialId, listItem) == nullptr)
        return 0;
    return DG::ListBox (dialId, listItem).GetItemWidth ();
}

void DGListDisableDraw (short dialId, short listItem)
{
    if (FindList (dialId, listItem) != nullptr)
        DG::ListBox (dialId, listItem).DisableDraw ();
}

void DGListEnableDraw (short dialId, short listItem)
{
    if (FindList (dialId, listItem) != nullptr)
        DG::ListBox (dialId, listItem).EnableDraw ();
}

void DGListSetHeaderFlags (short dialId, short listItem, bool synchron, bool pushable, bool dragable)
{
    if (FindList (dialId, listItem) == nullptr)
        return;
    // The three header flags are applied one after another through a single wrapper.
    DG::ListBox list (dialId, listItem);
    list.SetHeaderSynchronState (synchron);
    list.SetHeaderPushableButtons (pushable);
    list.SetHeaderDragableButtons (dragable);
}

void DGListSetHeaderItemCount (short dialId, short listItem, short count)
{
    // A negative count is ignored; a count of 0 is passed on.
    if (FindList (dialId, listItem) != nullptr && count >= 0)
        DG::ListBox (dialId, listItem).SetHeaderItemCount (count);
}

void DGListSetHeaderItemText (short dialId, short listItem, short headerItem, const GS::UniString& text)
{
    if (HasHeaderItem (dialId, listItem, headerItem))
        DG::ListBox (dialId, listItem).SetHeaderItemText (headerItem, text);
}

void DGListSetHeaderItemSize (short dialId, short listItem, short headerItem, short size)
{
    if (HasHeaderItem (dialId, listItem, headerItem))
        DG::ListBox (dialId, listItem).SetHeaderItemSize (headerItem, size);
}

short DGListGetHeaderItemSize (short dialId, short listItem, short headerItem)
{
    // The host answers "not found" (0) for an id that is no open dialog.
    const HostDG::DialogState* dialog = HostDG::GetStore ().Find (dialId);
    // Unlike the other header getters, this one also requires the dialog to be open.
    if (dialog == nullptr || !dialog->open || !HasHeaderItem (dialId, listItem, headerItem))
        return 0;
    return DG::ListBox (dialId, listItem).GetHeaderItemSize (headerItem);
}

void DGListSetHeaderItemMinSize (short dialId, short listItem, short headerItem, short minSize)
{
    if (HasHeaderItem (dialId, listItem, headerItem))
        DG::ListBox (dialId, listItem).SetHeaderItemMinSize (headerItem, minSize);
}

short DGListGetHeaderItemMinSize (short dialId, short listItem, short headerItem)
{
    if (!HasHeaderItem (dialId, listItem, headerItem))
        return 0;
    return DG::ListBox (dialId, listItem).GetHeaderItemMinSize (headerItem);
}

void DGListSetHeaderItemSizeableFlag (short dialId, short listItem, short headerItem, bool sizeable)
{
    if (HasHeaderItem (dialId, listItem, headerItem))
        DG::ListBox (dialId, listItem).SetHeaderItemSizeableFlag (headerItem, sizeable);
}

void DGListSetHeaderItemFlags (short dialId, short listItem, short headerItem, UInt32 flags)
{
    // The sizeable bit is removed from flags, so only DGListSetHeaderItemSizeableFlag sets it.
    if (HasHeaderItem (dialId, listItem, headerItem))
        DG::ListBox (dialId, listItem).SetHeaderItemFlags (headerItem, flags & ~UInt32 (DG_LIST_HEADERSIZEABLE));
}

UInt32 DGListGetHeaderItemFlags (short dialId, short listItem, short headerItem)
{
    if (!HasHeaderItem (dialId, listItem, headerItem))
        return 0;
    DG::ListBox list (dialId, listItem);
    // The sizeable bit is rebuilt from the separate sizeable flag rather than taken from the
    // stored flags.
    UInt32 flags = list.GetHeaderItemFlags (headerItem) & ~UInt32 (DG_LIST_HEADERSIZEABLE);
    if (list.GetHeaderItemSizeableFlag (headerItem))
        flags |= DG_LIST_HEADERSIZEABLE;
    return flags;
}

void DGListSetTabFieldCount (short dialId, short listItem, short count)
{
    if (FindList (dialId, listItem) != nullptr && count >= 0)
        DG::ListBox (dialId, listItem).SetTabFieldCount (count);
}

short DGListGetTabFieldCount (short dialId, short listItem)
{
    const ListState* list = FindList (dialId, listItem);
    // Read directly from the store's tab fields; an unknown list gives 0.
    return list != nullptr ? short (list->tabFields.size ()) : 0;
}

bool DGListGetTabFieldData (short dialId, short listItem, short tabField, short* begin, short* end,
                            short* justification, short* truncation, bool* hasSeparator, bool* status)
{
    if (!HasTabField (dialId, listItem, tabField))
        return false;
    // HasTabField has already ensured the list exists and that tabField - 1 indexes into
    // tabFields.
    const HostDG::TabField& field = FindList (dialId, listItem)->tabFields[size_t (tabField - 1)];
    if (begin != nullptr)
        *begin = field.begin;
    if (end != nullptr)
        *end = field.end;
    if (justification != nullptr)
        *justification = field.justification;
    if (truncation != nullptr)
        *truncation = field.truncation;
    if (hasSeparator != nullptr)
        *hasSeparator = field.hasSeparator;
    if (status != nullptr)
        *status = field.enabled;
    return true;
}

void DGListSetTabFieldData (short dialId, short listItem, short tabField, short begin, short end, short justification,
                            short truncation, bool hasSeparator, bool status)
{
    if (HasTabField (dialId, listItem, tabField))
        DG::ListBox (dialId, listItem)
            .SetTabFieldProperties (tabField, begin, end, justification, truncation, hasSeparator, status);
}

short DGListGetDialItemOnTabField (short dialId, short listItem, short tabField)
{
    if (!HasTabField (dialId, listItem, tabField))
        return 0;
    return DG::ListBox (dialId, listItem).GetOnTabItem (tabField);
}

void DGListSetDialItemOnTabField (short dialId, short listItem, short tabField, short item)
{
    if (!HasTabField (dialId, listItem, tabField))
        return;
    DG::ListBox list (dialId, listItem);
    // Item 0 removes whatever sits on the tab field. A nonzero id that is not in the dialog
    // changes nothing.
    if (item == 0) {
        list.RemoveOnTabItem (tabField);
    } else if (HostDG::GetStore ().FindItem (dialId, item) != nullptr) {
        DG::Item onTab (dialId, item);
        list.SetOnTabItem (tabField, onTab);
    }
}

short DGListGetItemCount (short dialId, short listItem)
{
    const ListState* list = FindList (dialId, listItem);
    return list != nullptr ? short (list->rows.size ()) : 0;
}

void DGListInsertItem (short dialId, short listItem, short position)
{
    const ListState* state = FindList (dialId, listItem);
    if (state == nullptr)
        return;
    DG::ListBox list (dialId, listItem);
    // Same position rules as DGPopUpInsertItem: in range inserts there, TopItem inserts first and
    // anything else appends, but no position is returned.
    if (position >= 1 && size_t (position) <= state->rows.size ())
        list.InsertItem (position);
    else if (position == DG::ListBox::TopItem)
        list.InsertItem (DG::ListBox::TopItem);
    else
        list.AppendItem ();
}

void DGListDeleteItem (short dialId, short listItem, short position)
{
    // AllItems needs only an existing list; any other position must be an existing row.
    if (position == DG::ListBox::AllItems ? FindList (dialId, listItem) != nullptr
                                          : HasRow (dialId, listItem, position))
        DG::ListBox (dialId, listItem).DeleteItem (position);
}

void DGListSetTabItemText (short dialId, short listItem, short row, short tabField, const GS::UniString& text)
{
    // Only the lower bound of tabField is checked here, against 1.
    if (HasRow (dialId, listItem, row) && tabField >= 1)
        DG::ListBox (dialId, listItem).SetTabItemText (row, tabField, text);
}

GS::UniString DGListGetTabItemText (short dialId, short listItem, short row, short tabField)
{
    if (!HasRow (dialId, listItem, row) || tabField < 1)
        return GS::UniString ();
    return DG::ListBox (dialId, listItem).GetTabItemText (row, tabField);
}

void DGListSetTabItemIcon (short dialId, short listItem, short row, short tabField, const DG::Icon& icon)
{
    if (HasRow (dialId, listItem, row) && tabField >= 1)
        DG::ListBox (dialId, listItem).SetTabItemIcon (row, tabField, icon);
}

void DGListSetItemUserData (short dialId, short listItem, short row, DGUserData value)
{
    if (HasRow (dialId, listItem, row))
        DG::ListBox (dialId, listItem).SetItemValue (row, value);
}

DGUserData DGListGetItemUserData (short dialId, short listItem, short row)
{
    if (!HasRow (dialId, listItem, row))
        return 0;
    return DG::ListBox (dialId, listItem).GetItemValue (row);
}

short DGListGetSelected (short dialId, short listItem, short startRow)
{
    // startRow is passed on unchanged; an unknown list reports 0.
    if (FindList (dialId, listItem) == nullptr)
        return 0;
    return DG::ListBox (dialId, listItem).GetSelectedItem (startRow);
}
