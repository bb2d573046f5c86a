#include "ServiceDouble.hpp"

#include "Certificates.hpp"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace OlvService {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

bool EqualsIgnoringCase (const std::string& a, const std::string& b)
{
    return a.size () == b.size () && std::equal (a.begin (), a.end (), b.begin (), [] (char x, char y) {
               return std::tolower (static_cast<unsigned char> (x)) == std::tolower (static_cast<unsigned char> (y));
           });
}

std::string RandomToken (size_t bytes)
{
    std::vector<unsigned char> raw (bytes);
    if (RAND_bytes (raw.data (), static_cast<int> (raw.size ())) != 1) {
        for (auto& b : raw)
            b = static_cast<unsigned char> (std::rand ());
    }
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : raw) {
        out.push_back (digits[b >> 4]);
        out.push_back (digits[b & 0xF]);
    }
    return out;
}

const char* ReasonText (int status)
{
    switch (status) {
        case 400:
            return "Bad request";
        case 401:
            return "Authorization has been denied for this request.";
        case 403:
            return "Access to this customer is not allowed.";
        case 404:
            return "Not found";
        default:
            return "Simulated service failure";
    }
}

json ErrorObject (int status, const std::string& message = {})
{
    std::string text = message.empty () ? ReasonText (status) : message;
    return json {{"isSuccess", false}, {"errorMessage", text}, {"Message", text}, {"statusCode", status}};
}

// Every scalar of the value changes its JSON type; objects and arrays keep their shape.
json Mistype (const json& value)
{
    if (value.is_object ()) {
        json out = json::object ();
        for (auto it = value.begin (); it != value.end (); ++it)
            out[it.key ()] = Mistype (it.value ());
        return out;
    }
    if (value.is_array ()) {
        json out = json::array ();
        for (const auto& item : value)
            out.push_back (Mistype (item));
        return out;
    }
    if (value.is_string ())
        return 12345;
    if (value.is_number ())
        return "not a number";
    if (value.is_boolean ())
        return value.get<bool> () ? "true" : "false";
    return json::array ();  // null
}

// Closes the connection of a request under the server's feet: the client sees no reply at all.
void DropConnection (const httplib::Request& req)
{
    if (req.ssl != nullptr) {
        int fd = SSL_get_fd (req.ssl);
        if (fd >= 0)
            ::shutdown (fd, SHUT_RDWR);
        return;
    }
    DIR* dir = opendir ("/proc/self/fd");
    if (dir == nullptr)
        return;
    while (dirent* entry = readdir (dir)) {
        int fd = std::atoi (entry->d_name);
        if (fd <= 2)
            continue;
        sockaddr_in peer {}, local {};
        socklen_t peerLen = sizeof (peer), localLen = sizeof (local);
        if (getpeername (fd, reinterpret_cast<sockaddr*> (&peer), &peerLen) != 0 || peer.sin_family != AF_INET)
            continue;
        if (getsockname (fd, reinterpret_cast<sockaddr*> (&local), &localLen) != 0)
            continue;
        if (ntohs (peer.sin_port) == req.remote_port &&
            (req.local_port <= 0 || ntohs (local.sin_port) == req.local_port)) {
            ::shutdown (fd, SHUT_RDWR);
            break;
        }
    }
    closedir (dir);
}

struct Token {
    std::string userName;
    Clock::time_point expires;
};

struct User {
    std::string userName, password, email, role, customerId;
    bool customerAsText = false;
};

struct SubProject {
    json seed;  // the seed object minus "package"
    std::string id;
    std::string projectId;  // parent's id
    json package;           // the document served by a download
    json serviceValues;     // the seed's received values: kept over every upload, as the service computes them
    std::vector<ReceivedUpload> uploads;
    bool hasCadFile = false;
};

struct Project {
    json seed;  // minus "subProjects"
    std::string id, customerId;
    std::vector<std::string> subProjectIds;
};

// A reply before faults are applied.
struct Reply {
    int status = 200;
    json body;
    std::string zipEntry;  // non-empty: the body is served as a ZIP archive holding it under this name
};

}  // namespace

std::string RecordedRequest::Header (const std::string& name) const
{
    for (const auto& h : headers)
        if (EqualsIgnoringCase (h.first, name))
            return h.second;
    return {};
}

bool RecordedRequest::HasHeader (const std::string& name) const
{
    for (const auto& h : headers)
        if (EqualsIgnoringCase (h.first, name))
            return true;
    return false;
}

struct ServiceDouble::State {
    Options options;

    mutable std::mutex mutex;
    std::condition_variable stopSignal;
    bool stopping = false;

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<bool> listenEnded {false};
    int port = 0;
    std::string caFile;
    bool ownsCaFile = false;
    ServerCertificates certs;

    std::chrono::milliseconds accessLifetime {900000};
    std::chrono::milliseconds refreshLifetime {86400000};

    std::vector<User> users;
    std::map<std::string, std::string> customerNames;
    std::vector<Project> projects;
    std::map<std::string, SubProject> subProjects;
    std::map<std::string, Token> accessTokens;
    std::map<std::string, Token> refreshTokens;
    std::map<std::string, std::string> refreshToAccess;
    std::deque<std::pair<std::string, Fault>> faults;
    std::vector<RecordedRequest> requests;

