// Every kind of JSON text the add-on reads, over each limit of its kind, is refused before any of it is parsed: the
// step that reads it ends as that kind of text fails, and nothing of the project changes. Each text passes exactly
// one limit of its kind, so each case stands for its own limit alone.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../core/CoreFixture.hpp"
#include "BoundedJSON.hpp"
#include "HostTest/FileDialogs.hpp"
#include "HostTest/JSON.hpp"
#include "ProjectState.hpp"

using namespace CoreTest;
using namespace ExchangeTest;
using BoundedJSON::Limits;
using OlvService::Fault;

namespace {

// In every text: whatever it holds must not reach the debug output (a log-in reply may hold tokens).
const char* const Marker = "olv-marker";

// Values any package may give whatever its length, as stated.
constexpr size_t FreeValues = 1024;

// Texts that pass one limit of a kind and stay within the others.

// An array of items + 1 items.
std::string OverItems (const Limits& limits)
{
    std::string text = std::string ("[\"") + Marker + "\"";
    text.reserve (2 * limits.items + 16);
    for (size_t i = 1; i <= limits.items; ++i)
        text += ",0";
    return text + "]";
}

// values + 1 values, in an array of objects of at most members members each.
std::string OverValues (const Limits& limits)
{
    std::string text = "[";
    text.reserve (6 * limits.values + 16);
    for (size_t left = limits.values + 1; left > 0;) {
        const size_t members = std::min (limits.members, left - 1);
        text += text.size () == 1 ? "{" : ",{";
        for (size_t m = 0; m < members; ++m)
            text += m == 0 ? std::string ("\"m\":\"") + Marker + "\"" : std::string (",\"k\":0");
        text += "}";
        left -= 1 + members;
    }
    return text + "]";
}

// One object of members + 1 members.
std::string OverMembers (const Limits& limits)
{
    std::string text = std::string ("{\"m\":\"") + Marker + "\"";
    for (size_t m = 1; m <= limits.members; ++m)
        text += ",\"k" + std::to_string (m) + "\":0";
    return text + "}";
}

// Arrays nested depth + 1 deep.
std::string OverDepth (const Limits& limits)
{
    return std::string (limits.depth + 1, '[') + "\"" + Marker + "\"" + std::string (limits.depth + 1, ']');
}

// An array denser in values than one per bytesPerValue bytes, beyond the values any text may give.
std::string OverDensity (const Limits& limits)
{
    // Each item takes two bytes.
    size_t items = FreeValues + 1;
    while (items <= FreeValues + (2 * items + 16) / limits.bytesPerValue)
        items *= 2;
    std::string text = std::string ("[\"") + Marker + "\"";
    for (size_t i = 1; i < items; ++i)
        text += ",0";
    return text + "]";
}

// A package of one production resource whose id is keyLength units long, with values values: each received value's
// entry keeps copies of its element's key, so the package weighs far more than its bytes.
std::string LongKeyPackage (size_t keyLength, size_t values)
{
    std::string text = "{\"ProductionResources\": [{\"ProductionResourceID\": \"" + std::string (Marker) +
                       std::string (keyLength, 'E') + "\", \"Properties\": [";
    for (size_t v = 0; v < values; ++v)
        text += (v == 0 ? "" : ",") + std::string ("{\"PropertyID\":\"v") + std::to_string (v) + "\",\"Value\":1}";
    return text + "]}]}";
}

// What a text weighs, and per byte of it, whatever its weight.
BoundedJSON::Size Weighed (const std::string& text, const Limits& limits)
{
    return BoundedJSON::Count (text, limits.Weight (0).WeightPerSourceByte (0));
}

// What one more value of a long-key package adds to its weight and to its bytes.
struct Margin {
    double weight;
    double bytes;
};
Margin ValueMargin (size_t keyLength, const Limits& limits)
{
    const std::string small = LongKeyPackage (keyLength, 1000);
    const std::string large = LongKeyPackage (keyLength, 2000);
    return {(double (Weighed (large, limits).Weight ()) - double (Weighed (small, limits).Weight ())) / 1000,
            (double (large.size ()) - double (small.size ())) / 1000};
}

// A package, as its own bytes, weighing more per byte than weightPerSourceByte, and less than weight in all.
std::string OverWeightPerByte (const Limits& limits)
{
    const std::string text = LongKeyPackage (64000, 4000);
    EXPECT_GT (Weighed (text, limits).Weight (), limits.weightPerSourceByte * text.size ());
    return text;
}

// A package weighing more than weight in all, but no more per byte of it than weightPerSourceByte: a key as long as
// makes each further value weigh nine tenths of what its bytes may bring, and as many values as take the weight
// past the limit.
std::string OverWeight (const Limits& limits)
{
    size_t keyLength = 20000;
    for (int round = 0; round < 3; ++round) {
        const Margin margin = ValueMargin (keyLength, limits);
        keyLength = static_cast<size_t> (double (keyLength) * 0.9 * double (limits.weightPerSourceByte) /
                                         (margin.weight / margin.bytes));
    }
    const Margin margin = ValueMargin (keyLength, limits);
    return LongKeyPackage (keyLength, static_cast<size_t> (double (limits.weight) / margin.weight * 1.05));
}

// The kinds of text, one bit each.
enum KindBit : unsigned {
    MainProjects = 1u << 0,
    SubProjects = 1u << 1,
    ProjectList = 1u << 2,
    ProjectNames = 1u << 3,
    LogIn = 1u << 4,
    TokenRefresh = 1u << 5,
    UploadReply = 1u << 6,
    Refusal = 1u << 7,
    DownloadedPackage = 1u << 8,
    PackageFile = 1u << 9,
};
constexpr unsigned Lists = MainProjects | SubProjects | ProjectList | ProjectNames;
constexpr unsigned LogIns = LogIn | TokenRefresh;
constexpr unsigned Packages = DownloadedPackage | PackageFile;
constexpr unsigned AllKinds = Lists | LogIns | UploadReply | Refusal | Packages;

// The limits of each kind as the add-on states them (docs/architecture.md, "Replies in memory"). A refusal is held
// to a log-in reply's counts, an upload's reply to a list's.
constexpr Limits ListLimits = Limits ().Length (64u << 20).Items (100000).Values (2000000).Members (256).Depth (32);
constexpr Limits LogInLimits = Limits ().Length (1u << 20).Items (1000).Values (1000).Members (256).Depth (32);
constexpr Limits PackageLimits = Limits ()
                                     .Length (1u << 30)
                                     .Items (50000000)
                                     .Values (50000000)
                                     .Members (64)
                                     .Depth (32)
                                     .BytesPerValue (8)
                                     .Weight (size_t (6) << 30)
                                     .WeightPerSourceByte (3000);

// One limit: which, its value when it is lifted, a text that passes it, and the kinds of text it holds.
struct Rule {
    const char* name;
    size_t Limits::*limit;
    size_t lifted;
    std::string (*text) (const Limits&);
    unsigned kinds;
    bool heavy = false;  // the text would build a gigabyte or more: not read when the add-on would parse it
};

// A kind's length limit is not here: a longer text ends its transfer (64 MiB, 1 MiB for a log-in reply or a
// refusal) or the download (1 GiB) before it is counted. Where items and values have the same limit (log-in replies,
// refusals, packages) every item is a value too, so no text passes the items limit alone; and a package over its
// 50 million values within one value per 8 bytes would need 400 MB. A package (downloaded as a stored archive, or a
// file) came in as its own bytes.
const Rule Rules[] = {
    {"items", &Limits::items, SIZE_MAX, OverItems, Lists | UploadReply},
    {"values", &Limits::values, SIZE_MAX, OverValues, Lists | UploadReply | LogIns | Refusal},
    {"members", &Limits::members, SIZE_MAX, OverMembers, AllKinds},
    {"depth", &Limits::depth, SIZE_MAX, OverDepth, AllKinds},
    {"values per byte", &Limits::bytesPerValue, 0, OverDensity, Packages},
    {"weight per source byte", &Limits::weightPerSourceByte, 0, OverWeightPerByte, Packages, true},
    {"weight", &Limits::weight, 0, OverWeight, Packages, true},
};

// One kind of text: its limits, how it reaches the add-on, the step that reads it and what that step must do with a
// text beyond its limits.
struct Kind {
    KindBit bit;
    const char* name;
    Limits limits;                                    // as stated
    std::function<void ()> serveSound;                // a text of the kind within its limits, parsed once
    std::function<void (const std::string&)> serve;   // the text the step reads next
    std::function<bool ()> step;                      // the step, its result
    std::function<void (bool result)> expectRefused;  // the step's outcome for a text beyond the limits
    const char* trace;                                // the trace of the failed step, nullptr: not looked for
};

class RefusedUnparsedTest : public CoreFixture {
protected:
    void SetUp () override
    {
        CoreFixture::SetUp ();
        HostTest::ResetModel ();
        HostTest::ClearFileDialogs ();
    }

