// Writing received values back into the model: element properties, GDL parameters and project
// properties of the mappings whose direction is "Receive", in one undoable step; elements that cannot be
// changed here (hotlinked, reserved by others) are collected and offered to the user afterwards.
#include "OlvanterLCA.hpp"

#include <exception>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "DG.hpp"
#include "HostOwners.hpp"
#include "InputOutput.hpp"
#include "LibPartGuidCache.hpp"
#include "MainPalette.hpp"
#include "OlvanterResources.hpp"
#include "StepTrace.hpp"
#include "USystem.hpp"
#include "ValueConversion.hpp"
#include "ZEVUzid.hpp"

namespace {

constexpr long long ChangeMemoMask = static_cast<long long> (APIMemoMask_ParamScriptOff);

using GuidTable = GS::HashTable<API_Guid, API_Guid>;
using UnreservedTable = GS::HashTable<short, GS::Array<API_Guid>>;

// The received value in the members of a property value, in the model's units; the type member is left as
// it is.
void SetReceivedVariant (API_Variant& target, const API_Variant& received, double factor)
{
    // The conversion uses the mapping's factor. The GUID member is parsed from the received text
    // itself, not from the converted value.
    const API_Variant converted = ValueConversion::ToModelUnits (received, factor);
    target.intValue = converted.intValue;
    target.doubleValue = converted.doubleValue;
    target.boolValue = converted.boolValue;
    target.uniStringValue = converted.uniStringValue;
    target.guidValue = APIGuidFromString (received.uniStringValue);
}

// The element GUID of a resource key: the source GUID after "|" when the key has exactly two parts.
API_Guid ElementGuidOfKey (const GS::UniString& key)
{
    // An index at or past the length means the key has no "|", so the whole key is the GUID.
    // Examples: "A" gives A, "A|B" gives B, "A|B|C" gives A.
    const UIndex bar = key.FindFirst (GS::UniChar ('|'));
    if (bar >= key.GetLength ())
        return APIGuidFromString (key);
    const UIndex second = key.FindFirst (GS::UniChar ('|'), bar + 1);
    if (second < key.GetLength ())
        return APIGuidFromString (key.GetSubstring (0, bar));
    return APIGuidFromString (key.GetSubstring (bar + 1, key.GetLength () - bar - 1));
}

// What one write-back looks up again and again, read from the host once.
class WriteBackCache {
public:
    explicit WriteBackCache (const OlvanterMappingList& mappings) : mappings (mappings)
    {
        // The first row of each id, as the list's own search finds it.
        for (UIndex i = 0; i < mappings.GetSize (); ++i)
            firstRow.Add (mappings[i].PropertyID, i);
    }

    const OlvanterMapping* FindMapping (const GS::UniString& propertyID, UIndex& row) const
    {
        // An id that is not in the table gives null; row is meaningful only when a mapping is
        // returned.
        if (!firstRow.Get (propertyID, &row))
            return nullptr;
        return &mappings[row];
    }

    const API_PropertyDefinition& Definition (UIndex row)
    {
        // Each row's definition is fetched once and kept, so every element that receives the same
        // mapping reuses one lookup.
        auto it = definitions.find (row);
        if (it == definitions.end ()) {
            API_PropertyDefinition definition;
            mappings[row].GetPropertyDefinition (definition);  // a missing definition is refused by the set
            it = definitions.emplace (row, definition).first;
        }
        return it->second;
    }

