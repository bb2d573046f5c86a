// Hotlinked modules: nodes (source files), placed instances and proxy element tables.
#ifndef API_HOTLINKS_H
#define API_HOTLINKS_H

#include "APIdefs_Base.h"

namespace IO {
class Location;
}

enum API_HotlinkTypeID { APIHotlink_Module = 0, APIHotlink_XRef = 1 };
enum API_HotlinkSourceTypeID { APIHotlinkSource_LocalFile = 0, APIHotlinkSource_TeamworkServer = 1 };

// A hotlink node; sourceLocation is allocated by the host (null when none) and released by the caller.
struct API_HotlinkNode {
    API_Guid guid;
    API_HotlinkTypeID type;
    API_HotlinkSourceTypeID sourceType;
    IO::Location* sourceLocation;
    GS::uchar_t name[256];
};

// Appends the project's hotlink nodes of the type.
GSErrCode ACAPI_Hotlink_GetHotlinkNodes (API_HotlinkTypeID type, GS::Array<API_Guid>* nodes,
                                         bool withIntermediateNodes = false);
// Appends the placed instances (type-36 elements) of the node.
GSErrCode ACAPI_Hotlink_GetHotlinkInstances (const API_Guid& nodeGuid, GS::Array<API_Guid>* instances);
// Adds (element in this project -> same element in the source) pairs of the instance; the table is not cleared.
GSErrCode ACAPI_Hotlink_GetHotlinkProxyElementTable (const API_Guid& instanceGuid,
                                                     GS::HashTable<API_Guid, API_Guid>* table);
// Fills the node named by node->guid.
GSErrCode ACAPI_Hotlink_GetHotlinkNode (API_HotlinkNode* node);

#endif
