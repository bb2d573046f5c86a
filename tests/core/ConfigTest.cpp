// Configuration of the core object: staging marker, "OlvanterLCA.cfg" keys, the service address check and
// the trusted certificate file.
#include "CoreFixture.hpp"
#include "HostTest/CharCode.hpp"
#include "ServiceURLs.hpp"
#include "UcURL.hpp"

using namespace CoreTest;

namespace {

class ConfigTest : public CoreFixture {};

TEST_F (ConfigTest, WithoutFilesTheProductionServiceIsUsed)
{
    OlvanterLCA& c = MakeCore ();
    EXPECT_EQ (UTF8 (c.baseURL), OlvanterServiceURLs::Production);
    EXPECT_FALSE (c.showProjectProperties);
    EXPECT_FALSE (c.debugMode);
    EXPECT_FALSE (c.serverAddressRefused);
    EXPECT_EQ (UTF8 (c.webAddresses[OlvanterLCA::WebAddress::ProjectList]),
               std::string (OlvanterServiceURLs::Production) + "/Project/Projects");
    EXPECT_EQ (UTF8 (c.webAddresses[OlvanterLCA::WebAddress::TokenRefresh]),
               std::string (OlvanterServiceURLs::Production) + "/Authentication/refresh-token");
    EXPECT_EQ (UTF8 (c.webAddresses[OlvanterLCA::WebAddress::ProjectsByProjectId]),
               std::string (OlvanterServiceURLs::Production) + "/Cad/GetOlvanterProjectsByProjectId");
}

TEST_F (ConfigTest, StagingMarkerWinsOverTheConfiguration)
{
    WriteFile ("Olvanter stagingapi.txt", "");
    WriteFile ("OlvanterLCA.cfg",
               "ServerAddress https://other.example/api\nShowProjectProperties true\nDebugMode true\n");
    OlvanterLCA& c = MakeCore ();
    EXPECT_EQ (UTF8 (c.baseURL), OlvanterServiceURLs::Staging);
    EXPECT_FALSE (c.showProjectProperties);
    EXPECT_FALSE (c.debugMode);
    EXPECT_EQ (UTF8 (c.webAddresses[OlvanterLCA::WebAddress::Login]),
               std::string (OlvanterServiceURLs::Staging) + "/Authentication/login");
}

TEST_F (ConfigTest, Keys)
{
    struct Case {
        const char* cfg;
        const char* baseURL;
        bool showProjectProperties;
        bool debugMode;
        bool refused;
    };
    const char* production = OlvanterServiceURLs::Production;
    const Case cases[] = {
        {"ServerAddress https://lca.test.example/api/\n", "https://lca.test.example/api/", false, false, false},
        {"ServerAddress HTTPS://Lca.Test.Example/api\n", "HTTPS://Lca.Test.Example/api", false, false, false},
        {"ServerAddress http://127.0.0.1:8080/api\n", "http://127.0.0.1:8080/api", false, false, false},
        {"ServerAddress http://localhost/api\n", "http://localhost/api", false, false, false},
        {"ServerAddress http://[::1]:9/api\n", "http://[::1]:9/api", false, false, false},
        {"ServerAddress http://lca.test.example/api\n", "http://lca.test.example/api", false, false, true},
        {"ServerAddress http://127.0.0.1.evil.example/api\n", "http://127.0.0.1.evil.example/api", false, false, true},
        {"ServerAddress http://127.0.0.1@evil.example/api\n", "http://127.0.0.1@evil.example/api", false, false, true},
        {"ServerAddress http://127.0.0.1\\\\@127.0.0.2:8080/api\n", "http://127.0.0.1\\@127.0.0.2:8080/api", false,
         false, true},
        {"ServerAddress ftp://127.0.0.1/api\n", "ftp://127.0.0.1/api", false, false, true},
        {"ServerAddress lca.test.example/api\n", "lca.test.example/api", false, false, true},
        {"ServerAddress = https://lca.test.example/api\n", production, false, false, false},
        {"DebugMode TRUE\nShowProjectProperties True\n", production, true, true, false},
        {"DebugMode 1\nShowProjectProperties yes\n", production, false, false, false},
        {"DebugMode = true\n", production, false, false, false},
        {"", production, false, false, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.cfg);
        WriteFile ("OlvanterLCA.cfg", tc.cfg);
        OlvanterLCA& c = MakeCore ();
        EXPECT_EQ (UTF8 (c.baseURL), tc.baseURL);
        EXPECT_EQ (UTF8 (c.webAddresses[OlvanterLCA::WebAddress::AllMainProjects]),
                   std::string (tc.baseURL) + "/Cad/GetAllMainProjects");
        EXPECT_EQ (c.showProjectProperties, tc.showProjectProperties);
        EXPECT_EQ (c.debugMode, tc.debugMode);
        EXPECT_EQ (c.serverAddressRefused, tc.refused);
    }
}

// The alert of a refused address: the configuration's address is the reason; the connection and the credentials
// are not.
void ExpectAddressAlert ()
{
    const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
    ASSERT_EQ (alerts.size (), 1u);
    EXPECT_EQ (alerts[0].type, -1);
    EXPECT_EQ (alerts[0].title, ResourceText (32550, 7));
    EXPECT_EQ (alerts[0].button1, ResourceText (32550, 1));
    const std::string text = alerts[0].largeText + " " + alerts[0].smallText;
    EXPECT_NE (text.find ("service address in OlvanterLCA.cfg is not allowed"), std::string::npos) << text;
    EXPECT_NE (text.find ("https"), std::string::npos) << text;
    EXPECT_EQ (text.find ("password"), std::string::npos) << text;
    EXPECT_EQ (text.find ("could not be reached"), std::string::npos) << text;
}

// A refused address never falls back to another service: nothing is sent, every call fails with an alert
// that names the configured address as the reason, and the debug output says why.
TEST_F (ConfigTest, RefusedAddressSendsNothing)
{
    StartService (false);
    WriteFile ("OlvanterLCA.cfg", "ServerAddress http://lca.test.example/api\n");
    OlvanterLCA& c = MakeCore ();
    EXPECT_NE (HostTest::DebugLog ().find ("ServerAddress refused"), std::string::npos);

    EXPECT_FALSE (c.RefreshLogin ());
    ExpectAddressAlert ();
    HostTest::ClearAlerts ();
    c.accessToken = "A";
    c.refreshToken = "R";
    EXPECT_FALSE (c.RefreshProjects ());
    ExpectAddressAlert ();
    EXPECT_FALSE (c.projectData.isLoggedIn);
    EXPECT_TRUE (service->Requests ().empty ());
}

// The log-in's URL goes out in the host's default character code. In Windows-1252 the address below (http to
// 127.0.0.1 for a user part in UTF-8) becomes "http://evil.example?@127.0.0.1...", which names evil.example over
// plain http: the log-in is not sent, and its alert is the one of a refused address, not that of a service that
// could not be reached.
TEST_F (ConfigTest, AddressRefusedInTheFormItIsSentInGetsTheAddressAlert)
{
    StartService (false);
    WriteFile ("OlvanterLCA.cfg", "ServerAddress http://evil.example\xE4\xB8\x80@127.0.0.1:" +
                                      std::to_string (service->Port ()) + "/api\n");
    OlvanterLCA& c = MakeCore ();
    ASSERT_FALSE (c.serverAddressRefused);  // sound in the configured form
    HostTest::SetDefaultCharCode (CC_WestEuropean);
    const bool loggedIn = c.RefreshLogin ();
    HostTest::SetDefaultCharCode (CC_UTF8);
    EXPECT_FALSE (loggedIn);
    ExpectAddressAlert ();
    EXPECT_TRUE (service->Requests ().empty ());
    EXPECT_NE (HostTest::DebugLog ().find ("Logging in failed: not sent"), std::string::npos);
}

TEST_F (ConfigTest, PlainHttpOnLoopbackIsUsed)
{
    StartService (false);
    WriteFile ("OlvanterLCA.cfg", "ServerAddress " + service->BaseURL () + "\n");
    OlvanterLCA& c = MakeCore ();
    EXPECT_TRUE (c.RefreshLogin ());
    ExpectNoAlerts ();
}

// A settings file with a byte-order mark reaches the core in the host's eight-bit code; the address and the
// certificate file's path still arrive intact.
TEST_F (ConfigTest, ByteOrderMarkFileKeepsNonASCIIPaths)
{
    StartService ();
    const std::string caPath = folder.MakeFolder ("Zertifikäte") + "/Stammzertifikat ü.pem";
    {
        std::ifstream in (service->CAFile (), std::ios::binary);
        std::ofstream out (caPath, std::ios::binary);
        out << in.rdbuf ();
    }
    WriteFile ("OlvanterLCA.cfg",
               "\xEF\xBB\xBFServerAddress " + service->BaseURL () + "/\xC3\xA4\r\nCAFile \"" + caPath + "\"\r\n");
    OlvanterLCA& c = MakeCore ();
    EXPECT_EQ (UTF8 (c.baseURL), service->BaseURL () + "/\xC3\xA4");
    EXPECT_EQ (UTF8 (UcURL::GetCAFileForTesting ()), caPath);

    WriteFile ("OlvanterLCA.cfg",
               "\xEF\xBB\xBFServerAddress " + service->BaseURL () + "\r\nCAFile \"" + caPath + "\"\r\n");
    OlvanterLCA& trusting = MakeCore ();
    EXPECT_TRUE (trusting.RefreshLogin ());
    ExpectNoAlerts ();
}

TEST_F (ConfigTest, CAFileDecidesWhetherTheServiceIsTrusted)
{
    StartService ();
    WriteFile ("OlvanterLCA.cfg", "ServerAddress " + service->BaseURL () + "\n");
    OlvanterLCA& untrusting = MakeCore ();
    EXPECT_FALSE (untrusting.RefreshLogin ());
    ExpectOneServiceAlert (5);
    untrusting.accessToken = "A";
    untrusting.refreshToken = "R";
    EXPECT_FALSE (untrusting.RefreshToken ());
    EXPECT_TRUE (service->Requests ().empty ());  // the TLS handshake failed: no request reached the service

    HostTest::ClearAlerts ();
    ConfigureForService ();
    OlvanterLCA& trusting = MakeCore ();
    EXPECT_TRUE (trusting.RefreshLogin ());
    EXPECT_TRUE (trusting.RefreshProjects ());
    ExpectNoAlerts ();
}

}  // namespace
