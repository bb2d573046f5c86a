// Time and peak memory of the import road on large inputs: reading a package of N elements, and writing
// N received values back into a model of N walls. Usage: import_bench [N] (default 100000).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "HostTest/Memory.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"

namespace {

double PeakMiB ()
{
    struct rusage usage;
    getrusage (RUSAGE_SELF, &usage);
    return static_cast<double> (usage.ru_maxrss) / 1024.0;
}

template <class F>
double Seconds (F f)
{
    const auto start = std::chrono::steady_clock::now ();
    f ();
    return std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
}

}  // namespace

int main (int argc, char** argv)
{
    const size_t n = argc > 1 ? static_cast<size_t> (std::strtoul (argv[1], nullptr, 10)) : 100000;
    HostTest::TempFolder folder;
    HostTest::SetWorkFilesFolder (folder.MakeFolder ("work"));
    HostTest::SetOwnLocation (folder.File ("OlvanterLCA.bundle"));
    HostTest::NewProject ();
    HostTest::ResetModel ();

    HostTest::PropertyDesc desc;
    desc.group = HostTest::AddPropertyGroup ("Olvanter");
    desc.name = "GWP";
    desc.valueType = API_PropertyRealValueType;
    const API_Guid gwp = HostTest::AddPropertyDefinition (desc);

    std::vector<API_Guid> walls;
    walls.reserve (n);
    const double build = Seconds ([&] {
        for (size_t i = 0; i < n; ++i)
            walls.push_back (HostTest::AddElement ({}));
    });

    // The package the service would send: one value per wall, 20 more mappings the model does not link.
    nlohmann::json resources = nlohmann::json::array ();
    for (size_t i = 0; i < n; ++i)
        resources.push_back ({{"ProductionResourceID", APIGuidToString (walls[i]).ToUTF8 ()},
                              {"SecondaryID", ""},
                              {"Properties", {{{"PropertyID", "gwp"}, {"Value", 1000.0 + static_cast<double> (i)}}}}});
    const std::string text = nlohmann::json ({{"Name", "bench"}, {"ProductionResources", resources}}).dump (2);
    const GS::UniString document = GS::UniString::FromUTF8Buffer (text.data (), static_cast<USize> (text.size ()));

    // The floor: parsing the same text with nlohmann/json alone.
    size_t parsedCount = 0;
    const double floor = Seconds ([&] { parsedCount = nlohmann::json::parse (text)["ProductionResources"].size (); });

    OlvanterLCA core;
    OlvanterMappingList mappings;
    const double read = Seconds ([&] {
        core.GetDataFromJSONString (document, mappings, core.projectData.projectValues, core.projectData.resourceValues);
    });
    const double readPeak = PeakMiB ();

    for (int i = 0; i < 20; ++i) {
        OlvanterMapping other;
        other.PropertyID = GS::UniString::Printf ("other-%d", i);
        other.PropertyDirection = "Receive";
        core.projectData.mappings.Push (other);
    }
    OlvanterMapping m;
    m.PropertyID = "gwp";
    m.PropertyDirection = "Receive";
    m.PropertySet = "Olvanter";
    m.PropertyName = "GWP";
    m.SystemID = gwp;
    m.ConversionFactor = 1000.0;
    core.projectData.mappings.Push (m);

    const Int64 handles = HostTest::LiveHandleCount ();
    const double write = Seconds ([&] { core.UpdateValuesInPlan (); });

    API_Property last;
    ACAPI_Element_GetPropertyValue (walls.back (), gwp, last);
    std::printf ("elements %zu (model built in %.2f s), package %.1f MiB\n", n, build, static_cast<double> (text.size ()) / 1048576.0);
    std::printf ("read package:  %.3f s, %zu values, peak %.0f MiB (floor: nlohmann/json parse %.3f s of %zu elements, ratio %.1f)\n",
                 read, static_cast<size_t> (core.projectData.resourceValues.GetSize ()), readPeak, floor, parsedCount, read / floor);
    std::printf ("write-back:    %.3f s, peak %.0f MiB, live handles %+lld, last value %.3f\n", write, PeakMiB (),
                 static_cast<long long> (HostTest::LiveHandleCount () - handles), last.value.singleVariant.variant.doubleValue);
    return 0;
}
