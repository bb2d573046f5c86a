// The upload and update page: its panel and enable rule, sending changed mappings, the element-data
// upload with its counts of missing and new elements, and the download with its page refreshes.
#include <string>
#include <utility>
#include <vector>

#include "DialogsFixture.hpp"
#include "HostTest/Resources.hpp"
#include "UploadUpdate_RollDownPage.hpp"

using namespace DialogsTest;

namespace {

// Tests the palette's upload and update page against a fake service: its enable rules, sending
// changed mappings, the upload confirmation that counts element keys, the upload itself, and the
// download that refreshes the project properties page. SetUp puts elements E1 to E3 into the
// model; Gone1 and Gone2 only ever appear on the service side. Most tests choose sub-project S1,
// serve it a package built by Package, script alert answers and click page items 2, 4, 6 or 8.
// Results are read from the alert log, the service's recorded requests and uploads, and the
// sub-project's data.
const char* const E1 = "0E000001-0000-4000-8000-000000000001";
const char* const E2 = "0E000001-0000-4000-8000-000000000002";
const char* const E3 = "0E000001-0000-4000-8000-000000000003";
const char* const Gone1 = "0E000001-0000-4000-8000-0000000000A1";
const char* const Gone2 = "0E000001-0000-4000-8000-0000000000A2";

// Splits on '\n' keeping empty pieces; the last piece is pushed after the loop, so "a\nb" gives
// {"a", "b"}, a trailing '\n' adds an empty last line, and "" gives one empty line.
std::vector<std::string> Lines (const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find ('\n'); end != std::string::npos; end = text.find ('\n', start)) {
        lines.push_back (text.substr (start, end - start));
        start = end + 1;
    }
    lines.push_back (text.substr (start));
    return lines;
}

// Used to serve keys in lower case, which the upload counts still match to the model's GUIDs.
std::string ToLower (std::string text)
{
    for (char& ch : text)
        ch = static_cast<char> (std::tolower (static_cast<unsigned char> (ch)));
    return text;
}

// A package of sub-project S1 with one resource per key (two values each) and the given mappings.
std::string Package (const std::vector<std::string>& keys, const std::string& mappings = "")
{
    // Each key becomes one resource with two values, a and b, so a key filed under two properties
    // must still count once.
    std::string resources;
    for (const std::string& key : keys) {
        if (!resources.empty ())
            resources += ", ";
        resources +=
            R"({"ProductionResourceID": ")" + key +
            R"(", "SecondaryID": "", "Properties": [ {"PropertyID": "a", "Value": 1}, {"PropertyID": "b", "Value": 2} ]})";
    }
    // The mappings text is spliced into PropertyMappings unchanged, so it must be empty or valid
    // JSON list items; the package is always named Wing A.
    return R"({"CreateDate": "2026-01-01T00:00:00.0", "Name": "Wing A", "PropertyMappings": [)" + mappings +
           R"(], "Project": {"ProjectID": "S1", "ProjectProperties": []}, "ProductionResources": [)" + resources + "]}";
}

// A project property mapping of the service, linked to nothing.
std::string ProjectPropertyJson (const char* id, const char* name)
{
    // The download test expects the display name to appear in the project properties list.
    return std::string (R"({"PropertyID": ")") + id + R"(", "UseTypeOlvanter": ["ProjectProperty"], "Property": {)" +
           R"("PropertySource": {"PropertyDirection": "Send"}, "PropertyOlvanter": {"Unit": "m", "OlvanterSetting": {"DisplayName": ")" +
           name + R"("}}}})";
}

class UploadUpdatePageTest : public DialogsFixture {
protected:
    void SetUp () override
    {
        DialogsFixture::SetUp ();
        // Every test's model holds these three elements, the keys the count cases compare against.
        for (const char* guid : {E1, E2, E3}) {
            HostTest::ElementDesc desc;
            desc.guid = APIGuidFromString (guid);
            HostTest::AddElement (desc);
        }
    }