    // Main GUIDs of library parts are cached by library index in LibPartGuidCache.
    API_Guid LibPartMainGuid (Int32 libIndex) { return libPartGuids.MainGuid (libIndex); }

private:
    const OlvanterMappingList& mappings;
    GS::HashTable<GS::UniString, UIndex> firstRow;  // the ids come from the service's mappings
    // Keyed by row rather than by id, because rows are what FindMapping returns.
    std::unordered_map<UIndex, API_PropertyDefinition> definitions;
    LibPartGuidCache libPartGuids;
};

void WriteGDLParameter (const OlvanterMapping& mapping, const API_Elem_Head& head, const API_Variant& received,
                        WriteBackCache& cache)
{
    API_Elem_Head typeHead = head;
    // Elements of types that IsUsedGDLType rejects are left alone.
    if (!OlvanterLCA::IsUsedGDLType (typeHead))
        return;
    API_Element element {};
    element.header = head;
    if (ACAPI_Element_Get (&element) != NoError)
        return;
    const int libIndex = ZEVUzid::GetLibraryIndex (element);
    // Only elements of the library part named by the mapping's SystemID receive the value; an
    // index of zero or below gives no library part.
    if (libIndex <= 0 || cache.LibPartMainGuid (libIndex) != mapping.SystemID)
        return;

    API_Guid guid = head.guid;
    HostOwners::ElemMemo memo;
    // The memo holds the parameter list, and HostOwners::ElemMemo releases it on every return
    // path.
    if (ACAPI_Element_GetMemo (guid, memo.Get (), APIMemoMask_All) != NoError || memo->params == nullptr)
        return;
    const std::string name = mapping.PropertyName.ToCStr ().Get ();
    // A negative index means the part has no parameter of that name, so nothing is written.
    const int index = ZEVUzid::GetParamIndex (name.c_str (), *memo);
    if (index < 0)
        return;
    API_AddParType& parameter = (*memo->params)[index];
    // An array parameter keeps its cells in a handle that a single value would overwrite.
    if (parameter.typeMod == API_ParArray)
        return;

    // Text parameters take the string, cut to API_UAddParStrLen. Every other type takes a number
    // from ValueConversion::ParameterNumber using the mapping's conversion factor.
    if (parameter.typeID == APIParT_CString || parameter.typeID == APIParT_Title)
        received.uniStringValue.CopyToUStr (parameter.value.uStr, API_UAddParStrLen);
    else
        parameter.value.real = ValueConversion::ParameterNumber (parameter.typeID, received, mapping.ConversionFactor);
    // The changed memo goes back to the element through ZEVUzid::ForceChangeParameters with
    // ChangeMemoMask.
    ZEVUzid::ForceChangeParameters (&guid, memo.Get (), ChangeMemoMask, true, nullptr);
}

void WriteElementProperty (const API_Guid& guid, const API_Variant& received, double factor,
                           const API_PropertyDefinition& definition)
{
    API_Property property;
    property.definition = definition;
    // Starting from the definition's default gives the value its variant type and status, which
    // SetReceivedVariant keeps and only fills.
    property.value = definition.defaultValue.basicValue;
    SetReceivedVariant (property.value.singleVariant.variant, received, factor);
    property.isDefault = false;
    // The set's result is not checked, so one element the set refuses does not stop the others.
    ACAPI_Element_SetProperty (guid, property);
}

GSErrCode ReceiveValues (OlvanterLCA& core, const GuidTable& inverse, GS::HashSet<API_Guid>& hotlinkSources,
                         UnreservedTable& unreservedElements)
{
    bool suspended = false;
    // The tool toggles suspend groups, so it is called only when the mode is on, and the
    // write-back runs with it off.
    if (ACAPI_View_IsSuspendGroupOn (&suspended) == NoError && suspended)
        ACAPI_Grouping_Tool (GS::Array<API_Guid> (), APITool_SuspendGroups, nullptr);

    API_ProjectInfo info {};
    // The project info gives the teamwork state and the current user's id for the reservation
    // check below.
    ZEVUzid::GetProjectInfo (&info, true);

    const OlvanterData& data = core.projectData;
    WriteBackCache cache (data.mappings);

    // Each key pairs an element key with a property id; the mapping found by that id decides
    // whether and how the value is written.
    for (const auto& entry : data.resourceValues) {
        API_Guid guid = ElementGuidOfKey (entry.first.first);
        UIndex row = 0;
        const OlvanterMapping* mapping = cache.FindMapping (entry.first.second, row);
        if (mapping == nullptr || !mapping->IsReceiveDirection ())
            continue;
        // A GUID found in the inverse proxy table is replaced by the project element it maps to.
        if (const API_Guid* inProject = inverse.GetPtr (guid))
            guid = *inProject;

        API_Elem_Head head {};
        head.guid = guid;
        if (ACAPI_Element_GetHeader (&head) != NoError)
            continue;
        // A hotlinked element is not changed here. Its hotlink node is collected so the source
        // file can be offered for opening.
        if (head.hotlinkGuid != APINULLGuid) {
            API_Element instance {};
            instance.header.type = API_ElemType (API_HotlinkID);
            instance.header.guid = head.hotlinkGuid;
            if (ACAPI_Element_Get (&instance) == NoError)
                hotlinkSources.Add (instance.hotlink.hotlinkNodeGuid);
            continue;
        }
        // In teamwork, elements whose owner id differs from the current user's are grouped by
        // owner for the reservation offer and not written.
        if (info.teamwork && head.userId != info.userId) {
            unreservedElements[head.userId].Push (guid);
            continue;
        }
        if (mapping->IsGDLParameter ())
            WriteGDLParameter (*mapping, head, entry.second, cache);
        else
            WriteElementProperty (guid, entry.second, mapping->ConversionFactor, cache.Definition (row));
    }

    // Project values are written as the default value of the mapped property definition.
    for (const auto& entry : data.projectValues) {
        UIndex row = 0;
        const OlvanterMapping* mapping = cache.FindMapping (entry.first, row);
        if (mapping == nullptr || !mapping->IsReceiveDirection ())
            continue;
        API_PropertyDefinition definition;
        mapping->GetPropertyDefinition (definition);
        SetReceivedVariant (definition.defaultValue.basicValue.singleVariant.variant, entry.second,
                            mapping->ConversionFactor);
        ACAPI_Property_ChangePropertyDefinition (definition);
    }
    // The individual writes' failures are not propagated, so the command reports NoError whenever
    // no exception occurs.
    return NoError;
}

// The path or URL of a hotlink's source file; empty when it has none.
GS::UniString HotlinkSourcePath (const API_Guid& nodeGuid)
{
    // HostOwners::HotlinkNode owns the node and its source location.
    HostOwners::HotlinkNode node;
    node->guid = nodeGuid;
    GS::UniString path;
    if (ACAPI_Hotlink_GetHotlinkNode (node.Get ()) == NoError && node->sourceLocation != nullptr) {
        if (node->sourceType == APIHotlinkSource_LocalFile) {
            node->sourceLocation->ToPath (&path);
        } else {
            // A source that is not a local file is given as a URL. If ToURL fails, the path stays
            // empty and the caller skips the node.
            char url[256] = {};
            if (node->sourceLocation->ToURL (url, sizeof (url)) == NoError)
                path = GS::UniString (url, CC_UTF8);
        }
    }
    return path;
}

GS::UniString ApplicationPath ()
{
    API_SpecFolderID folderId = API_ApplicationFolderID;
    IO::Location folder;
    GS::UniString path;
    if (ACAPI_ProjectSettings_GetSpecFolder (&folderId, &folder) == NoError)
        folder.ToPath (&path);
    API_ServerApplicationInfo application {};
    ACAPI_AddOnIdentification_Application (&application);
    // The executable's path inside the application bundle is built from the host's application
    // folder and its main version number.
    return path + GS::UniString::Printf ("/Archicad %d.app/Contents/MacOS/Archicad",
                                         static_cast<int> (application.mainVersion));
}

}  // namespace

