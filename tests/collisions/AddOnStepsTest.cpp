// The add-on's steps that fill hashed tables with keys a service or a file chooses, each taken through the add-on's
// own calls as the user's path takes it: a package downloaded from the service (and its values written back), the
// same loaded from a file, compared on the upload page before an upload, and a main-project list read. Each runs
// with keys that share one hash of the standard library's (tests/fixtures/CollidingKeys.hpp) and, in a project and
// core object of its own, with their twins of the same lengths and bytes whose hashes spread; the work the tables
// count is held to about the twins' (CountedWork.hpp).
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../fixtures/CollidingKeys.hpp"
#include "CountedWork.hpp"
#include "DG.hpp"
#include "HostTest/Alerts.hpp"
#include "HostTest/Debug.hpp"
#include "HostTest/FileDialogs.hpp"
#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"
#include "ServiceDouble.hpp"
#include "UploadUpdate_RollDownPage.hpp"

namespace {

using CollisionTests::Work;

// Where the keys stand.
enum class Keys {
    ElementKeys,      // "ProductionResourceID" of the package's elements, two values each
    ProjectValueIds,  // "PropertyID" of the package's project values
    MappingIds,       // "PropertyID" of the package's mappings
    ListMemberNames   // member names of the objects of a main-project list, each name in two objects
};

// The step of the user's path that reads them.
enum class Step {
    Downloaded,  // the palette's download: the package from the service, merged and written back
    Loaded,      // a package file chosen in the load's file dialog, merged and written back
    Compared,    // the upload's first step: the service's package read into tables of its own and compared
    Listed       // the project chooser's refresh: the main-project list, then the sub-projects
};

struct Case {
    const char* name;
    Keys keys;
    Step step;
    size_t count;  // distinct keys
    size_t units;  // each key's length in UTF-16 units
};

// Two thousand keys: the twins' work is a few thousand comparisons, keys in one bucket would make it millions.
// Element keys a little longer than a GUID with a second one after "|" (the fixture's keys keep under upper-casing,
// as the reader files them); mapping ids within a received text's limit; list member names, with a prefix of four
// units before them, within the length the key store takes.
const Case Cases[] = {
    {"ElementKeysOfAPackageDownloaded", Keys::ElementKeys, Step::Downloaded, 2000, 80},
    {"ElementKeysOfAPackageFileLoaded", Keys::ElementKeys, Step::Loaded, 2000, 80},
    {"ElementKeysOfAPackageComparedOnTheUploadPage", Keys::ElementKeys, Step::Compared, 2000, 80},
    {"ProjectValueIdsOfAPackageDownloaded", Keys::ProjectValueIds, Step::Downloaded, 2000, 64},
    {"ProjectValueIdsOfAPackageFileLoaded", Keys::ProjectValueIds, Step::Loaded, 2000, 64},
    {"ProjectValueIdsOfAPackageComparedOnTheUploadPage", Keys::ProjectValueIds, Step::Compared, 2000, 64},
    {"MappingIdsOfAPackageDownloaded", Keys::MappingIds, Step::Downloaded, 2000, 48},
    {"MappingIdsOfAPackageFileLoaded", Keys::MappingIds, Step::Loaded, 2000, 48},
    {"MemberNamesOfAMainProjectListReply", Keys::ListMemberNames, Step::Listed, 2048, 64},
};

// A case is named by its name where a failure shows it.
void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

const char* const Seed = R"({
  "customers": [ { "id": "C1", "customerName": "Acme Build" } ],
  "users": [ { "userName": "anna", "password": "pw", "email": "anna@acme.example", "role": "User", "customerId": "C1" } ],
  "projects": [ { "id": "P1", "name": "School", "customerId": "C1", "projectId": "2024-01",
                  "subProjects": [ { "id": "S1", "name": "Wing A", "projectId": "2024-01-A" } ] } ]
})";

// The most members an object of a list may have.
constexpr size_t MembersOfAnObject = 256;

std::vector<std::string> KeyTexts (const Case& c, bool colliding, const std::u16string& prefix)
{
    std::vector<std::string> keys;
    for (size_t n = 0; n < c.count; ++n)
        keys.push_back (Fixtures::Utf8 (
            prefix + (colliding ? Fixtures::CollidingKey (n, c.units) : Fixtures::SpreadKey (n, c.units))));
    return keys;
}

std::string Quoted (const std::string& text)
{
    return "\"" + text + "\"";
}

// A mapping of the service's property with that id.
std::string Mapping (const std::string& id)
{
    return "{\"PropertyID\":" + Quoted (id) + ",\"UseTypeOlvanter\":\"ObjectProperty\",\"Property\":{}}";
}

