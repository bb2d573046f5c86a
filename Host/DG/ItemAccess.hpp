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

}  // namespace HostDG

#endif
