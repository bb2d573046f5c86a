// Static look-ups that turn a mapping's Archicad reference back into host records.
#include "OlvanterLCA.hpp"

#include <cstring>

#include "API_Selection.h"
#include "InputOutput.hpp"
#include "ZEVUzid.hpp"

namespace {

// Searches the library part by its main GUID (any revision).
bool SearchLibpart (const GS::Guid& mainGuid, API_LibPart& found)
{
    // The record is value-initialised, so every field the search does not fill stays zero.
    API_LibPart libPart {};
    const std::string key = (GS::UniString ("{") + mainGuid.ToString () + "}-{00000000-0000-0000-0000-000000000000}").ToUTF8 ();
    // At most one byte less than the field is copied, and that last byte is already zero, so
    // ownUnID ends with a terminator even when the key is too long.
    std::strncpy (libPart.ownUnID, key.c_str (), sizeof (libPart.ownUnID) - 1);
    GSErrCode err = ACAPI_LibraryPart_Search (&libPart, false, true);
    delete libPart.location;  // the host allocates it; only the record is used here
    // found receives a copy of this record, so clearing the pointer keeps a freed address from
    // reaching callers.
    libPart.location = nullptr;
    if (err != NoError)
        return false;
    found = libPart;
    return true;
}

// The part's parameter list; the handle belongs to the caller.
bool GetLibpartParams (Int32 libIndex, API_AddParType**& params, Int32& count)
{
    // The host fills these two values, but nothing here reads them.
    double a = 0.0;
    double b = 0.0;
    count = 0;
    params = nullptr;
    // On failure, a handle the host may already have handed out is disposed, so nothing leaks, and
    // false is returned.
    if (ACAPI_LibraryPart_GetParams (libIndex, &a, &b, &count, &params) != NoError) {
        if (params != nullptr)
            ACAPI_DisposeAddParHdl (&params);
        return false;
    }
    if (params == nullptr)
        return false;
    // The count never exceeds what the handle holds.
    const Int32 held = static_cast<Int32> (BMGetHandleSize (reinterpret_cast<GSConstHandle> (params)) / sizeof (API_AddParType));
    // The count is clamped to the handle's size. For example, a handle sized for 10 entries with a
    // reported count of 12 gives 10. A negative count also becomes the handle's count.
    if (count > held || count < 0)
        count = held;
    return true;
}

bool NameEquals (const API_AddParType& parameter, const GS::UniString& name)
{
    // The buffer is one byte longer than the name field and starts zeroed, so a name that fills
    // all API_NameLen bytes still ends with a terminator.
    char buffer[API_NameLen + 1] = {};
    std::memcpy (buffer, parameter.name, API_NameLen);
    return GS::UniString (buffer).IsEqual (name, GS::CaseSensitive);
}

}  // namespace

bool OlvanterLCA::GetPropertyDefinition (const API_Guid& guid, const GS::UniString& groupName, const GS::UniString& propertyName,
                                         API_PropertyDefinition& definition)
{
    // The guid is tried first. The name search runs only if that lookup fails and both names are
    // given.
    definition.guid = guid;
    if (ACAPI_Property_GetPropertyDefinition (definition) == NoError)
        return true;
    if (groupName.IsEmpty () || propertyName.IsEmpty ())
        return false;

    // After a failed guid lookup, a definition that is not found by name is left with a null guid.
    definition.guid = APINULLGuid;
    GS::Array<API_PropertyGroup> groups;
    if (ACAPI_Property_GetPropertyGroups (groups) != NoError)
        return false;
    bool found = false;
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
                // This break leaves only the inner loop, so the remaining groups are still
                // searched.
                break;
            }
        }
    }
    return found;
}

bool OlvanterLCA::GetLibpart (const GS::Guid& mainGuid, API_LibPart& libPart)
{
    API_LibPart found {};
    // libPart is written only on success, so a failed search leaves the caller's record as it was.
    if (!SearchLibpart (mainGuid, found))
        return false;
    libPart = found;
    return true;
}