// The document that carries the keys where the case puts them: a package, or a list reply.
std::string Document (Keys where, const std::vector<std::string>& keys)
{
    std::string document;
    auto each = [&] (const std::string& head, const char* tail, auto item) {
        document = head;
        for (size_t i = 0; i < keys.size (); ++i)
            document += (i == 0 ? "" : ",") + item (keys[i]);
        document += tail;
    };
    switch (where) {
        case Keys::ElementKeys:
            // With the mappings of the two values, which the write-back looks each value's id up among.
            each (
                "{\"PropertyMappings\":[" + Mapping ("P1") + "," + Mapping ("P2") + "],\"ProductionResources\":[", "]}",
                [] (const std::string& key) {
                    return "{\"ProductionResourceID\":" + Quoted (key) +
                           ",\"Properties\":[{\"PropertyID\":\"P1\",\"Value\":1},{\"PropertyID\":\"P2\",\"Value\":2}]}";
                });
            break;
        case Keys::ProjectValueIds:
            each ("{\"Project\":{\"ProjectProperties\":[", "]}}",
                  [] (const std::string& key) { return "{\"PropertyID\":" + Quoted (key) + ",\"Value\":1}"; });
            break;
        case Keys::MappingIds:
            each ("{\"PropertyMappings\":[", "]}", [] (const std::string& key) { return Mapping (key); });
            break;
        case Keys::ListMemberNames: {
            // Projects of as many members as an object may have, the names in order, then all of them again: the
            // second time each name is found among the keys the first time stored.
            document = "{\"data\":[";
            for (int pass = 0; pass < 2; ++pass)
                for (size_t first = 0; first < keys.size (); first += MembersOfAnObject) {
                    document += pass == 0 && first == 0 ? "{" : ",{";
                    for (size_t i = first; i < keys.size () && i < first + MembersOfAnObject; ++i)
                        document += (i == first ? "" : ",") + Quoted (keys[i]) + ":0";
                    document += "}";
                }
            document += "]}";
            break;
        }
    }
    return document;
}

size_t ListObjects (size_t keys)
{
    return 2 * ((keys + MembersOfAnObject - 1) / MembersOfAnObject);
}

class AddOnSteps : public testing::TestWithParam<Case> {
protected:
    void SetUp () override
    {
        HostTest::SetOwnLocation (folder.File ("OlvanterLCA.bundle"));
        OlvService::ServiceDouble::Options options;
        options.seedJson = Seed;
        options.caFile = folder.File ("service-ca.pem");
        service = std::make_unique<OlvService::ServiceDouble> (options);
        std::string error;
        ASSERT_TRUE (service->Start (&error)) << error;
        HostTest::WriteAll (folder.File ("OlvanterLCA.cfg"),
                            "ServerAddress " + service->BaseURL () + "\nCAFile \"" + service->CAFile () + "\"\n");
    }

    void TearDown () override
    {
        core.reset ();
        if (service)
            service->Stop ();
        HostTest::ClearAlerts ();
        HostTest::ClearFileDialogs ();
    }

    // The case's step with one set of keys, in a new project with a new core object logged in to the service; the
    // work its tables did, and whether the step read the keys.
    Work Run (const Case& c, bool colliding)
    {
        HostTest::NewProject ();
        HostTest::SetWorkFilesFolder (folder.MakeFolder (colliding ? "colliding" : "twins"));
        HostTest::ClearAlerts ();
        HostTest::ClearDebugLog ();
        HostTest::ClearFileDialogs ();
        core = std::make_unique<OlvanterLCA> ();
        core->projectData.loginName = "anna";
        core->projectData.password = "pw";
        core->projectData.selectedProjectId = "P1";
        core->projectData.selectedSubProjectId = "S1";
        EXPECT_TRUE (core->RefreshLogin ());
        HostTest::ClearAlerts ();

        const std::vector<std::string> keys = KeyTexts (c, colliding, Prefix (c));
        const std::string document = Document (c.keys, keys);
        const std::string file = folder.File (colliding ? "colliding.json" : "twins.json");
        if (c.step == Step::Loaded) {
            HostTest::WriteAll (file, document);
            HostTest::ScriptFileDialogAnswers ({file});
        } else if (c.step == Step::Listed) {
            OlvService::Fault reply;
            reply.kind = OlvService::Fault::Kind::Body;
            reply.body = document;
            service->FailNext ("/Cad/GetAllMainProjects", reply);
        } else {
            service->SetPackageJson ("S1", document);
        }

        GS::UniString error;
        UploadUpdate_RollDownPage::KeyCounts counts;
        const Work before = Work::Now ();
        switch (c.step) {
            case Step::Downloaded:
                EXPECT_TRUE (core->DownloadProject ("S1", error, true, false)) << error.ToUTF8 ();
                break;
            case Step::Loaded:
                core->LoadFromJSON ();
                break;
            case Step::Compared: {
                GS::UniString text;
                EXPECT_TRUE (core->DownloadProject ("S1", error, false, true, &text) &&
                             UploadUpdate_RollDownPage::ReadAndCompare (*core, text, counts));
                break;
            }
            case Step::Listed:
                EXPECT_TRUE (core->RefreshProjects ());
                break;
        }
        const Work work = Work::Now ().Since (before);
        ExpectKeysRead (c, keys, counts);
        return work;
    }

private:
    // The list's names are new to the process's key store in each run: its own text of four units before them (a
    // whole block of the standard library's hash, so they still share one hash).
    static std::u16string Prefix (const Case& c)
    {
        if (c.keys != Keys::ListMemberNames)
            return std::u16string ();
        static int runs = 0;
        ++runs;
        std::u16string prefix = u"L";
        for (int digit = 100; digit > 0; digit /= 10)
            prefix += static_cast<char16_t> (u'0' + runs / digit % 10);
        return prefix;
    }