    std::string seedFolder;  // where a seed's "packageFile" is looked for

    bool LoadSeed (const json& seed, std::string* error);
    void Handle (const httplib::Request& req, httplib::Response& res);
    Reply Route (const std::string& route, const httplib::Request& req);

    // route handlers, called with the mutex held
    Reply LogIn (const httplib::Request& req);
    Reply Refresh (const httplib::Request& req);
    const User* Authorize (const httplib::Request& req);
    Reply CustomerProjects (const User& user, const httplib::Request& req, bool withSubProjects);
    Reply SubProjectsOf (const User& user, const std::string& projectId);
    Reply CadProjects (const User& user);
    Reply Upload (const User& user, const std::string& kind, const std::string& id, const httplib::Request& req);
    Reply Download (const User& user, const std::string& id);
    // The sub-project of an upload or download, or null with the refusal to send.
    SubProject* VisibleSubProject (const User& user, const std::string& id, Reply* refusal, bool messageOnly);
    bool TakeFault (const std::string& route, Fault* fault);

    const User* FindUser (const std::string& name) const;
    bool CanSee (const User& user, const std::string& customerId) const;
    json ProjectJson (const Project& p, bool withSubProjects) const;
    json SubProjectJson (const SubProject& s) const;
    json IssueTokens (const User& user);
    void SleepInterruptibly (int ms);
};

bool ServiceDouble::State::LoadSeed (const json& seed, std::string* error)
{
    auto fail = [error] (const std::string& what) {
        if (error != nullptr)
            *error = "seed: " + what;
        return false;
    };
    if (!seed.is_object ())
        return fail ("the top level is not an object");
    if (seed.contains ("tokenLifetimeSeconds") && seed["tokenLifetimeSeconds"].is_number ())
        accessLifetime =
            std::chrono::milliseconds (static_cast<long long> (seed["tokenLifetimeSeconds"].get<double> () * 1000));
    if (seed.contains ("refreshLifetimeSeconds") && seed["refreshLifetimeSeconds"].is_number ())
        refreshLifetime =
            std::chrono::milliseconds (static_cast<long long> (seed["refreshLifetimeSeconds"].get<double> () * 1000));
    auto text = [] (const json& o, const char* key) {
        return o.contains (key) && o[key].is_string () ? o[key].get<std::string> () : std::string ();
    };
    for (const auto& c : seed.value ("customers", json::array ())) {
        if (c.is_object ())
            customerNames[text (c, "id")] = text (c, "customerName");
    }
    for (const auto& u : seed.value ("users", json::array ())) {
        if (!u.is_object () || text (u, "userName").empty ())
            return fail ("a user without userName");
        users.push_back ({text (u, "userName"), text (u, "password"), text (u, "email"), text (u, "role"),
                          text (u, "customerId"), u.value ("customerAsText", false)});
    }
    for (const auto& p : seed.value ("projects", json::array ())) {
        if (!p.is_object () || text (p, "id").empty ())
            return fail ("a project without id");
        Project project;
        project.seed = p;
        project.seed.erase ("subProjects");
        project.id = text (p, "id");
        project.customerId = text (p, "customerId");
        for (const auto& s : p.value ("subProjects", json::array ())) {
            if (!s.is_object () || text (s, "id").empty ())
                return fail ("a sub-project without id in " + project.id);
            SubProject sub;
            sub.seed = s;
            sub.seed.erase ("package");
            sub.seed.erase ("packageFile");
            sub.id = text (s, "id");
            sub.projectId = project.id;
            json seeded = s.contains ("package") ? s["package"] : json ();
            if (!text (s, "packageFile").empty ()) {
                const std::string path = seedFolder + text (s, "packageFile");
                std::ifstream in (path, std::ios::binary);
                if (!in)
                    return fail ("cannot open the package file " + path);
                std::stringstream content;
                content << in.rdbuf ();
                seeded = json::parse (content.str (), nullptr, false);
                if (!seeded.is_object ())
                    return fail ("the package file " + path + " holds no JSON object");
            }
            if (seeded.is_object ()) {
                sub.package = seeded;
                sub.serviceValues = seeded;
                sub.hasCadFile = true;
            } else {
                sub.package = json {{"CreateDate", "2026-01-01T00:00:00.0"},
                                    {"Name", text (s, "name")},
                                    {"PropertyMappings", json::array ()},
                                    {"Project", json {{"ProjectID", sub.id},
                                                      {"ProjectNo", text (p, "projectId")},
                                                      {"ProjectName", text (p, "name")},
                                                      {"GroupSecondary", text (s, "name")},
                                                      {"ProjectProperties", json::array ()}}},
                                    {"ProductionResources", json::array ()}};
            }
            project.subProjectIds.push_back (sub.id);
            subProjects[sub.id] = std::move (sub);
        }
        projects.push_back (std::move (project));
    }
    return true;
}

const User* ServiceDouble::State::FindUser (const std::string& name) const
{
    for (const auto& u : users)
        if (u.userName == name)
            return &u;
    return nullptr;
}

