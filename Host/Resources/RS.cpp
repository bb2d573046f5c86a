/*
 * Answers the add-on's resource-reading calls from the process's current resource store, ignoring
 * the module and string-type arguments.
 */
#include "RS.hpp"

#include <cstring>

#include "Resources/ResourceStore.hpp"

GS::UniString RSGetIndString (short listId, short index, GSResModule /*module*/, ResStringType /*type*/)
{
    const GS::UniString* s = HostResources::Current ().FindString (listId, index);
    // A missing list or item gives an empty string, not an error.
    return s != nullptr ? *s : GS::UniString ();
}

bool RSGetIndString_ParamAdapter (GS::UniString* out, short listId, Int32 item, GSResModule /*module*/)
{
    if (out == nullptr)
        return false;
    const GS::UniString* s = HostResources::Current ().FindString (listId, item);
    if (s == nullptr) {
        // On a miss the output is emptied, so no earlier text stays in it.
        out->Clear ();
        return false;
    }
    *out = *s;
    return true;
}

GSHandle RSLoadResource_ParamAdapter (ResType type, GSResModule /*module*/, short id)
{
    const HostResources::Resource* r = HostResources::Current ().Find (type, id);
    if (r == nullptr)
        return nullptr;
    // The handle gets its own copy of the bytes; an empty resource still gets a zero-size handle,
    // and the copy is skipped.
    GSHandle h = BMAllocateHandle (static_cast<GSSize> (r->bytes.size ()), 0, 0);
    if (h != nullptr && !r->bytes.empty ())
        std::memcpy (*h, r->bytes.data (), r->bytes.size ());
    return h;
}
