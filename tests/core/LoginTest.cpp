// Log-in, token refresh and log-out against the service double over real sockets.
#include <chrono>
#include <optional>
#include <sstream>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "../fixtures/SystemProxy.hpp"
#include "CoreFixture.hpp"
#include "OlvanterLCA_Request.hpp"
#include "UcURL.hpp"

using namespace CoreTest;
using OlvService::Fault;

namespace {

// The fixture is used as is; each case starts its own service double, or none at all.
class LoginTest : public CoreFixture {};

TEST_F (LoginTest, LogInStoresTokensUserAndCustomerAndSendsTheBodyLayoutEscaped)
{
    StartService ();
    ConfigureForService ();
    OlvanterLCA& c = MakeCore ();

    // With no tokens held, RefreshLogin goes straight to a log-in. Only the login route is
    // expected below, with no refresh request.
    ASSERT_TRUE (c.RefreshLogin ());
    ExpectNoAlerts ();
    EXPECT_TRUE (c.projectData.isLoggedIn);
    EXPECT_TRUE (service->IsAccessTokenValid (UTF8 (c.accessToken)));
    EXPECT_FALSE (c.refreshToken.IsEmpty ());
    EXPECT_EQ (UTF8 (c.userName), "anna");
    EXPECT_EQ (UTF8 (c.email), "anna@acme.example");
    EXPECT_EQ (UTF8 (c.role), "User");
    EXPECT_EQ (UTF8 (c.customerId), "C1");
    EXPECT_EQ (UTF8 (c.customerName), "Acme Build");

    std::vector<OlvService::RecordedRequest> logins = service->Requests ("/Authentication/login");
    ASSERT_EQ (logins.size (), 1u);
    EXPECT_EQ (logins[0].method, "POST");
    // The body is two-space indented JSON with the username first. The password's quote and
    // backslash are sent escaped as \" and \\.
    EXPECT_EQ (logins[0].body, "{\n  \"username\": \"anna\",\n  \"password\": \"se\\\"cr\\\\et pass\"\n}");
    EXPECT_EQ (logins[0].Header ("Content-Type"), "application/json");
    // A log-in request carries no Authorization header, even though it goes through the same
    // request code as the token-bearing calls.
    EXPECT_FALSE (logins[0].HasHeader ("Authorization"));
}

TEST_F (LoginTest, CustomerGivenAsTextTakesTheIdFromJsonData)
{
    StartService ();
    ConfigureForService ();
    // The seeded user "tex" has customerAsText set, so the customer id has to come from the JSON
    // data, and the customer name stays empty.
    OlvanterLCA& c = MakeCore ("tex", "pw");
    ASSERT_TRUE (c.LogIn ());
    EXPECT_EQ (UTF8 (c.customerId), "C1");
    EXPECT_TRUE (c.customerName.IsEmpty ());
}

TEST_F (LoginTest, RefreshRenewsTheTokensWithTheExactBody)
{
    OlvanterLCA& c = LoggedInCore ();
    const std::string oldAccess = UTF8 (c.accessToken);
    const std::string oldRefresh = UTF8 (c.refreshToken);

    // While tokens are held, RefreshLogin only renews them. It sends one refresh request and no
    // log-in.
    ASSERT_TRUE (c.RefreshLogin ());
    ExpectNoAlerts ();
    EXPECT_NE (UTF8 (c.accessToken), oldAccess);
    EXPECT_TRUE (service->IsAccessTokenValid (UTF8 (c.accessToken)));
    EXPECT_TRUE (service->Requests ("/Authentication/login").empty ());
    std::vector<OlvService::RecordedRequest> refreshes = service->Requests ("/Authentication/refresh-token");
    ASSERT_EQ (refreshes.size (), 1u);
    // The refresh body names the old access token first, then the old refresh token, in the same
    // indented layout as the log-in body.
    EXPECT_EQ (refreshes[0].body,
               "{\n  \"accessToken\": \"" + oldAccess + "\",\n  \"refreshToken\": \"" + oldRefresh + "\"\n}");
    // The refresh request's Content-Type adds the charset, unlike the log-in's plain
    // "application/json".
    EXPECT_EQ (refreshes[0].Header ("Content-Type"), "application/json; charset=utf-8");
}

TEST_F (LoginTest, ExpiredTokensFallBackToAFreshLogInWithoutAlert)
{
    OlvanterLCA& c = LoggedInCore ();
    // Past the lifetimes of both tokens (15 minutes and a day).
    service->AdvanceClock (std::chrono::hours (25));
    ASSERT_FALSE (service->IsAccessTokenValid (UTF8 (c.accessToken)));
    service->ClearRequests ();

    // The refresh is tried once and fails on the expired tokens, then one fresh log-in follows. No
    // alert is raised along the way.
    ASSERT_TRUE (c.RefreshLogin ());
    ExpectNoAlerts ();
    EXPECT_EQ (service->Requests ("/Authentication/refresh-token").size (), 1u);
    EXPECT_EQ (service->Requests ("/Authentication/login").size (), 1u);
    EXPECT_TRUE (service->IsAccessTokenValid (UTF8 (c.accessToken)));
}

TEST_F (LoginTest, EmptyRefreshTokenSkipsTheRefreshRequest)
{
    OlvanterLCA& c = LoggedInCore ();
    // With no refresh token, RefreshLogin sends no refresh request and logs in at once.
    c.refreshToken.Clear ();
    ASSERT_TRUE (c.RefreshLogin ());
    EXPECT_TRUE (service->Requests ("/Authentication/refresh-token").empty ());
    EXPECT_EQ (service->Requests ("/Authentication/login").size (), 1u);
}

TEST_F (LoginTest, WrongPasswordFailsWithTheContentAlertAndKeepsTheUserName)
{
    StartService ();
    ConfigureForService ();
    OlvanterLCA& c = MakeCore ("anna", "wrong");
    // Values set before the failed log-in show which fields it touches: customerId is cleared,
    // while userName keeps the earlier value.
    c.userName = "earlier";
    c.customerId = "C9";
    EXPECT_FALSE (c.RefreshLogin ());
    EXPECT_FALSE (c.projectData.isLoggedIn);
    ExpectOneServiceAlert (4);
    EXPECT_TRUE (c.accessToken.IsEmpty ());
    EXPECT_TRUE (c.customerId.IsEmpty ());
    EXPECT_EQ (UTF8 (c.userName), "earlier");
}

// What each kind of faulty log-in reply leads to.
TEST_F (LoginTest, LogInReplyFaults)
{
    struct Case {
        const char* name;
        Fault fault;
        bool result;
        // A non-zero value is the large-text item of string list 32550 that the single alert must
        // show.
        short alertText;  // 0: no alert
    };
    auto body = [] (const char* text) {
        Fault f;
        f.kind = Fault::Kind::Body;
        f.status = 200;
        // No text: a valid reply one byte over the log-in's reply cap.
        const std::string head = "{\"data\": {\"pad\": \"";
        f.body =
            text != nullptr ? text : head + std::string (UcURL::MaxLogInReplyBytes - head.size () - 2, 'x') + "\"}}";
        return f;
    };
    auto kind = [] (Fault::Kind k) {
        Fault f;
        f.kind = k;
        return f;
    };
    // A refused reply or JSON of the wrong shape gets item 4. A broken transfer or a reply that is
    // not JSON gets item 5. A data object without tokens, or with wrongly typed members, still
    // logs in, with no alert.
    const Case cases[] = {
        {"error status", kind (Fault::Kind::ErrorStatus), false, 4},
        {"html page", kind (Fault::Kind::NonJson), false, 5},
        {"malformed json", kind (Fault::Kind::MalformedJson), false, 5},
        {"dropped connection", kind (Fault::Kind::Drop), false, 5},
        {"truncated reply", kind (Fault::Kind::Truncated), false, 5},
        {"empty reply", body (""), false, 5},
        {"top-level array", body ("[1, 2]"), false, 4},
        {"data is a text", body ("{\"data\": \"x\"}"), false, 4},
        {"data without tokens", body ("{\"data\": {}}"), true, 0},
        {"reply over the 1 MiB cap", body (nullptr), false, 5},
        {"wrong member types", kind (Fault::Kind::WrongTypes), true, 0},
    };
    StartService ();
    ConfigureForService ();
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.name);
        HostTest::ClearAlerts ();
        OlvanterLCA& c = MakeCore ();
        // A stale token is set first, so the empty-token check below shows LogIn clears the held
        // token whether it succeeds or fails.
        c.accessToken = "stale";
        service->FailNext ("/Authentication/login", tc.fault);
        EXPECT_EQ (c.LogIn (), tc.result);
        EXPECT_TRUE (c.accessToken.IsEmpty ());
        if (tc.alertText == 0)
            ExpectNoAlerts ();
        else
            ExpectOneServiceAlert (tc.alertText);
        // Faults are cleared after each case so that a fault left unused cannot hit the next
        // case's log-in.
        service->ClearFaults ();
    }
}