    // The step read every key: the project's tables, the comparison's count or the projects hold them.
    void ExpectKeysRead (const Case& c, const std::vector<std::string>& keys,
                         UploadUpdate_RollDownPage::KeyCounts counts)
    {
        if (c.step == Step::Loaded) {
            const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
            ASSERT_EQ (alerts.size (), 1u);
            EXPECT_EQ (alerts[0].type, DG_INFORMATION) << alerts[0].largeText;
        } else if (c.step == Step::Downloaded) {
            EXPECT_TRUE (HostTest::AlertLog ().empty ());
        }
        if (c.step == Step::Compared) {
            // The model has no elements: every element key of the service's is one the model lacks.
            EXPECT_EQ (counts.missing, c.keys == Keys::ElementKeys ? keys.size () : 0u);
            EXPECT_EQ (counts.added, 0u);
            return;
        }
        const GS::UniString last =
            GS::UniString::FromUTF8Buffer (keys.back ().data (), static_cast<USize> (keys.back ().size ()));
        const OlvanterData& data = core->projectData;
        switch (c.keys) {
            case Keys::ElementKeys:
                EXPECT_EQ (data.resourceValues.GetSize (), 2 * keys.size ());
                EXPECT_TRUE (data.resourceValues.ContainsKey (GS::Pair<GS::UniString, GS::UniString> (last, "P2")));
                break;
            case Keys::ProjectValueIds:
                EXPECT_EQ (data.projectValues.GetSize (), keys.size ());
                EXPECT_TRUE (data.projectValues.ContainsKey (last));
                break;
            case Keys::MappingIds:
                EXPECT_GE (data.mappings.GetSize (), keys.size ());
                EXPECT_GE (data.mappings.FindProperty (last), 0);
                break;
            case Keys::ListMemberNames:
                EXPECT_EQ (core->projects.GetSize (), ListObjects (keys.size ()));
                break;
        }
    }

    HostTest::TempFolder folder;
    std::unique_ptr<OlvService::ServiceDouble> service;
    std::unique_ptr<OlvanterLCA> core;
};

TEST_P (AddOnSteps, DoAboutTheWorkOfTheirTwinsWithKeysThatShareOneStdHash)
{
    const Case& c = GetParam ();
    const Work colliding = Run (c, true);
    const Work twins = Run (c, false);
    const std::string line = std::to_string (c.count) + " keys of " + std::to_string (c.units) + " units: colliding " +
                             colliding.Text () + ", twins " + twins.Text ();
    std::printf ("%s: %s\n", c.name, line.c_str ());
    RecordProperty ("work", line);
    EXPECT_EQ (CollisionTests::BeyondTwins (colliding, twins), "") << line;
    EXPECT_LE (twins.Total (), CollisionTests::MostForTwins (c.count)) << line;
    if (c.keys == Keys::ListMemberNames) {
        // Each name's second object found it among the names the process's key store took from the first: a store
        // without room for them would have taken none and compared none, with any hash.
        EXPECT_GE (colliding.tables, c.count / 2) << line;
        EXPECT_GE (twins.tables, c.count / 2) << line;
    }
}

INSTANTIATE_TEST_SUITE_P (KeysFromOutside, AddOnSteps, testing::ValuesIn (Cases),
                          [] (const testing::TestParamInfo<Case>& info) { return std::string (info.param.name); });

}  // namespace
