// Static look-ups that turn a mapping's Archicad reference back into host records.
#include "OlvanterLookups.hpp"

#include <cstring>
#include <string>

#include "HostOwners.hpp"
#include "ZEVUzid.hpp"

namespace {

// Searches the library part by its main GUID (any revision).
bool SearchLibpart (const GS::Guid& mainGuid, API_LibPart& found)
{
    HostOwners::LibPart libPart;
    const std::string key =
        (GS::UniString ("{") + mainGuid.ToString () + "}-{00000000-0000-0000-0000-000000000000}").ToUTF8 ();
    std::strncpy (libPart->ownUnID, key.c_str (), sizeof (libPart->ownUnID) - 1);
    // On a failed search the caller gets false and `found` is left as it was. The key is the
    // braced main GUID followed by a second braced GUID part, in UTF-8. The strncpy copies at most
    // one byte less than ownUnID holds, so a longer key is cut and the last byte is not written by
    // the copy.
    if (ACAPI_LibraryPart_Search (libPart.Get (), false, true) != NoError)
        return false;
    found = libPart.WithoutLocations ();  // only the record is used here
    return true;
}

// The part's parameter list, with the number of records to read (never more than the handle holds).
bool GetLibpartParams (Int32 libIndex, HostOwners::ParamList& params, Int32& count)
{
    // The two doubles are required out-arguments of the host call; nothing here reads them.
    double a = 0.0;
    double b = 0.0;
    count = 0;
    // On failure the list is disposed, so no partly filled handle outlives the call; `count` may
    // then hold whatever the host wrote.
    if (ACAPI_LibraryPart_GetParams (libIndex, &a, &b, &count, params.Out ()) != NoError) {
        params.Dispose ();
        return false;
    }
    // A successful call that leaves the handle empty is also reported as failure.
    if (params.IsEmpty ())
        return false;
    // Clamp so callers can index [0, count): with 12 reported and 10 records held, count becomes
    // 10; with -1 reported it also becomes 10.
    const Int32 held = params.RecordCount ();
    if (count > held || count < 0)
        count = held;
    return true;
}

// Names are compared case-sensitively. Copying exactly API_NameLen bytes into a zeroed buffer one
// byte longer keeps a terminator even when the name fills the whole field.
bool NameEquals (const API_AddParType& parameter, const GS::UniString& name)
{
    char buffer[API_NameLen + 1] = {};
    std::memcpy (buffer, parameter.name, API_NameLen);
    return GS::UniString (buffer).IsEqual (name, GS::CaseSensitive);
}

}  // namespace

const API_ElemTypeID OlvanterLookups::gdlElemTypes[4] = {API_ObjectID, API_WindowID, API_DoorID, API_SkylightID};

bool OlvanterLookups::IsGDLElemType (API_ElemTypeID type)
{
    // A linear scan of the four listed types; any other type gives false.
    for (API_ElemTypeID gdlType : gdlElemTypes)
        if (type == gdlType)
            return true;
    return false;
}

bool OlvanterLookups::IsUsedGDLType (API_Elem_Head& head)
{
    // Only the header's type id is read.
    return IsGDLElemType (head.type.typeID);
}

API_ElemFilterFlags OlvanterLookups::ShownElementsFilter ()
{
    API_ElemFilterFlags filter = APIFilt_OnVisLayer | APIFilt_IsVisibleByRenovation;
    API_WindowInfo window {};
    // In3D is added only when the current-window query succeeds and reports the 3D model window; a
    // failed query leaves the two base flags.
    if (ACAPI_Window_GetCurrentWindow (&window) == NoError && window.typeID == APIWind_3DModelID)
        filter |= APIFilt_In3D;
    return filter;
}

void OlvanterLookups::GetHotlinkProxyTable (GS::HashTable<API_Guid, API_Guid>& table)
{
    GS::Array<API_Guid> nodes;
    // The return codes of the hotlink calls are not checked, and `table` is not cleared first, so
    // entries it held before stay.
    ACAPI_Hotlink_GetHotlinkNodes (APIHotlink_Module, &nodes, false);
    for (const API_Guid& node : nodes) {
        GS::Array<API_Guid> instances;
        ACAPI_Hotlink_GetHotlinkInstances (node, &instances);
        for (const API_Guid& instance : instances)
            ACAPI_Hotlink_GetHotlinkProxyElementTable (instance, &table);
    }
}

API_Guid OlvanterLookups::LibPartMainGuid (const API_LibPart& libPart)
{
    // strnlen bounds the length by the array size, so an id without a terminator still gives a
    // string no longer than ownUnID.
    const std::string unID (libPart.ownUnID, strnlen (libPart.ownUnID, sizeof (libPart.ownUnID)));
    // 38 characters are a GUID's 36 plus its two braces; a shorter id is passed as it is.
    return APIGuidFromString (unID.substr (0, 38).c_str ());
}