TEST_F (LoginTest, RefreshReplyFaults)
{
    OlvanterLCA& c = LoggedInCore ();
    const GS::UniString access = c.accessToken;

    Fault html;
    html.kind = Fault::Kind::NonJson;
    // A renewal reply that is not JSON gets alert item 4 and leaves the held access token
    // unchanged.
    service->FailNext ("/Authentication/refresh-token", html);
    EXPECT_FALSE (c.RefreshToken ());
    ExpectOneServiceAlert (4);
    EXPECT_EQ (c.accessToken, access);

    HostTest::ClearAlerts ();
    Fault refused;
    refused.kind = Fault::Kind::ErrorStatus;
    refused.status = 401;
    // A 401 refusal and a dropped connection both make RefreshToken return false without any
    // alert, so the caller can fall back to a log-in.
    service->FailNext ("/Authentication/refresh-token", refused);
    EXPECT_FALSE (c.RefreshToken ());
    ExpectNoAlerts ();

    Fault drop;
    drop.kind = Fault::Kind::Drop;
    service->FailNext ("/Authentication/refresh-token", drop);
    EXPECT_FALSE (c.RefreshToken ());
    ExpectNoAlerts ();

    // Only a new refresh token: stored, but no renewal.
    Fault onlyRefresh;
    onlyRefresh.kind = Fault::Kind::Body;
    onlyRefresh.status = 200;
    onlyRefresh.body = "{\"data\": {\"refreshToken\": \"R2\"}}";
    service->FailNext ("/Authentication/refresh-token", onlyRefresh);
    // A reply with only a new refresh token counts as a failed renewal, yet the new refresh token
    // R2 is stored while the access token stays.
    EXPECT_FALSE (c.RefreshToken ());
    EXPECT_EQ (UTF8 (c.refreshToken), "R2");
    EXPECT_EQ (c.accessToken, access);
}

