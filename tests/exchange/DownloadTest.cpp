// The download of the service's package over a real socket, the service's refusals, broken and hostile
// archives, and the exchange of package documents with JSON files the user chooses.
#include "../core/TransferLimits.hpp"
#include "BoundedJSON.hpp"
#include "ExchangePackage.hpp"
#include "HostTest/JSON.hpp"
#include "ImportFixture.hpp"
#include "OlvanterLCA_Request.hpp"
#include "UcURL.hpp"

#include <sys/stat.h>

#include <cstdint>

#include <nlohmann/json.hpp>
#include <zlib.h>

using namespace ImportTest;

namespace {

bool Exists (const std::string& path)
{
    struct stat info;
    return ::stat (path.c_str (), &info) == 0;
}

void Put16 (std::string& out, std::uint32_t v)
{
    out.push_back (static_cast<char> (v & 0xFF));
    out.push_back (static_cast<char> ((v >> 8) & 0xFF));
}

void Put32 (std::string& out, std::uint32_t v)
{
    Put16 (out, v & 0xFFFF);
    Put16 (out, v >> 16);
}

std::string RawDeflate (const std::string& data)
{
    z_stream z {};
    deflateInit2 (&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out (deflateBound (&z, static_cast<uLong> (data.size ())), '\0');
    z.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (data.data ()));
    z.avail_in = static_cast<uInt> (data.size ());
    z.next_out = reinterpret_cast<Bytef*> (out.data ());
    z.avail_out = static_cast<uInt> (out.size ());
    deflate (&z, Z_FINISH);
    out.resize (z.total_out);
    deflateEnd (&z);
    return out;
}

// A one-entry archive whose headers say what the caller wants, whatever the data holds.
std::string CraftedZip (const std::string& name, const std::string& data, std::uint16_t method, std::uint32_t crc,
                        std::uint32_t declaredSize)
{
    std::string zip;
    auto header = [&] (bool central) {
        Put32 (zip, central ? 0x02014b50 : 0x04034b50);
        if (central)
            Put16 (zip, 20);
        Put16 (zip, 20);
        Put16 (zip, 0);
        Put16 (zip, method);
        Put16 (zip, 0);
        Put16 (zip, 0x21);
        Put32 (zip, crc);
        Put32 (zip, static_cast<std::uint32_t> (data.size ()));
        Put32 (zip, declaredSize);
        Put16 (zip, static_cast<std::uint16_t> (name.size ()));
        Put16 (zip, 0);
        if (central) {
            Put16 (zip, 0);
            Put16 (zip, 0);
            Put16 (zip, 0);
            Put32 (zip, 0);
            Put32 (zip, 0);
        }
        zip += name;
    };
    header (false);
    zip += data;
    const std::uint32_t centralStart = static_cast<std::uint32_t> (zip.size ());
    header (true);
    const std::uint32_t centralSize = static_cast<std::uint32_t> (zip.size ()) - centralStart;
    Put32 (zip, 0x06054b50);
    Put16 (zip, 0);
    Put16 (zip, 0);
    Put16 (zip, 1);
    Put16 (zip, 1);
    Put32 (zip, centralSize);
    Put32 (zip, centralStart);
    Put16 (zip, 0);
    return zip;
}

std::uint32_t Crc (const std::string& data)
{
    return static_cast<std::uint32_t> (
        crc32 (0L, reinterpret_cast<const Bytef*> (data.data ()), static_cast<uInt> (data.size ())));
}

// An archive of the text deflated at level 9, as the add-on's own archives are.
std::string DeflatedZip (const std::string& text)
{
    return CraftedZip ("package.json", RawDeflate (text), 8, Crc (text), static_cast<std::uint32_t> (text.size ()));
}

// A JSON refusal with a message, padded to exactly size bytes.
std::string SizedRefusal (size_t size)
{
    const std::string head = "{\"Message\": \"Too large to read\", \"pad\": \"";
    return head + std::string (size - head.size () - 2, 'x') + "\"}";
}

class DownloadFixture : public ImportFixture {
protected:
    void SetUp () override
    {
        ImportFixture::SetUp ();
        HostTest::PropertyDesc desc;
        desc.group = HostTest::AddPropertyGroup ("Olvanter");
        desc.name = "Length";
        desc.valueType = API_PropertyRealValueType;
        length = HostTest::AddPropertyDefinition (desc);
        wall = HostTest::AddElement ({});
    }

