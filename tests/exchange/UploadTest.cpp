// Uploads against the service double: the archive received, the reply rules, the progress window, the
// refusal of an unknown type and of a package document that could not be written, the mapping uploads.
#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BoundedJSON.hpp"
#include "../core/CoreFixture.hpp"
#include "../core/TransferLimits.hpp"
#include "ExchangePackage.hpp"
#include "HostTest/Model.hpp"
#include "OlvanterLCA_Request.hpp"

using nlohmann::json;
using OlvService::Fault;

namespace {

// Each test starts from a fresh host model with two elements. ScriptProcessCancelAtPoll(0) turns
// the scripted cancel off; the cancel test sets it to 0 again when it ends.
class UploadFixture : public CoreTest::CoreFixture {
protected:
    void SetUp () override
    {
        CoreFixture::SetUp ();
        HostTest::ResetModel ();
        HostTest::ScriptProcessCancelAtPoll (0);
        // The two elements become the two ProductionResources that the element-data upload is
        // expected to send.
        HostTest::AddElement (HostTest::ElementDesc {});
        HostTest::AddElement (HostTest::ElementDesc {});
    }

    // Logs in and selects sub-project S1 and the package name "Upload one", which appears as the
    // document's Name. It then adds mappings m1 to m3, each changed and Preliminary, so
    // ChangedCount starts at 3. A failed upload shows as that 3 staying, and an accepted one as 0.
    OlvanterLCA& Ready ()
    {
        OlvanterLCA& c = LoggedInCore ();
        c.projectData.selectedSubProjectId = "S1";
        c.projectData.packageName = "Upload one";
        for (const char* id : {"m1", "m2", "m3"}) {
            OlvanterMapping m;
            m.PropertyID = id;
            m.DisplayName = GS::UniString ((std::string ("Mapping ") + id).c_str ());
            m.changed = true;
            m.Preliminary = true;
            c.projectData.mappings.Push (m);
        }
        return c;
    }

    // The package document is written to this folder before it is archived, which lets a test put
    // a folder where package.json would go.
    std::string Work (const std::string& name) const { return HostTest::WorkFilesFolder () + "/" + name; }

    // A Fault of kind Body makes the service double answer the next request on a route with this
    // body and status. The status defaults to 200, so a body can be refused without any transport
    // error.
    static Fault Body (const std::string& body, int status = 200)
    {
        Fault f;
        f.kind = Fault::Kind::Body;
        f.status = status;
        f.body = body;
        return f;
    }