// The lines of the debug log that trace a failed step.
std::vector<std::string> TraceLines ()
{
    // Only lines containing " failed: " are kept, which is how the core marks a failed step in the
    // debug log.
    std::vector<std::string> lines;
    std::istringstream log (HostTest::DebugLog ());
    for (std::string line; std::getline (log, line);)
        if (line.find (" failed: ") != std::string::npos)
            lines.push_back (line);
    return lines;
}

// A log-in or a renewal that fails leaves one trace line with its step and why: libcurl's reason for a transfer
// that failed, the fault of a reply that came whole. Nothing of the password, the tokens or the reply gets there.
TEST_F (LoginTest, AFailedLogInOrRenewalIsTracedOnceWithoutSecretsOrReplyText)
{
    // Each marker string appears nowhere else, so finding it in the debug log would show that the
    // reply text or a token got there.
    const std::string replyText = "reply-text-4c1f";
    const std::string access = "access-token-9e2b";
    const std::string refresh = "refresh-token-73d0";
    auto fault = [] (Fault::Kind kind, const std::string& body) {
        Fault f;
        f.kind = kind;
        f.status = 200;
        f.body = body;
        return f;
    };
    const std::string notJSON = "reply is not JSON";
    const std::string noData = "reply is not an object holding a \"data\" object";
    struct Case {
        const char* name;
        std::string cfg;
        std::optional<Fault> reply;
        std::string logInReason;  // empty: logged in, nothing traced
        std::string renewalReason;
    };
    StartService ();
    const std::string trusted = "ServerAddress " + service->BaseURL () + "\nCAFile \"" + service->CAFile () + "\"\n";
    // The expected reasons come from libcurl's own strerror, so they follow whichever libcurl is
    // linked.
    const std::string refused = curl_easy_strerror (CURLE_COULDNT_CONNECT);
    const std::string noCA = curl_easy_strerror (CURLE_SSL_CACERT_BADFILE);
    const Case cases[] = {
        // Port 1 of this computer, where nothing listens (the tests' dead proxy).
        {"refused connection", "ServerAddress https://127.0.0.1:1/api\n", {}, refused, refused},
        {"missing CA file",
         "ServerAddress " + service->BaseURL () + "\nCAFile \"" + folder.File ("missing.pem") + "\"\n",
         {},
         noCA,
         noCA},
        {"html page", trusted, fault (Fault::Kind::NonJson, "<html>" + replyText + "</html>"), notJSON, notJSON},
        {"cut JSON", trusted, fault (Fault::Kind::Body, "{\"data\": {\"accessToken\": \"" + replyText), notJSON,
         notJSON},
        {"array", trusted, fault (Fault::Kind::Body, "[\"" + replyText + "\"]"), noData, noData},
        {"data without an access token", trusted,
         fault (Fault::Kind::Body, "{\"data\": {\"refreshToken\": \"" + replyText + "\"}}"), "",
         "reply holds no access token"},
    };
    // With an empty reason, no trace line may exist. Otherwise there must be exactly one, starting
    // with "<step> failed: <reason>". In both cases, none of the secrets may appear anywhere in
    // the log.
    auto expectTraced = [&] (const char* step, const std::string& reason) {
        const std::vector<std::string> lines = TraceLines ();
        ASSERT_EQ (lines.size (), reason.empty () ? 0u : 1u) << HostTest::DebugLog ();
        if (!reason.empty ()) {
            const std::string start = std::string (step) + " failed: " + reason;
            EXPECT_EQ (lines[0].compare (0, start.size (), start), 0) << lines[0];
        }
        const std::string log = HostTest::DebugLog ();
        for (const std::string& secret : {std::string (Password), access, refresh, replyText})
            EXPECT_EQ (log.find (secret), std::string::npos) << "in the debug log: " << secret;
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.name);
        WriteFile ("OlvanterLCA.cfg", tc.cfg);
        OlvanterLCA& c = MakeCore ();
        HostTest::ClearDebugLog ();
        if (tc.reply)
            service->FailNext ("/Authentication/login", *tc.reply);
        // Only the last case logs in, because data without an access token is accepted by LogIn.
        // That same reply makes the renewal fail with "reply holds no access token".
        EXPECT_EQ (c.LogIn (), tc.logInReason.empty ());
        expectTraced ("Logging in", tc.logInReason);

        // The marker tokens are put in place after the log-in, so the renewal sends them and the
        // check can prove they never reach the log.
        c.accessToken = access.c_str ();
        c.refreshToken = refresh.c_str ();
        HostTest::ClearDebugLog ();
        if (tc.reply)
            service->FailNext ("/Authentication/refresh-token", *tc.reply);
        EXPECT_FALSE (c.RefreshToken ());
        expectTraced ("Renewing the log-in", tc.renewalReason);
        service->ClearFaults ();
    }
}

