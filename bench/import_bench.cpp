// One read of a downloaded package archive of N elements, by the add-on or by a floor, in its own process:
//
//   import_bench addon <elements> <folder>   the add-on's read of the archive: the entry, the received copy, the
//                                            document parsed and the value tables filled
//   import_bench floor <elements> <folder>   the same entry read with libzip, the same copy, the document parsed
//                                            with nlohmann/json and the same value tables filled by the same rules
//
//   import_bench compare <elements> <folder> the upload page's step beside a model of the walls: the archive's text
//                                            read (as a download for the comparison reads it) and its element keys
//                                            compared with the model's (UploadUpdate_RollDownPage::ReadAndCompare)
//
// The archive holds one value per wall of a model of N walls, as the service sends it.
//   import_bench make  <elements> <folder>   makes the archive first, in a process of its own (and the folder,
//                                            when it is missing), and beside it the element count it was made for
//                                            (OlvanterPackageIn.zip.elements), which addon, floor and compare check
//                                            before they read it
//
// Prints one line: <variant> <elements> <seconds> <peak MB> <earlier peak MB> <values>, for compare <missing> <new>
// in place of <values> (both 0: the model has every wall the archive names, and no other). The add-on's run also
// writes the values back into a model of the walls afterwards and reports that on a second line (not compared).
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <zip.h>

#include "BenchSupport.hpp"
#include "ExchangePackage.hpp"
#include "HostTest/Memory.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"
#include "UploadUpdate_RollDownPage.hpp"
#include "ZipKit.hpp"

namespace EP = ExchangePackage;

