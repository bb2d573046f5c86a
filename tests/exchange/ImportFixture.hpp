// Set-up shared by the reader, write-back and download tests: a fresh project and model, a work folder,
// a core object (optionally logged in to a service double that serves packages).
#ifndef EXCHANGE_TESTS_IMPORTFIXTURE_HPP
#define EXCHANGE_TESTS_IMPORTFIXTURE_HPP

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "HostTest/Alerts.hpp"
#include "HostTest/Debug.hpp"
#include "HostTest/FileDialogs.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"
#include "RS.hpp"
#include "ServiceDouble.hpp"

namespace ImportTest {

inline std::string UTF8 (const GS::UniString& text)
{
    return text.ToUTF8 ();
}

inline GS::UniString Uni (const std::string& text)
{
    return GS::UniString::FromUTF8Buffer (text.data (), static_cast<USize> (text.size ()));
}

inline std::string ResourceText (short list, short item)
{
    return RSGetIndString (list, item, 0).ToUTF8 ();
}

inline std::string ServiceSeed ()
{
    return R"({
  "customers": [ { "id": "C1", "customerName": "Acme Build" } ],
  "users": [ { "userName": "anna", "password": "pw", "email": "anna@acme.example", "role": "User", "customerId": "C1" } ],
  "projects": [ { "id": "P1", "name": "School", "customerId": "C1", "projectId": "2024-01",
                  "subProjects": [ { "id": "S1", "name": "Wing A", "projectId": "2024-01-A" } ] } ]
})";
}

// One mapping row as the write-back and the merge see it.
inline OlvanterMapping Mapping (const char* id, const char* direction, Int32 useType = OlvanterMapping::ObjectProperty)
{
    OlvanterMapping m;
    m.PropertyID = id;
    m.PropertyDirection = direction;
    m.useType = useType;
    m.DisplayName = id;
    return m;
}

// Gives each test a new project, a reset model, empty alert, file-dialog and debug logs, and a
// work folder, all inside a temp folder that lives as long as the fixture. The core is made on
// demand: Core() makes a bare one, and LoggedInCore() starts a service double first and then logs
// a new core in to it.
class ImportFixture : public ::testing::Test {
protected:
    void SetUp () override
    {
        HostTest::NewProject ();
        HostTest::ResetModel ();
        HostTest::ClearAlerts ();
        HostTest::ClearFileDialogs ();
        HostTest::ClearDebugLog ();
        // The add-on's own location is a file in the temp folder, the same folder LoggedInCore
        // writes OlvanterLCA.cfg into.
        HostTest::SetOwnLocation (folder.File ("OlvanterLCA.bundle"));
        // The work folder is made, kept in work and handed to the host in one step; WorkPath
        // builds on this value.
        HostTest::SetWorkFilesFolder (work = folder.MakeFolder ("work"));
    }

    void TearDown () override
    {
        // The core is destroyed first, while the service double it talked to is still running; the
        // double is stopped only if LoggedInCore started one.
        core.reset ();
        if (service)
            service->Stop ();
    }

    OlvanterLCA& Core ()
    {
        // The core is made on the first call; later calls return the same object until
        // LoggedInCore or TearDown replaces it.
        if (!core)
            core = std::make_unique<OlvanterLCA> ();
        return *core;
    }

    // A core object logged in to a service double on the loopback.
    OlvanterLCA& LoggedInCore ()
    {
        OlvService::ServiceDouble::Options options;
        // The double serves plain HTTP on the loopback, so BaseURL names an http address.
        options.https = false;
        options.seedJson = ServiceSeed ();
        service = std::make_unique<OlvService::ServiceDouble> (options);
        std::string error;
        // EXPECT rather than ASSERT: a failed start prints the double's error text and the test
        // goes on to the login check.
        EXPECT_TRUE (service->Start (&error)) << error;
        // The config naming the double's address is written before the new core is made; any core
        // from an earlier Core() call is replaced on the next line.
        WriteFile (folder.File ("OlvanterLCA.cfg"), "ServerAddress " + service->BaseURL () + "\n");
        core = std::make_unique<OlvanterLCA> ();
        // These credentials match the one user in ServiceSeed; the login below fails if the two
        // disagree.
        core->projectData.loginName = "anna";
        core->projectData.password = "pw";
        EXPECT_TRUE (core->RefreshLogin ());
        // Alerts raised during login are cleared, so a test sees only the alerts of its own steps.
        HostTest::ClearAlerts ();
        return *core;
    }

    static void WriteFile (const std::string& path, const std::string& bytes) { HostTest::WriteAll (path, bytes); }
    static std::string ReadFile (const std::string& path) { return HostTest::ReadAll (path); }

    std::string WorkPath (const std::string& name) const { return work + "/" + name; }

    HostTest::TempFolder folder;
    std::string work;
    std::unique_ptr<OlvService::ServiceDouble> service;
    std::unique_ptr<OlvanterLCA> core;
};

}  // namespace ImportTest

#endif