    // Items 2 (send) and 4, 6, 8 (name, upload, download).
    void ExpectEnabled (bool send, bool transfer)
    {
        // Dump() output is attached to explain a failed send-button check.
        EXPECT_EQ (HostTest::IsItemEnabled (upload, 2), send) << Dump ();
        for (short item : {4, 6, 8})
            EXPECT_EQ (HostTest::IsItemEnabled (upload, item), transfer) << "item " << item;
    }

    std::string CountText (int missing, int added)
    {
        // Expected confirmation: text 47, a line break, the missing count with text 38 for exactly
        // one or 37 otherwise, then the new count with 46 for one or 39 otherwise. So (1, 1) uses
        // 38 and 46, and (0, 3) uses 37 and 39.
        return ResourceText (32550, 47) + "\n" + std::to_string (missing) + " " +
               ResourceText (32550, missing == 1 ? 38 : 37) + std::to_string (added) + " " +
               ResourceText (32550, added == 1 ? 46 : 39);
    }
};

// Logged in without a chosen sub-project the upload and project properties panels are disabled; a
// chosen sub-project enables them.
TEST_F (UploadUpdatePageTest, PanelFollowsTheSubProjectAndTheSendButtonTheChangedMappings)
{
    // Logged in but with no sub-project chosen, the upload and project properties panels exist but
    // are disabled.
    StartPaletteService ("ShowProjectProperties true\n");
    StartAddOn ();
    OpenFromMenu ();
    LogInByKeyboard ();
    upload = HostTest::FindDialog (UploadPage);
    projectProperties = HostTest::FindDialog (ProjectPropertiesPage);
    ASSERT_NE (upload, 0) << Dump ();
    EXPECT_EQ (HostTest::SurfacePages (palette),
               (std::vector<short> {header, login, chooser, projectProperties, HostTest::FindDialog (32522),
                                    HostTest::FindDialog (32523), upload}));
    EXPECT_EQ (HostTest::GetDialog (upload).panelTitle, ResourceText (32545, 10));
    EXPECT_EQ (HostTest::GetDialog (upload).panelGrowType, 1);
    EXPECT_TRUE (PanelEnabled (chooser));
    EXPECT_FALSE (PanelEnabled (upload));
    EXPECT_FALSE (PanelEnabled (projectProperties));
    // The pages must also have loaded their layouts and resources without errors.
    EXPECT_TRUE (HostTest::DialogLayoutErrors ().empty ());
    EXPECT_TRUE (HostTest::ResourceLoadErrors ().empty ());
    // The first setup is stopped before ChosenSubProject sets up again with a sub-project chosen.
    runtime.Stop ();
    service->Stop ();

    ChosenSubProject ("ShowProjectProperties true\n");
    OlvanterLCA& core = *ModuleCore ();
    EXPECT_TRUE (PanelEnabled (upload));
    EXPECT_TRUE (PanelEnabled (projectProperties));
    // With nothing changed, send is disabled while name, upload and download are enabled.
    ExpectEnabled (false, true);

    // A changed mapping: only sending is possible until it was sent.
    OlvanterMapping changed = Row ("m1", OlvanterMapping::ProjectProperty, "Area");
    changed.changed = true;
    core.projectData.mappings.Push (changed);
    // The palette is closed and reopened from the menu so the page is built again and sees the
    // changed mapping.
    ASSERT_TRUE (HostTest::PressCloseBox (palette));
    ASSERT_EQ (HostTest::RunMenuCommand (32500, 1), NoError);
    ExpectEnabled (true, false);

    // Sending posts one SetPropertyMapping request for S1 and shows one alert, after which the
    // enable states flip back.
    ASSERT_TRUE (HostTest::Click (upload, 2));
    EXPECT_EQ (service->Requests ("/Cad/SetPropertyMapping/S1").size (), 1u);
    ASSERT_EQ (HostTest::AlertLog ().size (), 1u);
    EXPECT_EQ (HostTest::AlertLog ()[0].largeText, ResourceText (32550, 21));
    ExpectEnabled (false, true);
}

