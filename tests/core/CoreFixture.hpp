// Shared set-up of the core tests: a service double on the loopback (HTTPS with its own CA), a per-test
// add-on folder holding the configuration file, and a fresh project, alert log and debug log.
#ifndef CORE_TESTS_COREFIXTURE_HPP
#define CORE_TESTS_COREFIXTURE_HPP

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostTest/Alerts.hpp"
#include "HostTest/Debug.hpp"
#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "RS.hpp"
#include "ServiceDouble.hpp"

namespace CoreTest {

// A password with the characters that would break a hand-made JSON body.
inline const char* const Password = "se\"cr\\et pass";

inline std::string Seed ()
{
    return R"({
  "customers": [ { "id": "C1", "customerName": "Acme Build" }, { "id": "C 2/x", "customerName": "Other" } ],
  "users": [
    { "userName": "anna", "password": "se\"cr\\et pass", "email": "anna@acme.example", "role": "User", "customerId": "C1" },
    { "userName": "tex", "password": "pw", "email": "tex@acme.example", "role": "User", "customerId": "C1", "customerAsText": true }
  ],
  "projects": [
    { "id": "P1", "name": "School", "customerId": "C1", "projectId": "2024-01",
      "subProjects": [ { "id": "S1", "name": "Wing A", "projectId": "2024-01-A" },
                       { "id": "S2", "name": "Wing B", "projectId": "2024-01-B" } ] },
    { "id": "P 2/x", "name": "Bridge", "customerId": "C1", "projectId": "2024-02",
      "subProjects": [ { "id": "S3", "name": "Deck", "projectId": "2024-02-A" } ] }
  ]
})";
}

inline std::string UTF8 (const GS::UniString& text)
{
    return text.ToUTF8 ();
}

inline std::string ResourceText (short list, short item)
{
    return RSGetIndString (list, item, 0).ToUTF8 ();
}

// The core object of the add-on module (its global "addOn"); null while the module is not started. The
// test process links the module, so this is the very object the module the host loaded works with.
inline OlvanterLCA* ModuleCoreObject ()
{
    return addOn;
}

class CoreFixture : public ::testing::Test {
protected:
    void SetUp () override
    {
        HostTest::NewProject ();
        HostTest::ClearAlerts ();
        HostTest::ClearDebugLog ();
        HostTest::SetOwnLocation (folder.File ("OlvanterLCA.bundle"));
        HostTest::SetWorkFilesFolder (folder.MakeFolder ("work"));
    }

    void TearDown () override
    {
        core.reset ();
        if (service)
            service->Stop ();
    }

    void StartService (bool https = true)
    {
        OlvService::ServiceDouble::Options options;
        options.https = https;
        options.seedJson = Seed ();
        options.caFile = folder.File ("service-ca.pem");
        service = std::make_unique<OlvService::ServiceDouble> (options);
        std::string error;
        ASSERT_TRUE (service->Start (&error)) << error;
    }

    void WriteFile (const std::string& name, const std::string& text) { HostTest::WriteAll (folder.File (name), text); }

    // Configuration pointing at the service double and trusting its CA.
    void ConfigureForService ()
    {
        WriteFile ("OlvanterLCA.cfg",
                   "ServerAddress " + service->BaseURL () + "\nCAFile \"" + service->CAFile () + "\"\n");
    }

    // A core object built from the folder's configuration, with the user's credentials set.
    OlvanterLCA& MakeCore (const char* user = "anna", const char* password = Password)
    {
        core = std::make_unique<OlvanterLCA> ();
        core->projectData.loginName = user;
        core->projectData.password =
            GS::UniString::FromUTF8Buffer (password, static_cast<USize> (std::strlen (password)));
        return *core;
    }

    // Starts the double, configures the core for it and logs in.
    OlvanterLCA& LoggedInCore ()
    {
        StartService ();
        ConfigureForService ();
        OlvanterLCA& c = MakeCore ();
        EXPECT_TRUE (c.RefreshLogin ());
        HostTest::ClearAlerts ();
        service->ClearRequests ();
        return c;
    }

    void ExpectNoAlerts ()
    {
        for (const HostTest::AlertRecord& a : HostTest::AlertLog ())
            ADD_FAILURE () << "unexpected alert: " << a.title << " / " << a.largeText;
    }

    // Exactly one alert, the service alert with the given large text of string list 32550.
    void ExpectOneServiceAlert (short largeTextItem)
    {
        std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
        ASSERT_EQ (alerts.size (), 1u);
        EXPECT_EQ (alerts[0].type, -1);
        EXPECT_EQ (alerts[0].title, ResourceText (32550, 7));
        EXPECT_EQ (alerts[0].largeText, ResourceText (32550, largeTextItem));
        EXPECT_EQ (alerts[0].smallText, "");
        EXPECT_EQ (alerts[0].button1, ResourceText (32550, 1));
        EXPECT_FALSE (alerts[0].title.empty ());
        EXPECT_FALSE (alerts[0].largeText.empty ());
    }

    HostTest::TempFolder folder;
    std::unique_ptr<OlvService::ServiceDouble> service;
    std::unique_ptr<OlvanterLCA> core;
};

}  // namespace CoreTest

#endif