namespace {

// Beside the archive, in a file of the archive's name with this added: the element count it was made for, one line.
constexpr const char* MadeForSuffix = ".elements";

using ResourceValueTable = GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant>;

GS::UniString Uni (const std::string& text)
{
    return GS::UniString (text.data (), static_cast<USize> (text.size ()), CC_UTF8);
}

Int32 ClampToInt32 (double v)
{
    if (std::isnan (v))
        return 0;
    v = std::trunc (v);
    if (v >= 2147483647.0)
        return std::numeric_limits<Int32>::max ();
    if (v <= -2147483648.0)
        return std::numeric_limits<Int32>::min ();
    return static_cast<Int32> (v);
}

// The reader's rules for one element value, over a nlohmann value.
bool FloorValue (const nlohmann::json& object, bool arrayForm, GS::UniString& id, API_Variant& value)
{
    auto pid = object.find ("PropertyID");
    if (pid == object.end () || !pid->is_string ())
        return false;
    id = Uni (pid->get_ref<const std::string&> ());
    if (!arrayForm)
        id.SetToUpperCase ();
    auto member = object.find ("Value");
    if (member == object.end ())
        return false;
    if (member->is_string ()) {
        value.uniStringValue = Uni (member->get_ref<const std::string&> ());
        value.guidValue = APIGuidFromString (value.uniStringValue);
        GS::UniString numberText = value.uniStringValue;
        if (arrayForm)
            numberText.ReplaceAll (",", ".");
        double real = 0.0;
        Int32 integer = 0;
        GS::UniStringToValue (numberText, real, 1);
        GS::UniStringToValue (numberText, integer, 1);
        value.doubleValue = real;
        value.intValue = integer;
    } else if (member->is_boolean ()) {
        value.boolValue = member->get<bool> ();
    } else if (member->is_number_integer ()) {
        const std::int64_t v = member->get<std::int64_t> ();
        value.doubleValue = static_cast<double> (v);
        value.intValue = v > std::numeric_limits<Int32>::max ()   ? std::numeric_limits<Int32>::max ()
                         : v < std::numeric_limits<Int32>::min () ? std::numeric_limits<Int32>::min ()
                                                                  : static_cast<Int32> (v);
    } else if (member->is_number ()) {
        value.doubleValue = member->get<double> ();
        value.intValue = ClampToInt32 (value.doubleValue);
    }
    return true;
}

void FloorResource (const nlohmann::json& resource, ResourceValueTable& values)
{
    GS::UniString key;
    auto id = resource.find ("ProductionResourceID");
    if (id != resource.end () && id->is_string ())
        key = Uni (id->get_ref<const std::string&> ());
    auto secondary = resource.find ("SecondaryID");
    if (secondary != resource.end () && secondary->is_string ()) {
        const GS::UniString text = Uni (secondary->get_ref<const std::string&> ());
        GS::Guid guid;
        if (guid.ConvertFromString (text) == NoError && !guid.IsNull ())
            key += GS::UniString ("|") + text;
    }
    key.SetToUpperCase ();
    auto store = [&] (const nlohmann::json& object, bool arrayForm) {
        GS::UniString pid;
        API_Variant value;
        if (FloorValue (object, arrayForm, pid, value))
            values.Put (GS::Pair<GS::UniString, GS::UniString> (key, pid), value);
    };
    auto properties = resource.find ("Properties");
    if (properties == resource.end ())
        return;
    if (properties->is_array ()) {
        for (const nlohmann::json& object : *properties)
            if (object.is_object ())
                store (object, true);
    } else if (properties->is_object ()) {
        store (*properties, false);
    }
}

bool Floor (const std::string& folder, ResourceValueTable& values)
{
    int error = 0;
    zip_t* za = zip_open ((folder + "/" + EP::IncomingArchiveName).c_str (), ZIP_RDONLY, &error);
    if (za == nullptr)
        return false;
    zip_stat_t stat;
    zip_file_t* entry = zip_stat_index (za, 0, 0, &stat) == 0 ? zip_fopen_index (za, 0, 0) : nullptr;
    std::string bytes;
    bool ok = entry != nullptr;
    if (ok) {
        bytes.resize (static_cast<size_t> (stat.size));
        ok = zip_fread (entry, bytes.data (), stat.size) == static_cast<zip_int64_t> (stat.size);
        zip_fclose (entry);
    }
    const std::string name = ok ? stat.name : "";
    zip_close (za);
    if (!ok)
        return false;
    {
        std::FILE* copy = std::fopen ((folder + "/copy-" + name).c_str (), "wb");
        if (copy == nullptr || std::fwrite (bytes.data (), 1, bytes.size (), copy) != bytes.size ())
            ok = false;
        if (copy != nullptr && std::fclose (copy) != 0)
            ok = false;
    }
    nlohmann::json document = nlohmann::json::parse (bytes, nullptr, false);
    if (!ok || !document.is_object ())
        return false;
    ResourceValueTable table;
    auto resources = document.find ("ProductionResources");
    if (resources != document.end () && resources->is_array ())
        for (const nlohmann::json& resource : *resources)
            if (resource.is_object ())
                FloorResource (resource, table);
    values = std::move (table);
    return true;
}

API_Guid WallGuid (size_t i)
{
    char text[64];
    std::snprintf (text, sizeof text, "{5A1E0000-0000-4000-8000-%012zX}", i + 1);
    return APIGuidFromString (text);
}

// The package the service would send, one value per wall, in the add-on's own archive form.
bool MakeArchive (size_t n, const std::string& folder)
{
    nlohmann::ordered_json resources = nlohmann::ordered_json::array ();
    for (size_t i = 0; i < n; ++i)
        resources.push_back ({{"ProductionResourceID", APIGuidToString (WallGuid (i)).ToUTF8 ()},
                              {"SecondaryID", ""},
                              {"Properties", {{{"PropertyID", "gwp"}, {"Value", 1000.0 + static_cast<double> (i)}}}}});
    const std::string text = nlohmann::ordered_json ({{"Name", "bench"}, {"ProductionResources", resources}}).dump (4);
    const std::string stage = folder + "/stage";
    ::mkdir (stage.c_str (), 0755);
    std::FILE* out = std::fopen ((stage + "/" + EP::DocumentFileName).c_str (), "wb");
    const bool written = out != nullptr && std::fwrite (text.data (), 1, text.size (), out) == text.size ();
    if (out != nullptr)
        std::fclose (out);
    CZipArchive zip;
    const bool ok = written && zip.Open ((folder + "/" + EP::IncomingArchiveName).c_str (), CZipArchive::zipCreate) &&
                    zip.AddNewFiles (stage.c_str (), EP::DocumentFileName, false, EP::ArchiveLevel, true, 7, 65536) &&
                    zip.Close ();
    std::remove ((stage + "/" + EP::DocumentFileName).c_str ());
    std::printf ("make %zu document %zu bytes\n", n, text.size ());
    return ok;
}

// The walls the archive's values name, in the model.
void AddWalls (size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        HostTest::ElementDesc wall;
        wall.guid = WallGuid (i);
        HostTest::AddElement (wall);
    }
}

}  // namespace

