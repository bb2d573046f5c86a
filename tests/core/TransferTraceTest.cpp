// The trace of a service call whose transfer failed: one line naming the step, with libcurl's text for the result and
// libcurl's own account of the failure beside it, whichever request it was.
#include <functional>
#include <sstream>

#include <curl/curl.h>

#include "CoreFixture.hpp"

using namespace CoreTest;
using OlvService::Fault;

namespace {

class TransferTrace : public CoreFixture {};

// The trace lines of the debug log that name the step.
std::vector<std::string> StepLines (const std::string& step)
{
    const std::string start = step + " failed: ";
    std::vector<std::string> lines;
    std::istringstream log (HostTest::DebugLog ());
    for (std::string line; std::getline (log, line);)
        if (line.compare (0, start.size (), start) == 0)
            lines.push_back (line);
    return lines;
}

TEST_F (TransferTrace, EachServiceCallTracesLibcurlsAccountOfItsFailedTransfer)
{
    OlvanterLCA& c = LoggedInCore ();
    c.projectData.selectedProjectId = "P1";
    c.projectData.selectedSubProjectId = "S1";
    c.projectData.packageName = "Traced";
    OlvanterMapping mapping;
    mapping.PropertyID = "m1";
    GS::UniString errorText;
    struct Case {
        const char* route;
        const char* step;
        std::function<void ()> call;
    };
    const Case cases[] = {
        {"/Authentication/login", "Logging in", [&] { c.LogIn (); }},
        {"/Authentication/refresh-token", "Renewing the log-in", [&] { c.RefreshToken (); }},
        {"/Cad/GetAllMainProjects", "Requesting a list", [&] { c.RefreshProjects (); }},
        {"/Cad/GetOlvanterProjectsByProjectId", "Requesting a list", [&] { c.RefreshSubProjects ("P1"); }},
        {"/Project/Projects", "Requesting a list",
         [&] { c.RefreshProjectList (OlvanterLCA::WebAddress::ProjectList); }},
        {"/Cad/Projects", "Requesting the project names", [&] { c.GetProjects (); }},
        {"/Cad/DownloadCadFile", "Downloading the package", [&] { c.DownloadProject ("S1", errorText, true, false); }},
        {"/Cad/UploadProductionResource", "Uploading",
         [&] { c.UploadProject ("S1", OlvanterLCA::UploadType::ProductionResource); }},
        {"/Cad/SetPropertyMapping", "Uploading the mappings", [&] { c.SetPropertyMapping ("S1", mapping, errorText); }},
    };
    // The double closes the connection without a word: libcurl's account of it says more than the code's text.
    const std::string reason = std::string (curl_easy_strerror (CURLE_GOT_NOTHING)) + " (Empty reply from server)";
    for (const Case& t : cases) {
        SCOPED_TRACE (t.route);
        ASSERT_TRUE (c.LogIn ());
        HostTest::ClearDebugLog ();
        service->FailNext (t.route, Fault {Fault::Kind::Drop, 0, "", 0});
        t.call ();
        const std::vector<std::string> lines = StepLines (t.step);
        ASSERT_EQ (lines.size (), 1u) << HostTest::DebugLog ();
        EXPECT_EQ (lines[0], std::string (t.step) + " failed: " + reason);
        service->ClearFaults ();
    }
}

}  // namespace