    // A package with one received mapping of the wall's length and a value for the wall.
    std::string Package (double value = 2500.0) const
    {
        nlohmann::json doc = {
            {"CreateDate", "2026-01-01T00:00:00.000"},
            {"Name", "From the service"},
            {"PropertyMappings",
             {{{"PropertyID", "len"},
               {"UseTypeOlvanter", {"ObjectProperty"}},
               {"Property",
                {{"PropertySource",
                  {{"PropertySet", "Olvanter"},
                   {"PropertyName", "Length"},
                   {"SystemID", UTF8 (APIGuidToString (length))},
                   {"PropertyDirection", "Receive"}}},
                 {"PropertyOlvanter", {{"Unit", "mm"}, {"OlvanterSetting", {{"DisplayName", "Length"}}}}}}}}}},
            {"Project", {{"ProjectID", "S1"}, {"ProjectProperties", nlohmann::json::array ()}}},
            {"ProductionResources",
             {{{"ProductionResourceID", UTF8 (APIGuidToString (wall))},
               {"SecondaryID", ""},
               {"Properties", {{{"PropertyID", "len"}, {"Value", value}}}}}}}};
        return doc.dump (2);
    }

    void ServeBody (const std::string& bytes)
    {
        OlvService::Fault fault;
        fault.kind = OlvService::Fault::Kind::Body;
        fault.body = bytes;
        service->FailNext ("/Cad/DownloadCadFile", fault);
    }

    double WallLength () const
    {
        API_Property property;
        EXPECT_EQ (ACAPI_Element_GetPropertyValue (wall, length, property), NoError);
        return property.value.singleVariant.variant.doubleValue;
    }

    // What a failed download must leave: the data held before, the model untouched.
    void ExpectNothingChanged (size_t undoSteps)
    {
        OlvanterData& data = core->projectData;
        ASSERT_EQ (data.mappings.GetSize (), 1u);
        EXPECT_EQ (UTF8 (data.mappings[0].PropertyID), "local");
        EXPECT_TRUE (data.mappings[0].changed);
        EXPECT_EQ (data.projectValues.GetSize (), 1u);
        EXPECT_EQ (data.resourceValues.GetSize (), 1u);
        EXPECT_EQ (HostTest::UndoStepCount (), undoSteps);
        EXPECT_DOUBLE_EQ (WallLength (), 0.0);
    }

    void HoldLocalData ()
    {
        OlvanterData& data = core->projectData;
        data.mappings.Clear ();
        OlvanterMapping local = Mapping ("local", "Receive");
        local.changed = true;
        data.mappings.Push (local);
        data.projectValues.Clear ();
        data.projectValues.Put ("p", API_Variant ());
        data.resourceValues.Clear ();
        data.resourceValues.Put (GS::Pair<GS::UniString, GS::UniString> ("k", "v"), API_Variant ());
    }

    // Serves the body and downloads it: the download fails as unreadable, with the reason in the debug output, and
    // leaves the project and the model as they were, without a received copy.
    void ExpectRefusedAsUnreadable (const std::string& body, const char* why)
    {
        SCOPED_TRACE (std::string ("refused as unreadable: ") + why);
        HoldLocalData ();
        HostTest::ClearDebugLog ();
        ServeBody (body);
        const size_t steps = HostTest::UndoStepCount ();
        GS::UniString error = "before";
        EXPECT_FALSE (core->DownloadProject ("S1", error, true, false));
        EXPECT_EQ (UTF8 (error), ResourceText (32550, 56));
        ExpectNothingChanged (steps);
        EXPECT_FALSE (Exists (WorkPath ("package.json")));
        EXPECT_NE (HostTest::DebugLog ().find (why), std::string::npos) << HostTest::DebugLog ();
    }

    // Reads the archive a refused download keeps once more, as the download read it: false, and whether any text
    // was parsed on the way (the download itself also parses the token refresh's reply).
    bool ReadKeptArchiveParsesNothing ()
    {
        GS::UniString message;
        GS::UniString error;
        const UInt64 parses = HostTest::JSONParsesBegun ();
        EXPECT_FALSE (core->ReadDownloadedPackage (IO::Location (WorkPath ("OlvanterPackageIn.zip").c_str ()), false,
                                                   false, nullptr, message, error));
        return HostTest::JSONParsesBegun () == parses;
    }

    API_Guid length;
    API_Guid wall;
};

class DownloadTest : public DownloadFixture {};

TEST_F (DownloadTest, ReadMergedWrittenBackAndKept)
{
    OlvanterLCA& c = LoggedInCore ();
    service->SetPackageJson ("S1", Package ());
    c.projectData.selectedSubProjectId = "S1";
    OlvanterMapping stale = Mapping ("gone", "Receive");
    stale.changed = true;
    c.projectData.mappings.Push (stale);

    GS::UniString error = "before";
    const size_t steps = HostTest::UndoStepCount ();
    ASSERT_TRUE (c.DownloadProject ("S1", error, true, false));

    EXPECT_EQ (UTF8 (error), WorkPath ("package.json"));
    EXPECT_EQ (ReadFile (WorkPath ("package.json")), nlohmann::json::parse (Package ()).dump (2));
    EXPECT_FALSE (Exists (WorkPath ("OlvanterPackageIn.zip")));
    const Int32 row = c.projectData.mappings.FindProperty ("len");
    ASSERT_GE (row, 0);
    EXPECT_EQ (c.projectData.mappings.FindProperty ("gone"), -1);
    for (const OlvanterMapping& m : c.projectData.mappings)
        EXPECT_FALSE (m.changed) << UTF8 (m.PropertyID);
    EXPECT_EQ (c.projectData.resourceValues.GetSize (), 1u);
    EXPECT_EQ (HostTest::UndoStepCount (), steps + 1);
    EXPECT_DOUBLE_EQ (WallLength (), 2.5);  // the service's millimetres in the model's metres

    const std::vector<OlvService::RecordedRequest> requests = service->Requests ("/Cad/DownloadCadFile/S1");
    ASSERT_EQ (requests.size (), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].Header ("Authorization"), "Bearer " + UTF8 (c.accessToken));