    // Counts the mappings whose changed flag is still set.
    static size_t ChangedCount (const OlvanterLCA& c)
    {
        size_t n = 0;
        for (const OlvanterMapping& m : c.projectData.mappings)
            n += m.changed ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F (UploadFixture, ElementDataUploadSendsOneArchiveWithThePackage)
{
    OlvanterLCA& c = Ready ();
    // Uses the production-resource type, so the package carries element data and not the mappings.
    ASSERT_TRUE (c.UploadProject ("S1", OlvanterLCA::UploadType::ProductionResource));

    const std::vector<OlvService::ReceivedUpload> uploads = service->Uploads ("S1");
    ASSERT_EQ (uploads.size (), 1u);
    const OlvService::ReceivedUpload& u = uploads[0];
    EXPECT_EQ (u.route, "/Cad/UploadProductionResource");
    EXPECT_EQ (u.fieldName, "cadFile");
    EXPECT_EQ (u.fileName, "OlvanterPackage.zip");
    EXPECT_EQ (u.contentType, "application/x-zip-compressed");
    EXPECT_EQ (u.firstEntryName, "package.json");
    json doc = json::parse (u.firstEntryText, nullptr, false);
    ASSERT_TRUE (doc.is_object ());
    EXPECT_EQ (doc["Name"], "Upload one");
    // An element-data package leaves PropertyMappings out.
    EXPECT_FALSE (doc.contains ("PropertyMappings"));
    EXPECT_EQ (doc["ProductionResources"].size (), 2u);

    const std::vector<OlvService::RecordedRequest> requests = service->Requests ("/Cad/UploadProductionResource");
    ASSERT_EQ (requests.size (), 1u);
    EXPECT_EQ (requests[0].path, "/api/Cad/UploadProductionResource/S1");
    EXPECT_EQ (requests[0].Header ("Authorization"), "Bearer " + CoreTest::UTF8 (c.accessToken));
    EXPECT_EQ (requests[0].Header ("accept"), "*/*");
    // rfind with position 0 checks only for the prefix, because a boundary parameter follows the
    // media type.
    EXPECT_EQ (requests[0].Header ("Content-Type").rfind ("multipart/form-data", 0), 0u);

    EXPECT_EQ (ChangedCount (c), 0u) << "accepted: every changed flag cleared";
    EXPECT_FALSE (HostTest::ProcessWindowOpen ());
    const std::vector<HostTest::ProcessPhaseRecord> phases = HostTest::ProcessPhases ();
    ASSERT_GE (phases.size (), 3u);
    // The last phase recorded is the transfer, and its values must be shares of 100, not byte
    // counts.
    const HostTest::ProcessPhaseRecord& transfer = phases.back ();
    EXPECT_EQ (transfer.title.ToUTF8 (), CoreTest::ResourceText (32550, 45));
    EXPECT_EQ (transfer.maxValue, 100);
    for (Int32 v : transfer.values) {
        EXPECT_GE (v, 0);
        EXPECT_LE (v, 100) << "the uploaded share, not the byte count";
    }
}

TEST_F (UploadFixture, OnlyABooleanTrueIsSuccessFailuresKeepTheFlags)
{
    OlvanterLCA& c = Ready ();
    // Only a JSON boolean true under isSuccess counts as accepted. A text "true", an array root,
    // an empty body, HTML or a cut-off document all fail and keep the flags.
    struct Case {
        const char* what;
        Fault fault;
        bool result;
    } cases[] = {
        {"isSuccess true", Body ("{\"isSuccess\":true}"), true},
        {"isSuccess false", Body ("{\"isSuccess\":false,\"errorMessage\":\"no\"}"), false},
        {"no isSuccess", Body ("{\"errorMessage\":\"\"}"), false},
        {"isSuccess as text", Body ("{\"isSuccess\":\"true\"}"), false},
        {"array root", Body ("[{\"isSuccess\":true}]"), false},
        {"empty body", Body (""), false},
        {"HTML error page", Body ("<html><body><h1>502 Bad Gateway</h1></body></html>", 502), false},
        {"malformed", Body ("{\"isSuccess\":tr"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE (k.what);
        // Every flag is set again before each case, so one accepted case cannot leave 0 behind for
        // the next case.
        for (OlvanterMapping& m : c.projectData.mappings)
            m.changed = true;
        service->FailNext ("/Cad/UploadCadFile", k.fault);
        EXPECT_EQ (c.UploadProject ("S1", OlvanterLCA::UploadType::CadFile), k.result);
        EXPECT_EQ (ChangedCount (c), k.result ? 0u : 3u);
    }
}

TEST_F (UploadFixture, UnknownTypeIsRefusedBeforeExporting)
{
    OlvanterLCA& c = Ready ();
    // Type 7 is not a known UploadType, so the upload must stop before any request, export or
    // process window.
    EXPECT_FALSE (c.UploadProject ("S1", static_cast<OlvanterLCA::UploadType::ID> (7)));
    EXPECT_TRUE (service->Requests ().empty ());
    struct stat st;
    // stat returns non-zero when no file exists, which shows that no package.json was written.
    EXPECT_NE (stat (Work ("package.json").c_str (), &st), 0) << "nothing exported";
    EXPECT_EQ (HostTest::ProcessWindowOpenCount (), 0);
    EXPECT_EQ (ChangedCount (c), 3u);
}

TEST_F (UploadFixture, UnwritablePackageNeverSendsThePreviousOne)
{
    OlvanterLCA& c = Ready ();
    // The first upload writes package.json to the work folder and succeeds, so a file is there to
    // take away.
    ASSERT_TRUE (c.UploadProject ("S1", OlvanterLCA::UploadType::Mapping));
    ASSERT_EQ (service->Uploads ("S1").size (), 1u);

    // The document can no longer be written: a folder stands in its place.
    ASSERT_EQ (std::remove (Work ("package.json").c_str ()), 0);
    // Once a directory holds the document's name, writing the document fails. Both the
    // element-data upload and the single-mapping upload must then fail and send nothing.
    ASSERT_EQ (mkdir (Work ("package.json").c_str (), 0700), 0);
    for (OlvanterMapping& m : c.projectData.mappings)
        m.changed = true;
    EXPECT_FALSE (c.UploadProject ("S1", OlvanterLCA::UploadType::ProductionResource));
    GS::UniString error;
    EXPECT_FALSE (c.SetPropertyMapping ("S1", c.projectData.mappings[0], error));
    // Exactly one archive from the first upload shows that neither failed write fell back to an
    // earlier archive.
    EXPECT_EQ (service->Uploads ("S1").size (), 1u) << "the earlier archive was not sent again";
    EXPECT_FALSE (HostTest::ProcessWindowOpen ());
    EXPECT_EQ (ChangedCount (c), 3u);
}

TEST_F (UploadFixture, CancelInTheProcessWindowEndsTheUpload)
{
    OlvanterLCA& c = Ready ();
    // Poll 1 falls in the export, so no request reaches the upload route.
    HostTest::ScriptProcessCancelAtPoll (1);  // during the export: nothing is sent
    EXPECT_FALSE (c.UploadProject ("S1", OlvanterLCA::UploadType::ProductionResource));
    EXPECT_TRUE (service->Requests ("/Cad/UploadProductionResource").empty ());
    EXPECT_FALSE (HostTest::ProcessWindowOpen ());
    EXPECT_EQ (ChangedCount (c), 3u);

    // Three mapping polls and two element polls in the export; later polls come from the transfer.
    HostTest::ScriptProcessCancelAtPoll (7);
    // The export polls five times, three for the mappings and two for the elements. Poll 7
    // therefore cancels during the transfer, and the flags still stay set.
    EXPECT_FALSE (c.UploadProject ("S1", OlvanterLCA::UploadType::ProductionResource));
    EXPECT_FALSE (HostTest::ProcessWindowOpen ());
    EXPECT_EQ (ChangedCount (c), 3u);
    // Turns the scripted cancel off again for what follows in this test.
    HostTest::ScriptProcessCancelAtPoll (0);
}

TEST_F (UploadFixture, ProgressShowsTheUploadedShare)
{
    HostTest::ResetModel ();
    ACAPI_ProcessWindow_InitProcessWindow ();
    GS::UniString title ("t");
    ACAPI_ProcessWindow_SetNextProcessPhase (&title, 100, true);
    // A total of 0 records nothing. Next, 1,000,000 of 4,000,000 records 25 and 4,000,000 of
    // 4,000,000 records 100, giving the values {25, 100}.
    EXPECT_EQ (ProgressUploadFunc (nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ (ProgressUploadFunc (nullptr, 0, 0, 4000000, 1000000), 0);
    EXPECT_EQ (ProgressUploadFunc (nullptr, 0, 0, 4000000, 4000000), 0);
    std::vector<HostTest::ProcessPhaseRecord> phases = HostTest::ProcessPhases ();
    ASSERT_FALSE (phases.empty ());
    EXPECT_EQ (phases.back ().values, (std::vector<Int32> {25, 100})) << "a total of 0 leaves the value untouched";
    // When the window reports a cancel at the next poll, the callback returns non-zero, which ends
    // the transfer.
    HostTest::ScriptProcessCancelAtPoll (1);
    EXPECT_NE (ProgressUploadFunc (nullptr, 0, 0, 10, 5), 0);
    HostTest::ScriptProcessCancelAtPoll (0);
    ACAPI_ProcessWindow_CloseProcessWindow ();
}

TEST_F (UploadFixture, SingleMappingUploadPassesTheServiceReason)
{
    OlvanterLCA& c = Ready ();
    GS::UniString error;
    ASSERT_TRUE (c.SetPropertyMapping ("S1", c.projectData.mappings[1], error));
    const std::vector<OlvService::ReceivedUpload> uploads = service->Uploads ("S1");
    ASSERT_EQ (uploads.size (), 1u);
    EXPECT_EQ (uploads[0].route, "/Cad/SetPropertyMapping");
    json doc = json::parse (uploads[0].firstEntryText, nullptr, false);
    EXPECT_EQ (doc["PropertyID"], "m2") << "the mapping object is the root";
    EXPECT_FALSE (doc.contains ("CreateDate"));
    // SetPropertyMapping sends the mapping as the root object without CreateDate and leaves its
    // changed flag alone. UploadMappings is what clears the flag.
    EXPECT_TRUE (c.projectData.mappings[1].changed) << "the mapping itself is not changed here";

    service->FailNext ("/Cad/SetPropertyMapping", Body ("{\"isSuccess\":false,\"errorMessage\":\"Unit unknown\"}"));
    EXPECT_FALSE (c.SetPropertyMapping ("S1", c.projectData.mappings[0], error));
    EXPECT_EQ (error.ToUTF8 (), "Unit unknown");

    // An HTML 500 reply carries no reason, so the error already held stays. A reply without
    // isSuccess still passes its errorMessage on.
    error = "kept";
    service->FailNext ("/Cad/SetPropertyMapping", Body ("<html>Server error</html>", 500));
    EXPECT_FALSE (c.SetPropertyMapping ("S1", c.projectData.mappings[0], error));
    EXPECT_EQ (error.ToUTF8 (), "kept");
    service->FailNext ("/Cad/SetPropertyMapping", Body ("{\"errorMessage\":\"why\"}"));
    EXPECT_FALSE (c.SetPropertyMapping ("S1", c.projectData.mappings[0], error));
    EXPECT_EQ (error.ToUTF8 (), "why");

    // A reply that would build more than a list reply may is not read, whatever it says.
    std::string large = "{\"isSuccess\":true,\"x\":[0";
    // With the leading 0, the array holds MaxListItems + 1 items, one past the list bound. Error
    // stays "why" from before, which shows that the reply was never read.
    for (size_t i = 0; i < BoundedJSON::MaxListItems; ++i)
        large += ",0";
    service->FailNext ("/Cad/SetPropertyMapping", Body (large + "]}"));
    EXPECT_FALSE (c.SetPropertyMapping ("S1", c.projectData.mappings[0], error));
    EXPECT_EQ (error.ToUTF8 (), "why");
}

TEST_F (UploadFixture, MappingUploadListsTheRefusedOnes)
{
    OlvanterLCA& c = Ready ();
    // A Slow fault with no delay lets the first request through to the double's own accepting
    // reply. The two queued refusals then fall to m2 and m3.
    Fault pass;
    pass.kind = Fault::Kind::Slow;
    pass.delayMs = 0;
    service->FailNext ("/Cad/SetPropertyMapping", pass);
    service->FailNext ("/Cad/SetPropertyMapping", Body ("{\"isSuccess\":false}"));
    service->FailNext ("/Cad/SetPropertyMapping", Body ("{\"isSuccess\":false}"));
    // Answers the alert that lists the refused mappings.
    HostTest::ScriptAlertAnswers ({1});
    c.UploadMappings ();
    // Only the accepted mapping loses both its changed and its Preliminary flags.
    EXPECT_FALSE (c.projectData.mappings[0].changed);
    EXPECT_FALSE (c.projectData.mappings[0].Preliminary);
    EXPECT_TRUE (c.projectData.mappings[1].changed);
    EXPECT_TRUE (c.projectData.mappings[1].Preliminary);
    EXPECT_TRUE (c.projectData.mappings[2].changed);
    std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
    ASSERT_EQ (alerts.size (), 1u);
    EXPECT_EQ (alerts[0].type, -1);
    // The refused mappings appear by display name after the resource text and a carriage return,
    // joined by "; ".
    EXPECT_EQ (alerts[0].smallText, CoreTest::ResourceText (32550, 26) + "\rMapping m2; Mapping m3");
    // A partly refused mapping upload is not followed by a download.
    EXPECT_EQ (service->Requests ("/Cad/DownloadCadFile").size (), 0u);

    // Nothing changed any more: no request, the information alert.
    for (OlvanterMapping& m : c.projectData.mappings)
        m.changed = false;
    HostTest::ClearAlerts ();
    service->ClearRequests ();
    c.UploadMappings ();
    EXPECT_TRUE (service->Requests ("/Cad/SetPropertyMapping").empty ());
    alerts = HostTest::AlertLog ();
    ASSERT_EQ (alerts.size (), 1u);
    EXPECT_EQ (alerts[0].type, -3);
    EXPECT_EQ (alerts[0].largeText, CoreTest::ResourceText (32550, 21));
}

// Uploads carry the token: a redirect is followed only within the service's origin. The mapping upload gives up
// on a stalled reply, while the element-data upload waits, since its process window can cancel it.
TEST_F (UploadFixture, RedirectsStayWithTheServiceAndOnlyTheMappingUploadGivesUpOnAStall)
{
    // Shortens the stall limits for this test only, so the trickled reply is given up in about a
    // second.
    const CoreTest::ScopedStallLimits quickStalls (CoreTest::QuickStallLimits ());
    OlvanterLCA& c = Ready ();
    auto redirect = [] (const std::string& to) {
        Fault f;
        f.kind = Fault::Kind::Redirect;
        f.body = to;
        return f;
    };
    GS::UniString error;
    // A redirect to the service's own base URL is followed, and the upload lands there as a normal
    // archive.
    service->FailNext ("/Cad/SetPropertyMapping", redirect (service->BaseURL () + "/Cad/SetPropertyMapping/S1"));
    EXPECT_TRUE (c.SetPropertyMapping ("S1", c.projectData.mappings[0], error));
    ASSERT_EQ (service->Uploads ("S1").size (), 1u);
    EXPECT_EQ (service->Uploads ("S1")[0].firstEntryName, "package.json");

    // Same port, but spelt with its own scheme and host, so the add-on treats it as another
    // origin. Both upload kinds refuse to follow it, and the upload count stays at 1.
    const std::string elsewhere =
        "https://localhost:" + std::to_string (service->Port ()) + "/api/Cad/SetPropertyMapping/S1";
    service->FailNext ("/Cad/SetPropertyMapping", redirect (elsewhere));
    EXPECT_FALSE (c.SetPropertyMapping ("S1", c.projectData.mappings[0], error));
    service->FailNext ("/Cad/UploadProductionResource", redirect (elsewhere));
    EXPECT_FALSE (c.UploadProject ("S1", OlvanterLCA::UploadType::ProductionResource));
    EXPECT_EQ (service->Uploads ("S1").size (), 1u) << "nothing was sent to the other origin";

    Fault trickle;
    trickle.kind = Fault::Kind::Trickle;
    // The mapping upload gives up on a reply that trickles in over 1.5 s, and the double records
    // that the client gave up.
    trickle.delayMs = 1500;
    service->FailNext ("/Cad/SetPropertyMapping", trickle);
    EXPECT_FALSE (c.SetPropertyMapping ("S1", c.projectData.mappings[0], error));
    EXPECT_TRUE (service->ClientGaveUp ("/Cad/SetPropertyMapping"));

    // Held back for longer than the stall limit lets the mapping upload wait.
    Fault slow;
    slow.kind = Fault::Kind::Slow;
    slow.delayMs = 2500;
    service->FailNext ("/Cad/UploadProductionResource", slow);
    // The element-data upload waits out 2.5 s, longer than the trickle that the mapping upload
    // gave up on, and is still accepted.
    EXPECT_TRUE (c.UploadProject ("S1", OlvanterLCA::UploadType::ProductionResource));
}