// Behind a company proxy that refuses the service's host, the log-in's trace gives the proxy's answer, libcurl's own
// account of the failure beside its code's text, so that whoever reads it looks at the proxy, not at the service.
// The user and password of the proxy variable never get there; the user's alert stays the connection alert.
TEST_F (LoginTest, ALogInTheProxyRefusesIsTracedWithTheProxysAnswer)
{
    const std::string proxyUser = "proxy-user-5d1e", proxySecret = "proxy-secret-a93c";
    Fixtures::RecordingProxy proxy;
    // The proxy setting is global, so it is saved here and restored right after LogIn, before any
    // assertion can end the case early.
    const GS::UniString systemProxy = UcURL::proxyServer;
    {
        // The variable exists only inside this block, while GetProxyServer reads it. The proxy
        // user and password therefore come only from this variable.
        Fixtures::ScopedEnv variable ("http_proxy",
                                      ("http://" + proxyUser + ":" + proxySecret + "@" + proxy.Address ()).c_str ());
        UcURL::proxyServer = UcURL::GetProxyServer ();
    }
    // A service elsewhere: one on this computer is never asked for through the proxy.
    WriteFile ("OlvanterLCA.cfg", "ServerAddress https://lca.service.invalid/api\n");
    OlvanterLCA& c = MakeCore ();
    HostTest::ClearDebugLog ();
    const bool loggedIn = c.LogIn ();
    UcURL::proxyServer = systemProxy;

    EXPECT_FALSE (loggedIn);
    // The first line the proxy received must be a CONNECT for the service's host on port 443,
    // which shows the tunnel went through it.
    EXPECT_EQ (proxy.Received ().rfind ("CONNECT lca.service.invalid:443 HTTP/1.1\r\n", 0), 0u) << proxy.Received ();
    const std::vector<std::string> lines = TraceLines ();
    ASSERT_EQ (lines.size (), 1u) << HostTest::DebugLog ();
    const std::string start = std::string ("Logging in failed: ") + curl_easy_strerror (CURLE_RECV_ERROR);
    EXPECT_EQ (lines[0].compare (0, start.size (), start), 0) << lines[0];
    // The proxy's 403 answer has to appear after the libcurl code text in the same line, which is
    // the account libcurl gives of the failure.
    EXPECT_NE (lines[0].find ("CONNECT tunnel failed, response 403", start.size ()), std::string::npos) << lines[0];
    const std::string log = HostTest::DebugLog ();
    for (const std::string& secret : {proxyUser, proxySecret, std::string (Password)})
        EXPECT_EQ (log.find (secret), std::string::npos) << "in the debug log: " << secret;
    ExpectOneServiceAlert (5);
}

