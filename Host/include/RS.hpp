// Resource access of the host: indexed strings and raw resources of a resource module.
#ifndef RS_HPP
#define RS_HPP

#include "GSRoot.hpp"

typedef GSType ResType;

// Which kind of string resource is read. The stand-in keeps one kind of string list and
// serves both from it.
enum ResStringType { RST_Localised = 0, RST_Fixed = 1 };

// Item `index` (from 1) of string list `listId`; an empty text when the list or item is missing.
GS::UniString RSGetIndString (short listId, short index, GSResModule module, ResStringType type = RST_Localised);

// The same into *out; false (and *out emptied) when the string is missing.
bool RSGetIndString_ParamAdapter (GS::UniString* out, short listId, Int32 item, GSResModule module);

// A new handle with the raw bytes of resource (type, id), e.g. 'FILE' 32500; null when missing.
// The caller releases it with BMKillHandle.
GSHandle RSLoadResource_ParamAdapter (ResType type, GSResModule module, short id);

#endif