    // Raw only: the document for the caller, nothing else touched.
    service->SetPackageJson ("S1", Package (9000.0));
    HoldLocalData ();
    GS::UniString raw;
    ASSERT_TRUE (c.DownloadProject ("S1", error, false, true, &raw));
    EXPECT_EQ (UTF8 (raw), nlohmann::json::parse (Package (9000.0)).dump (2));
    EXPECT_TRUE (error.IsEmpty ());
    EXPECT_FALSE (Exists (WorkPath ("OlvanterPackageIn.zip")));
    EXPECT_EQ (UTF8 (c.projectData.mappings[0].PropertyID), "local");
    EXPECT_EQ (c.projectData.projectValues.GetSize (), 1u);
    EXPECT_DOUBLE_EQ (WallLength (), 2.5);
}

// Every way a download can fail returns false, writes nothing into the model and leaves the project data.
TEST_F (DownloadTest, FailuresLeaveTheProjectAsItWas)
{
    OlvanterLCA& c = LoggedInCore ();
    const std::string before = "before";
    const std::string unreadable = ResourceText (32550, 56);
    const std::string document = Package ();
    const std::string bigDeflated = RawDeflate (std::string (1 << 20, ' '));
    const std::string refusalAtCap = SizedRefusal (1 << 20);
    struct Case {
        const char* name;
        OlvService::Fault::Kind kind;
        std::string body;
        std::string error;
        const char* why = "";  // what the debug output says of a broken archive
    };
    using Kind = OlvService::Fault::Kind;
    const Case cases[] = {
        {"refusal with a message", Kind::NonZip, "No package yet.", "No package yet."},
        {"refusal of 1 MiB", Kind::Body, refusalAtCap, "Too large to read"},
        {"refusal just over 1 MiB", Kind::Body, refusalAtCap + " ", unreadable},
        {"refusal without a message", Kind::Body, "{}", before},
        {"message that is no string", Kind::Body, R"({"Message": 5})", before},
        {"empty body", Kind::Body, "", ResourceText (32550, 24)},
        {"dropped connection", Kind::Drop, "", ResourceText (32550, 24)},
        {"HTML error page", Kind::NonJson, "", unreadable},
        {"JSON array", Kind::Body, "[1, 2]", unreadable},
        {"archive without entries", Kind::Body, std::string ("PK\x05\x06", 4) + std::string (18, '\0'), unreadable},
        {"entry is no JSON", Kind::Body, OlvService::MakeZip ("package.json", "<html>oops</html>"), unreadable},
        {"entry root is no object", Kind::Body, OlvService::MakeZip ("package.json", "[]"), unreadable},
        {"CRC mismatch", Kind::Body,
         CraftedZip ("package.json", document, 0, Crc (document) ^ 1, static_cast<std::uint32_t> (document.size ())),
         unreadable, "CRC"},
        {"declared size of 3 GiB", Kind::Body, CraftedZip ("package.json", bigDeflated, 8, 0, 0xC0000000u), unreadable,
         "larger than allowed"},
        {"more data than declared", Kind::Body,
         CraftedZip ("package.json", bigDeflated, 8, Crc (std::string (1 << 20, ' ')), 100), unreadable,
         "longer than declared"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.name);
        HoldLocalData ();
        HostTest::ClearDebugLog ();
        std::remove (WorkPath ("OlvanterPackageIn.zip").c_str ());
        OlvService::Fault fault;
        fault.kind = tc.kind;
        fault.body = tc.body;
        service->FailNext ("/Cad/DownloadCadFile", fault);
        const size_t steps = HostTest::UndoStepCount ();
        GS::UniString error = Uni (before);
        EXPECT_FALSE (c.DownloadProject ("S1", error, true, false));
        EXPECT_EQ (UTF8 (error), tc.error);
        ExpectNothingChanged (steps);
        EXPECT_TRUE (Exists (WorkPath ("OlvanterPackageIn.zip")));  // kept for a look at what came
        EXPECT_TRUE (HostTest::AlertLog ().empty ());
        EXPECT_NE (HostTest::DebugLog ().find (tc.why), std::string::npos) << HostTest::DebugLog ();
    }
}

