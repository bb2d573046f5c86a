// Injected faults: queued per route, each taken by the first request that matches it, and served instead
// of the normal reply or as a change of it.
#include "ServiceState.hpp"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>

namespace OlvService {

namespace {

// Every scalar of the value changes its JSON type; objects and arrays keep their shape.
json Mistype (const json& value)
{
    // Containers are rebuilt and their members mistyped one by one, so {"a": "x", "b": [1, true]}
    // becomes {"a": 12345, "b": ["not a number", "true"]}.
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

// The socket of a request's connection; -1 when it cannot be found.
int ConnectionSocket (const httplib::Request& req)
{
    // A TLS connection hands over its socket directly; a plain connection has to be found by
    // scanning the process's open descriptors.
    if (req.ssl != nullptr)
        return SSL_get_fd (req.ssl);
    // A plain connection: the socket whose ends have the request's ports.
    DIR* dir = opendir ("/proc/self/fd");
    if (dir == nullptr)
        return -1;
    int found = -1;
    // The entries "." and ".." give atoi 0, so the fd <= 2 test skips them along with stdin,
    // stdout and stderr.
    while (dirent* entry = readdir (dir)) {
        int fd = std::atoi (entry->d_name);
        if (fd <= 2)
            continue;
        sockaddr_in peer {}, local {};
        socklen_t peerLen = sizeof (peer), localLen = sizeof (local);
        // Descriptors that are not connected IPv4 sockets fail here and are passed over, including
        // the listening socket, which has no peer.
        if (getpeername (fd, reinterpret_cast<sockaddr*> (&peer), &peerLen) != 0 || peer.sin_family != AF_INET)
            continue;
        if (getsockname (fd, reinterpret_cast<sockaddr*> (&local), &localLen) != 0)
            continue;
        // The peer port is the client's port; the local port is compared only when the request
        // reports one above zero.
        if (ntohs (peer.sin_port) == req.remote_port &&
            (req.local_port <= 0 || ntohs (local.sin_port) == req.local_port)) {
            found = fd;
            break;
        }
    }
    closedir (dir);
    return found;
}

// Closes the connection of a request under the server's feet: the client sees no reply at all.
void DropConnection (const httplib::Request& req)
{
    // When no socket is found, nothing is shut down and the caller's reply still goes out.
    const int fd = ConnectionSocket (req);
    if (fd >= 0)
        ::shutdown (fd, SHUT_RDWR);
}

// Whether the client has closed its end of the connection (or the connection broke).
bool PeerClosed (int socket)
{
    // A zero timeout makes poll only look and never wait; POLLHUP and POLLERR come back even
    // though only POLLRDHUP, a Linux flag for a peer's half-close, is asked for.
    pollfd watch {socket, POLLRDHUP, 0};
    return ::poll (&watch, 1, 0) > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

}  // namespace

// These kinds build the whole reply themselves, so Handle skips Route for them; every other kind
// changes the reply Route produced and so needs it to run.
bool ReplacesReply (Fault::Kind kind)
{
    return kind == Fault::Kind::ErrorStatus || kind == Fault::Kind::NonJson || kind == Fault::Kind::Drop ||
           kind == Fault::Kind::NonZip || kind == Fault::Kind::Body || kind == Fault::Kind::Redirect;
}

// The first queued fault whose route matches; called with the mutex held.
bool ServiceDouble::State::TakeFault (const std::string& route, Fault* fault)
{
    // Faults are tried in the order they were queued. An empty route matches any request;
    // otherwise a match is exact or the route followed by "/", so "/Cad/DownloadCadFile" matches
    // "/Cad/DownloadCadFile/42" but not "/Cad/DownloadCadFileX".
    for (auto it = faults.begin (); it != faults.end (); ++it) {
        if (it->first.empty () || it->first == route ||
            (route.compare (0, it->first.size () + 1, it->first + "/") == 0)) {
            *fault = it->second;
            // The fault is copied before the erase, because the erase invalidates the iterator;
            // each fault serves a single request.
            faults.erase (it);
            return true;
        }
    }
    return false;
}

// Returns true once the full delay has passed, and false when the client closed its end or the
// double is stopping.
bool ServiceDouble::State::HoldBack (int socket, int ms, RecordRef record)
{
    // The deadline is fixed before the lock is taken, so time spent waiting for the mutex counts
    // toward the delay.
    const Clock::time_point until = Clock::now () + std::chrono::milliseconds (ms);
    std::unique_lock<std::mutex> lock (mutex);
    while (!stopping) {
        // A socket of -1 means the connection is unknown; then only the deadline or a stop ends
        // the wait.
        if (socket >= 0 && PeerClosed (socket)) {
            // The record is marked only if ClearRequests has not run since it was taken, so a
            // cleared list is never marked at a stale index.
            if (record.cleared == requestsCleared && record.index < requests.size ())
                requests[record.index].clientGaveUp = true;
            // Wakes any ClientGaveUp waiting for this flag.
            replyEnded.notify_all ();
            return false;
        }
        const Clock::time_point now = Clock::now ();
        if (now >= until)
            return true;
        // Looks at the connection again every few milliseconds; a stop wakes it at once.
        stopSignal.wait_until (lock, std::min (until, now + std::chrono::milliseconds (5)));
    }
    // Reached only when stopping.
    return false;
}

void ServiceDouble::State::ServeWithFault (const Fault& fault, Reply reply, const httplib::Request& req,
                                           httplib::Response& res, RecordRef record)
{
    // The first six kinds return with a reply of their own; WrongTypes and Slow only change or
    // delay the real reply and then fall through to the encoding below.
    switch (fault.kind) {
        case Fault::Kind::ErrorStatus: {
            // A status of 0 in the fault means the kind's default: 500 here, 200 or 307 below.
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
        // If the socket cannot be found, the client receives this 500 instead of a dropped
        // connection.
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
            // For a redirect, the fault's body is the target URL.
            res.set_header ("Location", fault.body);
            res.set_content ("", "text/plain");
            return;
        case Fault::Kind::WrongTypes:
            reply.body = Mistype (reply.body);
            break;
        case Fault::Kind::Slow:
            // The result of HoldBack is ignored, so the reply is still written after the client
            // has left.
            HoldBack (ConnectionSocket (req), fault.delayMs, record);
            break;
        default:
            break;
    }

    std::string text;
    std::string contentType;
    // The half is cut from the JSON text even when the reply was meant to be a ZIP, and the type
    // stays JSON.
    if (fault.kind == Fault::Kind::MalformedJson) {
        text = reply.body.dump ();
        // The cut keeps at least one character: a 7-character {"a":1} keeps 3, giving {"a.
        text = text.substr (0, std::max<size_t> (1, text.size () / 2));
        contentType = "application/json; charset=utf-8";
    } else {
        EncodeReply (reply, &text, &contentType);
    }
    res.status = reply.status;
    // httplib calls the provider again after each write with the next offset, so every call sends
    // one byte after its own delay; a 40-byte body with 50 ms takes about 2 s.
    if (fault.kind == Fault::Kind::Trickle) {
        // The provider runs after ServeWithFault has returned, so the text lives in a shared_ptr
        // that the lambda holds.
        auto shared = std::make_shared<std::string> (std::move (text));
        const int delayMs = fault.delayMs;
        // The socket is looked up now, while the handler still runs on this connection.
        const int socket = ConnectionSocket (req);
        res.set_content_provider (
            shared->size (), contentType,
            [this, shared, delayMs, socket, record] (size_t offset, size_t, httplib::DataSink& sink) {
                // Returning false ends the body early once the client has gone or the double
                // stops.
                return HoldBack (socket, delayMs, record) && sink.write (shared->data () + offset, 1);
            });
        return;
    }
    // The full length is announced, but only the first half is written before the provider gives
    // up.
    if (fault.kind == Fault::Kind::Truncated) {
        auto shared = std::make_shared<std::string> (std::move (text));
        res.set_content_provider (shared->size (), contentType,
                                  [shared] (size_t offset, size_t, httplib::DataSink& sink) {
                                      // A body of one byte or less writes nothing at all.
                                      if (offset == 0 && shared->size () > 1)
                                          sink.write (shared->data (), shared->size () / 2);
                                      return false;  // the rest never comes
                                  });
        return;
    }
    res.set_content (text, contentType);
}

// Faults for the same route queue up and are taken one per request, in order.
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

}  // namespace OlvService