bool OlvanterLCA::IsLibpartNameValid (const GS::Guid& mainGuid, const char* parameterName)
{
    API_LibPart libPart {};
    if (parameterName == nullptr || !SearchLibpart (mainGuid, libPart))
        return false;
    API_AddParType** params = nullptr;
    Int32 count = 0;
    if (!GetLibpartParams (libPart.index, params, count))
        return false;
    // Only the handle is passed here, not the clamped count. A result of zero or more counts as a
    // match.
    const bool valid = ZEVUzid::GetParamIndex (parameterName, params) >= 0;
    ACAPI_DisposeAddParHdl (&params);
    return valid;
}

bool OlvanterLCA::GetGDLParamDefinition (const GS::Guid& mainGuid, const GS::UniString& parameterName, API_AddParType& parameter)
{
    API_LibPart libPart {};
    if (!GetLibpart (mainGuid, libPart))
        return false;
    API_AddParType** params = nullptr;
    Int32 count = 0;
    if (!GetLibpartParams (libPart.index, params, count))
        return false;
    bool found = false;
    // The match is exact and case-sensitive, and the first parameter that matches wins.
    for (Int32 i = 0; i < count; ++i) {
        if (NameEquals ((*params)[i], parameterName)) {
            parameter = (*params)[i];
            // The list's own array handles go with the list; the copy keeps the single values only.
            if (parameter.typeMod == API_ParArray) {
                parameter.value.array = nullptr;
                parameter.arrayDescriptions = nullptr;
            }
            found = true;
            break;
        }
    }
    ACAPI_DisposeAddParHdl (&params);
    return found;
}

bool OlvanterLCA::GetPlacedGDLObjectList (GS::Array<API_Guid>& elements)
{
    // The flag values are used as given. A different set is used when the current window's type id
    // is 4. If the window cannot be read, the first set stays.
    API_ElemFilterFlags filter = 0x402;
    API_WindowInfo window {};
    if (ACAPI_Window_GetCurrentWindow (&window) == NoError && window.typeID == 4)
        filter = 0x40A;

    // The results come in this order: objects, windows, doors, skylights.
    static const API_ElemTypeID types[] = {API_ObjectID, API_WindowID, API_DoorID, API_SkylightID};
    bool first = true;
    for (API_ElemTypeID type : types) {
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

bool OlvanterLCA::GetPlacedGDLObjectsOfLibpart (const GS::Guid& mainGuid, const GS::UniString& parameterName,
                                                GS::Array<API_Guid>& elements)
{
    API_LibPart libPart {};
    if (!SearchLibpart (mainGuid, libPart))
        return false;
    API_AddParType** params = nullptr;
    Int32 count = 0;
    if (!GetLibpartParams (libPart.index, params, count))
        return false;
    bool hasParameter = false;
    for (Int32 i = 0; i < count && !hasParameter; ++i)
        hasParameter = NameEquals ((*params)[i], parameterName);
    ACAPI_DisposeAddParHdl (&params);
    // Placed elements are scanned only when the part has the named parameter.
    if (!hasParameter)
        return false;

    GS::Array<API_Guid> placed;
    // Returns false both on a failed query and when no GDL elements are placed.
    if (!GetPlacedGDLObjectList (placed) || placed.IsEmpty ())
        return false;

    bool appended = false;
    for (const API_Guid& guid : placed) {
        API_Element element {};
        element.header.guid = guid;
        if (ACAPI_Element_Get (&element) != NoError)
            continue;
        Int32 libIndex = -1;
        switch (element.header.type.typeID) {
            case API_WindowID: libIndex = element.window.openingBase.libInd; break;
            case API_DoorID: libIndex = element.door.openingBase.libInd; break;
            case API_SkylightID: libIndex = element.skylight.openingBase.libInd; break;
            case API_ObjectID: libIndex = element.object.libInd; break;
            default: break;
        }
        // Requiring an index of zero or more keeps element types that set no index (left at -1)
        // out of the match.
        if (libIndex >= 0 && libIndex == libPart.index) {
            // Matches are pushed onto the caller's array without clearing it first.
            elements.Push (guid);
            appended = true;
        }
    }
    // Returns true only if at least one placed element of this part was added.
    return appended;
}