// Widening the palette moves the page's items with the right edge; their widths stay.
TEST_F (UploadUpdatePageTest, ItemsKeepTheirDistanceToTheRightEdge)
{
    ChosenSubProject ();
    std::vector<DG::NativeRect> before;
    for (short item = 1; item <= 8; ++item)
        before.push_back (HostTest::GetItem (upload, item).rect);
    // The palette is widened by 60, and every item 1 to 8 must move right by exactly 60 with the
    // same top and width.
    ASSERT_TRUE (HostTest::ResizeDialog (palette, 60, 20, 3));
    for (short item = 1; item <= 8; ++item) {
        const DG::NativeRect after = HostTest::GetItem (upload, item).rect;
        EXPECT_EQ (after.GetLeft (), before[size_t (item - 1)].GetLeft () + 60) << "item " << item;
        EXPECT_EQ (after.GetTop (), before[size_t (item - 1)].GetTop ()) << "item " << item;
        EXPECT_EQ (after.GetWidth (), before[size_t (item - 1)].GetWidth ()) << "item " << item;
    }
}

TEST_F (UploadUpdatePageTest, TypedNameGoesIntoTheProjectDataWithoutASave)
{
    // Typing into item 4 updates packageName in memory at once, while the stored record still
    // holds the empty name.
    OlvanterLCA& c = ChosenSubProject ();
    EXPECT_EQ (HostTest::ItemText (upload, 4), "");
    ASSERT_TRUE (HostTest::TypeText (upload, 4, "Week 12"));
    EXPECT_EQ (UTF8 (c.projectData.packageName), "Week 12");
    EXPECT_EQ (UTF8 (StoredRecord ().packageName), "");
}

// The counts compare the model's element keys with the service's (upper-cased); a key under several
// properties counts once; counts of 0 and above 1 take the plural texts; no difference: item 47 only.
TEST_F (UploadUpdatePageTest, UploadConfirmationCountsMissingAndNewElements)
{
    struct Case {
        std::vector<std::string> serviceKeys;
        int missing;
        int added;
    };
    // Case 1: e2 in lower case still matches E2, Gone1 is missing and E3 is new. Case 2 adds Gone2
    // for 2 missing. The empty package makes all three model elements new.
    const Case cases[] = {
        {{E1, ToLower (E2), Gone1}, 1, 1},
        {{E1, E2, Gone1, Gone2}, 2, 1},
        {{E1, E2, E3}, 0, 0},
        {{}, 0, 3},
    };
    ChosenSubProject ();
    for (const Case& t : cases) {
        SCOPED_TRACE (std::to_string (t.missing) + " missing, " + std::to_string (t.added) + " new");
        service->SetPackageJson ("S1", Package (t.serviceKeys));
        HostTest::ClearAlerts ();
        HostTest::ScriptAlertAnswers ({2});
        ASSERT_TRUE (HostTest::Click (upload, 6));
        const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
        ASSERT_EQ (alerts.size (), 1u);
        EXPECT_EQ (alerts[0].type, -3);
        EXPECT_EQ (alerts[0].title, ResourceText (32550, 6));
        EXPECT_EQ (alerts[0].largeText,
                   t.missing == 0 && t.added == 0 ? ResourceText (32550, 47) : CountText (t.missing, t.added));
        EXPECT_EQ (alerts[0].smallText, ResourceText (32550, 40));
        EXPECT_EQ (alerts[0].button2, ResourceText (32550, 2));
        EXPECT_TRUE (service->Uploads ("S1").empty ());
        if (t.missing == 0 && t.added == 0)
            continue;
        // Each count is a sentence of its own line: the elements the service has that the model no longer
        // holds, then the elements the service does not know yet.
        const std::vector<std::string> lines = Lines (alerts[0].largeText);
        // Three lines: the heading and one line per count.
        ASSERT_EQ (lines.size (), 3u) << alerts[0].largeText;
        // rfind from position 0 checks that the line starts with the count and a space.
        EXPECT_EQ (lines[1].rfind (std::to_string (t.missing) + " ", 0), 0u) << lines[1];
        EXPECT_NE (lines[1].find ("no longer in the model."), std::string::npos) << lines[1];
        EXPECT_EQ (lines[2].rfind (std::to_string (t.added) + " ", 0), 0u) << lines[2];
        EXPECT_NE (lines[2].find ("new to the service."), std::string::npos) << lines[2];
    }
}