TEST_F (LoginTest, LongTokensAreSentWhole)
{
    OlvanterLCA& c = LoggedInCore ();
    const std::string longToken (5000, 'k');
    c.accessToken = longToken.c_str ();
    c.refreshToken = longToken.c_str ();
    // The service does not know the 5000-character tokens, so the call fails. The recorded body
    // still shows the refresh token sent whole.
    EXPECT_FALSE (c.RefreshToken ());  // unknown to the service, but sent in full
    std::vector<OlvService::RecordedRequest> refreshes = service->Requests ("/Authentication/refresh-token");
    ASSERT_EQ (refreshes.size (), 1u);
    EXPECT_NE (refreshes[0].body.find ("\"refreshToken\": \"" + longToken + "\""), std::string::npos);

    c.accessToken = longToken.c_str ();
    // With the refresh token cleared, RefreshProjects logs in again. No request after that may
    // carry the long access token in its Authorization header.
    c.refreshToken.Clear ();
    service->ClearRequests ();
    c.RefreshProjects ();  // logs in again: the long token never reaches a list request
    for (const OlvService::RecordedRequest& r : service->Requests ())
        EXPECT_EQ (r.Header ("Authorization").find (longToken), std::string::npos);
}

// A token that could add header lines of the service's choosing, or one over 8 KiB, is never taken: the
// log-in fails with the connection alert, the refresh returns false without one.
TEST_F (LoginTest, TokensThatAreNotHeaderSafeAreRefused)
{
    // The limit is exactly MaxTokenBytes. One more byte is refused, so an 8192-byte token is taken
    // while an 8193-byte one is not.
    const std::string limit (OlvanterServiceRequest::MaxTokenBytes, 't');
    struct Case {
        const char* name;
        std::string access;
        std::string refresh;
        bool taken;
    };
    const Case cases[] = {
        {"line break in the access token", "A\r\nX-Injected: 1", "R", false},
        {"line feed in the refresh token", "A", "R\nX-Injected: 1", false},
        {"other control character", std::string ("A\x01") + "B", "R", false},
        {"access token over 8 KiB", limit + "t", "R", false},
        {"refresh token over 8 KiB", "A", limit + "t", false},
        {"tokens of exactly 8 KiB", limit, limit, true},
    };
    auto reply = [] (const std::string& access, const std::string& refresh) {
        Fault f;
        f.kind = Fault::Kind::Body;
        f.status = 200;
        // Building the reply with nlohmann::json escapes the control characters. After parsing,
        // the core receives the real CR, LF or 0x01 bytes.
        f.body = nlohmann::json {{"data", {{"accessToken", access}, {"refreshToken", refresh}}}}.dump ();
        return f;
    };
    StartService ();
    ConfigureForService ();
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.name);
        HostTest::ClearAlerts ();
        OlvanterLCA& c = MakeCore ();
        service->FailNext ("/Authentication/login", reply (tc.access, tc.refresh));
        EXPECT_EQ (c.LogIn (), tc.taken);
        if (tc.taken) {
            ExpectNoAlerts ();
            EXPECT_EQ (UTF8 (c.accessToken), tc.access);
            continue;
        }
        ExpectOneServiceAlert (5);
        EXPECT_TRUE (c.accessToken.IsEmpty ());
        EXPECT_TRUE (c.refreshToken.IsEmpty ());

        // The same tokens in a refresh reply: false, no alert, the held pair kept.
        HostTest::ClearAlerts ();
        // The fault was used up by the refused log-in, so this log-in gets normal tokens. The
        // refresh that follows must then keep that pair when it meets the same bad tokens.
        ASSERT_TRUE (c.LogIn ());
        const GS::UniString access = c.accessToken;
        const GS::UniString refresh = c.refreshToken;
        service->FailNext ("/Authentication/refresh-token", reply (tc.access, tc.refresh));
        EXPECT_FALSE (c.RefreshToken ());
        ExpectNoAlerts ();
        EXPECT_EQ (c.accessToken, access);
        EXPECT_EQ (c.refreshToken, refresh);
    }
    // No request to the service carries the X-Injected header, so no token became an extra header
    // line.
    for (const OlvService::RecordedRequest& r : service->Requests ())
        EXPECT_FALSE (r.HasHeader ("X-Injected"));
}