// A refused service address sends nothing and reports the connection failure to the caller.
TEST_F (DownloadTest, RefusedAddressSendsNothing)
{
    WriteFile (folder.File ("OlvanterLCA.cfg"), "ServerAddress http://lca.test.example/api\n");
    OlvanterLCA& c = Core ();
    ASSERT_TRUE (c.serverAddressRefused);
    HoldLocalData ();
    const size_t steps = HostTest::UndoStepCount ();
    GS::UniString error;
    EXPECT_FALSE (c.DownloadProject ("S1", error, true, false));
    EXPECT_EQ (UTF8 (error), ResourceText (32550, 5));
    ExpectNothingChanged (steps);
    EXPECT_FALSE (Exists (WorkPath ("OlvanterPackageIn.zip")));
}

// The copy of the received document never leaves the work folder, whatever the entry is called.
TEST_F (DownloadTest, CopyUnderTheLastComponentOfTheEntryName)
{
    OlvanterLCA& c = LoggedInCore ();
    const std::string outside = folder.MakeFolder ("work/inner");  // the work folder must not be left
    HostTest::SetWorkFilesFolder (outside);
    struct Case {
        const char* entry;
        const char* copy;
    };
    const Case cases[] = {
        {"../../x", "x"},
        {"/etc/x", "x"},
        {"a\\b\\c.json", "c.json"},
        {"export/other.json", "other.json"},
        {"dir/", "package.json"},
        {"..", "package.json"},
        {"sub/.", "package.json"},
        {"", "package.json"},
        {"OlvanterPackageIn.zip", "package.json"},
        {"in/olvanterpackagein.ZIP", "package.json"},
        // A control character (C0, DEL and C1) has no place in a file name: a line feed would split every line
        // that shows the name, an escape or CSI (U+009B) starts a terminal's control sequence.
        {"a\nb.json", "package.json"},
        {"dir/x\r.json", "package.json"},
        {"tab\t.json", "package.json"},
        {"esc\x1B[2J.json", "package.json"},
        {"del\x7F.json", "package.json"},
        {"nel\xC2\x85.json", "package.json"},
        {"csi\xC2\x9B"
         "2J.json",
         "package.json"},
        {"pr\xC3\xBC"
         "fung\xC2\xA0"
         "2.json",
         "pr\xC3\xBC"
         "fung\xC2\xA0"
         "2.json"},  // U+00A0 is no control
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.entry);
        ServeBody (OlvService::MakeZip (tc.entry, "{}"));
        GS::UniString error;
        ASSERT_TRUE (c.DownloadProject ("S1", error, false, false));
        EXPECT_EQ (UTF8 (error), outside + "/" + tc.copy);
        EXPECT_EQ (ReadFile (outside + "/" + tc.copy), "{}");
        std::remove ((outside + "/" + tc.copy).c_str ());
    }
    EXPECT_FALSE (Exists (work + "/x"));
    EXPECT_FALSE (Exists (folder.Path () + "/x"));
    EXPECT_FALSE (Exists ("/etc/x"));
}

