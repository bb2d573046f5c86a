// The service double, driven with libcurl directly over real loopback sockets.
#include "ServiceDouble.hpp"

#include <curl/curl.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HostTest/Project.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

using nlohmann::json;
using OlvService::Fault;
using OlvService::ServiceDouble;

namespace {

// One HTTP exchange as libcurl saw it: code is the transport result, status stays zero when no
// reply arrived, and location is filled only for a redirect.
struct Result {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    std::string location;
    // Parses without throwing: a body that is not JSON yields a discarded value, which tests
    // detect with is_discarded or a missing key.
    json Json () const { return json::parse (body, nullptr, false); }
};

// libcurl write callback; returning the full byte count tells libcurl every byte was taken, and
// any smaller count would abort the transfer.
size_t Collect (char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*> (target)->append (data, size * count);
    return size * count;
}

struct Request {
    std::string method = "GET";
    std::string url;
    std::string body;
    std::string token;
    std::string caFile;
    std::string uploadFile;  // multipart "cadFile"
    // Twenty seconds by default; the give-up tests lower it to 500 ms so the client times out long
    // before a held-back reply.
    long timeoutMs = 20000;
};

// Sends one request on a fresh easy handle and frees the handle, header list and MIME parts before
// returning, so no state carries from call to call.
Result Perform (const Request& r)
{
    Result result;
    CURL* curl = curl_easy_init ();
    curl_easy_setopt (curl, CURLOPT_URL, r.url.c_str ());
    // CUSTOMREQUEST sets only the method word; a body still needs POSTFIELDS or MIMEPOST below.
    curl_easy_setopt (curl, CURLOPT_CUSTOMREQUEST, r.method.c_str ());
    // The double is on this computer: never through a proxy of the environment (the tests run behind a dead one).
    curl_easy_setopt (curl, CURLOPT_PROXY, "");
    curl_easy_setopt (curl, CURLOPT_TIMEOUT_MS, r.timeoutMs);
    // Peer and host checks stay on, so the TLS tests get CURLE_PEER_FAILED_VERIFICATION when
    // caFile names another CA or is left empty.
    curl_easy_setopt (curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt (curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty caFile leaves libcurl's default store in use.
    if (!r.caFile.empty ())
        curl_easy_setopt (curl, CURLOPT_CAINFO, r.caFile.c_str ());
    curl_slist* headers = nullptr;
    // Uploads send the bare multipart type, as the add-on does; libcurl adds the boundary.
    headers = curl_slist_append (headers, r.uploadFile.empty () ? "Content-Type: application/json; charset=utf-8"
                                                                : "Content-Type: multipart/form-data");
    // Built even when empty but added only with a token, so a tokenless call carries no
    // Authorization header at all.
    std::string auth = "Authorization: Bearer " + r.token;
    if (!r.token.empty ())
        headers = curl_slist_append (headers, auth.c_str ());
    curl_easy_setopt (curl, CURLOPT_HTTPHEADER, headers);
    // POSTFIELDSIZE takes the length from the string rather than from a search for a NUL byte.
    if (!r.body.empty ()) {
        curl_easy_setopt (curl, CURLOPT_POSTFIELDS, r.body.c_str ());
        curl_easy_setopt (curl, CURLOPT_POSTFIELDSIZE, static_cast<long> (r.body.size ()));
    }
    curl_mime* mime = nullptr;
    // libcurl reads the file from disk while sending, and the part's file name is the path's base
    // name, which the upload test finds recorded by the double.
    if (!r.uploadFile.empty ()) {
        mime = curl_mime_init (curl);
        curl_mimepart* part = curl_mime_addpart (mime);
        curl_mime_name (part, "cadFile");
        curl_mime_filedata (part, r.uploadFile.c_str ());
        curl_mime_type (part, "application/x-zip-compressed");
        curl_easy_setopt (curl, CURLOPT_MIMEPOST, mime);
    }
    curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt (curl, CURLOPT_WRITEDATA, &result.body);
    result.code = curl_easy_perform (curl);
    // Read even after a failed transfer; status then stays zero when no reply header came.
    curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &result.status);
    char* location = nullptr;
    // Redirects are not followed, so REDIRECT_URL gives the target libcurl would have gone to, and
    // the 307 itself is what arrives.
    if (curl_easy_getinfo (curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr)
        result.location = location;
    // curl_mime_free accepts null, so the path without an upload needs no check.
    curl_mime_free (mime);
    curl_slist_free_all (headers);
    curl_easy_cleanup (curl);
    return result;
}

// Built with nlohmann so quotes and backslashes in a password are written as JSON escapes.
std::string LoginBody (const std::string& user, const std::string& password)
{
    return json {{"username", user}, {"password", password}}.dump ();
}

class ServiceDoubleTest : public ::testing::Test {
protected:
    // One double, started once from the sample seed, serves every test of the suite, so uploads,
    // token state and the double's clock carry over from test to test.
    static void SetUpTestSuite ()
    {
        ServiceDouble::Options options;
        options.seedFile = std::string (OLV_SOURCE_DIR) + "/samples/service-seed.json";
        service = new ServiceDouble (options);
        std::string error;
        ASSERT_TRUE (service->Start (&error)) << error;
    }
    static void TearDownTestSuite ()
    {
        delete service;
        service = nullptr;
    }
    // A fault left over from one test would hit the next test's first matching request, so faults
    // are cleared before each test.
    void SetUp () override { service->ClearFaults (); }

    // Every call trusts the double's own CA file; an empty body or token is left out of the
    // request.
    Result Call (const std::string& method, const std::string& route, const std::string& body = {},
                 const std::string& token = {})
    {
        Request r;
        r.method = method;
        r.url = service->BaseURL () + route;
        r.body = body;
        r.token = token;
        r.caFile = service->CAFile ();
        return Perform (r);
    }

    // Does not check the status; callers look at the reply, where a refused log-in has no data
    // key.
    json LogIn (const std::string& user = "anna.berg", const std::string& password = "Spruce-42")
    {
        Result r = Call ("POST", "/Authentication/login", LoginBody (user, password));
        EXPECT_EQ (r.code, CURLE_OK);
        return r.Json ();
    }

    // When the log-in fails, get<std::string> throws a type error, so the calling test fails at
    // that point.
    std::string Token () { return LogIn ()["data"]["accessToken"].get<std::string> (); }

    // Sends the archive bytes as the upload's "cadFile" to route + "/" + sub-project id; the reply.
    json UploadArchive (const std::string& route, const std::string& subProject, const std::string& zip,
                        const std::string& token)
    {
        // The shards of this program run at once in one temporary folder: each process writes a file of its own.
        const std::string zipPath =
            ::testing::TempDir () + "olv-service-upload-test-" + std::to_string (getpid ()) + ".zip";
        {
            // Truncating, so a shorter archive never keeps trailing bytes of a longer earlier one.
            std::ofstream out (zipPath, std::ios::binary | std::ios::trunc);
            out << zip;
        }
        Request r;
        r.method = "POST";
        r.url = service->BaseURL () + route + "/" + subProject;
        r.token = token;
        r.caFile = service->CAFile ();
        r.uploadFile = zipPath;
        // Only the parsed reply is kept; the file is removed afterwards whether or not the upload
        // was accepted.
        const json reply = Perform (r).Json ();
        std::remove (zipPath.c_str ());
        return reply;
    }

    // An element-data package of sub-project S-101 ("Concept design" of the sample seed).
    static json ConceptPackage (const json& resources, const json& projectProperties)
    {
        // The fixed fields name sub-project S-101; callers choose only the resources and project
        // properties, and add PropertyMappings themselves when a route requires it.
        return {{"CreateDate", "2026-12-01T10:00:00.007"},
                {"Name", "Concept"},
                {"Project",
                 {{"ProjectID", "S-101"},
                  {"ProjectNo", "2026-014"},
                  {"ProjectName", "Harbour School"},
                  {"GroupSecondary", "Concept design"},
                  {"ProjectProperties", projectProperties}}},
                {"ProductionResources", resources}};
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite.
    static ServiceDouble* service;
};

ServiceDouble* ServiceDoubleTest::service = nullptr;

TEST_F (ServiceDoubleTest, LogInGivesTokensUserAndCustomer)
{
    json reply = LogIn ();
    ASSERT_TRUE (reply["data"].is_object ());
    const json& data = reply["data"];
    // At least 32 characters; the exact form of the token is left to the double.
    EXPECT_GE (data["accessToken"].get<std::string> ().size (), 32u);
    EXPECT_FALSE (data["refreshToken"].get<std::string> ().empty ());
    EXPECT_EQ (data["user"]["userName"], "anna.berg");
    EXPECT_EQ (data["user"]["email"], "anna.berg@nordhaven.example");
    EXPECT_EQ (data["customer"]["id"], "C-1001");
    EXPECT_EQ (data["customer"]["customerName"], "Nordhaven Builders");
    // Checked against the double's own token table, not only against the reply.
    EXPECT_TRUE (service->IsAccessTokenValid (data["accessToken"].get<std::string> ()));

    // The customer as a text, with its id in "jsonData".
    json text = LogIn ("kai.holm", "Larch-7")["data"];
    EXPECT_EQ (text["customer"], "C-2002");
    EXPECT_EQ (text["jsonData"], "C-2002");

    // Quotes and backslashes in a password travel as JSON escapes.
    EXPECT_TRUE (LogIn ("quote.tester", "pa\"ss\\word")["data"].is_object ());
}

TEST_F (ServiceDoubleTest, RefusedLogInsCarryNoData)
{
    struct Case {
        const char* body;
        long status;
    } cases[] = {
        {"{\"username\": \"anna.berg\", \"password\": \"wrong\"}", 401},
        {"{\"username\": \"nobody\", \"password\": \"Spruce-42\"}", 401},
        {"{\n  \"username\": \"quote.tester\",\n  \"password\": \"pa\"ss\\word\"\n}", 400},  // unescaped: not JSON
        {"", 400},
    };
    // Every refusal, 401 or 400, must still be a JSON object with a string errorMessage and no
    // data key.
    for (const auto& c : cases) {
        Result r = Call ("POST", "/Authentication/login", c.body);
        EXPECT_EQ (r.code, CURLE_OK);
        EXPECT_EQ (r.status, c.status) << c.body;
        json reply = r.Json ();
        ASSERT_TRUE (reply.is_object ()) << c.body;
        EXPECT_FALSE (reply.contains ("data")) << c.body;
        EXPECT_TRUE (reply["errorMessage"].is_string ());
    }
}

TEST_F (ServiceDoubleTest, TokensExpireAndRefreshRotates)
{
    json data = LogIn ()["data"];
    const std::string access = data["accessToken"], refresh = data["refreshToken"];
    // With no token, or with a token the double never issued, the route answers 401.
    EXPECT_EQ (Call ("GET", "/Cad/GetAllMainProjects", {}, access).status, 200);
    EXPECT_EQ (Call ("GET", "/Cad/GetAllMainProjects").status, 401);
    EXPECT_EQ (Call ("GET", "/Cad/GetAllMainProjects", {}, "forged").status, 401);

    // Expires every issued access token at once while the refresh tokens stay usable.
    service->ExpireAccessTokens ();
    Result expired = Call ("GET", "/Cad/GetAllMainProjects", {}, access);
    EXPECT_EQ (expired.status, 401);
    EXPECT_FALSE (expired.Json ().contains ("data"));

    // An expired access token can still be renewed with its refresh token, once.
    const std::string body = json {{"accessToken", access}, {"refreshToken", refresh}}.dump ();
    json renewed = Call ("POST", "/Authentication/refresh-token", body).Json ();
    ASSERT_TRUE (renewed["data"].is_object ());
    const std::string fresh = renewed["data"]["accessToken"];
    EXPECT_NE (fresh, access);
    EXPECT_EQ (renewed["data"]["user"]["userName"], "anna.berg");
    EXPECT_EQ (Call ("GET", "/Cad/GetAllMainProjects", {}, fresh).status, 200);

    // The refresh token was spent by the renewal above, so the same pair is now refused.
    Result reused = Call ("POST", "/Authentication/refresh-token", body);
    EXPECT_EQ (reused.status, 401);
    EXPECT_FALSE (reused.Json ().contains ("data"));

    // Each token runs out after its own lifetime: the access token first, its refresh token later.
    service->SetTokenLifetimes (std::chrono::minutes (2), std::chrono::hours (1));
    json pair = LogIn ()["data"];
    const std::string brief = pair["accessToken"];
    const std::string renewal = json {{"accessToken", brief}, {"refreshToken", pair["refreshToken"]}}.dump ();
    // 100 s is inside the two-minute access lifetime; 20 s more makes 120 s, and the 401 shows the
    // token counts as expired at exactly that point.
    service->AdvanceClock (std::chrono::seconds (100));
    EXPECT_EQ (Call ("GET", "/Cad/GetAllMainProjects", {}, brief).status, 200);
    service->AdvanceClock (std::chrono::seconds (20));
    EXPECT_EQ (Call ("GET", "/Cad/GetAllMainProjects", {}, brief).status, 401);
    // Issued at 120 s, so its refresh token runs out at 120 s plus one hour; the first pair's
    // renewal still works because 120 s is inside its own hour.
    json late = LogIn ()["data"];
    EXPECT_TRUE (Call ("POST", "/Authentication/refresh-token", renewal).Json ()["data"].is_object ());
    // One more hour puts the clock exactly at the end of the late pair's refresh lifetime, and the
    // renewal is refused.
    service->AdvanceClock (std::chrono::hours (1));
    Result stale = Call ("POST", "/Authentication/refresh-token",
                         json {{"accessToken", late["accessToken"]}, {"refreshToken", late["refreshToken"]}}.dump ());
    EXPECT_EQ (stale.status, 401);
    EXPECT_FALSE (stale.Json ().contains ("data"));
    // Puts the lifetimes back to 15 minutes and 24 hours for the later tests of the suite.
    service->SetTokenLifetimes (std::chrono::minutes (15), std::chrono::hours (24));
}

TEST_F (ServiceDoubleTest, ProjectLists)
{
    const std::string token = Token ();
    json main = Call ("GET", "/Cad/GetAllMainProjects", {}, token).Json ();
    // The seed holds two main projects for this user's customer, the first being P-100.
    ASSERT_EQ (main["data"].size (), 2u);
    EXPECT_EQ (main["data"][0]["id"], "P-100");
    EXPECT_EQ (main["data"][0]["projectId"], "2026-014");
    EXPECT_EQ (Call ("GET", "/Cad/GetAllMainProjects?CustomerId=C-1001", {}, token).Json ()["data"].size (), 2u);
    // Asking for a customer other than the token's is forbidden rather than answered with an empty
    // list.
    EXPECT_EQ (Call ("GET", "/Cad/GetAllMainProjects?CustomerId=C-2002", {}, token).status, 403);

    json subs = Call ("GET", "/Cad/GetOlvanterProjectsByProjectId/P-100", {}, token).Json ();
    ASSERT_EQ (subs["data"].size (), 2u);
    EXPECT_EQ (subs["data"][0]["id"], "S-101");
    EXPECT_EQ (subs["data"][0]["olvanterProjectId"], "P-100");
    EXPECT_TRUE (subs["data"][0]["cadJsonUrl"].is_string ());
    // The second sub-project has no uploaded file yet, so its URL is null.
    EXPECT_TRUE (subs["data"][1]["cadJsonUrl"].is_null ());
    // A missing id segment gives 404; an id the user may not see gives 403.
    EXPECT_EQ (Call ("GET", "/Cad/GetOlvanterProjectsByProjectId", {}, token).status, 404);
    EXPECT_EQ (Call ("GET", "/Cad/GetOlvanterProjectsByProjectId/P-300", {}, token).status, 403);

    // PageSize=0 still returns both projects, and the route without any query gives the same
    // count.
    json list = Call ("GET", "/Project/Projects?CustomerId=C-1001&PageIndex=0&PageSize=0", {}, token).Json ();
    ASSERT_EQ (list["data"].size (), 2u);
    EXPECT_EQ (list["data"][0]["subProjects"].size (), 2u);
    EXPECT_EQ (list["data"][1]["subProjects"][0]["subProjectId"], "2026-027-A");
    EXPECT_EQ (Call ("GET", "/Project/Projects", {}, token).Json ()["data"].size (), 2u);

    json cad = Call ("GET", "/Cad/Projects", {}, token).Json ();
    ASSERT_EQ (cad["data"].size (), 3u);
    EXPECT_EQ (cad["data"][2]["name"], "Design development");

    // The double records every request with its headers and query, so the test checks what was
    // sent and not only the reply.
    auto recorded = service->Requests ("/Project/Projects");
    ASSERT_FALSE (recorded.empty ());
    // Header names are looked up in lower case.
    EXPECT_EQ (recorded.front ().Header ("authorization"), "Bearer " + token);
    EXPECT_EQ (recorded.front ().query.count ("PageSize"), 1u);
}

TEST_F (ServiceDoubleTest, UploadsAreKeptAndDownloadsServeThePackage)
{
    const std::string token = Token ();
    json package = {{"CreateDate", "2026-12-01T10:00:00.007"},
                    {"Name", "Upload one"},
                    {"PropertyMappings", json::array ({{{"PropertyID", "U-VALUE"}, {"ObjectType", 2}}})},
                    {"Project",
                     {{"ProjectID", "S-102"},
                      {"ProjectNo", "2026-014"},
                      {"ProjectName", "Harbour School"},
                      {"GroupSecondary", "Tender"},
                      {"ProjectProperties", json::array ()}}},
                    {"ProductionResources", json::array ({{{"ProductionResourceID", "A"},
                                                           {"SecondaryID", ""},
                                                           {"ObjectType", 0},
                                                           {"Properties", json::array ()}}})}};
    // A fixed name in the temporary folder; the double records its base name as the upload's file
    // name.
    const std::string zipPath = ::testing::TempDir () + "olv-service-upload.zip";
    {
        std::ofstream out (zipPath, std::ios::binary);
        out << OlvService::MakeZip ("package.json", package.dump ());
    }
    Request upload;
    upload.method = "POST";
    upload.url = service->BaseURL () + "/Cad/UploadCadFile/S-102";
    upload.token = token;
    upload.caFile = service->CAFile ();
    upload.uploadFile = zipPath;
    Result r = Perform (upload);
    ASSERT_EQ (r.code, CURLE_OK);
    EXPECT_EQ (r.Json ()["isSuccess"], true);

    // Uploads are kept per sub-project in arrival order, refused ones included.
    auto received = service->Uploads ("S-102");
    ASSERT_EQ (received.size (), 1u);
    EXPECT_EQ (received[0].route, "/Cad/UploadCadFile");
    EXPECT_EQ (received[0].fieldName, "cadFile");
    EXPECT_EQ (received[0].fileName, "olv-service-upload.zip");
    EXPECT_EQ (received[0].contentType, "application/x-zip-compressed");
    EXPECT_EQ (received[0].firstEntryName, "package.json");
    EXPECT_EQ (json::parse (received[0].firstEntryText), package);

    // A single mapping replaces the one with the same PropertyID.
    {
        std::ofstream out (zipPath, std::ios::binary | std::ios::trunc);
        // The archive now holds a single mapping object instead of a package; the file path and
        // upload request are reused, only the archive and route change.
        out << OlvService::MakeZip ("package.json", json {{"PropertyID", "U-VALUE"}, {"ObjectType", 7}}.dump ());
    }
    upload.url = service->BaseURL () + "/Cad/SetPropertyMapping/S-102";
    EXPECT_EQ (Perform (upload).Json ()["isSuccess"], true);

    Result download = Call ("GET", "/Cad/DownloadCadFile/S-102", {}, token);
    ASSERT_EQ (download.code, CURLE_OK);
    std::string name, text;
    // ReadFirstZipEntry returns the name and text of the archive's first entry, here the stored
    // package with the merged mapping.
    ASSERT_TRUE (OlvService::ReadFirstZipEntry (download.body, &name, &text));
    EXPECT_EQ (name, "package.json");
    json served = json::parse (text);
    ASSERT_EQ (served["PropertyMappings"].size (), 1u);
    EXPECT_EQ (served["PropertyMappings"][0]["ObjectType"], 7);
    EXPECT_EQ (served["ProductionResources"][0]["ProductionResourceID"], "A");
    // After the upload, the second sub-project of P-100 reports a download URL.
    EXPECT_TRUE (Call ("GET", "/Cad/GetOlvanterProjectsByProjectId/P-100", {}, token)
                     .Json ()["data"][1]["cadJsonUrl"]
                     .is_string ());

    // Not a ZIP: refused in the reply, kept for inspection.
    {
        std::ofstream out (zipPath, std::ios::binary | std::ios::trunc);
        out << "plain text";
    }
    upload.url = service->BaseURL () + "/Cad/UploadProductionResource/S-102";
    json refused = Perform (upload).Json ();
    EXPECT_EQ (refused["isSuccess"], false);
    EXPECT_FALSE (refused["errorMessage"].get<std::string> ().empty ());
    // Three: the package, the mapping and the refused text file, so refused uploads are kept too.
    EXPECT_EQ (service->Uploads ("S-102").size (), 3u);

    // Unknown sub-project: a JSON refusal with "Message".
    json missing = Call ("GET", "/Cad/DownloadCadFile/S-999", {}, token).Json ();
    // Download refusals use the key Message, while upload replies use errorMessage.
    EXPECT_TRUE (missing["Message"].is_string ());
    std::remove (zipPath.c_str ());
}

TEST_F (ServiceDoubleTest, EachFaultHitsOneMatchingRequest)
{
    const std::string token = Token ();
    const std::string login = LoginBody ("anna.berg", "Spruce-42");

    // The initializer gives the kind, a status, a text (body or redirect target) and a delay in
    // milliseconds; each kind reads only the fields it needs.
    service->FailNext ("/Authentication/login", {Fault::Kind::ErrorStatus, 503, "", 0});
    EXPECT_EQ (Call ("GET", "/Cad/GetAllMainProjects", {}, token).status, 200);  // other routes untouched
    Result r = Call ("POST", "/Authentication/login", login);
    EXPECT_EQ (r.status, 503);
    EXPECT_FALSE (r.Json ().contains ("data"));
    EXPECT_TRUE (Call ("POST", "/Authentication/login", login).Json ()["data"].is_object ());  // used up

    // An empty route matches any request, so the next call of any route gets a body starting with
    // '<', still with status 200.
    service->FailNext ("", {Fault::Kind::NonJson, 0, "", 0});
    r = Call ("GET", "/Cad/GetAllMainProjects", {}, token);
    EXPECT_EQ (r.status, 200);
    EXPECT_EQ (r.body.front (), '<');

    // Starts like JSON but does not parse, so Json () yields a discarded value.
    service->FailNext ("/Authentication/login", {Fault::Kind::MalformedJson, 0, "", 0});
    r = Call ("POST", "/Authentication/login", login);
    EXPECT_EQ (r.body.front (), '{');
    EXPECT_TRUE (r.Json ().is_discarded ());

    // The keys are present but with the wrong JSON types: numbers where texts belong and a text
    // for the success flag.
    service->FailNext ("/Authentication/login", {Fault::Kind::WrongTypes, 0, "", 0});
    json wrong = Call ("POST", "/Authentication/login", login).Json ();
    EXPECT_TRUE (wrong["data"]["accessToken"].is_number ());
    EXPECT_TRUE (wrong["data"]["customer"]["id"].is_number ());
    EXPECT_TRUE (wrong["isSuccess"].is_string ());

    // Cleared so that ClientGaveUp looks only at the held request that follows.
    service->ClearRequests ();
    // A 100 ms hold is far below the client's 20 s timeout, so the reply arrives and no give-up is
    // noted; zero wait makes that check immediate.
    service->FailNext ("/Cad/GetAllMainProjects", {Fault::Kind::Slow, 0, "", 100});
    r = Call ("GET", "/Cad/GetAllMainProjects", {}, token);
    EXPECT_EQ (r.Json ()["data"].size (), 2u);
    EXPECT_FALSE (service->ClientGaveUp ("/Cad/GetAllMainProjects", std::chrono::milliseconds (0)));

    // Drop closes the connection without any reply, so libcurl reports an error and collects
    // nothing.
    service->FailNext ("/Authentication/refresh-token", {Fault::Kind::Drop, 0, "", 0});
    r = Call ("POST", "/Authentication/refresh-token", "{}");
    EXPECT_NE (r.code, CURLE_OK);
    EXPECT_TRUE (r.body.empty ());

    service->FailNext ("/Cad/DownloadCadFile", {Fault::Kind::Truncated, 0, "", 0});
    r = Call ("GET", "/Cad/DownloadCadFile/S-101", {}, token);
    // Truncated sends fewer bytes than the reply announced, which libcurl reports as
    // CURLE_PARTIAL_FILE.
    EXPECT_EQ (r.code, CURLE_PARTIAL_FILE);

    service->FailNext ("/Cad/DownloadCadFile", {Fault::Kind::NonZip, 0, "", 0});
    r = Call ("GET", "/Cad/DownloadCadFile/S-101", {}, token);
    // Null outputs are allowed when only the archive's validity is asked; the body here is a JSON
    // refusal instead of an archive.
    EXPECT_FALSE (OlvService::ReadFirstZipEntry (r.body, nullptr, nullptr));
    EXPECT_TRUE (r.Json ()["Message"].is_string ());

    service->FailNext ("/Cad/SetPropertyMapping",
                       {Fault::Kind::Body, 200, "{\"isSuccess\": false, \"errorMessage\": \"locked\"}", 0});
    EXPECT_EQ (Call ("POST", "/Cad/SetPropertyMapping/S-101", "x", token).Json ()["errorMessage"], "locked");

    // The 307 is not followed by Perform, so the status and the Location both come back as sent.
    service->FailNext ("/Authentication/login", {Fault::Kind::Redirect, 0, "https://localhost:1/elsewhere", 0});
    r = Call ("POST", "/Authentication/login", login);
    EXPECT_EQ (r.status, 307);
    EXPECT_EQ (r.location, "https://localhost:1/elsewhere");

    // Faulted requests are recorded and marked.
    auto drops = service->Requests ("/Authentication/refresh-token");
    ASSERT_FALSE (drops.empty ());
    EXPECT_TRUE (drops.back ().faulted);
}

// A held-back reply holds the client until it gives up; the double notes that the client went away and
// answers the next request at once.
TEST_F (ServiceDoubleTest, HeldBackRepliesNoteAClientThatGivesUp)
{
    const std::string token = Token ();
    // Both kinds hold the reply for 60 s, far past the client's 500 ms timeout.
    for (Fault::Kind kind : {Fault::Kind::Slow, Fault::Kind::Trickle}) {
        SCOPED_TRACE (kind == Fault::Kind::Slow ? "slow" : "trickle");
        service->ClearRequests ();
        service->FailNext ("/Cad/GetAllMainProjects", {kind, 0, "", 60000});
        Request impatient;
        impatient.url = service->BaseURL () + "/Cad/GetAllMainProjects";
        impatient.token = token;
        impatient.caFile = service->CAFile ();
        impatient.timeoutMs = 500;
        Result r = Perform (impatient);
        EXPECT_EQ (r.code, CURLE_OPERATION_TIMEDOUT);
        EXPECT_TRUE (r.body.empty ());
        // The default wait lets the double notice the closed connection; another route checked
        // with zero wait shows the note is kept per route.
        EXPECT_TRUE (service->ClientGaveUp ("/Cad/GetAllMainProjects"));
        EXPECT_FALSE (service->ClientGaveUp ("/Cad/Projects", std::chrono::milliseconds (0)));
        // The fault is used up and the abandoned connection does not block the next request.
        EXPECT_EQ (Call ("GET", "/Cad/GetAllMainProjects", {}, token).Json ()["data"].size (), 2u);
    }
}

// Each upload route takes only the document the exchange format fixes for it; a refused upload changes
// nothing that is served. An accepted one keeps the service's own values over what the add-on sent.
TEST_F (ServiceDoubleTest, UploadedPackagesAreCheckedAndServiceValuesPutOverThem)
{
    const std::string token = Token ();
    const json resource = {{"ProductionResourceID", "E1E00000-0000-4000-8000-000000000001"},
                           {"SecondaryID", ""},
                           {"ObjectType", 1},
                           {"Properties", json::array ({{{"PropertyID", "RECYCLED-SHARE"}, {"Value", 0.3}},
                                                        {{"PropertyID", "CARBON-CLASS"}, {"Value", "Z"}}})}};
    // valid passes every check of UploadProductionResource; each copy below breaks exactly one
    // rule of it.
    const json valid =
        ConceptPackage (json::array ({resource}), json::array ({{{"PropertyID", "FLOORS"}, {"Value", 3}}}));
    auto upload = [&] (const std::string& route, const std::string& zip) {
        return UploadArchive (route, "S-101", zip, token);
    };
    // Takes the document by value, so erasing a key leaves valid untouched.
    auto without = [] (json document, const std::string& key) {
        document.erase (key);
        return document;
    };
    // Each copy changes one thing in valid: added mappings, a missing SecondaryID, ObjectType as
    // text, a value that is an object, or a missing ProjectNo.
    json withMappings = valid;
    withMappings["PropertyMappings"] = json::array ();
    json noSecondary = valid;
    noSecondary["ProductionResources"][0].erase ("SecondaryID");
    json textType = valid;
    textType["ProductionResources"][0]["ObjectType"] = "1";
    json objectValue = valid;
    objectValue["ProductionResources"][0]["Properties"][0]["Value"] = json::object ();
    json noProjectNo = valid;
    noProjectNo["Project"].erase ("ProjectNo");
    // A mapping document carries no Project; adding one makes the mapping upload refused.
    const json mappingDocument = {
        {"CreateDate", "2026-12-01T10:00:00.007"}, {"Name", ""}, {"PropertyMappings", json::array ()}};
    json mappingWithProject = mappingDocument;
    mappingWithProject["Project"] = valid["Project"];

    // Snapshot of the served package, to show below that no refused upload changed it.
    const std::string before = service->PackageJson ("S-101");
    struct Case {
        const char* name;
        const char* route;
        std::string zip;
    } refused[] = {
        {"entry not package.json", "/Cad/UploadProductionResource", OlvService::MakeZip ("data.json", valid.dump ())},
        {"no CreateDate", "/Cad/UploadProductionResource",
         OlvService::MakeZip ("package.json", without (valid, "CreateDate").dump ())},
        {"mappings in a resource upload", "/Cad/UploadProductionResource",
         OlvService::MakeZip ("package.json", withMappings.dump ())},
        {"no mappings in a cad file", "/Cad/UploadCadFile", OlvService::MakeZip ("package.json", valid.dump ())},
        {"project in a mapping upload", "/Cad/UploadMapping",
         OlvService::MakeZip ("package.json", mappingWithProject.dump ())},
        {"resource without SecondaryID", "/Cad/UploadProductionResource",
         OlvService::MakeZip ("package.json", noSecondary.dump ())},
        {"ObjectType as text", "/Cad/UploadProductionResource", OlvService::MakeZip ("package.json", textType.dump ())},
        {"value that is an object", "/Cad/UploadProductionResource",
         OlvService::MakeZip ("package.json", objectValue.dump ())},
        {"project without ProjectNo", "/Cad/UploadProductionResource",
         OlvService::MakeZip ("package.json", noProjectNo.dump ())},
        {"mapping without PropertyID", "/Cad/SetPropertyMapping",
         OlvService::MakeZip ("package.json", json {{"ObjectType", 1}}.dump ())},
        {"root is an array", "/Cad/UploadMapping", OlvService::MakeZip ("package.json", "[]")},
    };
    // Each refusal must answer isSuccess false with a non-empty Message; a missing Message ends
    // the whole test at once.
    for (const Case& c : refused) {
        SCOPED_TRACE (c.name);
        const json reply = upload (c.route, c.zip);
        EXPECT_EQ (reply["isSuccess"], false);
        ASSERT_TRUE (reply["Message"].is_string ());
        EXPECT_FALSE (reply["Message"].get<std::string> ().empty ());
    }
    EXPECT_EQ (service->PackageJson ("S-101"), before);
    // A bare mapping document is accepted on its own route.
    EXPECT_EQ (
        upload ("/Cad/UploadMapping", OlvService::MakeZip ("package.json", mappingDocument.dump ()))["isSuccess"],
        true);

    ASSERT_EQ (
        upload ("/Cad/UploadProductionResource", OlvService::MakeZip ("package.json", valid.dump ()))["isSuccess"],
        true);
    // Read from the double directly rather than through a download.
    const json served = json::parse (service->PackageJson ("S-101"));
    const json& first = served["ProductionResources"][0];
    EXPECT_EQ (first["ProductionResourceID"], "E1E00000-0000-4000-8000-000000000001");
    std::map<std::string, json> values;
    for (const json& v : first["Properties"])
        values[v["PropertyID"]] = v["Value"];
    EXPECT_EQ (values["RECYCLED-SHARE"], 0.3);  // sent by the add-on
    EXPECT_EQ (values["CARBON-CLASS"], "A");    // the service's value wins
    // REUSE-COUNT was not sent at all; only the service's own values for this element supply it.
    EXPECT_EQ (values["REUSE-COUNT"], 2);
    // The upload replaced the model: the elements the service held and the upload did not name are gone.
    EXPECT_EQ (served["ProductionResources"].size (), 1u);
    // FLOORS from the upload comes first, then a second property, valued 5120.5, that the upload
    // did not send.
    const json& properties = served["Project"]["ProjectProperties"];
    ASSERT_EQ (properties.size (), 2u);
    EXPECT_EQ (properties[0]["PropertyID"], "FLOORS");
    EXPECT_EQ (properties[1]["Value"], 5120.5);
}

// Element data replaces the sub-project's model, whichever package type carries it: after one upload the next
// serves no element the model no longer has. Mapping uploads leave the elements as they are.
TEST_F (ServiceDoubleTest, ElementDataUploadsReplaceTheModel)
{
    const std::string token = Token ();
    const std::string wall = "E1E00000-0000-4000-8000-000000000001";
    const std::string added = "0E000001-0000-4000-8000-0000000000C1";
    // Every element sent carries only RECYCLED-SHARE 0.3, so any CARBON-CLASS that is served came
    // from the service.
    auto resource = [] (const std::string& id) {
        return json {{"ProductionResourceID", id},
                     {"SecondaryID", ""},
                     {"ObjectType", 1},
                     {"Properties", json::array ({{{"PropertyID", "RECYCLED-SHARE"}, {"Value", 0.3}}})}};
    };
    // withMappings adds an empty PropertyMappings array, which UploadCadFile requires and
    // UploadProductionResource refuses.
    auto package = [&] (const std::vector<std::string>& ids, bool withMappings) {
        json resources = json::array ();
        for (const std::string& id : ids)
            resources.push_back (resource (id));
        json document = ConceptPackage (resources, json::array ());
        if (withMappings)
            document["PropertyMappings"] = json::array ();
        return document;
    };
    const json mappingsOnly = {{"CreateDate", "2026-12-01T10:00:00.007"},
                               {"Name", ""},
                               {"PropertyMappings", json::array ({{{"PropertyID", "U-VALUE"}, {"ObjectType", 2}}})}};
    // A single mapping object, the form SetPropertyMapping takes.
    const json oneMapping = {{"PropertyID", "U-VALUE"}, {"ObjectType", 3}};
    struct Step {
        const char* route;
        json document;
        std::vector<std::string> served;  // the element ids the sub-project serves after it
    };
    // Run in order on S-101: two elements, then only the added one, then only the wall through a
    // cad file; both mapping routes keep the wall, and an empty resource list leaves no element.
    const Step steps[] = {
        {"/Cad/UploadProductionResource", package ({wall, added}, false), {wall, added}},
        {"/Cad/UploadProductionResource", package ({added}, false), {added}},
        {"/Cad/UploadCadFile", package ({wall}, true), {wall}},
        {"/Cad/UploadMapping", mappingsOnly, {wall}},
        {"/Cad/SetPropertyMapping", oneMapping, {wall}},
        {"/Cad/UploadProductionResource", package ({}, false), {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE (std::string (step.route) + " " + step.document.dump ());
        ASSERT_EQ (UploadArchive (step.route, "S-101", OlvService::MakeZip ("package.json", step.document.dump ()),
                                  token)["isSuccess"],
                   true);

        std::string name, text;
        ASSERT_TRUE (
            OlvService::ReadFirstZipEntry (Call ("GET", "/Cad/DownloadCadFile/S-101", {}, token).body, &name, &text));
        const json served = json::parse (text);
        std::vector<std::string> ids;
        for (const json& r : served["ProductionResources"]) {
            ids.push_back (r["ProductionResourceID"]);
            // The service's own values are put over every element it knows; the sent ones stay.
            std::map<std::string, json> values;
            for (const json& v : r["Properties"])
                values[v["PropertyID"]] = v["Value"];
            EXPECT_EQ (values["RECYCLED-SHARE"], 0.3);
            // Only the wall id is one the service holds values for, so only it gains CARBON-CLASS,
            // and the added id gets none.
            EXPECT_EQ (values.count ("CARBON-CLASS"), r["ProductionResourceID"] == wall ? 1u : 0u);
        }
        EXPECT_EQ (ids, step.served);
    }
}

// Three doubles from one seed: two HTTPS ones, each with its own CA, and one plain HTTP one.
TEST (ServiceDoubleTls, CertificateIsCheckedAndPlainHttpServes)
{
    ServiceDouble::Options options;
    options.seedFile = std::string (OLV_SOURCE_DIR) + "/samples/service-seed.json";
    ServiceDouble https (options);
    ASSERT_TRUE (https.Start ());
    ServiceDouble other (options);
    ASSERT_TRUE (other.Start ());
    options.https = false;
    ServiceDouble http (options);
    ASSERT_TRUE (http.Start ());

    Request r;
    r.method = "POST";
    r.body = LoginBody ("anna.berg", "Spruce-42");
    r.url = https.BaseURL () + "/Authentication/login";
    r.caFile = https.CAFile ();
    EXPECT_EQ (Perform (r).code, CURLE_OK);
    // The same route through the name localhost and an explicit port and path, so the certificate
    // must be valid for that name too.
    r.url = "https://localhost:" + std::to_string (https.Port ()) + "/api/Authentication/login";
    EXPECT_EQ (Perform (r).code, CURLE_OK);

    r.caFile = other.CAFile ();  // another CA: refused
    // Verification fails during the handshake, so neither refused request reaches the double,
    // which records only the two log-ins.
    EXPECT_EQ (Perform (r).code, CURLE_PEER_FAILED_VERIFICATION);
    r.caFile.clear ();  // the system store alone: refused
    EXPECT_EQ (Perform (r).code, CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_TRUE (https.Requests ().size () == 2u);

    r.url = http.BaseURL () + "/Authentication/login";
    // Plain mode serves on the loopback address over http and writes no CA file.
    EXPECT_TRUE (http.BaseURL ().rfind ("http://127.0.0.1:", 0) == 0);
    Result plain = Perform (r);
    EXPECT_EQ (plain.code, CURLE_OK);
    EXPECT_TRUE (plain.Json ()["data"].is_object ());
    EXPECT_TRUE (http.CAFile ().empty ());

    // A dropped connection over plain HTTP: no reply at all.
    http.FailNext ("/Authentication/login", {Fault::Kind::Drop, 0, "", 0});
    Result dropped = Perform (r);
    // Over plain HTTP a dropped connection gives CURLE_GOT_NOTHING.
    EXPECT_EQ (dropped.code, CURLE_GOT_NOTHING);
    EXPECT_TRUE (dropped.body.empty ());

    // A client that gives up on a held-back reply is noticed over plain HTTP too.
    http.FailNext ("/Authentication/login", {Fault::Kind::Trickle, 0, "", 60000});
    r.timeoutMs = 500;
    EXPECT_EQ (Perform (r).code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE (http.ClientGaveUp ("/Authentication/login"));
}

// The CA file goes where the caller says and stays there; without a word from the caller it is a file of the double's
// own in the temporary folder (TMPDIR), gone with the double.
TEST (ServiceDoubleTls, CAFileWhereTheCallerSaysOrInTheTemporaryFolder)
{
    HostTest::TempFolder folder;
    // TMPDIR is saved before it points at the test folder and is restored afterwards, so later
    // tests keep their usual temporary folder.
    const char* previous = std::getenv ("TMPDIR");
    const std::string savedTmp = previous != nullptr ? previous : "";
    setenv ("TMPDIR", folder.MakeFolder ("tmp").c_str (), 1);
    ServiceDouble::Options options;
    std::string given, own;
    {
        options.caFile = folder.File ("given-ca.pem");
        ServiceDouble atGiven (options);
        // Cleared so the second double makes its own file under TMPDIR.
        options.caFile.clear ();
        ServiceDouble atOwn (options);
        const bool started = atGiven.Start () && atOwn.Start ();
        given = atGiven.CAFile ();
        own = atOwn.CAFile ();
        EXPECT_TRUE (started);
        EXPECT_EQ (HostTest::ReadAll (own).rfind ("-----BEGIN CERTIFICATE-----", 0), 0u) << own;
    }
    if (previous != nullptr)
        setenv ("TMPDIR", savedTmp.c_str (), 1);
    else
        unsetenv ("TMPDIR");
    EXPECT_EQ (given, folder.File ("given-ca.pem"));
    EXPECT_EQ (HostTest::ReadAll (given).rfind ("-----BEGIN CERTIFICATE-----", 0), 0u);
    // The double's own file lies under the TMPDIR set above, with a fixed prefix.
    EXPECT_EQ (own.rfind (folder.File ("tmp/olvanter-service-ca-"), 0), 0u) << own;
    // access fails once the file is gone, showing the double removed its own CA file while the
    // given one still reads as a certificate.
    EXPECT_NE (access (own.c_str (), F_OK), 0) << "left behind: " << own;
}

}  // namespace
