// Test interface: the resource folder the stand-in reads and what it found there.
#ifndef HOSTTEST_RESOURCES_HPP
#define HOSTTEST_RESOURCES_HPP

#include <string>
#include <vector>

#include "GSRoot/Types.hpp"

namespace HostTest {

// Reads the resources from this folder from now on (reloaded at once). An empty path restores the
// default: $OLV_RESOURCES_DIR when set, else the source tree's Resources folder.
void SetResourceFolder (const std::string& folder);
std::string ResourceFolder ();
// Problems found while reading the resource files ("file:line: message"); empty when all is well.
std::vector<std::string> ResourceLoadErrors ();
// Whether resource (type, id) exists, e.g. HasResource (0x49434F4E /* 'ICON' */, 32550).
bool HasResource (GSType type, Int32 id);
// Ids of the resources of a type ('STR#' lists the string lists).
std::vector<Int32> ResourceIds (GSType type);
// The bytes of resource (type, id) as the host reads them (an icon's picture); empty when it does
// not exist.
std::string ResourceBytes (GSType type, Int32 id);

}  // namespace HostTest

#endif
