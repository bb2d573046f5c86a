// The object side of event dispatch: store events become DG events for the observers.
#ifndef HOST_DG_EVENTDISPATCH_HPP
#define HOST_DG_EVENTDISPATCH_HPP

#include <memory>

#include "DG/DialogStore.hpp"

namespace HostDG {

// Raises the event to the observers attached to the panel or the item (item observers in
// attach order, then the panel's compound observers), skipping observers that went away.
void DispatchToObjects (Event& ev);

// A temporary item object of the item's class, for events of items no object stands for.
std::unique_ptr<DG::Item> MakeItemObject (ItemKind kind, short dialogId, short itemId);

}  // namespace HostDG

#endif