// The log-in body carries the password: a redirect to anywhere but the service's own origin ends the log-in
// with nothing sent there.
TEST_F (LoginTest, LogInFollowsRedirectsOnlyWithinTheServicesOrigin)
{
    // Plain HTTP lets redirects point at other hosts and ports of this computer without any CA
    // set-up.
    StartService (false);
    WriteFile ("OlvanterLCA.cfg", "ServerAddress " + service->BaseURL () + "\n");
    OlvService::ServiceDouble::Options options;
    options.https = false;
    options.seedJson = Seed ();
    // A second double on another port counts as another origin. It must receive nothing at all.
    OlvService::ServiceDouble elsewhere (options);
    ASSERT_TRUE (elsewhere.Start ());
    const std::string port = std::to_string (elsewhere.Port ());
    auto redirect = [] (const std::string& to) {
        Fault f;
        f.kind = Fault::Kind::Redirect;
        f.status = 307;
        f.body = to;
        return f;
    };

    OlvanterLCA& c = MakeCore ();
    service->FailNext ("/Authentication/login", redirect (service->BaseURL () + "/Authentication/login"));
    // A redirect to the same address is followed: two log-in requests reach the service, and the
    // second has the same body as the first.
    EXPECT_TRUE (c.LogIn ());
    ExpectNoAlerts ();
    ASSERT_EQ (service->Requests ("/Authentication/login").size (), 2u);
    EXPECT_EQ (service->Requests ("/Authentication/login")[1].body,
               service->Requests ("/Authentication/login")[0].body);

    // Another host and another port of this computer; another http host that the address rule refuses.
    for (const std::string& target :
         {"http://localhost:" + port + "/api/Authentication/login", elsewhere.BaseURL () + "/Authentication/login",
          std::string ("http://lca.test.example/api/Authentication/login")}) {
        SCOPED_TRACE (target);
        HostTest::ClearAlerts ();
        service->ClearRequests ();
        service->FailNext ("/Authentication/login", redirect (target));
        // Each target ends the log-in with alert item 5, after only the one request to the service
        // itself.
        EXPECT_FALSE (c.LogIn ());
        ExpectOneServiceAlert (5);
        EXPECT_EQ (service->Requests ().size (), 1u);
    }
    EXPECT_TRUE (elsewhere.Requests ().empty ());

    // The token refresh follows none.
    HostTest::ClearAlerts ();
    ASSERT_TRUE (c.LogIn ());
    service->FailNext ("/Authentication/refresh-token",
                       redirect (service->BaseURL () + "/Authentication/refresh-token"));
    // The refresh does not follow even a redirect to its own address: a single request, false, and
    // no alert.
    EXPECT_FALSE (c.RefreshToken ());
    ExpectNoAlerts ();
    EXPECT_EQ (service->Requests ("/Authentication/refresh-token").size (), 1u);
}

