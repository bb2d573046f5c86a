// A stand-in for the life-cycle-assessment cloud service: an HTTP(S) server on the loopback interface that
// answers the service's REST interface from seed data, keeps what it receives and can be told to misbehave.
// Tests start it in-process; the olvanter-service program wraps it for manual use.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OlvService {

// One misbehaviour, applied to the next request that matches its route.
struct Fault {
    enum class Kind {
        ErrorStatus,    // the status below with a JSON error body; the request is not carried out
        NonJson,        // an HTML page (status below, default 200)
        MalformedJson,  // the normal reply cut in half: starts like JSON but does not parse
        WrongTypes,     // the normal reply with every scalar value of another JSON type
        Slow,           // the normal reply after delayMs milliseconds
        Drop,           // the connection is closed without any reply
        Truncated,      // the normal reply's headers and only half of its body
        NonZip,         // a JSON refusal {"Message": body or a default text} instead of a package
        Body,           // exactly `body` with the status below
        Redirect,       // status (default 307) with Location = body
        Trickle         // the normal reply, one byte every delayMs milliseconds
    };
    Kind kind = Kind::ErrorStatus;
    int status = 0;  // 0: the kind's default
    std::string body;
    int delayMs = 2000;
};

struct RecordedRequest {
    std::string method;
    std::string path;  // the full path, "/api/..."
    std::multimap<std::string, std::string> query;
    std::multimap<std::string, std::string> headers;  // names as received
    std::string body;                                 // raw body (multipart bodies included)
    bool faulted = false;
    bool clientGaveUp = false;  // the client closed the connection while a Slow or Trickle reply was held back

    std::string Header (const std::string& name) const;  // first header of that name, ignoring case; "" when absent
    bool HasHeader (const std::string& name) const;
};

// One file received by an upload route.
struct ReceivedUpload {
    std::string route;      // "/Cad/UploadProductionResource", "/Cad/SetPropertyMapping", ...
    std::string fieldName;  // multipart part name ("cadFile")
    std::string fileName;
    std::string contentType;
    std::string bytes;  // the part's content (the ZIP archive)
    std::string firstEntryName;
    std::string firstEntryText;  // the archive's first entry ("package.json"), empty when not a ZIP
};

class ServiceDouble {
public:
    struct Options {
        bool https = true;
        int port = 0;          // 0: any free port
        std::string seedFile;  // a seed JSON file; empty: seedJson
        std::string seedJson;  // seed text when no file is given
        std::string caFile;    // where the CA certificate (PEM) is written; empty: a file of its own in TMPDIR
        std::chrono::milliseconds accessLifetime {0};   // 0: from the seed (default 900 s)
        std::chrono::milliseconds refreshLifetime {0};  // 0: from the seed (default one day)
    };

    explicit ServiceDouble (Options options);
    ~ServiceDouble ();
    ServiceDouble (const ServiceDouble&) = delete;
    ServiceDouble& operator= (const ServiceDouble&) = delete;

    // Loads the seed, makes the certificates and starts listening on 127.0.0.1. False with a reason on failure.
    bool Start (std::string* error = nullptr);
    void Stop ();
    bool IsRunning () const;

    int Port () const;
    std::string Origin () const;   // "https://127.0.0.1:PORT"
    std::string BaseURL () const;  // Origin() + "/api"
    std::string CAFile () const;   // PEM of the CA that signed the server certificate (HTTPS only)

    // Misbehaviour. `route` is the path after "/api" ("/Authentication/login"); an empty route matches any request.
    // Faults queue up; each one is used by the first request that matches it.
    void FailNext (const std::string& route, const Fault& fault);
    void ClearFaults ();

    // Tokens
    void SetTokenLifetimes (std::chrono::milliseconds access, std::chrono::milliseconds refresh);
    void ExpireAccessTokens ();  // every access token issued so far expires now
    // The tokens' clock moves on by this much: every token ages as if that time had passed.
    void AdvanceClock (std::chrono::milliseconds by);
    bool IsAccessTokenValid (const std::string& token) const;
    void SetPassword (const std::string& userName, const std::string& password);  // adds the user when new

    // Inspection
    std::vector<RecordedRequest> Requests () const;
    std::vector<RecordedRequest> Requests (const std::string& route) const;  // those whose path is /api + route...
    void ClearRequests ();
    // Whether the client of a request to the route gave up on a held-back reply (see clientGaveUp). Waits up to
    // `within` for the double to notice the connection closed.
    bool ClientGaveUp (const std::string& route, std::chrono::milliseconds within = std::chrono::seconds (5)) const;
    std::vector<ReceivedUpload> Uploads (const std::string& subProjectId) const;
    std::string PackageJson (const std::string& subProjectId) const;  // what a download serves
    void SetPackageJson (const std::string& subProjectId, const std::string& json);

    struct State;

private:
    std::unique_ptr<State> state;
};

// The package archive the service serves: one stored entry. Exposed for tests.
std::string MakeZip (const std::string& entryName, const std::string& content);
// The first entry of a ZIP archive held in memory; false when the bytes are no readable archive.
bool ReadFirstZipEntry (const std::string& zipBytes, std::string* name, std::string* content);
// The number of entries of a ZIP archive held in memory; -1 when the bytes are no readable archive.
long ZipEntryCount (const std::string& zipBytes);

}  // namespace OlvService
