// The HTTP client against the service double over real loopback sockets.
#include "UcURL.hpp"

#include "../fixtures/SystemProxy.hpp"
#include "HostTest/Alerts.hpp"
#include "HostTest/CharCode.hpp"
#include "HostTest/Debug.hpp"
#include "HostTest/Project.hpp"
#include "NamedTlsServer.hpp"
#include "OlvanterLCA.hpp"
#include "ServiceDouble.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

using Fixtures::RecordingProxy;
using Fixtures::ScopedEnv;
using HttpTest::NamedTlsServer;
using nlohmann::json;
using OlvService::Fault;
using OlvService::ServiceDouble;

namespace {

std::string Utf8 (const GS::UniString& s)
{
    return s.ToCStr (CC_UTF8).Get ();
}

GS::UniString Uni (const std::string& s)
{
    return GS::UniString (s.c_str (), CC_UTF8);
}

class UcURLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite ()
    {
        ServiceDouble::Options options;
        options.seedFile = std::string (OLV_SOURCE_DIR) + "/samples/service-seed.json";
        service = new ServiceDouble (options);
        ASSERT_TRUE (service->Start ());
        other = new ServiceDouble (options);
        ASSERT_TRUE (other->Start ());
        options.https = false;
        plain = new ServiceDouble (options);
        ASSERT_TRUE (plain->Start ());
    }
    static void TearDownTestSuite ()
    {
        delete service;
        delete other;
        delete plain;
    }
    void SetUp () override
    {
        // The system proxy as the add-on read it at load (in the test run a dead one, which a request to the
        // double must not use); a test that sets another has it restored.
        savedProxy = UcURL::proxyServer;
        UcURL::SetCAFile (Uni (service->CAFile ()));
        service->ClearFaults ();
        service->ClearRequests ();
    }
    void TearDown () override
    {
        UcURL::proxyServer = savedProxy;
        UcURL::SetCAFile (GS::UniString ());
    }

    static GS::UniString Url (const ServiceDouble& s, const std::string& route) { return Uni (s.BaseURL () + route); }

    static GS::UniString LoginBody () { return "{\n  \"username\": \"anna.berg\",\n  \"password\": \"Spruce-42\"\n}"; }

    GS::UniString savedProxy;
    static ServiceDouble* service;
    static ServiceDouble* other;
    static ServiceDouble* plain;
};

ServiceDouble* UcURLTest::service = nullptr;
ServiceDouble* UcURLTest::other = nullptr;
ServiceDouble* UcURLTest::plain = nullptr;

TEST_F (UcURLTest, PostLogsInOverVerifiedTls)
{
    GS::UniString reply, headers, info;
    ASSERT_TRUE (UcURL::HTTPPost (Url (*service, "/Authentication/login"), reply, LoginBody (),
                                  UcURL::HeaderJsonDefault, &headers, &info));
    EXPECT_EQ (UcURL::GetLastCURLCode (), 0);
    json parsed = json::parse (Utf8 (reply));
    EXPECT_EQ (parsed["data"]["user"]["userName"], "anna.berg");
    EXPECT_NE (Utf8 (headers).find ("HTTP/1.1 200"), std::string::npos);
    EXPECT_FALSE (info.IsEmpty ());

    auto requests = service->Requests ("/Authentication/login");
    ASSERT_EQ (requests.size (), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].body, Utf8 (LoginBody ()));
    EXPECT_EQ (requests[0].Header ("Accept"), "application/json");
    EXPECT_EQ (requests[0].Header ("Content-Type"), "application/json");
    EXPECT_EQ (requests[0].Header ("charset"), "utf-8");

    // localhost is in the certificate as well.
    GS::UniString viaName;
    EXPECT_TRUE (
        UcURL::HTTPPost (Uni ("https://localhost:" + std::to_string (service->Port ()) + "/api/Authentication/login"),
                         viaName, LoginBody (), UcURL::HeaderJsonDefault));
}

TEST_F (UcURLTest, UntrustedCertificateIsRefused)
{
    for (const std::string& ca : {std::string (), other->CAFile ()}) {
        UcURL::SetCAFile (Uni (ca));
        GS::UniString reply = "untouched";
        EXPECT_FALSE (
            UcURL::HTTPPost (Url (*service, "/Authentication/login"), reply, LoginBody (), UcURL::HeaderJsonDefault));
        EXPECT_EQ (UcURL::GetLastCURLCode (), CURLE_PEER_FAILED_VERIFICATION) << ca;
        EXPECT_TRUE (reply.IsEmpty ());
    }
    EXPECT_TRUE (service->Requests ().empty ());
}