// The entry's text ends at its first zero byte, and bytes that are no UTF-8 read as replacement characters: the
// values and the received copy are those of that text, whether the bytes are read as they are or decoded first.
TEST_F (DownloadTest, EntryTextEndsAtZeroAndMalformedBytesReadAsReplacements)
{
    OlvanterLCA& c = LoggedInCore ();
    const std::string resource = "{\"ProductionResources\":[{\"ProductionResourceID\":\"R1\",\"Properties\":"
                                 "[{\"PropertyID\":\"t\",\"Value\":\"";
    struct Case {
        std::string entry;
        std::string copy;
        std::string value;
    } cases[] = {
        {resource + "caf\xC3\xA9\"}]}]}", resource + "caf\xC3\xA9\"}]}]}", "caf\xC3\xA9"},
        {resource + "a\xFF\xC3\"}]}]}", resource + "a\xEF\xBF\xBD\xEF\xBF\xBD\"}]}]}", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {resource + "x\"}]}]}" + std::string (1, '\0') + "trailing", resource + "x\"}]}]}", "x"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.copy);
        ServeBody (OlvService::MakeZip ("package.json", tc.entry));
        GS::UniString error;
        ASSERT_TRUE (c.DownloadProject ("S1", error, false, false));
        EXPECT_EQ (ReadFile (WorkPath ("package.json")), tc.copy);
        const API_Variant* value =
            c.projectData.resourceValues.GetPtr (GS::Pair<GS::UniString, GS::UniString> ("R1", "t"));
        ASSERT_NE (value, nullptr);
        EXPECT_EQ (UTF8 (value->uniStringValue), tc.value);
    }
}

// An archive whose entry would expand more than 300 times its compressed size is refused before it is inflated: the
// download fails and nothing is merged or written. A package just under that ratio is read.
TEST_F (DownloadTest, EntriesThatExpandTooFarAreRefused)
{
    OlvanterLCA& c = LoggedInCore ();
    // The package followed by white space: the more of it, the further the entry expands.
    auto padded = [this] (size_t spaces) { return Package () + std::string (spaces, ' '); };
    static_assert (ExchangePackage::MaxExpansionRatio == 300);
    auto tooFar = [] (const std::string& text) { return text.size () > 300 * RawDeflate (text).size (); };
    size_t under = 0;
    size_t over = 4u << 20;
    ASSERT_FALSE (tooFar (padded (under)));
    ASSERT_TRUE (tooFar (padded (over)));
    while (over - under > 1) {
        const size_t middle = (under + over) / 2;
        (tooFar (padded (middle)) ? over : under) = middle;
    }
    ExpectRefusedAsUnreadable (DeflatedZip (padded (over)), "would expand");
    GS::UniString error;

    ServeBody (DeflatedZip (padded (under)));
    ASSERT_TRUE (c.DownloadProject ("S1", error, true, false));
    EXPECT_EQ (UTF8 (error), WorkPath ("package.json"));
    EXPECT_DOUBLE_EQ (WallLength (), 2.5);
}

// A package that would build more than sound ones do is refused before it is parsed, however small its archive: the
// dense packages a hostile service can send (empty arrays, empty mapping objects: one value per 3 bytes, where a
// sound package gives one per 9 bytes or more), an object of more than 64 members, nesting deeper than 32; and one
// of more than 10,000 mappings before any mapping is read. The download fails as with any unreadable package, and
// nothing is merged or written. At the limits a package is read.
TEST_F (DownloadTest, PackagesBeyondTheirLimitsAreRefusedUnparsed)
{
    OlvanterLCA& c = LoggedInCore ();
    constexpr size_t size = 4u << 20;
    auto repeated = [] (const std::string& head, const char* unit, const std::string& tail) {
        std::string text = head;
        text.reserve (size + tail.size ());
        while (text.size () + tail.size () < size)
            text += unit;
        text.pop_back ();  // the last unit's comma
        return text + tail;
    };
    // The sound package with one more member in its mapping's "Property" object, members in all.
    auto withMembers = [this] (size_t members) {
        std::string extra;
        for (size_t i = 2; i < members; ++i)
            extra += ", \"x" + std::to_string (i) + "\": 0";
        std::string package = Package ();
        const size_t at = package.find ("\"PropertyOlvanter\"");
        return package.insert (package.find ('}', package.find ("}", at) + 1) + 1, extra);
    };
    auto nested = [this] (size_t depth) {
        // The package's root is one level, the added member's arrays the rest.
        return Package ().insert (1, "\"x\": " + std::string (depth - 1, '[') + std::string (depth - 1, ']') + ",");
    };
    // The sound package with its mapping followed by more of its kind, each with an id of its own.
    auto withMappings = [this] (size_t count) {
        nlohmann::json package = nlohmann::json::parse (Package ());
        nlohmann::json& mappings = package["PropertyMappings"];
        const nlohmann::json mapping = mappings[0];
        for (size_t i = 1; i < count; ++i) {
            mappings.push_back (mapping);
            mappings.back ()["PropertyID"] = "m" + std::to_string (i);
        }
        return package.dump ();
    };
    constexpr size_t members = BoundedJSON::Package.members;
    constexpr size_t depth = BoundedJSON::Package.depth;
    constexpr size_t mappings = ExchangePackage::MaxMappings;
    static_assert (members == 64 && depth == 32 && mappings == 10000);
    const char* const unparsed = "beyond the package's limits";
    struct Case {
        const char* name;
        std::string document;
        const char* why;  // what the debug output says of a refused package; nullptr: it is read
    };
    const Case cases[] = {
        {"4 MiB of empty arrays", repeated ("{\"x\": [", "[],", "]}"), unparsed},
        {"4 MiB of empty mapping objects", repeated ("{\"PropertyMappings\": [", "{},", "]}"), unparsed},
        {"an object of 65 members", withMembers (members + 1), unparsed},
        {"nesting 33 deep", nested (depth + 1), unparsed},
        {"10,001 mappings", withMappings (mappings + 1), "more than 10000"},
        {"an object of 64 members", withMembers (members), nullptr},
        {"nesting 32 deep", nested (depth), nullptr},
        {"10,000 mappings", withMappings (mappings), nullptr},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.name);
        ASSERT_TRUE (nlohmann::json::accept (tc.document));
        HoldLocalData ();
        HostTest::ClearDebugLog ();
        std::remove (WorkPath ("package.json").c_str ());
        ServeBody (OlvService::MakeZip ("package.json", tc.document));
        const size_t steps = HostTest::UndoStepCount ();
        GS::UniString error = "before";
        EXPECT_EQ (c.DownloadProject ("S1", error, false, false), tc.why == nullptr);
        if (tc.why == nullptr) {
            EXPECT_GE (c.projectData.mappings.FindProperty ("len"), 0);
            continue;
        }
        EXPECT_EQ (UTF8 (error), ResourceText (32550, 56));
        ExpectNothingChanged (steps);
        EXPECT_FALSE (Exists (WorkPath ("package.json")));
        EXPECT_NE (HostTest::DebugLog ().find (tc.why), std::string::npos) << HostTest::DebugLog ();
        if (tc.why == unparsed) {
            EXPECT_TRUE (ReadKeptArchiveParsesNothing ());
        }
    }
}

