/*
 * Runs the package reader of one shared core over the fuzzer's text and merges the received
 * mappings into the project's. The core is built once, after a new host project, and is reused by
 * every run. Each run first resets the project mappings to the defaults, so earlier runs never
 * raise the bound. Each output table is seeded with one entry, so a refused package that touched a
 * table shows up as a size other than 1.
 */
#include "FuzzTargets.hpp"

#include <cstdlib>
#include <memory>

#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"

namespace {

OlvanterLCA& Core ()
{
    // The lambda runs only on the first call, creating the host project before the core is
    // constructed.
    static std::unique_ptr<OlvanterLCA> core = [] {
        HostTest::NewProject ();
        return std::make_unique<OlvanterLCA> ();
    }();
    return *core;
}

}  // namespace

int FuzzTarget::PackageReader (const std::uint8_t* bytes, std::size_t size)
{
    OlvanterLCA& core = Core ();
    core.projectData.mappings.Clear ();
    core.AddDefaultOlvanterMapping ();
    // This is the base of the bound checked after the merge, which allows defaults plus the
    // received rows.
    const USize defaults = core.projectData.mappings.GetSize ();

    OlvanterMappingList received;
    received.Push (OlvanterMapping ());
    GS::HashTable<GS::UniString, API_Variant> projectValues;
    projectValues.Put ("kept", API_Variant ());
    GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant> resourceValues;
    resourceValues.Put (GS::Pair<GS::UniString, GS::UniString> ("kept", "kept"), API_Variant ());

    const GS::UniString text =
        GS::UniString::FromUTF8Buffer (reinterpret_cast<const char*> (bytes), static_cast<USize> (size));
    if (!core.GetDataFromJSONString (text, received, projectValues, resourceValues)) {
        if (received.GetSize () != 1 || projectValues.GetSize () != 1 || resourceValues.GetSize () != 1)
            std::abort ();  // a package that is not read changes nothing
        return 0;
    }
    core.UpdateWithMappings (received);
    // The merge adds at most the received rows.
    if (core.projectData.mappings.GetSize () > defaults + received.GetSize ())
        std::abort ();
    return 0;
}