bool ServiceDouble::State::CanSee (const User& user, const std::string& customerId) const
{
    return user.role == "Admin" || customerId == user.customerId;
}

json ServiceDouble::State::SubProjectJson (const SubProject& s) const
{
    json out = s.seed;
    out["olvanterProjectId"] = s.projectId;
    if (s.hasCadFile)
        out["cadJsonUrl"] = "/files/" + s.id + "/package.zip";
    else
        out["cadJsonUrl"] = nullptr;
    return out;
}

json ServiceDouble::State::ProjectJson (const Project& p, bool withSubProjects) const
{
    json out = p.seed;
    if (withSubProjects) {
        json subs = json::array ();
        for (const auto& id : p.subProjectIds)
            subs.push_back (SubProjectJson (subProjects.at (id)));
        out["subProjects"] = subs;
    }
    return out;
}

json ServiceDouble::State::IssueTokens (const User& user)
{
    const auto now = Clock::now ();
    std::string access = RandomToken (32);
    std::string refresh = RandomToken (32);
    accessTokens[access] = {user.userName, now + accessLifetime};
    refreshTokens[refresh] = {user.userName, now + refreshLifetime};
    refreshToAccess[refresh] = access;

    json data;
    data["accessToken"] = access;
    data["refreshToken"] = refresh;
    data["user"] = json {{"userName", user.userName}, {"email", user.email}, {"role", user.role}};
    auto name = customerNames.find (user.customerId);
    if (user.customerAsText) {
        data["customer"] = user.customerId;
        data["jsonData"] = user.customerId;
    } else {
        data["customer"] = json {{"customerName", name != customerNames.end () ? name->second : std::string ()},
                                 {"id", user.customerId}};
    }
    return data;
}

Reply ServiceDouble::State::LogIn (const httplib::Request& req)
{
    json body = json::parse (req.body, nullptr, false);
    if (body.is_discarded () || !body.is_object () || !body.contains ("username") || !body["username"].is_string () ||
        !body.contains ("password") || !body["password"].is_string ())
        return {400, ErrorObject (400, "The request body is not a valid log-in request."), {}};
    const User* user = FindUser (body["username"].get<std::string> ());
    if (user == nullptr || user->password != body["password"].get<std::string> ())
        return {401, ErrorObject (401, "Invalid user name or password."), {}};
    return {200, json {{"isSuccess", true}, {"data", IssueTokens (*user)}}, {}};
}

Reply ServiceDouble::State::Refresh (const httplib::Request& req)
{
    json body = json::parse (req.body, nullptr, false);
    if (body.is_discarded () || !body.is_object () || !body.contains ("refreshToken") ||
        !body["refreshToken"].is_string () || !body.contains ("accessToken") || !body["accessToken"].is_string ())
        return {400, ErrorObject (400, "The request body is not a valid refresh request."), {}};
    const std::string refresh = body["refreshToken"].get<std::string> ();
    auto it = refreshTokens.find (refresh);
    if (it == refreshTokens.end () || it->second.expires <= Clock::now () ||
        refreshToAccess[refresh] != body["accessToken"].get<std::string> ())
        return {401, ErrorObject (401, "The refresh token is not valid."), {}};
    const User* user = FindUser (it->second.userName);
    // A refresh token is used once: the old pair is withdrawn.
    accessTokens.erase (refreshToAccess[refresh]);
    refreshToAccess.erase (refresh);
    refreshTokens.erase (it);
    if (user == nullptr)
        return {401, ErrorObject (401), {}};
    return {200, json {{"isSuccess", true}, {"data", IssueTokens (*user)}}, {}};
}

const User* ServiceDouble::State::Authorize (const httplib::Request& req)
{
    const std::string header = req.get_header_value ("Authorization");
    const std::string prefix = "Bearer ";
    if (header.compare (0, prefix.size (), prefix) != 0)
        return nullptr;
    auto it = accessTokens.find (header.substr (prefix.size ()));
    if (it == accessTokens.end () || it->second.expires <= Clock::now ())
        return nullptr;
    return FindUser (it->second.userName);
}

// The projects of the customer asked for (the user's own by default): the main projects alone, or the project
// list with the sub-projects and a total count.
Reply ServiceDouble::State::CustomerProjects (const User& user, const httplib::Request& req, bool withSubProjects)
{
    std::string customer = req.has_param ("CustomerId") ? req.get_param_value ("CustomerId") : user.customerId;
    if (!CanSee (user, customer))
        return {403, ErrorObject (403), {}};
    json data = json::array ();
    for (const auto& p : projects)
        if (p.customerId == customer)
            data.push_back (ProjectJson (p, withSubProjects));
    json body {{"isSuccess", true}, {"data", data}};
    if (withSubProjects)
        body["totalCount"] = data.size ();
    return {200, body, {}};
}

Reply ServiceDouble::State::SubProjectsOf (const User& user, const std::string& projectId)
{
    for (const auto& p : projects) {
        if (p.id != projectId)
            continue;
        if (!CanSee (user, p.customerId))
            return {403, ErrorObject (403), {}};
        json data = json::array ();
        for (const auto& id : p.subProjectIds)
            data.push_back (SubProjectJson (subProjects.at (id)));
        return {200, json {{"isSuccess", true}, {"data", data}}, {}};
    }
    return {404, ErrorObject (404, "No project with this id."), {}};
}