bool OlvanterLookups::GetPropertyDefinition (const API_Guid& guid, const GS::UniString& groupName,
                                             const GS::UniString& propertyName, API_PropertyDefinition& definition)
{
    definition.guid = guid;
    if (ACAPI_Property_GetPropertyDefinition (definition) == NoError)
        return true;
    // The by-name fallback runs only when both names are given; otherwise a GUID miss is final.
    if (groupName.IsEmpty () || propertyName.IsEmpty ())
        return false;

    // From here, a fallback that finds nothing leaves definition.guid null, which
    // IsValidArchicadLink relies on. A match replaces the whole definition, GUID included.
    definition.guid = APINULLGuid;
    GS::Array<API_PropertyGroup> groups;
    if (ACAPI_Property_GetPropertyGroups (groups) != NoError)
        return false;
    bool found = false;
    // Every group is visited, even after a match, and a group whose definitions cannot be read is
    // skipped. Within one group, only the first definition of that name is taken.
    for (const API_PropertyGroup& group : groups) {
        if (group.name != groupName)
            continue;
        GS::Array<API_PropertyDefinition> definitions;
        if (ACAPI_Property_GetPropertyDefinitions (group.guid, definitions) != NoError)
            continue;
        for (const API_PropertyDefinition& candidate : definitions) {
            if (candidate.name == propertyName) {
                definition = candidate;  // a later group of the same name wins
                found = true;
                break;
            }
        }
    }
    return found;
}

bool OlvanterLookups::GetLibpart (const GS::Guid& mainGuid, API_LibPart& libPart)
{
    // The search writes into a local record, so `libPart` changes only on success.
    API_LibPart found {};
    if (!SearchLibpart (mainGuid, found))
        return false;
    libPart = found;
    return true;
}

bool OlvanterLookups::IsLibpartNameValid (const GS::Guid& mainGuid, const char* parameterName)
{
    API_LibPart libPart {};
    // A null name is refused before any library search.
    if (parameterName == nullptr || !SearchLibpart (mainGuid, libPart))
        return false;
    HostOwners::ParamList params;
    Int32 count = 0;
    if (!GetLibpartParams (libPart.index, params, count))
        return false;
    // Only the handle is passed here, not the clamped count; a non-negative index counts as valid.
    const bool valid = ZEVUzid::GetParamIndex (parameterName, params.Get ()) >= 0;
    return valid;
}

bool OlvanterLookups::GetGDLParamDefinition (const GS::Guid& mainGuid, const GS::UniString& parameterName,
                                             API_AddParType& parameter)
{
    API_LibPart libPart {};
    if (!GetLibpart (mainGuid, libPart))
        return false;
    HostOwners::ParamList params;
    Int32 count = 0;
    if (!GetLibpartParams (libPart.index, params, count))
        return false;
    bool found = false;
    // Only the first `count` records, as clamped by GetLibpartParams, are scanned, and the first
    // name match wins.
    for (Int32 i = 0; i < count; ++i) {
        if (NameEquals (params[i], parameterName)) {
            parameter = params[i];
            // The list's own array handles go with the list; the copy keeps the single values only.
            if (parameter.typeMod == API_ParArray) {
                parameter.value.array = nullptr;
                parameter.arrayDescriptions = nullptr;
            }
            found = true;
            break;
        }
    }
    return found;
}

bool OlvanterLookups::GetPlacedGDLObjectList (GS::Array<API_Guid>& elements)
{
    return GetPlacedGDLObjectList (elements, ShownElementsFilter ());
}

bool OlvanterLookups::GetPlacedGDLObjectList (GS::Array<API_Guid>& elements, API_ElemFilterFlags filter)
{
    // The first successful list replaces the caller's array and later ones append to it. If the
    // very first query fails, the array keeps its earlier contents.
    bool first = true;
    for (API_ElemTypeID type : gdlElemTypes) {
        // The host appends to the array it is given: query into a local one.
        GS::Array<API_Guid> found;
        if (ACAPI_Element_GetElemList (API_ElemType (type), &found, filter) != NoError)
            return false;
        if (first)
            elements = found;
        else
            elements.Append (found);
        first = false;
    }
    return true;
}

bool OlvanterLookups::GetPlacedGDLObjectsOfLibpart (const GS::Guid& mainGuid, const GS::UniString& parameterName,
                                                    GS::Array<API_Guid>& elements)
{
    API_LibPart libPart {};
    if (!SearchLibpart (mainGuid, libPart))
        return false;
    bool hasParameter = false;
    {
        HostOwners::ParamList params;
        Int32 count = 0;
        if (!GetLibpartParams (libPart.index, params, count))
            return false;
        for (Int32 i = 0; i < count && !hasParameter; ++i)
            hasParameter = NameEquals (params[i], parameterName);
    }
    if (!hasParameter)
        return false;

    GS::Array<API_Guid> placed;
    // The walk uses the shown-elements filter, so only elements the current window shows are
    // considered; an empty list ends with false.
    if (!GetPlacedGDLObjectList (placed) || placed.IsEmpty ())
        return false;

    bool appended = false;
    for (const API_Guid& guid : placed) {
        API_Element element {};
        element.header.guid = guid;
        // Elements that cannot be read are skipped rather than ending the search.
        if (ACAPI_Element_Get (&element) != NoError)
            continue;
        const Int32 libIndex = ZEVUzid::GetLibraryIndex (element);
        // Matching compares library indices. Matches are appended without clearing `elements`, and
        // true needs at least one match.
        if (libIndex >= 0 && libIndex == libPart.index) {
            elements.Push (guid);
            appended = true;
        }
    }
    return appended;
}