void OlvanterLCA::OpenHotlinkFilesAndTeamworkRequire (GS::HashSet<API_Guid>& hotlinkSources,
                                                      GS::HashTable<short, GS::Array<API_Guid>>& unreservedElements)
{
    // DGAlert returns 1 for the first button, Yes.
    if (!hotlinkSources.IsEmpty () &&
        DGAlert (DG_ERROR, Res::Text (Res::Alert::AddOnTitle), Res::Text (Res::Alert::HotlinkedNotChanged),
                 Res::Text (Res::Alert::OpenHotlinkedFiles), Res::Text (Res::Alert::Yes),
                 Res::Text (Res::Alert::No)) == 1) {
        // Several hotlink nodes can share one source file, so each path is opened only once.
        std::unordered_set<std::u16string> opened;
        const GS::UniString application = ApplicationPath ();
        for (const API_Guid& node : hotlinkSources) {
            const GS::UniString path = HotlinkSourcePath (node);
            if (path.IsEmpty () || !opened.insert (path.Units ()).second)
                continue;
            // Each source file is opened in a new instance of the host application.
            USystem::OpenFileNewArchicad (application.ToUTF8 ().c_str (), path.ToUTF8 ().c_str ());
        }
    }

    if (!unreservedElements.IsEmpty () &&
        DGAlert (DG_ERROR, Res::Text (Res::Alert::AddOnTitle), Res::Text (Res::Alert::UnreservedNotChanged),
                 Res::Text (Res::Alert::ReserveThemNow), Res::Text (Res::Alert::Yes),
                 Res::Text (Res::Alert::No)) == 1) {
        // The lists of all owners are merged into one reservation request.
        GS::Array<API_Guid> elements;
        for (const auto& owner : unreservedElements)
            for (const API_Guid& guid : owner.second)
                elements.Push (guid);
        ACAPI_Teamwork_ReserveElements (elements, nullptr, true);
    }
}

void OlvanterLCA::UpdateValuesInPlan ()
{
    try {
        GS::HashSet<API_Guid> hotlinkSources;
        UnreservedTable unreservedElements;
        GuidTable sourceTable;
        GuidTable inverse;

        // The proxy table is keyed the other way, so it is inverted to look up project elements by
        // the GUID found in a received key.
        GetHotlinkProxyTable (sourceTable);
        for (const auto& pair : sourceTable)
            inverse.Put (pair.second, pair.first);

        // All writes run inside one undoable command, so a single undo reverts them.
        ACAPI_CallUndoableCommand (GS::UniString (), [&] () -> GSErrCode {
            // Nothing may leave the host's command; what was changed before a failure stays one undo step.
            try {
                return ReceiveValues (*this, inverse, hotlinkSources, unreservedElements);
            } catch (const std::exception& e) {
                TraceFailedStep ("Writing the received values", e.what ());
            }
            // An exception becomes APIERR_GENERAL, so it never crosses into the host.
            return APIERR_GENERAL;
        });

        // The dialogs come after the command has ended, so opening files or reserving elements is
        // not part of the undo step.
        OpenHotlinkFilesAndTeamworkRequire (hotlinkSources, unreservedElements);

        // The palette is refreshed only when it exists.
        if (DGPaletteSingleton<MainPalette>::instance != nullptr)
            DGPaletteSingleton<MainPalette>::instance->Refresh ();
    } catch (const std::exception& e) {
        // This outer catch covers building the tables, the dialogs and the palette refresh.
        TraceFailedStep ("The write-back of the received values", e.what ());
    }
}
