// How the item objects reach their state in the dialog store.
#ifndef HOST_DG_ITEMACCESS_HPP
#define HOST_DG_ITEMACCESS_HPP

#include "DG/DialogStore.hpp"

namespace HostDG {

inline ItemState* StateOf (const DG::Item& item)
{
    return GetStore ().FindItem (item.GetPanelId (), item.GetId ());
}

// Popup entries shared by DG popups and UC popups (positions from 1).
void InsertEntry (ItemState& item, short position, bool separator, bool selectFirst);
void DeleteEntry (ItemState& item, short position);
PopupEntry* EntryAt (ItemState& item, short position);

// Runs `change` on entry `position` of the item's popup when both exist.
template <class Change>
void ChangeEntry (const DG::Item& item, short position, Change change)
{
    if (ItemState* s = StateOf (item)) {
        if (PopupEntry* e = EntryAt (*s, position))
            change (*e);
    }
}

// The entry's field read by `read`, or `missing` when there is no such entry.
template <class T, class Read>
T ReadEntry (const DG::Item& item, short position, T missing, Read read)
{
    ItemState* s = StateOf (item);
    PopupEntry* e = s != nullptr ? EntryAt (*s, position) : nullptr;
    return e != nullptr ? read (*e) : missing;
}

}  // namespace HostDG

#endif
