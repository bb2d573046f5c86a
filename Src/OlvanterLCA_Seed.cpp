// Seeding the mapping list from the mappings that ship as a 'FILE' resource of the add-on.
#include "OlvanterLCA.hpp"

#include <string>
#include <unordered_set>

#include "HostOwners.hpp"
#include "OlvanterResources.hpp"
#include "RS.hpp"

namespace {

constexpr ResType FileResourceType = 0x46494C45;  // 'FILE'

GS::UniString LoadSeedText ()
{
    // Loads resource Res::SeedMappingsFile of type 'FILE' from the add-on's own resource module;
    // the MemHandle owns the loaded memory.
    const HostOwners::MemHandle handle (
        RSLoadResource_ParamAdapter (FileResourceType, ACAPI_GetOwnResModule (), Res::SeedMappingsFile));
    const GSSize size = handle.Size ();
    // A missing or empty resource gives an empty text, which goes to the JSON reader like any
    // other.
    return size > 0 ? GS::UniString (*handle.Get (), static_cast<USize> (size), CC_UTF8) : GS::UniString ();
}

}  // namespace

void OlvanterLCA::InitializeCreateOlvanterMappings ()
{
    OlvanterMappingList seeds;
    GS::HashTable<GS::UniString, API_Variant> projectValuesRead;
    GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant> resourceValuesRead;
    // The project and resource values read alongside the mappings are discarded; only the mapping
    // list is kept.
    if (!GetDataFromJSONString (LoadSeedText (), seeds, projectValuesRead, resourceValuesRead))
        return;

    std::unordered_set<std::u16string> displayNames;
    for (UIndex i = 0; i < seeds.GetSize (); ++i) {
        OlvanterMapping mapping = seeds[i];
        // The first seed with a given display name wins, and later seeds with the same name are
        // skipped.
        if (!displayNames.insert (mapping.DisplayName.Units ()).second)
            continue;
        // Each seed is added unbound, with no use type, property or library part, for the user to
        // assign.
        mapping.useType = OlvanterMapping::NoneType;
        mapping.PropertyName.Clear ();
        mapping.PropertySet.Clear ();
        mapping.SystemID = APINULLGuid;
        projectData.mappings.Push (mapping);
    }
}
