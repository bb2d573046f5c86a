/*
 * Looks up a library part's main GUID in the cache, or asks the host once and caches the answer, a
 * null GUID included, so a failed lookup is not retried.
 */
#include "LibPartGuidCache.hpp"

#include "HostOwners.hpp"
#include "OlvanterLookups.hpp"

API_Guid LibPartGuidCache::MainGuid (Int32 libIndex)
{
    if (const API_Guid* known = cache.GetPtr (libIndex))
        return *known;
    API_Guid main = APINULLGuid;
    if (libIndex > 0) {
        HostOwners::LibPart libPart;
        libPart->index = libIndex;
        if (ACAPI_LibraryPart_Get (libPart.Get ()) == NoError)
            main = OlvanterLookups::LibPartMainGuid (*libPart);
    }
    cache.Add (libIndex, main);
    return main;
}