TEST_F (UcURLTest, RedirectsStayOnTheOriginOfTheRequest)
{
    const UcURL::HeaderList withToken = {{"Authorization", "Bearer secret-token"}, {"Accept", "application/json"}};
    const std::string port = std::to_string (service->Port ());

    // The same scheme, host and port: followed with the same request.
    service->FailNext ("/Authentication/login",
                       {Fault::Kind::Redirect, 307, service->BaseURL () + "/Authentication/login", 0});
    GS::UniString reply;
    ASSERT_TRUE (UcURL::HTTPPost (Url (*service, "/Authentication/login"), reply, LoginBody (), withToken));
    auto requests = service->Requests ("/Authentication/login");
    ASSERT_EQ (requests.size (), 2u);
    EXPECT_EQ (requests[1].method, "POST");
    EXPECT_EQ (requests[1].body, Utf8 (LoginBody ()));
    EXPECT_EQ (requests[1].Header ("Authorization"), "Bearer secret-token");
    EXPECT_TRUE (json::parse (Utf8 (reply))["data"].is_object ());

    // 127.0.0.1 -> localhost, and to another port: other origins, so the body with the password never goes there.
    for (const std::string& target :
         {"https://localhost:" + port + "/api/Authentication/login", other->BaseURL () + "/Authentication/login"}) {
        SCOPED_TRACE (target);
        service->ClearRequests ();
        service->FailNext ("/Authentication/login", {Fault::Kind::Redirect, 307, target, 0});
        EXPECT_FALSE (UcURL::HTTPPost (Url (*service, "/Authentication/login"), reply, LoginBody (), withToken));
        EXPECT_EQ (UcURL::GetLastCURLCode (), CURLE_UNSUPPORTED_PROTOCOL);
        EXPECT_EQ (service->Requests ().size (), 1u);
        EXPECT_TRUE (other->Requests ().empty ());
    }

    // https -> http is not followed.
    service->FailNext ("/Authentication/login",
                       {Fault::Kind::Redirect, 307, plain->BaseURL () + "/Authentication/login", 0});
    EXPECT_FALSE (UcURL::HTTPPost (Url (*service, "/Authentication/login"), reply, LoginBody (), withToken));
    EXPECT_EQ (UcURL::GetLastCURLCode (), CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_TRUE (plain->Requests ().empty ());

    // At most five.
    for (int i = 0; i < 6; ++i)
        service->FailNext ("/Authentication/login",
                           {Fault::Kind::Redirect, 307, service->BaseURL () + "/Authentication/login", 0});
    EXPECT_FALSE (UcURL::HTTPPost (Url (*service, "/Authentication/login"), reply, LoginBody (), withToken));
    EXPECT_EQ (UcURL::GetLastCURLCode (), CURLE_TOO_MANY_REDIRECTS);
}

TEST_F (UcURLTest, RepliesOverTheCapEndTheTransfer)
{
    // The cap lowered for the test, so that a small body reaches it: a body of exactly the cap is taken whole,
    // one byte more ends the transfer.
    constexpr size_t cap = 64 * 1024;
    UcURL::SetReplyCapForTesting (cap);
    for (size_t size : {cap, cap + 1}) {
        SCOPED_TRACE (size);
        const std::string body = "{\"a\":\"" + std::string (size - 8, 'x') + "\"}";
        service->FailNext ("/Authentication/login", {Fault::Kind::Body, 200, body, 0});
        GS::UniString reply;
        const bool done =
            UcURL::HTTPPost (Url (*service, "/Authentication/login"), reply, LoginBody (), UcURL::HeaderJsonDefault);
        EXPECT_EQ (done, size <= cap);
        EXPECT_EQ (UcURL::GetLastCURLCode (), size <= cap ? CURLE_OK : CURLE_WRITE_ERROR);
        EXPECT_LE (Utf8 (reply).size (), cap);
    }
    UcURL::SetReplyCapForTesting (0);
    EXPECT_EQ (UcURL::ReplyCap (), UcURL::MaxReplyBytes);
}

// The address as libcurl reads it decides; a scheme must be named.
TEST (UcURLAddress, LibcurlsReadingOfTheAddressDecides)
{
    struct Case {
        const char* url;
        bool accepted;
        const char* host;
    } cases[] = {
        {"https://lca.test.example/api", true, "lca.test.example"},
        {"HTTPS://Lca.Test.Example/api", true, "lca.test.example"},
        {"http://127.0.0.1:8080/api", true, "127.0.0.1"},
        {"http://LOCALHOST/api", true, "localhost"},
        {"http://[::1]:9/api", true, "[::1]"},
        {"http://[::ffff:127.0.0.1]:9/api", false, "[::ffff:127.0.0.1]"},  // this computer, but not a form of it taken
        {"http://127.0.0.1\\@127.0.0.2:8080/api", false, "127.0.0.2"},
        {"http://127.0.0.1@evil.example/api", false, "evil.example"},
        {"http://evil.example#@127.0.0.1/api", false, "evil.example"},
        {"http://127.0.0.1.evil.example/api", false, "127.0.0.1.evil.example"},
        {"ftp://127.0.0.1/api", false, "127.0.0.1"},
        {"lca.test.example/api", false, ""},
        {"http:///api", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE (c.url);
        EXPECT_EQ (UcURL::IsAcceptedAddress (std::string (c.url)), c.accepted);
        UcURL::Address address;
        if (*c.host != '\0') {
            ASSERT_TRUE (UcURL::ParseAddress (c.url, address));
            EXPECT_EQ (address.host, c.host);
        }
    }
    UcURL::Address a, b;
    ASSERT_TRUE (UcURL::ParseAddress ("https://h.example/x", a));
    ASSERT_TRUE (UcURL::ParseAddress ("HTTPS://H.example:443/y?z", b));
    EXPECT_TRUE (a == b);
    EXPECT_EQ (a.port, 443);
}

// This computer as libcurl names it: the proxy is not asked for these hosts.
TEST (UcURLAddress, ThisComputerIsLoopbackInAnyOfItsForms)
{
    struct Case {
        const char* url;
        bool thisComputer;
    } cases[] = {
        {"https://127.0.0.1:8443/api", true},
        {"http://127.1/api", true},
        {"https://127.255.0.9/api", true},
        {"https://0x7f000001/api", true},
        {"https://2130706433/api", true},
        {"https://[::1]/api", true},
        {"https://[0:0:0:0:0:0:0:1]/api", true},
        {"https://[::ffff:127.0.0.1]/api", true},
        {"https://[::FFFF:127.0.0.1]/api", true},
        {"https://[0:0:0:0:0:ffff:127.0.0.1]/api", true},
        {"https://[0000:0000:0000:0000:0000:FFFF:7F00:0001]/api", true},
        {"https://[::ffff:7f00:1]/api", true},
        {"https://[::FFFF:7F00:0001]:8443/api", true},
        {"https://[::ffff:7fff:ffff]/api", true},
        {"https://[::ffff:127.255.0.9]/api", true},
        {"https://[::1%25lo]/api", true},
        {"https://LOCALHOST/api", true},
        {"https://localhost./api", true},
        {"https://lca.localhost/api", true},
        {"https://lca.test.example/api", false},
        {"https://128.0.0.1/api", false},
        {"https://10.127.0.1/api", false},
        {"https://127.0.0.1.evil.example/api", false},
        {"https://127.0.0.0.1/api", false},
        {"https://localhost.evil.example/api", false},
        {"https://evillocalhost/api", false},
        {"https://[::2]/api", false},
        {"https://[::ffff:128.0.0.1]/api", false},
        {"https://[::ffff:8000:1]/api", false},
        {"https://[::ffff:7e00:1]/api", false},
        {"https://[::ffff:10.127.0.1]/api", false},
        {"https://[::ffff:0:127.0.0.1]/api", false},  // IPv4-translated, not mapped
        {"https://[::127.0.0.1]/api", false},         // IPv4-compatible: no longer a form of the IPv4 address
        {"https://[1::ffff:127.0.0.1]/api", false},
        {"https://[64:ff9b::127.0.0.1]/api", false},
        {"https://127.0.0.1@evil.example/api", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE (c.url);
        UcURL::Address address;
        ASSERT_TRUE (UcURL::ParseAddress (c.url, address));
        EXPECT_EQ (UcURL::IsThisComputer (address), c.thisComputer) << address.host;
    }
}

TEST_F (UcURLTest, BodiesAndHeadersHaveNoSizeLimit)
{
    const std::string token (5000, 'k');
    const UcURL::HeaderList headers = {{"Authorization", Uni ("Bearer " + token)},
                                       {"Content-Type", "application/json"}};
    service->FailNext ("/Authentication/login", {Fault::Kind::Body, 200, std::string ("{\"a\":1}\0tail", 12), 0});
    GS::UniString reply;
    const std::string big (200000, 'x');
    ASSERT_TRUE (UcURL::HTTPPost (Url (*service, "/Authentication/login"), reply, Uni (big), headers));
    EXPECT_EQ (Utf8 (reply), "{\"a\":1}");  // up to the zero byte
    auto requests = service->Requests ();
    ASSERT_EQ (requests.size (), 1u);
    EXPECT_EQ (requests[0].Header ("Authorization"), "Bearer " + token);
    EXPECT_EQ (requests[0].body.size (), big.size ());

    // An empty body: still a POST, without content.
    service->ClearRequests ();
    EXPECT_TRUE (
        UcURL::HTTPPost (Url (*service, "/Authentication/login"), reply, GS::UniString (), UcURL::HeaderJsonDefault));
    requests = service->Requests ();
    ASSERT_EQ (requests.size (), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_TRUE (requests[0].body.empty ());
    EXPECT_EQ (json::parse (Utf8 (reply))["isSuccess"], false);  // the double refuses an empty log-in
}

TEST_F (UcURLTest, TransferErrorsGiveFalseAndTheCode)
{
    GS::UniString reply;
    service->FailNext ("", {Fault::Kind::Drop, 0, "", 0});
    EXPECT_FALSE (
        UcURL::HTTPPost (Url (*service, "/Authentication/login"), reply, LoginBody (), UcURL::HeaderJsonDefault));
    EXPECT_NE (UcURL::GetLastCURLCode (), 0);

    service->FailNext ("", {Fault::Kind::Truncated, 0, "", 0});
    EXPECT_FALSE (
        UcURL::HTTPPost (Url (*service, "/Authentication/login"), reply, LoginBody (), UcURL::HeaderJsonDefault));
    EXPECT_EQ (UcURL::GetLastCURLCode (), CURLE_PARTIAL_FILE);
    EXPECT_EQ (Utf8 (reply).front (), '{');  // what arrived is kept

    // An error status still completes the transfer; its body is the reply.
    service->FailNext ("", {Fault::Kind::ErrorStatus, 500, "", 0});
    EXPECT_TRUE (
        UcURL::HTTPPost (Url (*service, "/Authentication/login"), reply, LoginBody (), UcURL::HeaderJsonDefault));
    EXPECT_EQ (json::parse (Utf8 (reply))["statusCode"], 500);
}

// The address rule judges the URL in the form libcurl gets it, the host's default character code. In Windows-1252 a
// character it cannot hold becomes "?", which can end the user part of an address that is loopback http in UTF-8
// and name another host over http: such an address is not contacted at all.
TEST_F (UcURLTest, TheAddressIsJudgedInTheCodeItIsSentIn)
{
    const std::string hostile =
        "http://evil.example\xE4\xB8\x80@127.0.0.1:" + std::to_string (plain->Port ()) + "/api/Authentication/login";
    ASSERT_TRUE (UcURL::IsAcceptedAddress (hostile));
    plain->ClearRequests ();
    HostTest::SetDefaultCharCode (CC_WestEuropean);
    GS::UniString reply = "before", headers, info;
    const bool hostileSent =
        UcURL::HTTPPost (Uni (hostile), reply, LoginBody (), UcURL::HeaderJsonDefault, &headers, &info);
    const Int32 hostileCode = UcURL::GetLastCURLCode ();
    // An address that the conversion leaves as it is goes out as before.
    GS::UniString soundReply;
    const bool soundSent =
        UcURL::HTTPPost (Url (*plain, "/Authentication/login"), soundReply, LoginBody (), UcURL::HeaderJsonDefault);
    HostTest::SetDefaultCharCode (CC_UTF8);

    EXPECT_FALSE (hostileSent);
    EXPECT_EQ (hostileCode, CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_TRUE (info.IsEmpty ()) << "libcurl was asked to reach it: " << Utf8 (info);
    EXPECT_TRUE (reply.IsEmpty ());
    EXPECT_TRUE (soundSent);
    EXPECT_EQ (plain->Requests ().size (), 1u);
}

TEST_F (UcURLTest, GetOverPlainHttpOnLoopback)
{
    GS::UniString reply;
    ASSERT_TRUE (
        UcURL::HTTPPost (Url (*plain, "/Authentication/login"), reply, LoginBody (), UcURL::HeaderJsonDefault));
    const std::string token = json::parse (Utf8 (reply))["data"]["accessToken"];
    const UcURL::HeaderList params = {{"CustomerId", "C-1001"}, {"PageIndex", "0"}, {"PageSize", "0"}};
    ASSERT_TRUE (UcURL::HTTPGet (Url (*plain, "/Project/Projects"), params, reply,
                                 {{"Authorization", Uni ("Bearer " + token)}}));
    EXPECT_EQ (json::parse (Utf8 (reply))["data"].size (), 2u);
    auto requests = plain->Requests ("/Project/Projects");
    ASSERT_FALSE (requests.empty ());
    EXPECT_EQ (requests.back ().method, "GET");
    EXPECT_EQ (requests.back ().query.find ("CustomerId")->second, "C-1001");
}

TEST_F (UcURLTest, ProxyOnlyWithAHostAndNeverFromTheEnvironmentUnasked)
{
    ScopedEnv noProxy1 ("NO_PROXY", nullptr), noProxy2 ("no_proxy", nullptr);
    ScopedEnv envProxy ("http_proxy", "http://127.0.0.1:1");  // nothing listens there
    GS::UniString reply;

    // No system proxy: libcurl must not pick the variable up by itself.
    UcURL::proxyServer = GS::UniString ();
    EXPECT_TRUE (UcURL::HTTPGet (Url (*plain, "/Cad/Projects"), {}, reply, {}));

    // A proxy without a host is not a proxy.
    UcURL::proxyServer = ":3128";
    EXPECT_TRUE (
        UcURL::HTTPPost (Url (*plain, "/Authentication/login"), reply, LoginBody (), UcURL::HeaderJsonDefault));

    // A proxy with a host is used for an address elsewhere (and here cannot be reached).
    UcURL::proxyServer = "127.0.0.1:1";
    EXPECT_FALSE (UcURL::HTTPPost ("https://lca.service.invalid/api/Authentication/login", reply, LoginBody (),
                                   UcURL::HeaderJsonDefault));
    EXPECT_EQ (UcURL::GetLastCURLCode (), CURLE_COULDNT_CONNECT);
}

// The system proxy serves only a service elsewhere: it cannot reach this computer's loopback (its own loopback is
// not this computer's), and through it a plain http log-in would hand it the password. The proxy here tunnels to
// 127.0.0.1, so a log-in that went through it would succeed and leave its body in the record.
TEST_F (UcURLTest, TheLogInToThisComputerNeverGoesThroughTheProxy)
{
    ScopedEnv noProxy1 ("NO_PROXY", nullptr), noProxy2 ("no_proxy", nullptr);
    const std::string plainPort = std::to_string (plain->Port ()), tlsPort = std::to_string (service->Port ());
    for (const std::string& url : {"http://127.0.0.1:" + plainPort + "/api/Authentication/login",
                                   "http://localhost:" + plainPort + "/api/Authentication/login",
                                   "https://127.0.0.1:" + tlsPort + "/api/Authentication/login",
                                   "https://localhost:" + tlsPort + "/api/Authentication/login"}) {
        SCOPED_TRACE (url);
        RecordingProxy proxy;
        UcURL::proxyServer = Uni (proxy.Address ());
        plain->ClearRequests ();
        service->ClearRequests ();
        GS::UniString reply;
        EXPECT_TRUE (UcURL::HTTPPost (Uni (url), reply, LoginBody (), UcURL::HeaderJsonDefault));
        EXPECT_EQ (plain->Requests ().size () + service->Requests ().size (), 1u);
        EXPECT_EQ (proxy.Connections (), 0) << proxy.Received ();
        EXPECT_EQ (proxy.Received ().find ("Spruce-42"), std::string::npos);
    }
    // 127.0.0.1 mapped into IPv6 reaches the double as well, so it is this computer too. The double's certificate
    // names only 127.0.0.1 and localhost: reached directly, the log-in fails on the name before anything is sent.
    for (const char* host : {"[::ffff:127.0.0.1]", "[::ffff:7f00:1]"}) {
        SCOPED_TRACE (host);
        RecordingProxy proxy;
        UcURL::proxyServer = Uni (proxy.Address ());
        GS::UniString reply;
        EXPECT_FALSE (
            UcURL::HTTPPost (Uni (std::string ("https://") + host + ":" + tlsPort + "/api/Authentication/login"), reply,
                             LoginBody (), UcURL::HeaderJsonDefault));
        EXPECT_EQ (UcURL::GetLastCURLCode (), CURLE_PEER_FAILED_VERIFICATION);
        EXPECT_EQ (proxy.Connections (), 0) << proxy.Received ();
    }

    // An https service elsewhere is reached through the proxy's tunnel: the proxy is asked for the host by name
    // (and refuses it here, so nothing beyond the loopback is contacted).
    RecordingProxy proxy;
    UcURL::proxyServer = Uni (proxy.Address ());
    GS::UniString reply;
    EXPECT_FALSE (UcURL::HTTPPost ("https://lca.service.invalid/api/Authentication/login", reply, LoginBody (),
                                   UcURL::HeaderJsonDefault));
    EXPECT_EQ (proxy.Connections (), 1);
    EXPECT_EQ (proxy.Received ().rfind ("CONNECT lca.service.invalid:443 HTTP/1.1\r\n", 0), 0u) << proxy.Received ();
    EXPECT_EQ (proxy.Received ().find ("Spruce-42"), std::string::npos);
}

// Why the last HTTPPost or HTTPGet failed: libcurl's text for the code and beside it libcurl's own account of the
// failure, on one line. A request refused before any transfer gives the code's text alone, nothing of the one before.
TEST_F (UcURLTest, TheLastFailureGivesLibcurlsAccountOnOneLine)
{
    ScopedEnv noProxy1 ("NO_PROXY", nullptr), noProxy2 ("no_proxy", nullptr);
    const GS::UniString elsewhere = "https://lca.service.invalid/api/Authentication/login";
    GS::UniString reply;
    RecordingProxy proxy;
    UcURL::proxyServer = Uni (proxy.Address ());
    EXPECT_FALSE (UcURL::HTTPPost (elsewhere, reply, LoginBody (), UcURL::HeaderJsonDefault));
    EXPECT_EQ (UcURL::GetLastFailure (),
               std::string (curl_easy_strerror (CURLE_RECV_ERROR)) + " (CONNECT tunnel failed, response 403)");

    EXPECT_FALSE (UcURL::HTTPPost ("http://lca.service.invalid/api/Authentication/login", reply, LoginBody (),
                                   UcURL::HeaderJsonDefault));
    EXPECT_EQ (UcURL::GetLastFailure (), curl_easy_strerror (CURLE_UNSUPPORTED_PROTOCOL));

    // libcurl quotes a proxy setting it cannot read whole, here one with a line break.
    {
        ScopedEnv variable ("http_proxy", "http://proxy\nname.invalid:3128");
        UcURL::proxyServer = UcURL::GetProxyServer ();
    }
    EXPECT_FALSE (UcURL::HTTPPost (elsewhere, reply, LoginBody (), UcURL::HeaderJsonDefault));
    const std::string reason = UcURL::GetLastFailure ();
    EXPECT_NE (reason.find ("name.invalid"), std::string::npos) << reason;
    EXPECT_EQ (reason.find_first_of ("\r\n"), std::string::npos) << reason;
}

// Whether the text is well-formed UTF-8 holding none of the characters a log viewer may break a line at or take for
// a command: the control characters (C0, DEL, C1) and the line and paragraph separators.
::testing::AssertionResult IsOneLineOfUTF8 (const std::string& text)
{
    const GS::UniString decoded = GS::UniString::FromUTF8Buffer (text.data (), static_cast<USize> (text.size ()));
    if (decoded.ToUTF8 () != text)
        return ::testing::AssertionFailure () << "not well-formed UTF-8: " << text;
    for (UIndex i = 0; i < decoded.GetLength (); ++i) {
        const char16_t c = decoded[i];
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            char code[16];
            std::snprintf (code, sizeof code, "U+%04X", unsigned (c));
            return ::testing::AssertionFailure () << code << " at unit " << i << " of: " << text;
        }
    }
    return ::testing::AssertionSuccess ();
}

// A certificate the client trusts whose name it refuses: libcurl's account quotes the certificate's common name as the
// peer wrote it, control characters, NEL and LINE SEPARATOR among them. The log-in's trace of it is still one line,
// holding none of them and naming the rest of the name.
TEST (UcURLFailureAccount, APeersCertificateNameIsTracedOnOneLine)
{
    const HostTest::TempFolder folder;
    const std::string name = "lca\x1B[2J\nforged: line\r\x07ring\xC2\x85next\xE2\x80\xA8separated\x7F.example";
    const NamedTlsServer server (name, folder.File ("ca.pem"));
    ASSERT_EQ (server.Error (), "");
    HostTest::NewProject ();
    HostTest::ClearAlerts ();
    HostTest::SetOwnLocation (folder.File ("OlvanterLCA.bundle"));
    HostTest::SetWorkFilesFolder (folder.MakeFolder ("work"));
    HostTest::WriteAll (folder.File ("OlvanterLCA.cfg"),
                        "ServerAddress https://127.0.0.1:" + std::to_string (server.Port ()) + "/api\nCAFile \"" +
                            folder.File ("ca.pem") + "\"\n");
    bool loggedIn = true;
    {
        OlvanterLCA core;
        core.projectData.loginName = "anna.berg";
        core.projectData.password = "Spruce-42";
        HostTest::ClearDebugLog ();
        loggedIn = core.LogIn ();
    }
    UcURL::SetCAFile (GS::UniString ());
    EXPECT_FALSE (loggedIn);
    EXPECT_EQ (UcURL::GetLastCURLCode (), CURLE_PEER_FAILED_VERIFICATION);

    const std::string log = HostTest::DebugLog ();
    std::vector<std::string> traces;
    std::istringstream lines (log);
    for (std::string line; std::getline (lines, line);)
        if (line.rfind ("Logging in failed: ", 0) == 0)
            traces.push_back (line);
    ASSERT_EQ (traces.size (), 1u) << log;
    // Each character that breaks the line is one blank; the name's other characters are as the peer wrote them.
    EXPECT_NE (traces[0].find ("'lca [2J forged: line  ring next separated .example'"), std::string::npos) << log;
    EXPECT_EQ (traces[0].rfind ("'127.0.0.1')"), traces[0].size () - 12) << log;
    EXPECT_TRUE (IsOneLineOfUTF8 (traces[0]));
    for (const char* part : {"\x1B", "\r", "\x07", "\x7F", "\xC2\x85", "\xE2\x80\xA8"})
        EXPECT_EQ (log.find (part), std::string::npos) << log;
}

// Why a transfer failed, over bytes of any encoding: libcurl quotes the name of a CA file it cannot read as it was
// given, so each case's bytes reach the account through that name. The account becomes one line of well-formed UTF-8:
// a control character or a separator is one blank, a byte of no well-formed sequence U+FFFD, the rest as it was.
TEST_F (UcURLTest, TheAccountIsOneLineOfUTF8WhateverItsBytes)
{
    const std::string folder = "no-such-folder/";
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // libcurl writes at most this much of its account, the rest cut off wherever it falls.
    const std::string intro = "error setting certificate file: ";
    const std::string longName (CURL_ERROR_SIZE - 1 - intro.size () - folder.size () - 1, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"plain", "ca.pem", "ca.pem"},
        {"C0 controls", "a\nb\rc\td\x1B[0mg\x07h\x0B\x0Ci\x01j", "a b c d [0mg h  i j"},
        {"DEL", "a\x7Fz", "a z"},
        {"a control at the end", "a.pem\r\n", "a.pem"},
        {"C1 controls in UTF-8", "a\xC2\x80w\xC2\x85x\xC2\x9By\xC2\x9Fz", "a w x y z"},
        {"line and paragraph separators", "a\xE2\x80\xA8y\xE2\x80\xA9z", "a y z"},
        {"other characters kept", "caf\xC3\xA9 \xC2\xA0\xC2\xA1 \xE2\x80\xA6\xE2\x80\xA7\xE2\x80\xAA \xF0\x9F\x94\x91",
         "caf\xC3\xA9 \xC2\xA0\xC2\xA1 \xE2\x80\xA6\xE2\x80\xA7\xE2\x80\xAA \xF0\x9F\x94\x91"},
        {"the last code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"C1 controls as bytes of an eight-bit text", "a\x85y\x80\x9Fz", "a" + r + "y" + r + r + "z"},
        {"a letter of an eight-bit text", "caf\xE9.pem", "caf" + r + ".pem"},
        {"a lead byte without its continuation", "a\xC3y\xE2\x80z", "a" + r + "y" + r + r + "z"},
        {"bytes that start no sequence", "a\xC0\xC1\xF5\xFFz", "a" + r + r + r + r + "z"},
        {"an overlong control", "a\xC0\x8Ax\xE0\x80\x8Dy\xC1\xBFz", "a" + r + r + "x" + r + r + r + "y" + r + r + "z"},
        {"an overlong C1 control", "a\xE0\x82\x85z", "a" + r + r + r + "z"},
        {"an overlong separator", "a\xF0\x82\x80\xA8z", "a" + r + r + r + r + "z"},
        {"a surrogate", "a\xED\xA0\x80z", "a" + r + r + r + "z"},
        {"beyond U+10FFFF", "a\xF4\x90\x80\x80z", "a" + r + r + r + r + "z"},
        {"a sequence cut where libcurl ends its account", longName + "\xE2\x80\xA8", longName + r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        CURL* curl = curl_easy_init ();
        ASSERT_NE (curl, nullptr);
        UcURL::FailureAccount account;
        account.Attach (curl);
        curl_easy_setopt (curl, CURLOPT_URL, (service->BaseURL () + "/Authentication/login").c_str ());
        UcURL::SetNoProxy (curl);
        const std::string file = folder + c.bytes;
        curl_easy_setopt (curl, CURLOPT_CAINFO, file.c_str ());
        const CURLcode result = curl_easy_perform (curl);
        curl_easy_cleanup (curl);
        EXPECT_EQ (result, CURLE_SSL_CACERT_BADFILE);
        const std::string reason = account.Reason (result);
        EXPECT_EQ (reason, std::string (curl_easy_strerror (result)) + " (" + intro + folder + c.shown + ")");
        EXPECT_TRUE (IsOneLineOfUTF8 (reason));
    }
    EXPECT_TRUE (service->Requests ().empty ());
}

TEST (UcURLProxy, SystemProxyFromTheEnvironment)
{
    struct Case {
        const char* lower;
        const char* upper;
        const char* expected;
    } cases[] = {
        {"http://proxy.example:3128/", nullptr, "proxy.example:3128"},
        {"proxy.example:8080", nullptr, "proxy.example:8080"},
        {"http://user:secret@proxy.example:3128", nullptr, "proxy.example:3128"},
        // A password written as typed, not percent-encoded: no part of it is taken for the host, which libcurl's
        // account of a failure would name.
        {"http://user:se@cr/et@proxy.example:3128", nullptr, "proxy.example:3128"},
        {"http://user:se/cr@et@proxy.example:3128", nullptr, "proxy.example:3128"},
        {"http://user:se?cr#et@proxy.example:3128", nullptr, "proxy.example:3128"},
        // A path, query or fragment may hold "@": the proxy is the host before it.
        {"http://proxy.example:3128/a@b", nullptr, "proxy.example:3128"},
        {"http://proxy.example:3128/a@b:81/c", nullptr, "proxy.example:3128"},
        {"proxy.example:3128?user@b", nullptr, "proxy.example:3128"},
        {"http://proxy.example#a@b", nullptr, "proxy.example"},
        {"http://[::1]:3128/a@b", nullptr, "[::1]:3128"},
        {"http://user:secret@proxy.example:3128/", nullptr, "proxy.example:3128"},
        // With credentials before the path, a "/" may be the password's as well as the path's. A host with a port
        // there is the proxy's; without one, it may be the rest of a password cut at its "/", and the host after the
        // last "@" is taken, so that no part of a password is (a path holding "@" after a proxy named without a port
        // then names another host).
        {"http://user:secret@proxy.example:3128/a@b", nullptr, "proxy.example:3128"},
        {"http://user:secret@[::1]:3128/a@b", nullptr, "[::1]:3128"},
        {"http://user:secret@proxy.example/a@b", nullptr, "b"},
        {"http://proxy.example", nullptr, "proxy.example"},
        {"http://:8080", nullptr, ":8080"},
        {"http://[::1]:3128", nullptr, "[::1]:3128"},
        {nullptr, "http://upper.example:81", "upper.example:81"},
        {"", nullptr, ""},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        ScopedEnv lower ("http_proxy", c.lower), upper ("HTTP_PROXY", c.upper);
        EXPECT_EQ (Utf8 (UcURL::GetProxyServer ()), c.expected) << (c.lower ? c.lower : "(none)");
    }
}

TEST (UcURLQuery, CreateAndSplitQueries)
{
    EXPECT_EQ (Utf8 (UcURL::CreateURL ("https://h/p", {}, true)), "https://h/p?");
    EXPECT_EQ (Utf8 (UcURL::CreateURL ("https://h/p", {{"a b", "c&d"}, {"=raw name", "x y"}}, true)),
               "https://h/p?a%20b=c%26d&raw name=x y");
    EXPECT_EQ (Utf8 (UcURL::CreateURL ("https://h/p", {{"a b", "c"}}, false)), "https://h/p?a b=c");

    UcURL::HeaderList params = {{"kept", "1"}};
    EXPECT_EQ (Utf8 (UcURL::GetURLParameters ("https://h/p?a=1&b&c==", params, true)), "https://h/p");
    ASSERT_EQ (params.GetSize (), 2u);
    EXPECT_EQ (Utf8 (params[1].first), "a");
    EXPECT_EQ (Utf8 (params[1].second), "1");

    params.Clear ();
    UcURL::GetURLParameters ("https://h/p?n%20m=%C3%A4%26", params, true);
    ASSERT_EQ (params.GetSize (), 1u);
    EXPECT_EQ (Utf8 (params[0].first), "n m");
    EXPECT_EQ (Utf8 (params[0].second), "\xC3\xA4&");
    params.Clear ();
    UcURL::GetURLParameters ("https://h/p?n%20m=1", params, false);
    EXPECT_EQ (Utf8 (params[0].first), "n%20m");
    EXPECT_EQ (Utf8 (UcURL::GetURLParameters ("https://h/p", params, true)), "https://h/p");

    EXPECT_EQ (Utf8 (UcURL::Escape ("a/b c?\xC3\xA4")), "a%2Fb%20c%3F%C3%A4");
}

TEST (UcURLWriters, CallbacksRefuseAMissingTarget)
{
    char data[] = "abc";
    EXPECT_EQ (UcURL::ResponseWriter (data, 1, 3, nullptr), 0u);
    EXPECT_EQ (UcURL::FileWriter (data, 1, 3, nullptr), 0u);
    UcURL::ByteBuffer buffer;
    EXPECT_EQ (UcURL::ResponseWriter (data, 1, 3, &buffer), 3u);
    EXPECT_EQ (buffer, "abc");

    const std::string path = ::testing::TempDir () + "ucurl-filewriter.bin";
    {
        IO::File file (IO::Location (path.c_str ()), IO::File::Create);
        ASSERT_EQ (file.Open (IO::File::WriteMode), NoError);
        EXPECT_EQ (UcURL::FileWriter (data, 1, 3, &file), 3u);
        file.Close ();
    }
    std::ifstream in (path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf ();
    EXPECT_EQ (text.str (), "abc");
    std::remove (path.c_str ());

    buffer.clear ();
    char info[] = "Connected";
    UcURL::DebugWriter (nullptr, CURLINFO_HEADER_OUT, info, 9, &buffer);
    EXPECT_TRUE (buffer.empty ());  // header dumps (with tokens) are never collected
    UcURL::DebugWriter (nullptr, CURLINFO_TEXT, info, 9, &buffer);
    EXPECT_EQ (buffer, "Connected");
}

}  // namespace