// An element placed by a hotlink is known by its GUID and its GUID in the hotlink's source file.
TEST_F (UploadUpdatePageTest, HotlinkedElementsAreKnownWithTheirSourceGuid)
{
    const char* const placed = "0E000001-0000-4000-8000-000000000004";
    const char* const source = "0E000001-0000-4000-8000-0000000000B4";
    // The placed element sits in a hotlink instance and is paired with its GUID in the source
    // file, so the model keys it as placed|source.
    const API_Guid node = HostTest::AddHotlinkNode ("/projects/module.mod");
    const API_Guid instance = HostTest::PlaceHotlink (node);
    HostTest::ElementDesc desc;
    desc.guid = APIGuidFromString (placed);
    desc.hotlinkInstance = instance;
    HostTest::AddElement (desc);
    HostTest::AddProxyPair (instance, desc.guid, APIGuidFromString (source));

    ChosenSubProject ();
    struct Case {
        std::string key;
        int missing;
        int added;
    };
    // The full placed|source key matches, leaving no difference. The placed GUID alone is unknown
    // to the model, giving one missing, while the model's placed|source key counts one new.
    for (const Case& t : {Case {std::string (placed) + "|" + source, 0, 0}, Case {placed, 1, 1}}) {
        SCOPED_TRACE (t.key);
        service->SetPackageJson ("S1", Package ({E1, E2, E3, ToLower (t.key)}));
        HostTest::ClearAlerts ();
        HostTest::ScriptAlertAnswers ({2});
        ASSERT_TRUE (HostTest::Click (upload, 6));
        ASSERT_EQ (HostTest::AlertLog ().size (), 1u);
        EXPECT_EQ (HostTest::AlertLog ()[0].largeText,
                   t.missing == 0 ? ResourceText (32550, 47) : CountText (t.missing, t.added));
    }
}

TEST_F (UploadUpdatePageTest, UploadAsksAboutAnUploadedModelAndSendsTheElementData)
{
    struct Case {
        bool hasCadFile;
        std::initializer_list<short> answers;
        size_t alerts;
        size_t uploads;
    };
    // Without a CAD file the first alert is the count question, since E1 and Gone1 differ from E1
    // to E3, and the second reports success. With one, a question about the uploaded model comes
    // first; answer 2 to any question stops before the upload, and 1 to both reaches success as
    // the third alert.
    const Case cases[] = {
        {false, {1}, 2u, 1u},    // count question, success
        {true, {2}, 1u, 0u},     // first question declined
        {true, {1, 2}, 2u, 0u},  // count question declined
        {true, {1, 1}, 3u, 1u},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE (std::to_string (t.hasCadFile) + " " + std::to_string (t.alerts));
        OlvanterLCA& c = ChosenSubProject ();
        service->SetPackageJson ("S1", Package ({E1, Gone1}));
        c.projectData.selectedSubProjectHasCadFile = t.hasCadFile;
        HostTest::ScriptAlertAnswers (t.answers);
        ASSERT_TRUE (HostTest::Click (upload, 6));

        const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
        ASSERT_EQ (alerts.size (), t.alerts);
        if (t.hasCadFile) {
            EXPECT_EQ (alerts[0].largeText, ResourceText (32550, 11) + "\n\nWing A-2024-01-A");
            EXPECT_EQ (alerts[0].smallText, ResourceText (32550, 12));
        }
        ASSERT_EQ (service->Uploads ("S1").size (), t.uploads);
        if (t.uploads == 1u) {
            EXPECT_EQ (service->Uploads ("S1")[0].route, "/Cad/UploadProductionResource");
            // The success alert names the package, Wing A.
            EXPECT_EQ (alerts.back ().largeText, "Wing A");
            EXPECT_EQ (alerts.back ().smallText, ResourceText (32550, 13));
        }
        // Counting read the service's package into copies only.
        EXPECT_EQ (c.projectData.resourceValues.GetSize (), 0u);
        runtime.Stop ();
        service->Stop ();
        HostTest::ClearAlerts ();
    }
}