// What a download may make the add-on build is held to what its bytes justify: a small download of a package within
// every count but one that would build far more per downloaded byte than any sound package is refused before it is
// parsed, as unreadable, nothing merged or written, and its text is not handed to a caller that asked for it alone:
// objects of 33 empty members, one value per 8 bytes, deflated 228 times; element values of one element whose key of
// 40,000 units each value's entry would copy, stored. A sound package deflated as far is read, and so is the dense
// package stored, its bytes downloaded.
TEST_F (DownloadTest, DownloadsThatWouldBuildMoreThanTheirBytesJustifyAreRefusedUnparsed)
{
    OlvanterLCA& c = LoggedInCore ();
    const std::string keys = "0123456789abcdefghijklmnopqrstuvw";
    std::string object = "{";
    for (const char key : keys)
        object += std::string (object.size () == 1 ? "\"" : ",\"") + key + "\":{}";
    object += "},";
    object.insert (0, 8 * 34 - object.size (), ' ');
    std::string dense = "{\"x\": [";
    while (dense.size () < (4u << 20))
        dense += object;
    dense.back () = ']';
    dense += "}";
    ASSERT_TRUE (nlohmann::json::accept (dense));
    const double ratio = double (dense.size ()) / double (RawDeflate (dense).size ());
    ASSERT_LT (ratio, double (ExchangePackage::MaxExpansionRatio));
    std::string sound = Package ();
    while (double (sound.size ()) / double (RawDeflate (sound).size ()) < ratio)
        sound += std::string (16384, ' ');

    std::string longKey =
        "{\"ProductionResources\": [{\"ProductionResourceID\": \"" + std::string (40000, 'E') + "\", \"Properties\": [";
    for (int v = 0; v < 4000; ++v)
        longKey += (v == 0 ? "" : ",") + std::string ("{\"PropertyID\":\"v") + std::to_string (v) + "\",\"Value\":1}";
    longKey += "]}]}";
    ASSERT_TRUE (nlohmann::json::accept (longKey));

    const struct {
        const char* name;
        std::string archive;
    } refused[] = {
        {"objects of 33 empty members, deflated", DeflatedZip (dense)},
        {"values of one element of a 40,000-unit key, stored", OlvService::MakeZip ("package.json", longKey)},
    };
    for (const auto& tc : refused) {
        SCOPED_TRACE (tc.name);
        ExpectRefusedAsUnreadable (tc.archive, "(weight per source byte), not parsed");
        EXPECT_TRUE (ReadKeptArchiveParsesNothing ());
        // Its text is not handed on to be read either.
        ServeBody (tc.archive);
        GS::UniString error;
        GS::UniString raw = "before";
        EXPECT_FALSE (c.DownloadProject ("S1", error, false, true, &raw));
        EXPECT_EQ (UTF8 (error), ResourceText (32550, 56));
        EXPECT_TRUE (raw == "before") << "a text of " << raw.GetLength () << " characters was handed on";
    }

    GS::UniString error;

    ServeBody (DeflatedZip (sound));
    ASSERT_TRUE (c.DownloadProject ("S1", error, true, false));
    EXPECT_DOUBLE_EQ (WallLength (), 2.5);

    ServeBody (OlvService::MakeZip ("package.json", dense));
    EXPECT_TRUE (c.DownloadProject ("S1", error, false, false));
}