Reply ServiceDouble::State::CadProjects (const User& user)
{
    json data = json::array ();
    for (const auto& p : projects) {
        if (p.customerId != user.customerId)
            continue;
        for (const auto& id : p.subProjectIds) {
            const SubProject& s = subProjects.at (id);
            data.push_back (json {{"id", s.id}, {"name", s.seed.value ("name", std::string ())}});
        }
    }
    return {200, json {{"isSuccess", true}, {"data", data}}, {}};
}

namespace {

void MergeMapping (json& package, const json& mapping)
{
    if (!mapping.is_object ())
        return;
    if (!package.contains ("PropertyMappings") || !package["PropertyMappings"].is_array ())
        package["PropertyMappings"] = json::array ();
    json& list = package["PropertyMappings"];
    if (mapping.contains ("PropertyID") && mapping["PropertyID"].is_string ()) {
        for (auto& existing : list) {
            if (existing.is_object () && existing.value ("PropertyID", std::string ()) == mapping["PropertyID"]) {
                // The add-on sends its side of a mapping only; the service's side (display name, code,
                // unit) stays the service's.
                json merged = mapping;
                const bool keepServiceSide = merged.contains ("Property") && merged["Property"].is_object () &&
                                             !merged["Property"].contains ("PropertyOlvanter") &&
                                             existing.contains ("Property") && existing["Property"].is_object () &&
                                             existing["Property"].contains ("PropertyOlvanter");
                if (keepServiceSide)
                    merged["Property"]["PropertyOlvanter"] = existing["Property"]["PropertyOlvanter"];
                existing = merged;
                return;
            }
        }
    }
    list.push_back (mapping);
}

bool IsString (const json& object, const char* key)
{
    return object.contains (key) && object[key].is_string ();
}

// A value object: a string "PropertyID" and a "Value" that is a number, a boolean or a string.
bool IsValueObject (const json& value)
{
    if (!value.is_object () || !IsString (value, "PropertyID") || !value.contains ("Value"))
        return false;
    const json& v = value["Value"];
    return v.is_number () || v.is_boolean () || v.is_string ();
}

bool IsValueArray (const json& object, const char* key)
{
    if (!object.contains (key) || !object[key].is_array ())
        return false;
    return std::all_of (object[key].begin (), object[key].end (), IsValueObject);
}

// Why an uploaded document is not what the exchange format fixes for its route; empty when it is.
// The root keys and their types, the project object and the element records are checked, not the values.
std::string PackageFault (const std::string& kind, const json& document)
{
    if (!document.is_object ())
        return "The package does not hold a JSON object.";
    if (kind == "/Cad/SetPropertyMapping")
        return IsString (document, "PropertyID") ? std::string () : "The mapping has no string \"PropertyID\".";
    if (!IsString (document, "CreateDate") || !IsString (document, "Name"))
        return "The package needs the strings \"CreateDate\" and \"Name\".";
    const bool withMappings = kind == "/Cad/UploadCadFile" || kind == "/Cad/UploadMapping";
    const bool withResources = kind == "/Cad/UploadCadFile" || kind == "/Cad/UploadProductionResource";
    if (withMappings != document.contains ("PropertyMappings"))
        return withMappings ? "The package has no \"PropertyMappings\"."
                            : "This upload carries no \"PropertyMappings\".";
    if (withMappings) {
        const json& list = document["PropertyMappings"];
        if (!list.is_array () || !std::all_of (list.begin (), list.end (), [] (const json& m) {
                return m.is_object () && IsString (m, "PropertyID");
            }))
            return "\"PropertyMappings\" is not an array of mappings.";
    }
    if (withResources != document.contains ("Project") || withResources != document.contains ("ProductionResources"))
        return withResources ? "The package needs \"Project\" and \"ProductionResources\"."
                             : "This upload carries neither \"Project\" nor \"ProductionResources\".";
    if (!withResources)
        return std::string ();
    const json& project = document["Project"];
    if (!project.is_object () || !IsString (project, "ProjectID") || !IsString (project, "ProjectNo") ||
        !IsString (project, "ProjectName") || !IsString (project, "GroupSecondary") ||
        !IsValueArray (project, "ProjectProperties"))
        return "\"Project\" is not a project object.";
    const json& resources = document["ProductionResources"];
    if (!resources.is_array ())
        return "\"ProductionResources\" is not an array.";
    for (const json& r : resources) {
        if (!r.is_object () || !IsString (r, "ProductionResourceID") || !IsString (r, "SecondaryID") ||
            !r.contains ("ObjectType") || !r["ObjectType"].is_number_integer () ||
            (r.contains ("ResourceName") && !r["ResourceName"].is_string ()) || !IsValueArray (r, "Properties"))
            return "An element of \"ProductionResources\" is not a resource object.";
    }
    return std::string ();
}

std::string ResourceKey (const json& resource)
{
    std::string key = resource.value ("ProductionResourceID", std::string ());
    const std::string secondary = resource.contains ("SecondaryID") && resource["SecondaryID"].is_string ()
                                      ? resource["SecondaryID"].get<std::string> ()
                                      : std::string ();
    if (!secondary.empty ())
        key += "|" + secondary;
    std::transform (key.begin (), key.end (), key.begin (),
                    [] (unsigned char c) { return static_cast<char> (std::toupper (c)); });
    return key;
}

// Puts the service's values over a list of value objects: a service value replaces the one with its PropertyID.
void OverlayValues (json& list, const json& service)
{
    if (!list.is_array ())
        list = json::array ();
    if (!service.is_array ())
        return;
    for (const json& value : service) {
        if (!value.is_object ())
            continue;
        auto same = std::find_if (list.begin (), list.end (), [&] (const json& v) {
            return v.is_object () &&
                   v.value ("PropertyID", std::string ()) == value.value ("PropertyID", std::string ());
        });
        if (same != list.end ())
            *same = value;
        else
            list.push_back (value);
    }
}

// The elements the add-on sent, with the service's own values put over theirs; elements known only to the
// service keep their records.
json OverlayResources (const json& uploaded, const json& service)
{
    json result = uploaded.is_array () ? uploaded : json::array ();
    if (!service.is_array ())
        return result;
    for (const json& known : service) {
        if (!known.is_object ())
            continue;
        const std::string key = ResourceKey (known);
        auto same = std::find_if (result.begin (), result.end (),
                                  [&] (const json& r) { return r.is_object () && ResourceKey (r) == key; });
        if (same == result.end ())
            result.push_back (known);
        else if (known.contains ("Properties"))
            OverlayValues ((*same)["Properties"], known["Properties"]);
    }
    return result;
}

json Refusal (const std::string& message)
{
    return json {{"isSuccess", false}, {"errorMessage", message}, {"Message", message}};
}

}  // namespace

