// The main GUID of each library part met during one export or write-back, by library index: the
// host is asked once per part.
#ifndef LIBPARTGUIDCACHE_HPP
#define LIBPARTGUIDCACHE_HPP

#include "ACAPinc.h"
#include "GSRoot.hpp"

class LibPartGuidCache {
public:
    // The part's main GUID; null when the index names no part or its unique id holds no GUID.
    API_Guid MainGuid (Int32 libIndex);

private:
    GS::HashTable<Int32, API_Guid> cache;
};

#endif
