// Static look-ups that turn a mapping's Archicad reference back into host records, and the facts of the
// host's model they rest on (which element types carry GDL parameters, how a library part's main GUID is
// read). The data model reaches them here; the core derives from this class, so `OlvanterLCA::...`
// spells the same calls.
#ifndef OLVANTERLOOKUPS_HPP
#define OLVANTERLOOKUPS_HPP

#include "ACAPinc.h"
#include "GSRoot.hpp"

class OlvanterLookups {
public:
    // The element types whose GDL parameters the mappings read and write, in the order they are listed.
    static const API_ElemTypeID gdlElemTypes[4];
    static bool IsGDLElemType (API_ElemTypeID type);
    static bool IsUsedGDLType (API_Elem_Head& head);
    // The main GUID of a library part, read from the braced first 38 characters of its unique id;
    // null when they do not hold one.
    static API_Guid LibPartMainGuid (const API_LibPart& libPart);
    // The filter of the elements the current window shows: on a visible layer, shown by the renovation
    // filter, and in the 3D window also shown in 3D.
    static API_ElemFilterFlags ShownElementsFilter ();
    // Elements placed by hotlinks (module hotlinks, every instance): their GUID in the project to their
    // GUID in the hotlink's source file, added to `table`.
    static void GetHotlinkProxyTable (GS::HashTable<API_Guid, API_Guid>& table);

    static bool GetPropertyDefinition (const API_Guid& guid, const GS::UniString& groupName,
                                       const GS::UniString& propertyName, API_PropertyDefinition& definition);
    static bool GetLibpart (const GS::Guid& mainGuid, API_LibPart& libPart);
    static bool IsLibpartNameValid (const GS::Guid& mainGuid, const char* parameterName);
    static bool GetGDLParamDefinition (const GS::Guid& mainGuid, const GS::UniString& parameterName,
                                       API_AddParType& parameter);
    static bool GetPlacedGDLObjectList (GS::Array<API_Guid>& elements);
    // The same with the caller's filter: objects, then windows, doors and skylights; false at the first
    // failing list (the array keeps what was gathered).
    static bool GetPlacedGDLObjectList (GS::Array<API_Guid>& elements, API_ElemFilterFlags filter);
    static bool GetPlacedGDLObjectsOfLibpart (const GS::Guid& mainGuid, const GS::UniString& parameterName,
                                              GS::Array<API_Guid>& elements);
};

#endif