Reply ServiceDouble::State::Upload (const User& user, const std::string& kind, const std::string& id,
                                    const httplib::Request& req)
{
    Reply refusal;
    SubProject* sub = VisibleSubProject (user, id, &refusal, false);
    if (sub == nullptr)
        return refusal;
    if (!req.has_file ("cadFile"))
        return {400, ErrorObject (400, "The form has no part \"cadFile\"."), {}};
    httplib::MultipartFormData part = req.get_file_value ("cadFile");
    ReceivedUpload upload;
    upload.route = kind;
    upload.fieldName = part.name;
    upload.fileName = part.filename;
    upload.contentType = part.content_type;
    upload.bytes = part.content;
    if (!ReadFirstZipEntry (upload.bytes, &upload.firstEntryName, &upload.firstEntryText)) {
        sub->uploads.push_back (upload);
        return {200, Refusal ("The uploaded file is not a ZIP archive."), {}};
    }
    sub->uploads.push_back (upload);
    if (ZipEntryCount (upload.bytes) != 1 || upload.firstEntryName != "package.json")
        return {200, Refusal ("The archive must hold the single entry \"package.json\"."), {}};
    json document = json::parse (upload.firstEntryText, nullptr, false);
    const std::string fault = PackageFault (kind, document);
    if (!fault.empty ())
        return {200, Refusal (fault), {}};

    json& package = sub->package;
    if (kind == "/Cad/SetPropertyMapping") {
        MergeMapping (package, document);
    } else {
        if (document.contains ("PropertyMappings") && document["PropertyMappings"].is_array ())
            for (const auto& m : document["PropertyMappings"])
                MergeMapping (package, m);
        const json& service = sub->serviceValues;
        if (document.contains ("ProductionResources"))
            package["ProductionResources"] =
                OverlayResources (document["ProductionResources"],
                                  service.is_object () ? service.value ("ProductionResources", json ()) : json ());
        if (document.contains ("Project") && document["Project"].is_object () &&
            document["Project"].contains ("ProjectProperties")) {
            json properties = document["Project"]["ProjectProperties"];
            if (service.is_object () && service.contains ("Project") && service["Project"].is_object ())
                OverlayValues (properties, service["Project"].value ("ProjectProperties", json ()));
            package["Project"]["ProjectProperties"] = properties;
        }
        if (document.contains ("Name"))
            package["Name"] = document["Name"];
        sub->hasCadFile = true;
    }
    return {200, json {{"isSuccess", true}, {"errorMessage", ""}}, {}};
}

SubProject* ServiceDouble::State::VisibleSubProject (const User& user, const std::string& id, Reply* refusal,
                                                     bool messageOnly)
{
    auto refuse = [&] (int status, const std::string& message) -> SubProject* {
        // A download's refusal carries only the "Message" the add-on shows.
        *refusal = {status, messageOnly ? json {{"Message", message}} : ErrorObject (status, message), {}};
        return nullptr;
    };
    auto sub = subProjects.find (id);
    if (sub == subProjects.end ())
        return refuse (404, "No sub-project with this id.");
    for (const auto& p : projects)
        if (p.id == sub->second.projectId && !CanSee (user, p.customerId))
            return refuse (403, ReasonText (403));
    return &sub->second;
}

Reply ServiceDouble::State::Download (const User& user, const std::string& id)
{
    Reply refusal;
    const SubProject* sub = VisibleSubProject (user, id, &refusal, true);
    if (sub == nullptr)
        return refusal;
    return {200, sub->package, "package.json"};
}