    static Fault Body (const std::string& body)
    {
        Fault f;
        f.kind = Fault::Kind::Body;
        f.status = 200;
        f.body = body;
        return f;
    }

    // The service's lists as the add-on holds them.
    std::string HeldLists () const
    {
        std::string text;
        for (const OlvanterProject& project : core->projects) {
            text += UTF8 (project.id) + "=" + UTF8 (project.name) + ":";
            for (const OlvanterSubProject& sub : project.subProjects)
                text += UTF8 (sub.id) + ",";
            text += ";";
        }
        for (const auto& name : core->projectNames)
            text += UTF8 (name.first) + "=" + UTF8 (name.second) + ";";
        return text;
    }
};

TEST_F (RefusedUnparsedTest, TextsBeyondTheLimitsOfTheirKindAreRefusedUnparsed)
{
    OlvanterLCA& c = LoggedInCore ();
    c.projectData.selectedProjectId = "P1";
    c.projectData.selectedSubProjectId = "S1";
    ASSERT_TRUE (c.RefreshProjects ());  // lists to keep
    ASSERT_GT (c.projects.GetSize (), 0u);
    GS::UniString error;
    const std::string soundPackage = R"({"PropertyMappings": [], "ProductionResources": []})";
    const std::string packageFile = folder.File ("package-file.json");

    auto route = [this] (const char* path) {
        return [this, path] (const std::string& text) { service->FailNext (path, Body (text)); };
    };
    auto fromService = [] {};  // the service double's own reply
    auto listKept = [this] (bool result) {
        EXPECT_TRUE (result);
        ExpectOneServiceAlert (5);  // the connection alert of a transfer error
    };
    auto unreadable = [this, &error] (bool result) {
        EXPECT_FALSE (result);
        EXPECT_EQ (UTF8 (error), ResourceText (32550, 56));
        ExpectNoAlerts ();
    };
    const char* const listTrace = "Reading a list reply failed: ";
    const char* const packageTrace = "Reading the package failed: ";
    GS::UniString heldAccess;
    GS::UniString heldRefresh;

    const Kind kinds[] = {
        {MainProjects, "main projects", ListLimits, fromService, route ("/Cad/GetAllMainProjects"),
         [&c] { return c.RefreshProjects (); }, listKept, listTrace},
        {SubProjects, "sub-projects", ListLimits, fromService, route ("/Cad/GetOlvanterProjectsByProjectId"),
         [&c] { return c.RefreshSubProjects ("P1"); }, listKept, listTrace},
        {ProjectList, "project list", ListLimits, fromService, route ("/Project/Projects"),
         [&c] { return c.RefreshProjectList (OlvanterLCA::WebAddress::ProjectList); }, listKept, listTrace},
        {ProjectNames, "project names", ListLimits, fromService, route ("/Cad/Projects"),
         [&c] {
             c.GetProjects ();
             return true;
         },
         [this] (bool) { ExpectNoAlerts (); }, listTrace},
        {LogIn, "log-in reply", LogInLimits, fromService, route ("/Authentication/login"), [&c] { return c.LogIn (); },
         [this, &c] (bool result) {
             EXPECT_FALSE (result);
             ExpectOneServiceAlert (5);
             EXPECT_TRUE (c.accessToken.IsEmpty ());
         },
         "Logging in failed: "},
        {TokenRefresh, "token refresh reply", LogInLimits, fromService, route ("/Authentication/refresh-token"),
         [&] {
             heldAccess = c.accessToken;
             heldRefresh = c.refreshToken;
             return c.RefreshToken ();
         },
         [&] (bool result) {
             EXPECT_FALSE (result);
             ExpectNoAlerts ();
             EXPECT_EQ (c.accessToken, heldAccess);
             EXPECT_EQ (c.refreshToken, heldRefresh);
         },
         "Renewing the log-in failed: "},
        {UploadReply, "upload reply", ListLimits, fromService,
         [&] (const std::string& text) {
             // A mapping the upload must leave changed.
             OlvanterMappingList& mappings = c.projectData.mappings;
             if (mappings.FindProperty ("edited") < 0) {
                 OlvanterMapping edited;
                 edited.PropertyID = "edited";
                 mappings.Push (edited);
             }
             mappings[static_cast<UIndex> (mappings.FindProperty ("edited"))].changed = true;
             service->FailNext ("/Cad/UploadMapping", Body (text));
         },
         [&c] { return c.UploadProject ("S1", OlvanterLCA::UploadType::Mapping); },
         [&] (bool result) {
             EXPECT_FALSE (result);
             ExpectNoAlerts ();
         },
         "Reading the upload's reply failed: "},
        {Refusal, "download's refusal", LogInLimits,
         [this] { service->FailNext ("/Cad/DownloadCadFile", Body (R"({"Message": "No package yet."})")); },
         route ("/Cad/DownloadCadFile"), [&] { return c.DownloadProject ("S1", error, false, false); }, unreadable,
         "Reading the service's refusal failed: "},
        {DownloadedPackage, "downloaded package", PackageLimits,
         [&] { service->FailNext ("/Cad/DownloadCadFile", Body (OlvService::MakeZip ("package.json", soundPackage))); },
         [this] (const std::string& text) {
             service->FailNext ("/Cad/DownloadCadFile", Body (OlvService::MakeZip ("package.json", text)));
         },
         [&] { return c.DownloadProject ("S1", error, false, false); }, unreadable, packageTrace},
        {PackageFile, "package file", PackageLimits,
         [&] {
             HostTest::WriteAll (packageFile, soundPackage);
             HostTest::ScriptFileDialogAnswers ({packageFile});
         },
         [&] (const std::string& text) {
             HostTest::WriteAll (packageFile, text);
             HostTest::ScriptFileDialogAnswers ({packageFile});
         },
         [&] {
             c.LoadFromJSON ();
             const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
             return !alerts.empty () && alerts.back ().largeText == "Load was Successful!";
         },
         [] (bool result) {
             EXPECT_FALSE (result);
             ASSERT_EQ (HostTest::AlertLog ().size (), 1u);
             EXPECT_EQ (HostTest::AlertLog ()[0].largeText, "Load was Unsuccessful!");
         },
         packageTrace},
    };

    for (const Rule& rule : Rules) {
        for (const Kind& kind : kinds) {
            if ((rule.kinds & kind.bit) == 0)
                continue;
            SCOPED_TRACE (testing::Message () << kind.name << " over its " << rule.name << " limit");
            const std::string text = rule.text (kind.limits);
            Limits lifted = kind.limits;
            lifted.*rule.limit = rule.lifted;
            EXPECT_FALSE (BoundedJSON::Fits (BoundedJSON::Count (text, kind.limits), kind.limits))
                << "the text is within the limits of its kind";
            EXPECT_TRUE (BoundedJSON::Fits (BoundedJSON::Count (text, lifted), lifted))
                << "the text passes another limit too";

            // The step with a sound text: how many parses it begins, that text's among them.
            ASSERT_TRUE (c.LogIn ());
            kind.serveSound ();
            UInt64 parses = HostTest::JSONParsesBegun ();
            kind.step ();
            const UInt64 soundParses = HostTest::JSONParsesBegun () - parses;
            ASSERT_GE (soundParses, 1u);

            if (rule.heavy &&
                BoundedJSON::Fits (BoundedJSON::Count (text, BoundedJSON::Package), BoundedJSON::Package)) {
                ADD_FAILURE () << "the add-on's package limits admit the text, which would build gigabytes: not read";
                continue;
            }
            kind.serve (text);
            const ProjectState before = ProjectState::Of (c.projectData);
            const std::string listsBefore = HeldLists ();
            HostTest::ClearAlerts ();
            HostTest::ClearDebugLog ();
            parses = HostTest::JSONParsesBegun ();
            const bool result = kind.step ();
            EXPECT_EQ (HostTest::JSONParsesBegun () - parses, soundParses - 1) << "the text was parsed";

            kind.expectRefused (result);
            ExpectSame (before, ProjectState::Of (c.projectData));
            EXPECT_EQ (HeldLists (), listsBefore);
            const std::string log = HostTest::DebugLog ();
            EXPECT_EQ (log.find (Marker), std::string::npos) << "the text reached the debug output";
            // The debug output is shown with a wrong trace, but not when it holds the text, which may be megabytes.
            const std::string shown =
                log.find (Marker) == std::string::npos ? log : "(the debug output holds the text)";
            if (kind.trace != nullptr) {
                EXPECT_EQ (TracedFailures (log), 1u) << shown;
                EXPECT_NE (log.find (kind.trace), std::string::npos) << shown;
            }
            service->ClearFaults ();
        }
    }
}

}  // namespace