int main (int argc, char** argv)
{
    const std::string variant = argc == 4 ? argv[1] : "";
    if (!Bench::NoOptionFrom ("import_bench", argc, argv, 1) ||
        !Bench::NoArgumentBeyond ("import_bench", argc, argv, 4) || argc < 4) {
        std::fprintf (stderr, "usage: import_bench make|addon|floor|compare <elements> <folder>\n");
        return 2;
    }
    if (variant != "make" && variant != "addon" && variant != "floor" && variant != "compare") {
        std::fprintf (stderr, "import_bench: unknown variant \"%s\" (make, addon, floor or compare)\n",
                      variant.c_str ());
        return 2;
    }
    size_t n = 0;
    if (!Bench::WholeNumber ("import_bench", "the element count", argv[2], n))
        return 2;
    const std::string folder = argv[3];
    const std::string archive = folder + "/" + EP::IncomingArchiveName;
    if (variant == "make" && !Bench::OutputFolder ("import_bench", folder))
        return 1;
    if (variant != "make" && !Bench::InputFile ("import_bench", "archive", archive)) {
        std::fprintf (stderr, "import_bench: import_bench make %s %s makes it\n", argv[2], folder.c_str ());
        return 1;
    }
    // The element count the archive was made for, from the line beside it, before anything is read.
    if (variant != "make") {
        std::ifstream count (archive + MadeForSuffix);
        size_t madeFor = 0;
        if (!(count >> madeFor)) {
            std::fprintf (stderr,
                          "import_bench: %s%s does not say how many elements the archive was made for: import_bench "
                          "make %s %s makes it again\n",
                          archive.c_str (), MadeForSuffix, argv[2], folder.c_str ());
            return 1;
        }
        if (madeFor != n) {
            std::fprintf (stderr,
                          "import_bench: the archive %s was made for %zu elements, not %zu: import_bench make %s %s "
                          "makes one of %zu\n",
                          archive.c_str (), madeFor, n, argv[2], folder.c_str (), n);
            return 1;
        }
    }
    HostTest::SetWorkFilesFolder (folder);
    HostTest::SetOwnLocation (folder + "/OlvanterLCA.bundle");
    HostTest::NewProject ();
    HostTest::ResetModel ();
    if (variant == "make") {
        // The count goes beside the archive once the archive is whole: an archive made in part says no count.
        std::remove ((archive + MadeForSuffix).c_str ());
        if (MakeArchive (n, folder)) {
            std::ofstream madeFor (archive + MadeForSuffix);
            madeFor << n << '\n';
            madeFor.close ();
            if (madeFor)
                return 0;
            std::fprintf (stderr, "import_bench: cannot write %s%s\n", archive.c_str (), MadeForSuffix);
            return 1;
        }
        std::fprintf (stderr, "import_bench: cannot write the archive %s\n", archive.c_str ());
        return 1;
    }

    OlvanterLCA core;
    ResourceValueTable floorValues;
    UploadUpdate_RollDownPage::KeyCounts counts;
    // The comparison's model is built before its step, as the user's model is there before the upload.
    if (variant == "compare")
        AddWalls (n);
    const Bench::Sample sample = Bench::MeasureStep ([&] {
        if (variant == "floor")
            return Floor (folder, floorValues);
        GS::UniString message, errorText;
        if (variant == "compare") {
            GS::UniString text;
            return core.ReadDownloadedPackage (IO::Location (archive.c_str ()), false, true, &text, message,
                                               errorText) &&
                   UploadUpdate_RollDownPage::ReadAndCompare (core, text, counts);
        }
        return core.ReadDownloadedPackage (IO::Location (archive.c_str ()), false, false, nullptr, message, errorText);
    });
    if (!sample.ok) {
        std::fprintf (stderr, "import_bench: the %s read of %s failed\n", variant.c_str (), archive.c_str ());
        return 1;
    }
    if (variant == "compare") {
        std::printf ("compare %zu %.3f %.1f %.1f %u %u\n", n, sample.seconds, sample.peakMB, sample.priorMB,
                     static_cast<unsigned> (counts.missing), static_cast<unsigned> (counts.added));
        if (counts.missing != 0 || counts.added != 0) {
            std::fprintf (stderr,
                          "import_bench: %s names %u walls the model lacks and the model has %u it does not name: "
                          "made for another element count?\n",
                          archive.c_str (), static_cast<unsigned> (counts.missing),
                          static_cast<unsigned> (counts.added));
            return 1;
        }
        return 0;
    }
    const size_t values = variant == "floor" ? floorValues.GetSize () : core.projectData.resourceValues.GetSize ();
    std::printf ("%s %zu %.3f %.1f %.1f %zu\n", variant.c_str (), n, sample.seconds, sample.peakMB, sample.priorMB,
                 values);
    if (values != n) {
        std::fprintf (stderr, "import_bench: %s holds %zu values, not %zu: made for another element count?\n",
                      archive.c_str (), values, n);
        return 1;
    }

    if (variant == "addon") {
        // The write-back of the values read, into a model of the walls they name (reported, not compared).
        HostTest::PropertyDesc desc;
        desc.group = HostTest::AddPropertyGroup ("Olvanter");
        desc.name = "GWP";
        desc.valueType = API_PropertyRealValueType;
        const API_Guid gwp = HostTest::AddPropertyDefinition (desc);
        AddWalls (n);
        OlvanterMapping m;
        m.PropertyID = "gwp";
        m.PropertyDirection = "Receive";
        m.PropertySet = "Olvanter";
        m.PropertyName = "GWP";
        m.SystemID = gwp;
        m.ConversionFactor = 1000.0;
        core.projectData.mappings.Push (m);
        const Int64 handles = HostTest::LiveHandleCount ();
        const Bench::Sample write = Bench::MeasureStep ([&] {
            core.UpdateValuesInPlan ();
            return true;
        });
        API_Property last;
        ACAPI_Element_GetPropertyValue (WallGuid (n - 1), gwp, last);
        std::printf ("write-back %zu %.3f s, live handles %+lld, last value %.3f\n", n, write.seconds,
                     static_cast<long long> (HostTest::LiveHandleCount () - handles),
                     last.value.singleVariant.variant.doubleValue);
    }
    return 0;
}
