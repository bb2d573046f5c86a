/*
 * Gives tests access to the host's resource store: point it at a folder, then ask which resources
 * loaded, what errors the load reported and what bytes each resource holds. Every query goes
 * through HostResources::Current, so the folder given to SetResourceFolder decides what they see.
 */
#include "HostTest/Resources.hpp"

#include "Resources/ResourceStore.hpp"

namespace HostTest {

void SetResourceFolder (const std::string& folder)
{
    HostResources::SetFolder (folder);
    HostResources::Current ();  // read it now, so that errors show at once
}

std::string ResourceFolder ()
{
    return HostResources::Current ().Folder ();
}

std::vector<std::string> ResourceLoadErrors ()
{
    return HostResources::Current ().Errors ();
}

bool HasResource (GSType type, Int32 id)
{
    // STR# ids are answered from the store's string lists rather than from its raw resources.
    if (type == HostResources::TypeCode ("STR#"))
        return HostResources::Current ().HasStringList (id);
    return HostResources::Current ().Find (type, id) != nullptr;
}

std::vector<Int32> ResourceIds (GSType type)
{
    return HostResources::Current ().Ids (type);
}

std::string ResourceBytes (GSType type, Int32 id)
{
    const HostResources::Resource* r = HostResources::Current ().Find (type, id);
    // A missing resource gives an empty string, just like an empty one; HasResource tells the two
    // apart.
    return r != nullptr ? r->bytes : std::string ();
}

}  // namespace HostTest