// The service's package cannot be fetched, or is no package document: the failure alert, no upload.
TEST_F (UploadUpdatePageTest, UploadThatCannotReadTheServicePackageSendsNothing)
{
    // Two faults on the route the upload fetches the package from: a reply that is not a zip, and
    // a zip whose package.json breaks off after its first key. Both give the single alert checked
    // with text 15 and no upload.
    for (const bool fetched : {false, true}) {
        SCOPED_TRACE (fetched);
        ChosenSubProject ();
        OlvService::Fault fault;
        if (fetched) {
            fault.kind = OlvService::Fault::Kind::Body;
            fault.body = OlvService::MakeZip ("package.json", "{\"CreateDate\": ");
        } else {
            fault.kind = OlvService::Fault::Kind::NonZip;
        }
        service->FailNext ("/Cad/DownloadCadFile", fault);
        ASSERT_TRUE (HostTest::Click (upload, 6));
        ExpectOneServiceAlert (15);
        EXPECT_TRUE (service->Uploads ("S1").empty ());
        runtime.Stop ();
        service->Stop ();
        HostTest::ClearAlerts ();
    }
}

// The service's keys are those its values are filed under: a key of several values is one key. Missing: service keys
// no model element has; new: model keys the service does not have. Keys are told apart by their whole text.
TEST_F (UploadUpdatePageTest, KeyComparisonCountsAsDefined)
{
    // 3000 units long, so the third case tells keys apart only by their final character.
    const std::string longKey (3000, 'K');
    struct Case {
        const char* name;
        std::vector<std::string> model;
        std::vector<std::pair<std::string, std::string>> serviceValues;  // (element key, value id)
        UInt32 missing;
        UInt32 added;
    };
    // Case 2: model A, B, C, D; service keys after merging values are A, X, B, Y. Missing X and Y
    // gives 2, new C and D gives 2. Case 4 shows CompareKeys is case-sensitive; case is folded
    // before it on the upload path.
    const Case cases[] = {
        {"nothing on either side", {}, {}, 0, 0},
        {"keys of several values, on one side or both",
         {"A", "B", "C", "D"},
         {{"A", "p1"}, {"X", "p1"}, {"X", "p2"}, {"B", "p1"}, {"Y", "p1"}, {"A", "p2"}},
         2,
         2},
        {"long keys that differ only in their last unit",
         {longKey + "1", longKey + "2"},
         {{longKey + "1", "p"}, {longKey + "3", "p"}, {longKey + "3", "q"}},
         1,
         1},
        {"a key in another case is another key", {"e1"}, {{"E1", "p"}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        GS::Array<GS::UniString> model;
        for (const std::string& key : c.model)
            model.Push (GS::UniString (key.c_str ()));
        // Values are filed under (element key, value id); CompareKeys counts only the distinct
        // element keys.
        GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant> service;
        for (const auto& [key, id] : c.serviceValues)
            service.Add (
                GS::Pair<GS::UniString, GS::UniString> (GS::UniString (key.c_str ()), GS::UniString (id.c_str ())),
                API_Variant ());
        const UploadUpdate_RollDownPage::KeyCounts counts = UploadUpdate_RollDownPage::CompareKeys (model, service);
        EXPECT_EQ (counts.missing, c.missing);
        EXPECT_EQ (counts.added, c.added);
    }
}

TEST_F (UploadUpdatePageTest, DownloadReportsAndRefreshesTheProjectPropertiesPage)
{
    OlvanterLCA& c = ChosenSubProject ("ShowProjectProperties true\n");
    ASSERT_NE (projectProperties, 0) << Dump ();
    // The project properties list starts empty, so a row after the download can only come from the
    // package.
    EXPECT_TRUE (HostTest::GetList (projectProperties, 4).rows.empty ());
    service->SetPackageJson ("S1", Package ({E1}, ProjectPropertyJson ("pp1", "Client")));
    // Download (item 8) reports with a type -3 alert, lists the property's display name Client,
    // and stores both values of E1's resource.
    ASSERT_TRUE (HostTest::Click (upload, 8));
    ASSERT_EQ (HostTest::AlertLog ().size (), 1u);
    EXPECT_EQ (HostTest::AlertLog ()[0].type, -3);
    EXPECT_EQ (HostTest::AlertLog ()[0].largeText, ResourceText (32550, 14));
    EXPECT_EQ (Column (projectProperties, 4, 1), (std::vector<std::string> {"Client"}));
    EXPECT_EQ (c.projectData.resourceValues.GetSize (), 2u);

    HostTest::ClearAlerts ();
    OlvService::Fault fault;
    // A non-zip reply with a text body ends in a type -1 alert with text 16 and a non-empty
    // detail.
    fault.kind = OlvService::Fault::Kind::NonZip;
    fault.body = "No package here";
    service->FailNext ("/Cad/DownloadCadFile", fault);
    ASSERT_TRUE (HostTest::Click (upload, 8));
    ASSERT_EQ (HostTest::AlertLog ().size (), 1u);
    EXPECT_EQ (HostTest::AlertLog ()[0].type, -1);
    EXPECT_EQ (HostTest::AlertLog ()[0].largeText, ResourceText (32550, 16));
    EXPECT_FALSE (HostTest::AlertLog ()[0].smallText.empty ());
}

// A download that got no reply at all says that no reply came; it does not blame the service for an empty one.
TEST_F (UploadUpdatePageTest, DownloadWithoutAnyReplySaysSo)
{
    ChosenSubProject ();
    OlvService::Fault drop;
    // A dropped connection gives text 16 with a detail saying no reply came.
    drop.kind = OlvService::Fault::Kind::Drop;
    service->FailNext ("/Cad/DownloadCadFile", drop);
    ASSERT_TRUE (HostTest::Click (upload, 8));
    ASSERT_EQ (HostTest::AlertLog ().size (), 1u);
    const HostTest::AlertRecord alert = HostTest::AlertLog ()[0];
    EXPECT_EQ (alert.largeText, ResourceText (32550, 16));
    EXPECT_NE (alert.smallText.find ("No reply came from the service"), std::string::npos) << alert.smallText;
}

// A mapping the service refused, then "Reload from service": the project properties page shows the
// reloaded mappings.
TEST_F (UploadUpdatePageTest, ReloadAfterARefusedMappingRefreshesTheProjectPropertiesPage)
{
    OlvanterLCA& c = ChosenSubProject ("ShowProjectProperties true\n");
    OlvanterMapping changed = Row ("m1", OlvanterMapping::ObjectProperty, "Area");
    changed.changed = true;
    c.projectData.mappings.Push (changed);
    // The palette is reopened so the page sees the changed mapping before sending.
    ASSERT_TRUE (HostTest::PressCloseBox (palette));
    ASSERT_EQ (HostTest::RunMenuCommand (32500, 1), NoError);
    service->SetPackageJson ("S1", Package ({}, ProjectPropertyJson ("pp1", "Client")));
    OlvService::Fault refused;
    refused.kind = OlvService::Fault::Kind::Body;
    refused.body = R"({"isSuccess": false, "errorMessage": "no"})";
    service->FailNext ("/Cad/SetPropertyMapping", refused);
    // The first answer picks the reload described above; the second alert is the download report,
    // text 14, after which the project properties list shows Client.
    HostTest::ScriptAlertAnswers ({2, 1});
    ASSERT_TRUE (HostTest::Click (upload, 2));
    ASSERT_EQ (HostTest::AlertLog ().size (), 2u);
    EXPECT_EQ (HostTest::AlertLog ()[1].largeText, ResourceText (32550, 14));
    EXPECT_EQ (Column (projectProperties, 4, 1), (std::vector<std::string> {"Client"}));
}

}  // namespace
