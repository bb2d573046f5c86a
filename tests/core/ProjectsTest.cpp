// The service's project lists against the service double.
#include <fstream>
#include <sstream>

#include "CoreFixture.hpp"
#include "TransferLimits.hpp"

using namespace CoreTest;
using OlvService::Fault;

namespace {

// Adds helpers for the project-list dump file that RefreshProjectList writes in debug mode; the
// logged-in core and the service double come from CoreFixture.
class ProjectsTest : public CoreFixture {
protected:
    // The path is the host's work-files folder plus a fixed file name, so every dump check in
    // these tests looks at the same file.
    std::string DumpPath () const { return HostTest::WorkFilesFolder () + "/Olvanter projectlist.json"; }

    // Opening the file for reading is the existence test, so a file that exists but cannot be
    // opened counts as absent.
    bool DumpExists () const { return std::ifstream (DumpPath ()).good (); }
};

TEST_F (ProjectsTest, MainProjectsWithCustomerIdThenSubProjectsOfTheSelectedProject)
{
    OlvanterLCA& c = LoggedInCore ();
    // With a project selected, RefreshProjects follows the main list with a sub-project request
    // for that id, and the path of that request ends in P1.
    c.projectData.selectedProjectId = "P1";
    ASSERT_TRUE (c.RefreshProjects ());
    ExpectNoAlerts ();

    // The double answers with two main projects, P1 first, and gives P1 two sub-projects.
    ASSERT_EQ (c.projects.GetSize (), 2u);
    EXPECT_EQ (UTF8 (c.projects[0].id), "P1");
    EXPECT_EQ (UTF8 (c.projects[0].name), "School");
    EXPECT_EQ (UTF8 (c.projects[1].id), "P 2/x");
    ASSERT_EQ (c.projects[0].subProjects.GetSize (), 2u);
    EXPECT_EQ (UTF8 (c.projects[0].subProjects[1].name), "Wing B");

    std::vector<OlvService::RecordedRequest> mains = service->Requests ("/Cad/GetAllMainProjects");
    ASSERT_EQ (mains.size (), 1u);
    EXPECT_EQ (mains[0].method, "GET");
    EXPECT_EQ (mains[0].query.find ("CustomerId")->second, "C1");
    // rfind from position 0 can only match at the start, so a result of 0 means the header begins
    // with "Bearer ".
    EXPECT_EQ (mains[0].Header ("Authorization").rfind ("Bearer ", 0), 0u);
    // There is exactly one sub-project request, for the selected project only, so the two
    // refresh-token calls are one before each of the two requests.
    ASSERT_EQ (service->Requests ("/Cad/GetOlvanterProjectsByProjectId").size (), 1u);
    EXPECT_EQ (service->Requests ("/Cad/GetOlvanterProjectsByProjectId")[0].path,
               "/api/Cad/GetOlvanterProjectsByProjectId/P1");
    // Every request renews the log-in first.
    EXPECT_EQ (service->Requests ("/Authentication/refresh-token").size (), 2u);
}

TEST_F (ProjectsTest, IdsArePercentEncodedInTheURL)
{
    OlvanterLCA& c = LoggedInCore ();
    // Both ids hold a space and a slash, which would break or split the URL unless
    // percent-encoded.
    c.customerId = "C 2/x";
    c.projectData.selectedProjectId = "P 2/x";
    // The list is replaced by a single project with the selected id, so the sub-projects that come
    // back land on projects[0].
    c.projects.Clear ();
    OlvanterProject bridge;
    bridge.id = "P 2/x";
    c.projects.Push (bridge);
    ASSERT_TRUE (c.RefreshSubProjects (c.projectData.selectedProjectId));
    std::vector<OlvService::RecordedRequest> subs = service->Requests ("/Cad/GetOlvanterProjectsByProjectId");
    ASSERT_EQ (subs.size (), 1u);
    // The double sees the decoded path: the id arrived as one segment, space and slash included.
    EXPECT_EQ (subs[0].path, "/api/Cad/GetOlvanterProjectsByProjectId/P 2/x");
    ExpectNoAlerts ();
    ASSERT_EQ (c.projects[0].subProjects.GetSize (), 1u);
    EXPECT_EQ (UTF8 (c.projects[0].subProjects[0].name), "Deck");

    // Clearing the recorded requests makes the one /Project/Projects request below come from this
    // call alone.
    service->ClearRequests ();
    c.RefreshProjectList (OlvanterLCA::WebAddress::ProjectList);
    std::vector<OlvService::RecordedRequest> lists = service->Requests ("/Project/Projects");
    ASSERT_EQ (lists.size (), 1u);
    // The double reads the query decoded, so equality with the raw id shows the value survived
    // encoding.
    EXPECT_EQ (lists[0].query.find ("CustomerId")->second, "C 2/x");
}

TEST_F (ProjectsTest, WithoutCustomerIdTheQueriesAndTheIdAreLeftOut)
{
    OlvanterLCA& c = LoggedInCore ();
    // With no customer id, the sub-project path below also drops the project id, although P1 is
    // selected.
    c.customerId.Clear ();
    c.projectData.selectedProjectId = "P1";
    ASSERT_TRUE (c.RefreshProjects ());
    std::vector<OlvService::RecordedRequest> mains = service->Requests ("/Cad/GetAllMainProjects");
    ASSERT_EQ (mains.size (), 1u);
    EXPECT_TRUE (mains[0].query.empty ());
    EXPECT_EQ (c.projects.GetSize (), 2u);  // the double answers with the user's own customer
    std::vector<OlvService::RecordedRequest> subs = service->Requests ("/Cad/GetOlvanterProjectsByProjectId");
    ASSERT_EQ (subs.size (), 1u);
    EXPECT_EQ (subs[0].path, "/api/Cad/GetOlvanterProjectsByProjectId");

    ASSERT_TRUE (c.RefreshProjectList (OlvanterLCA::WebAddress::ProjectList));
    std::vector<OlvService::RecordedRequest> lists = service->Requests ("/Project/Projects");
    ASSERT_EQ (lists.size (), 1u);
    EXPECT_EQ (lists[0].path, "/api/Project/Projects");
    EXPECT_TRUE (lists[0].query.empty ());
}

TEST_F (ProjectsTest, ProjectListReadsSubProjectsAndDumpsTheReplyInDebugMode)
{
    OlvanterLCA& c = LoggedInCore ();
    // Without debugMode, a successful refresh leaves no dump file.
    ASSERT_TRUE (c.RefreshProjectList (OlvanterLCA::WebAddress::ProjectList));
    EXPECT_FALSE (DumpExists ());
    ASSERT_EQ (c.projects.GetSize (), 2u);
    EXPECT_EQ (c.projects[0].subProjects.GetSize (), 2u);
    EXPECT_EQ (service->Requests ("/Project/Projects")[0].query.find ("PageSize")->second, "0");

    // In debug mode the raw reply is written to DumpPath, and the check below looks for a
    // sub-project name and a leading '{'.
    c.debugMode = true;
    ASSERT_TRUE (c.RefreshProjectList (OlvanterLCA::WebAddress::ProjectList));
    ASSERT_TRUE (DumpExists ());
    std::ifstream in (DumpPath (), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf ();
    EXPECT_NE (text.str ().find ("\"Wing A\""), std::string::npos);
    EXPECT_EQ (text.str ().front (), '{');

    // A reply that is not JSON writes no dump and keeps the list.
    std::remove (DumpPath ().c_str ());
    Fault html;
    html.kind = Fault::Kind::NonJson;
    service->FailNext ("/Project/Projects", html);
    // The call still returns true and raises no alert, and the two earlier projects stay.
    ASSERT_TRUE (c.RefreshProjectList (OlvanterLCA::WebAddress::ProjectList));
    EXPECT_FALSE (DumpExists ());
    EXPECT_EQ (c.projects.GetSize (), 2u);
    ExpectNoAlerts ();
}

TEST_F (ProjectsTest, CadListVariantBuildsTheSelectedProject)
{
    OlvanterLCA& c = LoggedInCore ();
    c.projectData.selectedProjectId = "P1";
    c.projectData.selectedProjectName = "School";
    // A 200 reply whose data array is empty: the list is then built from the selected id and name
    // alone, with no sub-projects.
    Fault empty;
    empty.kind = Fault::Kind::Body;
    empty.status = 200;
    empty.body = "{\"data\": []}";
    service->FailNext ("/Cad/Projects", empty);
    ASSERT_TRUE (c.RefreshProjectList (OlvanterLCA::WebAddress::CadListProjects));
    ASSERT_EQ (c.projects.GetSize (), 1u);
    EXPECT_EQ (UTF8 (c.projects[0].id), "P1");
    EXPECT_EQ (UTF8 (c.projects[0].name), "School");
    EXPECT_EQ (c.projects[0].subProjects.GetSize (), 0u);
}

TEST_F (ProjectsTest, ReplyFaults)
{
    OlvanterLCA& c = LoggedInCore ();
    c.projectData.selectedProjectId = "P1";
    // This first refresh sets the two-project baseline that each following reply is checked
    // against.
    ASSERT_TRUE (c.RefreshProjects ());
    ASSERT_EQ (c.projects.GetSize (), 2u);

    // A transfer error: the connection alert, the list kept, and still "true"; the sub-project
    // request follows.
    Fault drop;
    drop.kind = Fault::Kind::Drop;
    service->FailNext ("/Cad/GetAllMainProjects", drop);
    EXPECT_TRUE (c.RefreshProjects ());
    ExpectOneServiceAlert (5);
    EXPECT_EQ (c.projects.GetSize (), 2u);
    // Two sub-project requests in all, one from the first refresh and one from this call, so the
    // dropped main request did not stop the sub-project request.
    EXPECT_EQ (service->Requests ("/Cad/GetOlvanterProjectsByProjectId").size (), 2u);

    // An HTML page: ignored silently.
    HostTest::ClearAlerts ();
    Fault html;
    html.kind = Fault::Kind::NonJson;
    service->FailNext ("/Cad/GetAllMainProjects", html);
    EXPECT_TRUE (c.RefreshProjects ());
    ExpectNoAlerts ();
    EXPECT_EQ (c.projects.GetSize (), 2u);

    // JSON without a usable "data": the sub-project list of the selected project is emptied.
    Fault noData;
    noData.kind = Fault::Kind::ErrorStatus;
    noData.status = 404;
    service->FailNext ("/Cad/GetOlvanterProjectsByProjectId", noData);
    // The call still returns true, and the sub-projects are cleared where the main list under the
    // other replies keeps its two projects.
    EXPECT_TRUE (c.RefreshSubProjects ("P1"));
    EXPECT_EQ (c.projects[0].subProjects.GetSize (), 0u);

    // Malformed JSON and mistyped members: no crash; the list is read as far as it can be.
    for (Fault::Kind kind : {Fault::Kind::MalformedJson, Fault::Kind::WrongTypes}) {
        Fault f;
        f.kind = kind;
        service->FailNext ("/Cad/GetAllMainProjects", f);
        // Only the return value is checked here; the list left by these replies is replaced by the
        // next reply.
        EXPECT_TRUE (c.RefreshProjects ());
    }
    Fault mixed;
    mixed.kind = Fault::Kind::Body;
    mixed.status = 200;
    // Of the four array entries only the object has an id and a name; the number, the string and
    // the null are passed over, so the two old projects give way to this one.
    mixed.body = "{\"data\": [1, \"x\", {\"id\": \"P7\", \"name\": \"Tower\"}, null]}";
    service->FailNext ("/Cad/GetAllMainProjects", mixed);
    EXPECT_TRUE (c.RefreshProjects ());
    ASSERT_EQ (c.projects.GetSize (), 1u);
    EXPECT_EQ (UTF8 (c.projects[0].name), "Tower");
}

// A hostile or broken service cannot hold the host or its memory: a redirect, a reply over the cap and a
// stalled reply each end the list request as a transfer error (the connection alert, the list kept, true).
TEST_F (ProjectsTest, RedirectOversizedAndStalledRepliesAreTransferErrors)
{
    // The scoped objects shorten the stall limits and set the reply cap to 64 KiB for this test
    // only, undoing both when they leave scope.
    const ScopedStallLimits quickStalls (QuickStallLimits ());
    const ScopedReplyCap smallCap (64 * 1024);
    OlvanterLCA& c = LoggedInCore ();
    c.projectData.selectedProjectId = "P1";
    ASSERT_TRUE (c.RefreshProjects ());
    ASSERT_EQ (c.projects.GetSize (), 2u);

    Fault redirect;
    redirect.kind = Fault::Kind::Redirect;
    redirect.body = service->BaseURL () + "/Cad/GetAllMainProjects";
    Fault oversized;
    oversized.kind = Fault::Kind::Body;
    // The padding alone is ReplyCap () bytes, so together with the JSON around it the body is
    // larger than the cap.
    oversized.body = "{\"data\": [], \"pad\": \"" + std::string (UcURL::ReplyCap (), 'x') + "\"}";
    Fault stalled;
    stalled.kind = Fault::Kind::Trickle;
    // With the quick stall limits, a delay of 1500 ms is long enough that the client gives up, as
    // the check below shows.
    stalled.delayMs = 1500;
    const std::pair<const char*, Fault> cases[] = {
        {"redirect", redirect}, {"over the cap", oversized}, {"stalled", stalled}};
    for (const auto& tc : cases) {
        SCOPED_TRACE (tc.first);
        HostTest::ClearAlerts ();
        // Requests are cleared each round, so a count of one shows that the redirect, which points
        // back to the same path, was not followed.
        service->ClearRequests ();
        service->FailNext ("/Cad/GetAllMainProjects", tc.second);
        EXPECT_TRUE (c.RefreshProjects ());
        EXPECT_EQ (c.projects.GetSize (), 2u);
        EXPECT_EQ (service->Requests ("/Cad/GetAllMainProjects").size (), 1u);
        ExpectOneServiceAlert (5);
        // The add-on gave up on the stalled reply: the service did not end it.
        if (tc.second.kind == Fault::Kind::Trickle) {
            EXPECT_TRUE (service->ClientGaveUp ("/Cad/GetAllMainProjects"));
        }
    }
}

// When no transfer can be started the connection alert is shown once and the sub-projects are not asked for.
TEST_F (ProjectsTest, NoTransferShowsOneAlertAndAsksNothingMore)
{
    OlvanterLCA& c = LoggedInCore ();
    c.projectData.selectedProjectId = "P1";
    // The address is pointed away from the double, so no request is recorded and no sub-project
    // request follows.
    c.webAddresses[OlvanterLCA::WebAddress::AllMainProjects] = "http://lca.test.example/api/Cad/GetAllMainProjects";
    EXPECT_TRUE (c.RefreshProjects ());
    ExpectOneServiceAlert (5);
    EXPECT_TRUE (service->Requests ("/Cad/GetAllMainProjects").empty ());
    EXPECT_TRUE (service->Requests ("/Cad/GetOlvanterProjectsByProjectId").empty ());
}

TEST_F (ProjectsTest, FailedLogInRequestsNothing)
{
    StartService ();
    ConfigureForService ();
    // MakeCore is used with a wrong password in place of LoggedInCore, so every refresh below
    // starts without a log-in.
    OlvanterLCA& c = MakeCore ("anna", "wrong");
    EXPECT_FALSE (c.RefreshProjects ());
    EXPECT_FALSE (c.RefreshSubProjects ("P1"));
    EXPECT_FALSE (c.RefreshProjectList (OlvanterLCA::WebAddress::ProjectList));
    EXPECT_TRUE (service->Requests ("/Cad/GetAllMainProjects").empty ());
    EXPECT_TRUE (service->Requests ("/Project/Projects").empty ());
    // Each of the three calls shows one alert, while no request reaches either list endpoint.
    EXPECT_EQ (HostTest::AlertLog ().size (), 3u);
}

}  // namespace