TEST_F (LoginTest, LogOutForgetsEverything)
{
    OlvanterLCA& c = LoggedInCore ();
    // LogOut clears the tokens, the user details, the customer, the stored credentials and the
    // logged-in flag all together.
    c.LogOut ();
    EXPECT_TRUE (c.accessToken.IsEmpty ());
    EXPECT_TRUE (c.refreshToken.IsEmpty ());
    EXPECT_TRUE (c.userName.IsEmpty ());
    EXPECT_TRUE (c.email.IsEmpty ());
    EXPECT_TRUE (c.role.IsEmpty ());
    EXPECT_TRUE (c.customerId.IsEmpty ());
    EXPECT_TRUE (c.customerName.IsEmpty ());
    EXPECT_TRUE (c.projectData.loginName.IsEmpty ());
    EXPECT_TRUE (c.projectData.password.IsEmpty ());
    EXPECT_FALSE (c.projectData.isLoggedIn);
}

TEST_F (LoginTest, NewProjectResetKeepsUserButDropsTokens)
{
    OlvanterLCA& c = LoggedInCore ();
    // Resetting the mappings for a new project drops the tokens but keeps the user, the customer
    // and the logged-in flag. It puts the 4 built-in rows back.
    c.InitializeOlvanterMapping ();
    EXPECT_TRUE (c.accessToken.IsEmpty ());
    EXPECT_TRUE (c.refreshToken.IsEmpty ());
    EXPECT_EQ (UTF8 (c.userName), "anna");
    EXPECT_EQ (UTF8 (c.customerId), "C1");
    EXPECT_TRUE (c.projectData.isLoggedIn);
    EXPECT_EQ (c.projectData.mappings.GetSize (), 4u);  // the built-in rows
}

// Nothing secret may reach the debug output or an alert, whatever happens.
TEST_F (LoginTest, NoSecretInDebugOutputOrAlerts)
{
    OlvanterLCA& c = LoggedInCore ();
    // Debug mode is switched on so that as much as possible is logged while the secrets are
    // checked.
    c.debugMode = true;
    std::vector<std::string> secrets = {Password, UTF8 (c.accessToken), UTF8 (c.refreshToken)};
    c.RefreshProjects ();
    c.RefreshProjectList (OlvanterLCA::WebAddress::ProjectList);
    // The list calls may renew the tokens, so the pair held after them is added to the secrets as
    // well.
    secrets.push_back (UTF8 (c.accessToken));
    secrets.push_back (UTF8 (c.refreshToken));
    Fault drop;
    drop.kind = Fault::Kind::Drop;
    service->FailNext ("/Cad/GetAllMainProjects", drop);
    c.RefreshProjects ();
    Fault html;
    html.kind = Fault::Kind::NonJson;
    service->FailNext ("/Authentication/refresh-token", html);
    c.RefreshLogin ();
    c.projectData.password = "wrong";
    c.accessToken.Clear ();
    c.LogIn ();
    secrets.push_back (UTF8 (c.accessToken));

    std::string shown = HostTest::DebugLog ();
    for (const HostTest::AlertRecord& a : HostTest::AlertLog ())
        shown += a.title + a.largeText + a.smallText + a.button1 + a.button2 + a.button3;
    // There must be at least one alert, so the alert texts actually take part in the search below.
    EXPECT_FALSE (HostTest::AlertLog ().empty ());
    // Request URLs do appear in the log, so the missing secrets show filtering, not a silent log.
    EXPECT_NE (HostTest::DebugLog ().find ("/Cad/GetAllMainProjects"), std::string::npos);  // URLs are logged
    EXPECT_EQ (shown.find ("Authorization"), std::string::npos);
    EXPECT_EQ (shown.find ("Bearer"), std::string::npos);
    for (const std::string& secret : secrets) {
        // An empty secret is skipped, since finding an empty string always succeeds at position 0.
        if (!secret.empty ()) {
            EXPECT_EQ (shown.find (secret), std::string::npos) << "secret shown: " << secret;
        }
    }
}

}  // namespace