Reply ServiceDouble::State::Route (const std::string& route, const httplib::Request& req)
{
    auto splitId = [&route] (const std::string& prefix, std::string* id) {
        if (route == prefix) {
            id->clear ();
            return true;
        }
        if (route.compare (0, prefix.size () + 1, prefix + "/") == 0) {
            *id = route.substr (prefix.size () + 1);
            return true;
        }
        return false;
    };
    const bool post = req.method == "POST";
    if (post && route == "/Authentication/login")
        return LogIn (req);
    if (post && route == "/Authentication/refresh-token")
        return Refresh (req);

    std::string id;
    const bool known =
        (!post && (route == "/Cad/GetAllMainProjects" || route == "/Project/Projects" || route == "/Cad/Projects" ||
                   splitId ("/Cad/GetOlvanterProjectsByProjectId", &id) || splitId ("/Cad/DownloadCadFile", &id))) ||
        (post && (splitId ("/Cad/UploadProductionResource", &id) || splitId ("/Cad/UploadCadFile", &id) ||
                  splitId ("/Cad/UploadMapping", &id) || splitId ("/Cad/SetPropertyMapping", &id)));
    if (!known)
        return {404, ErrorObject (404, "No such resource."), {}};

    const User* user = Authorize (req);
    if (user == nullptr)
        return {401, ErrorObject (401), {}};

    if (route == "/Cad/GetAllMainProjects")
        return CustomerProjects (*user, req, false);
    if (route == "/Project/Projects")
        return CustomerProjects (*user, req, true);
    if (route == "/Cad/Projects")
        return CadProjects (*user);
    if (splitId ("/Cad/GetOlvanterProjectsByProjectId", &id))
        return id.empty () ? Reply {404, ErrorObject (404, "No project id given."), {}} : SubProjectsOf (*user, id);
    if (splitId ("/Cad/DownloadCadFile", &id))
        return Download (*user, id);
    for (const char* kind :
         {"/Cad/UploadProductionResource", "/Cad/UploadCadFile", "/Cad/UploadMapping", "/Cad/SetPropertyMapping"}) {
        if (splitId (kind, &id))
            return Upload (*user, kind, id, req);
    }
    return {404, ErrorObject (404), {}};
}

// The first queued fault whose route matches; called with the mutex held.
bool ServiceDouble::State::TakeFault (const std::string& route, Fault* fault)
{
    for (auto it = faults.begin (); it != faults.end (); ++it) {
        if (it->first.empty () || it->first == route ||
            (route.compare (0, it->first.size () + 1, it->first + "/") == 0)) {
            *fault = it->second;
            faults.erase (it);
            return true;
        }
    }
    return false;
}

void ServiceDouble::State::SleepInterruptibly (int ms)
{
    std::unique_lock<std::mutex> lock (mutex);
    stopSignal.wait_for (lock, std::chrono::milliseconds (ms), [this] { return stopping; });
}

void ServiceDouble::State::Handle (const httplib::Request& req, httplib::Response& res)
{
    RecordedRequest record;
    record.method = req.method;
    record.path = req.path;
    record.query.insert (req.params.begin (), req.params.end ());
    record.headers.insert (req.headers.begin (), req.headers.end ());
    record.body = req.body;

    const std::string prefix = "/api";
    std::string route =
        req.path.compare (0, prefix.size () + 1, prefix + "/") == 0 ? req.path.substr (prefix.size ()) : "";

    Fault fault;
    Reply reply;
    bool hasFault = false;
    {
        std::lock_guard<std::mutex> lock (mutex);
        hasFault = TakeFault (route, &fault);
        record.faulted = hasFault;
        requests.push_back (record);

        // Faults that replace the reply do not carry out the request.
        const bool replaces =
            hasFault && (fault.kind == Fault::Kind::ErrorStatus || fault.kind == Fault::Kind::NonJson ||
                         fault.kind == Fault::Kind::Drop || fault.kind == Fault::Kind::NonZip ||
                         fault.kind == Fault::Kind::Body || fault.kind == Fault::Kind::Redirect);
        if (!replaces)
            reply = route.empty () ? Reply {404, ErrorObject (404), {}} : Route (route, req);
    }

    if (hasFault) {
        switch (fault.kind) {
            case Fault::Kind::ErrorStatus: {
                int status = fault.status != 0 ? fault.status : 500;
                res.status = status;
                res.set_content (ErrorObject (status, fault.body).dump (), "application/json; charset=utf-8");
                return;
            }
            case Fault::Kind::NonJson:
                res.status = fault.status != 0 ? fault.status : 200;
                res.set_content (fault.body.empty () ? "<html><body><h1>Service unavailable</h1></body></html>"
                                                     : fault.body,
                                 "text/html");
                return;
            case Fault::Kind::Drop:
                DropConnection (req);
                res.status = 500;
                return;
            case Fault::Kind::NonZip:
                res.status = fault.status != 0 ? fault.status : 200;
                res.set_content (
                    json {{"Message", fault.body.empty () ? "No package is available for this project." : fault.body}}
                        .dump (),
                    "application/json; charset=utf-8");
                return;
            case Fault::Kind::Body:
                res.status = fault.status != 0 ? fault.status : 200;
                res.set_content (fault.body, "application/json; charset=utf-8");
                return;
            case Fault::Kind::Redirect:
                res.status = fault.status != 0 ? fault.status : 307;
                res.set_header ("Location", fault.body);
                res.set_content ("", "text/plain");
                return;
            case Fault::Kind::WrongTypes:
                reply.body = Mistype (reply.body);
                break;
            case Fault::Kind::Slow:
                SleepInterruptibly (fault.delayMs);
                break;
            default:
                break;
        }
    }

    std::string text = reply.body.dump ();
    std::string contentType = "application/json; charset=utf-8";
    if (!reply.zipEntry.empty () && !(hasFault && fault.kind == Fault::Kind::MalformedJson)) {
        text = MakeZip (reply.zipEntry, reply.body.dump (2));
        contentType = "application/zip";
    }
    if (hasFault && fault.kind == Fault::Kind::MalformedJson)
        text = text.substr (0, std::max<size_t> (1, text.size () / 2));
    res.status = reply.status;
    if (hasFault && fault.kind == Fault::Kind::Trickle) {
        auto shared = std::make_shared<std::string> (std::move (text));
        const int delayMs = fault.delayMs;
        res.set_content_provider (shared->size (), contentType,
                                  [this, shared, delayMs] (size_t offset, size_t, httplib::DataSink& sink) {
                                      SleepInterruptibly (delayMs);
                                      {
                                          std::lock_guard<std::mutex> lock (mutex);
                                          if (stopping)
                                              return false;
                                      }
                                      return sink.write (shared->data () + offset, 1);
                                  });
        return;
    }
    if (hasFault && fault.kind == Fault::Kind::Truncated) {
        auto shared = std::make_shared<std::string> (std::move (text));
        res.set_content_provider (shared->size (), contentType,
                                  [shared] (size_t offset, size_t, httplib::DataSink& sink) {
                                      if (offset == 0 && shared->size () > 1)
                                          sink.write (shared->data (), shared->size () / 2);
                                      return false;  // the rest never comes
                                  });
        return;
    }
    res.set_content (text, contentType);
}

