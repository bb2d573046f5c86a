// Reading dialog layout resources into the dialog store.
#ifndef HOST_DG_DIALOGLAYOUT_HPP
#define HOST_DG_DIALOGLAYOUT_HPP

#include <memory>
#include <string>

#include "DG/DialogStore.hpp"

namespace HostDG {

// Reads a layout body into the dialog (size, title, grow type, items). False with a message
// ("line n: ...") when it does not parse; the dialog then holds what was read before.
bool ParseLayout (const std::string& body, DialogState& dialog, std::string& error);

// A new item with the state a freshly made item of its kind has.
std::unique_ptr<ItemState> MakeItem (short id, ItemKind kind, short left, short top, short width, short height);

}  // namespace HostDG

#endif
