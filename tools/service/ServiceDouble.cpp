// The server: its start on the loopback interface with the certificates, the routing of each request to
// its handler (or to the fault queued for it), and the record of the requests received.
#include "ServiceState.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace OlvService {

// Case is ignored for ASCII letters only; the cast to unsigned char keeps tolower defined for
// bytes above 127.
bool EqualsIgnoringCase (const std::string& a, const std::string& b)
{
    return a.size () == b.size () && std::equal (a.begin (), a.end (), b.begin (), [] (char x, char y) {
               return std::tolower (static_cast<unsigned char> (x)) == std::tolower (static_cast<unsigned char> (y));
           });
}

// 500 and any status not listed here share the last text.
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

// An empty message is replaced by the reason for the status, and both "errorMessage" and "Message"
// carry the same text.
json ErrorObject (int status, const std::string& message)
{
    std::string text = message.empty () ? ReasonText (status) : message;
    return json {{"isSuccess", false}, {"errorMessage", text}, {"Message", text}, {"statusCode", status}};
}

std::string RecordedRequest::Header (const std::string& name) const
{
    // Returns the first match in iteration order, or an empty string; HasHeader tells an absent
    // header apart from an empty one.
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

Reply ServiceDouble::State::Route (const std::string& route, const httplib::Request& req)
{
    // An exact match gives an empty id, and a match on the prefix plus "/" gives the rest:
    // "/Cad/DownloadCadFile/s1/x" gives "s1/x".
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
    // Read routes match any method other than POST, so PUT and DELETE reach them too.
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

    // Unknown routes are answered 404 before this point, so they never need a token; login and
    // refresh need none at all.
    const User* user = Authorize (req);
    if (user == nullptr)
        return {401, ErrorObject (401), {}};

    if (route == "/Cad/GetAllMainProjects")
        return CustomerProjects (*user, req, false);
    if (route == "/Project/Projects")
        return CustomerProjects (*user, req, true);
    if (route == "/Cad/Projects")
        return CadProjects (*user);
    // A download with an empty id goes on to Download, which finds no sub-project and answers 404.
    if (splitId ("/Cad/GetOlvanterProjectsByProjectId", &id))
        return id.empty () ? Reply {404, ErrorObject (404, "No project id given."), {}} : SubProjectsOf (*user, id);
    if (splitId ("/Cad/DownloadCadFile", &id))
        return Download (*user, id);
    // The matched prefix is passed on as the kind, and it decides which checks PackageFault
    // applies.
    for (const char* kind :
         {"/Cad/UploadProductionResource", "/Cad/UploadCadFile", "/Cad/UploadMapping", "/Cad/SetPropertyMapping"}) {
        if (splitId (kind, &id))
            return Upload (*user, kind, id, req);
    }
    return {404, ErrorObject (404), {}};
}

void EncodeReply (const Reply& reply, std::string* text, std::string* contentType)
{
    // Plain replies are compact JSON; a reply with a zipEntry is pretty-printed and zipped under
    // that entry name.
    if (reply.zipEntry.empty ()) {
        *text = reply.body.dump ();
        *contentType = "application/json; charset=utf-8";
    } else {
        *text = MakeZip (reply.zipEntry, reply.body.dump (2));
        *contentType = "application/zip";
    }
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
    // "/api/Cad/Projects" gives "/Cad/Projects"; "/api" alone or "/apix" give an empty route,
    // which is answered 404 but can still take a fault queued for any route.
    std::string route =
        req.path.compare (0, prefix.size () + 1, prefix + "/") == 0 ? req.path.substr (prefix.size ()) : "";

    Fault fault;
    Reply reply;
    bool hasFault = false;
    RecordRef ref;
    {
        // One lock covers taking the fault, recording the request and running Route, so handlers
        // change the shared state one at a time.
        std::lock_guard<std::mutex> lock (mutex);
        hasFault = TakeFault (route, &fault);
        record.faulted = hasFault;
        // The clear count and the index let HoldBack find this record later, or notice that it has
        // been cleared.
        ref = {requestsCleared, requests.size ()};
        requests.push_back (record);

        // Faults that replace the reply do not carry out the request.
        if (!(hasFault && ReplacesReply (fault.kind)))
            reply = route.empty () ? Reply {404, ErrorObject (404), {}} : Route (route, req);
    }

    // The fault is served outside the lock because Slow and Trickle wait, and HoldBack takes the
    // lock itself.
    if (hasFault) {
        ServeWithFault (fault, std::move (reply), req, res, ref);
        return;
    }
    std::string text;
    std::string contentType;
    EncodeReply (reply, &text, &contentType);
    res.status = reply.status;
    res.set_content (text, contentType);
}

ServiceDouble::ServiceDouble (Options options) : state (new State)
{
    state->options = std::move (options);
}

// Stop runs first, so no handler is still serving; only a CA file this double created is removed.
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
    // A second Start is refused while a server exists; Stop resets the server.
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
        // seedFolder keeps the slash: "data/seed.json" gives "data/", and a bare file name gives
        // an empty folder.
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
    // Positive lifetimes in the options override those from the seed.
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
            // A file of its own in the caller's temporary folder (TMPDIR), removed when the double goes.
            std::error_code failed;
            const std::filesystem::path folder = std::filesystem::temp_directory_path (failed);
            if (failed)
                return fail ("no temporary folder for the CA file: " + failed.message ());
            // mkstemp replaces the six X's and creates the file exclusively; the descriptor is
            // closed because the file is written through a stream.
            std::string pattern = (folder / "olvanter-service-ca-XXXXXX").string ();
            const int fd = mkstemp (pattern.data ());
            if (fd < 0)
                return fail ("cannot create a temporary CA file in " + folder.string ());
            ::close (fd);
            state->caFile = pattern;
            state->ownsCaFile = true;
        }
        std::ofstream out (state->caFile, std::ios::binary | std::ios::trunc);
        out << state->certs.CAPem ();
        // The stream state is checked after the write, so both an open failure and a write failure
        // are caught.
        if (!out)
            return fail ("cannot write the CA file " + state->caFile);
        state->server.reset (new httplib::SSLServer (state->certs.serverCert, state->certs.serverKey));
    } else {
        state->server.reset (new httplib::Server);
    }
    if (!state->server->is_valid ())
        return fail ("the server cannot be set up");

    State* s = state.get ();
    // The handlers hold a raw State pointer; the State outlives the server, because Stop joins the
    // listen thread before the server is reset.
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
    // One request per connection means that a dropped or trickled connection affects a single
    // request.
    s->server->set_keep_alive_max_count (1);
    s->server->set_read_timeout (10);
    // The body limit is 256 MiB.
    s->server->set_payload_max_length (256u * 1024 * 1024);

    if (s->options.port == 0) {
        // Port 0 lets the system pick a free port; bind_to_any_port returns it, or a negative
        // value on failure.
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
    // listenEnded is set even when listening fails, which ends the wait below early.
    s->thread = std::thread ([s] {
        s->server->listen_after_bind ();
        s->listenEnded = true;
    });
    // A stop that comes before the server thread listens is lost and the listen never returns:
    // hand the server out only once it listens (or has given up).
    for (int waited = 0; waited < 10000 && !s->server->is_running () && !s->listenEnded; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    // The wait is up to about 10 s, and Start reports success even if it runs out.
    return true;
}

void ServiceDouble::Stop ()
{
    // Without a server there is nothing to stop, so a second Stop does nothing.
    if (!state->server)
        return;
    {
        std::lock_guard<std::mutex> lock (state->mutex);
        // Setting the flag under the mutex and notifying wakes every held reply at once, before
        // server->stop waits for the handler threads.
        state->stopping = true;
    }
    state->stopSignal.notify_all ();
    state->server->stop ();
    // The listen thread is joined before the reset so it never touches a freed server.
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

std::vector<RecordedRequest> ServiceDouble::Requests () const
{
    std::lock_guard<std::mutex> lock (state->mutex);
    return state->requests;
}

bool IsOnRoute (const RecordedRequest& request, const std::string& route)
{
    // The route is given without "/api" and matches the same way TakeFault does: exactly, or
    // followed by "/".
    const std::string path = "/api" + route;
    return request.path == path || request.path.compare (0, path.size () + 1, path + "/") == 0;
}

std::vector<RecordedRequest> ServiceDouble::Requests (const std::string& route) const
{
    std::lock_guard<std::mutex> lock (state->mutex);
    std::vector<RecordedRequest> out;
    for (const auto& r : state->requests)
        if (IsOnRoute (r, route))
            out.push_back (r);
    return out;
}

void ServiceDouble::ClearRequests ()
{
    std::lock_guard<std::mutex> lock (state->mutex);
    state->requests.clear ();
    // The increment invalidates the RecordRefs held by replies still in flight, so their HoldBack
    // never marks the new list.
    ++state->requestsCleared;
}

bool ServiceDouble::ClientGaveUp (const std::string& route, std::chrono::milliseconds within) const
{
    std::unique_lock<std::mutex> lock (state->mutex);
    // Returns true at once if a matching record is already marked; otherwise each notification
    // from HoldBack rechecks, and false comes after the time is up. Records removed by
    // ClearRequests no longer count.
    return state->replyEnded.wait_for (lock, within, [this, &route] {
        return std::any_of (state->requests.begin (), state->requests.end (),
                            [&route] (const RecordedRequest& r) { return r.clientGaveUp && IsOnRoute (r, route); });
    });
}

}  // namespace OlvService
