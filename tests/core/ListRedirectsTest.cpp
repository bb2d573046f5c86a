// Redirects of the project lists: the three list refreshes follow none; the project names follow one only to
// the service's own origin, so the token they carry never goes elsewhere.
#include <functional>

#include "CoreFixture.hpp"

using namespace CoreTest;
using OlvService::Fault;

namespace {

class ListRedirects : public CoreFixture {};

Fault RedirectTo (const std::string& target)
{
    return Fault {Fault::Kind::Redirect, 307, target, 0};
}

TEST_F (ListRedirects, TheListRefreshesFollowNone)
{
    OlvanterLCA& c = LoggedInCore ();
    c.projectData.selectedProjectId = "P1";
    ASSERT_TRUE (c.RefreshProjects ());
    ASSERT_EQ (c.projects.GetSize (), 2u);
    struct Case {
        const char* route;
        std::function<bool ()> refresh;
    };
    const Case cases[] = {
        {"/Cad/GetAllMainProjects", [&] { return c.RefreshProjects (); }},
        {"/Cad/GetOlvanterProjectsByProjectId", [&] { return c.RefreshSubProjects ("P1"); }},
        {"/Project/Projects", [&] { return c.RefreshProjectList (OlvanterLCA::WebAddress::ProjectList); }},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE (t.route);
        HostTest::ClearAlerts ();
        service->ClearRequests ();
        // Even a redirect to the very same address is not followed: a transfer error, the list kept.
        service->FailNext (t.route, RedirectTo (service->BaseURL () + "/Cad/GetAllMainProjects"));
        EXPECT_TRUE (t.refresh ());
        EXPECT_EQ (c.projects.GetSize (), 2u);
        EXPECT_EQ (service->Requests (t.route).size (), 1u);
        ExpectOneServiceAlert (5);
    }
}

TEST_F (ListRedirects, TheProjectNamesFollowOnlyTheServicesOrigin)
{
    OlvanterLCA& c = LoggedInCore ();
    service->FailNext ("/Cad/Projects", RedirectTo (service->BaseURL () + "/Cad/Projects"));
    c.GetProjects ();
    EXPECT_EQ (service->Requests ("/Cad/Projects").size (), 2u);
    EXPECT_GT (c.projectNames.GetSize (), 0u) << "the redirect within the origin was followed";

    // Another origin (the same computer under another name) is not asked: the names are kept.
    const size_t names = c.projectNames.GetSize ();
    service->ClearRequests ();
    std::string elsewhere = service->BaseURL ();
    elsewhere.replace (elsewhere.find ("127.0.0.1"), 9, "localhost");
    service->FailNext ("/Cad/Projects", RedirectTo (elsewhere + "/Cad/Projects"));
    c.GetProjects ();
    EXPECT_EQ (service->Requests ("/Cad/Projects").size (), 1u);
    EXPECT_EQ (c.projectNames.GetSize (), names);
    ExpectNoAlerts ();
}

}  // namespace