// The package may come from another https address, but the token stays with the service; a redirect to a
// refused address and a stalled body end the download as transfer errors.
TEST_F (DownloadTest, RedirectsLeaveTheTokenBehindAndStallsEnd)
{
    const CoreTest::ScopedStallLimits quickStalls (CoreTest::QuickStallLimits ());
    OlvanterLCA& c = LoggedInCore ();
    OlvService::ServiceDouble::Options options;
    options.seedJson = ServiceSeed ();
    OlvService::ServiceDouble elsewhere (options);
    ASSERT_TRUE (elsewhere.Start ());
    UcURL::SetCAFile (Uni (elsewhere.CAFile ()));
    OlvService::Fault package;
    package.kind = OlvService::Fault::Kind::Body;
    package.body = OlvService::MakeZip ("package.json", Package ());
    elsewhere.FailNext ("/Cad/DownloadCadFile", package);
    OlvService::Fault redirect;
    redirect.kind = OlvService::Fault::Kind::Redirect;
    redirect.body = elsewhere.BaseURL () + "/Cad/DownloadCadFile/S1";
    service->FailNext ("/Cad/DownloadCadFile", redirect);

    GS::UniString error;
    ASSERT_TRUE (c.DownloadProject ("S1", error, false, false));
    EXPECT_EQ (UTF8 (error), WorkPath ("package.json"));
    ASSERT_EQ (elsewhere.Requests ().size (), 1u);
    EXPECT_FALSE (elsewhere.Requests ()[0].HasHeader ("Authorization"));
    EXPECT_TRUE (service->Requests ("/Cad/DownloadCadFile")[0].HasHeader ("Authorization"));

    HoldLocalData ();
    redirect.body = "http://lca.test.example/api/Cad/DownloadCadFile/S1";
    service->FailNext ("/Cad/DownloadCadFile", redirect);
    EXPECT_FALSE (c.DownloadProject ("S1", error, false, false));
    OlvService::Fault trickle;
    trickle.kind = OlvService::Fault::Kind::Trickle;
    trickle.delayMs = 1500;
    service->FailNext ("/Cad/DownloadCadFile", trickle);
    HostTest::ClearDebugLog ();
    EXPECT_FALSE (c.DownloadProject ("S1", error, false, false));
    // Ended by the add-on's own limit: libcurl's timeout, and the service saw the add-on go away.
    EXPECT_NE (HostTest::DebugLog ().find (curl_easy_strerror (CURLE_OPERATION_TIMEDOUT)), std::string::npos)
        << HostTest::DebugLog ();
    EXPECT_TRUE (service->ClientGaveUp ("/Cad/DownloadCadFile"));
    EXPECT_EQ (UTF8 (c.projectData.mappings[0].PropertyID), "local");
    UcURL::SetCAFile (GS::UniString ());
}

// Plain http is followed only within the service's own origin (here an http address of this computer): a redirect
// to another port of this computer over http, under any of its names, is not contacted and fails the download.
TEST_F (DownloadTest, RedirectsOverPlainHttpStayWithTheServicesOrigin)
{
    OlvanterLCA& c = LoggedInCore ();
    OlvService::ServiceDouble::Options options;
    options.https = false;
    options.seedJson = ServiceSeed ();
    OlvService::ServiceDouble local (options);
    ASSERT_TRUE (local.Start ());
    OlvService::Fault redirect;
    redirect.kind = OlvService::Fault::Kind::Redirect;
    const std::string port = std::to_string (local.Port ());
    for (const char* host : {"localhost", "127.0.0.1", "[::1]"}) {
        SCOPED_TRACE (host);
        HoldLocalData ();
        redirect.body = std::string ("http://") + host + ":" + port + "/api/Cad/DownloadCadFile/S1";
        service->FailNext ("/Cad/DownloadCadFile", redirect);
        GS::UniString error = "before";
        EXPECT_FALSE (c.DownloadProject ("S1", error, true, false));
        EXPECT_EQ (UTF8 (c.projectData.mappings[0].PropertyID), "local");
    }
    EXPECT_TRUE (local.Requests ().empty ());

    service->SetPackageJson ("S1", Package ());
    redirect.body = service->BaseURL () + "/Cad/DownloadCadFile/S1";
    service->FailNext ("/Cad/DownloadCadFile", redirect);
    service->ClearRequests ();
    GS::UniString error;
    ASSERT_TRUE (c.DownloadProject ("S1", error, true, false));
    EXPECT_DOUBLE_EQ (WallLength (), 2.5);
    const std::vector<OlvService::RecordedRequest> requests = service->Requests ("/Cad/DownloadCadFile/S1");
    ASSERT_EQ (requests.size (), 2u);
    EXPECT_TRUE (requests[1].HasHeader ("Authorization"));
}

class ImportJSONFile : public DownloadFixture {};