ServiceDouble::ServiceDouble (Options options) : state (new State)
{
    state->options = std::move (options);
}

ServiceDouble::~ServiceDouble ()
{
    Stop ();
    if (state->ownsCaFile && !state->caFile.empty ())
        std::remove (state->caFile.c_str ());
}

bool ServiceDouble::Start (std::string* error)
{
    auto fail = [error] (const std::string& what) {
        if (error != nullptr)
            *error = what;
        return false;
    };
    if (state->server)
        return fail ("already running");

    json seed;
    if (!state->options.seedFile.empty ()) {
        std::ifstream in (state->options.seedFile, std::ios::binary);
        if (!in)
            return fail ("cannot open the seed file " + state->options.seedFile);
        std::stringstream text;
        text << in.rdbuf ();
        seed = json::parse (text.str (), nullptr, false);
        const size_t slash = state->options.seedFile.find_last_of ('/');
        state->seedFolder = slash == std::string::npos ? std::string () : state->options.seedFile.substr (0, slash + 1);
    } else {
        seed = json::parse (state->options.seedJson.empty () ? std::string ("{}") : state->options.seedJson, nullptr,
                            false);
        state->seedFolder.clear ();
    }
    if (seed.is_discarded ())
        return fail ("the seed is not valid JSON");
    if (!state->LoadSeed (seed, error))
        return false;
    if (state->options.accessLifetime.count () > 0)
        state->accessLifetime = state->options.accessLifetime;
    if (state->options.refreshLifetime.count () > 0)
        state->refreshLifetime = state->options.refreshLifetime;

    if (state->options.https) {
        std::string certError;
        if (!state->certs.Make (&certError))
            return fail (certError);
        state->caFile = state->options.caFile;
        if (state->caFile.empty ()) {
            char path[] = "/tmp/olvanter-service-ca-XXXXXX";
            int fd = mkstemp (path);
            if (fd < 0)
                return fail ("cannot create a temporary CA file");
            ::close (fd);
            state->caFile = path;
            state->ownsCaFile = true;
        }
        std::ofstream out (state->caFile, std::ios::binary | std::ios::trunc);
        out << state->certs.CAPem ();
        if (!out)
            return fail ("cannot write the CA file " + state->caFile);
        state->server.reset (new httplib::SSLServer (state->certs.serverCert, state->certs.serverKey));
    } else {
        state->server.reset (new httplib::Server);
    }
    if (!state->server->is_valid ())
        return fail ("the server cannot be set up");

    State* s = state.get ();
    auto handler = [s] (const httplib::Request& req, httplib::Response& res) { s->Handle (req, res); };
    // A POST without Content-Length carries no body; answer it at once instead of waiting for one.
    s->server->set_pre_routing_handler ([s] (const httplib::Request& req, httplib::Response& res) {
        if (req.method == "POST" && !req.has_header ("Content-Length") && !req.has_header ("Transfer-Encoding")) {
            s->Handle (req, res);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s->server->Get (".*", handler);
    s->server->Post (".*", handler);
    s->server->Put (".*", handler);
    s->server->Delete (".*", handler);
    s->server->set_keep_alive_max_count (1);
    s->server->set_read_timeout (10);
    s->server->set_payload_max_length (256u * 1024 * 1024);

    if (s->options.port == 0) {
        s->port = s->server->bind_to_any_port ("127.0.0.1");
        if (s->port <= 0)
            return fail ("cannot bind to 127.0.0.1");
    } else {
        if (!s->server->bind_to_port ("127.0.0.1", s->options.port))
            return fail ("cannot bind to 127.0.0.1:" + std::to_string (s->options.port));
        s->port = s->options.port;
    }
    s->stopping = false;
    s->listenEnded = false;
    s->thread = std::thread ([s] {
        s->server->listen_after_bind ();
        s->listenEnded = true;
    });
    // A stop that comes before the server thread listens is lost and the listen never returns:
    // hand the server out only once it listens (or has given up).
    for (int waited = 0; waited < 10000 && !s->server->is_running () && !s->listenEnded; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return true;
}

void ServiceDouble::Stop ()
{
    if (!state->server)
        return;
    {
        std::lock_guard<std::mutex> lock (state->mutex);
        state->stopping = true;
    }
    state->stopSignal.notify_all ();
    state->server->stop ();
    if (state->thread.joinable ())
        state->thread.join ();
    state->server.reset ();
}

bool ServiceDouble::IsRunning () const
{
    return state->server != nullptr;
}

int ServiceDouble::Port () const
{
    return state->port;
}

std::string ServiceDouble::Origin () const
{
    return std::string (state->options.https ? "https" : "http") + "://127.0.0.1:" + std::to_string (state->port);
}

std::string ServiceDouble::BaseURL () const
{
    return Origin () + "/api";
}

std::string ServiceDouble::CAFile () const
{
    return state->caFile;
}

void ServiceDouble::FailNext (const std::string& route, const Fault& fault)
{
    std::lock_guard<std::mutex> lock (state->mutex);
    state->faults.emplace_back (route, fault);
}

void ServiceDouble::ClearFaults ()
{
    std::lock_guard<std::mutex> lock (state->mutex);
    state->faults.clear ();
}

void ServiceDouble::SetTokenLifetimes (std::chrono::milliseconds access, std::chrono::milliseconds refresh)
{
    std::lock_guard<std::mutex> lock (state->mutex);
    state->accessLifetime = access;
    state->refreshLifetime = refresh;
}

void ServiceDouble::ExpireAccessTokens ()
{
    std::lock_guard<std::mutex> lock (state->mutex);
    for (auto& t : state->accessTokens)
        t.second.expires = Clock::now ();
}

bool ServiceDouble::IsAccessTokenValid (const std::string& token) const
{
    std::lock_guard<std::mutex> lock (state->mutex);
    auto it = state->accessTokens.find (token);
    return it != state->accessTokens.end () && it->second.expires > Clock::now ();
}

void ServiceDouble::SetPassword (const std::string& userName, const std::string& password)
{
    std::lock_guard<std::mutex> lock (state->mutex);
    for (auto& u : state->users) {
        if (u.userName == userName) {
            u.password = password;
            return;
        }
    }
    User u;
    u.userName = userName;
    u.password = password;
    u.role = "User";
    if (!state->customerNames.empty ())
        u.customerId = state->customerNames.begin ()->first;
    state->users.push_back (u);
}

std::vector<RecordedRequest> ServiceDouble::Requests () const
{
    std::lock_guard<std::mutex> lock (state->mutex);
    return state->requests;
}

std::vector<RecordedRequest> ServiceDouble::Requests (const std::string& route) const
{
    std::lock_guard<std::mutex> lock (state->mutex);
    std::vector<RecordedRequest> out;
    const std::string path = "/api" + route;
    for (const auto& r : state->requests)
        if (r.path == path || r.path.compare (0, path.size () + 1, path + "/") == 0)
            out.push_back (r);
    return out;
}

void ServiceDouble::ClearRequests ()
{
    std::lock_guard<std::mutex> lock (state->mutex);
    state->requests.clear ();
}

std::vector<ReceivedUpload> ServiceDouble::Uploads (const std::string& subProjectId) const
{
    std::lock_guard<std::mutex> lock (state->mutex);
    auto it = state->subProjects.find (subProjectId);
    return it == state->subProjects.end () ? std::vector<ReceivedUpload> () : it->second.uploads;
}

std::string ServiceDouble::PackageJson (const std::string& subProjectId) const
{
    std::lock_guard<std::mutex> lock (state->mutex);
    auto it = state->subProjects.find (subProjectId);
    return it == state->subProjects.end () ? std::string () : it->second.package.dump (2);
}

void ServiceDouble::SetPackageJson (const std::string& subProjectId, const std::string& text)
{
    std::lock_guard<std::mutex> lock (state->mutex);
    auto it = state->subProjects.find (subProjectId);
    json document = json::parse (text, nullptr, false);
    if (it != state->subProjects.end () && !document.is_discarded ()) {
        it->second.package = document;
        it->second.hasCadFile = true;
    }
}

}  // namespace OlvService