TEST_F (ImportJSONFile, LoadAskedWrittenBackAndReported)
{
    OlvanterLCA& c = Core ();
    HoldLocalData ();

    // Cancelled: nothing happens.
    c.LoadFromJSON ();
    ASSERT_EQ (HostTest::FileDialogLog ().size (), 1u);
    const HostTest::FileDialogRecord dialog = HostTest::FileDialogLog ()[0];
    EXPECT_FALSE (dialog.save);
    EXPECT_EQ (dialog.title, "Load JSON File");
    ASSERT_EQ (dialog.types.size (), 1u);
    EXPECT_EQ (dialog.types[0].description, "JSON file");
    EXPECT_EQ (dialog.types[0].extension, "json");
    EXPECT_EQ (dialog.types[0].macType, 0x4A534F4Eu);
    EXPECT_TRUE (dialog.start.empty ());
    EXPECT_TRUE (HostTest::AlertLog ().empty ());

    // A missing file and a file that is no package: the failure alert, nothing changed.
    WriteFile (folder.File ("broken.json"), "<html>");
    // A file holds the same package as a download, with the same limits, each refusing on its own: a document
    // denser in values than a sound package (empty objects, one value per 3 bytes) is refused unparsed; a sound
    // document of 10,001 mappings before any mapping is read.
    std::string dense = "{\"x\": [{}";
    while (dense.size () < (1u << 20))
        dense += ",{}";
    WriteFile (folder.File ("dense.json"), dense + "]}");
    nlohmann::json manyMappings = nlohmann::json::parse (Package ());
    const nlohmann::json mapping = manyMappings["PropertyMappings"][0];
    for (size_t i = 1; i <= ExchangePackage::MaxMappings; ++i) {
        manyMappings["PropertyMappings"].push_back (mapping);
        manyMappings["PropertyMappings"].back ()["PropertyID"] = "m" + std::to_string (i);
    }
    WriteFile (folder.File ("mappings.json"), manyMappings.dump (2));
    struct Case {
        std::string path;
        const char* why;  // what the debug output says of the refused package
    };
    const Case cases[] = {
        {folder.File ("missing.json"), ""},
        {folder.File ("broken.json"), ""},
        {folder.File ("dense.json"), "beyond the package's limits (values per byte), not parsed"},
        {folder.File ("mappings.json"), "10001 mappings, more than 10000"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.path);
        HoldLocalData ();
        HostTest::ClearAlerts ();
        HostTest::ClearDebugLog ();
        HostTest::ScriptFileDialogAnswers ({tc.path});
        const size_t steps = HostTest::UndoStepCount ();
        c.LoadFromJSON ();
        EXPECT_NE (HostTest::DebugLog ().find (tc.why), std::string::npos) << HostTest::DebugLog ();
        ASSERT_EQ (HostTest::AlertLog ().size (), 1u);
        const HostTest::AlertRecord alert = HostTest::AlertLog ()[0];
        EXPECT_EQ (alert.type, -1);
        EXPECT_EQ (alert.title, "Olvanter LCA");
        EXPECT_EQ (alert.largeText, "Load was Unsuccessful!");
        EXPECT_EQ (alert.smallText, "");
        EXPECT_EQ (alert.button1, "OK");
        EXPECT_EQ (alert.button2, "");
        ExpectNothingChanged (steps);
    }

    // A package: merged and written back; a locally changed mapping stays changed.
    OlvanterMapping edited = Mapping ("len", "Receive");
    edited.PropertySet = "Olvanter";
    edited.PropertyName = "Length";
    edited.SystemID = length;
    edited.changed = true;
    c.projectData.mappings.Push (edited);
    WriteFile (folder.File ("package.json"), Package ());
    HostTest::ClearAlerts ();
    HostTest::ScriptFileDialogAnswers ({folder.File ("package.json")});
    c.LoadFromJSON ();
    ASSERT_EQ (HostTest::AlertLog ().size (), 1u);
    EXPECT_EQ (HostTest::AlertLog ()[0].type, -3);
    EXPECT_EQ (HostTest::AlertLog ()[0].largeText, "Load was Successful!");
    EXPECT_DOUBLE_EQ (WallLength (), 2500.0);  // the local row keeps its own conversion factor
    const Int32 row = c.projectData.mappings.FindProperty ("len");
    ASSERT_GE (row, 0);
    EXPECT_TRUE (c.projectData.mappings[static_cast<UIndex> (row)].changed);
    EXPECT_EQ (UTF8 (c.projectData.mappings[static_cast<UIndex> (row)].serviceUnit), "mm");
}

TEST_F (ImportJSONFile, SaveAskedAndWritten)
{
    OlvanterLCA& c = Core ();
    c.SaveToJSON ();
    EXPECT_FALSE (Exists (folder.File ("saved.json")));
    HostTest::ScriptFileDialogAnswers ({folder.File ("saved.json")});
    c.SaveToJSON ();
    ASSERT_EQ (HostTest::FileDialogLog ().size (), 2u);
    EXPECT_TRUE (HostTest::FileDialogLog ()[1].save);
    EXPECT_EQ (HostTest::FileDialogLog ()[1].title, "Save JSON File");
    const nlohmann::json saved = nlohmann::json::parse (ReadFile (folder.File ("saved.json")), nullptr, false);
    ASSERT_TRUE (saved.is_object ());
    EXPECT_TRUE (saved.contains ("PropertyMappings"));
    EXPECT_TRUE (saved.contains ("ProductionResources"));
    EXPECT_TRUE (HostTest::AlertLog ().empty ());
}

}  // namespace
