// The service double's inner state and the records it keeps. Each concern has its own file: the seed data
// (SeedData.cpp), log-in and tokens (Authentication.cpp), the project lists (ProjectLists.cpp), packages and
// uploads (Packages.cpp), injected faults (Faults.cpp), and the server with its routing (ServiceDouble.cpp).
#pragma once

#include "Certificates.hpp"
#include "ServiceDouble.hpp"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace OlvService {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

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
    json serviceValues;     // the seed's received values: put over every uploaded element they name, as the
                            // service computes them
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

bool EqualsIgnoringCase (const std::string& a, const std::string& b);
// The service's text for an error status.
const char* ReasonText (int status);
// The service's error reply: the message (the status's own text when empty) under each key the service uses.
json ErrorObject (int status, const std::string& message = {});

struct ServiceDouble::State {
    Options options;

    mutable std::mutex mutex;
    std::condition_variable stopSignal;
    bool stopping = false;

    // The server (ServiceDouble.cpp)
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<bool> listenEnded {false};
    int port = 0;
    std::string caFile;
    bool ownsCaFile = false;
    ServerCertificates certs;
    std::vector<RecordedRequest> requests;
    size_t requestsCleared = 0;  // how often the record was cleared: a late mark never lands on a newer request
    mutable std::condition_variable replyEnded;  // a client gave up on a held-back reply

    void Handle (const httplib::Request& req, httplib::Response& res);
    Reply Route (const std::string& route, const httplib::Request& req);

    // The seed data (SeedData.cpp)
    std::vector<User> users;
    std::map<std::string, std::string> customerNames;
    std::vector<Project> projects;
    std::map<std::string, SubProject> subProjects;
    std::string seedFolder;  // where a seed's "packageFile" is looked for

    bool LoadSeed (const json& seed, std::string* error);
    const User* FindUser (const std::string& name) const;
    bool CanSee (const User& user, const std::string& customerId) const;

    // Log-in and tokens (Authentication.cpp)
    std::chrono::milliseconds accessLifetime {900000};
    std::chrono::milliseconds refreshLifetime {86400000};
    std::map<std::string, Token> accessTokens;
    std::map<std::string, Token> refreshTokens;
    std::map<std::string, std::string> refreshToAccess;
    std::chrono::milliseconds clockAdvance {0};

    // The time tokens are issued and checked at: the real time, moved on by the tests' AdvanceClock.
    Clock::time_point Now () const { return Clock::now () + clockAdvance; }
    json IssueTokens (const User& user);

    // Injected faults (Faults.cpp)
    std::deque<std::pair<std::string, Fault>> faults;

    // Which recorded request a reply answers.
    struct RecordRef {
        size_t cleared = 0;  // requestsCleared when it was recorded
        size_t index = 0;
    };

    bool TakeFault (const std::string& route, Fault* fault);
    // Sends the reply as the fault makes it: instead of the normal reply, or that reply changed or delayed.
    void ServeWithFault (const Fault& fault, Reply reply, const httplib::Request& req, httplib::Response& res,
                         RecordRef record);
    // Holds a reply back for ms milliseconds. False, sooner, when the double stops or the client closes the
    // connection (the socket, -1 when unknown); a client that went away is marked in the request's record.
    bool HoldBack (int socket, int ms, RecordRef record);

    // Route handlers, called with the mutex held
    Reply LogIn (const httplib::Request& req);
    Reply Refresh (const httplib::Request& req);
    const User* Authorize (const httplib::Request& req);
    // ProjectLists.cpp
    Reply CustomerProjects (const User& user, const httplib::Request& req, bool withSubProjects);
    Reply SubProjectsOf (const User& user, const std::string& projectId);
    Reply CadProjects (const User& user);
    json ProjectJson (const Project& p, bool withSubProjects) const;
    json SubProjectJson (const SubProject& s) const;
    // Packages.cpp
    Reply Upload (const User& user, const std::string& kind, const std::string& id, const httplib::Request& req);
    Reply Download (const User& user, const std::string& id);
    // The sub-project of an upload or download, or null with the refusal to send.
    SubProject* VisibleSubProject (const User& user, const std::string& id, Reply* refusal, bool messageOnly);
};

// Faults that replace the reply: the request is not carried out.
bool ReplacesReply (Fault::Kind kind);
// Whether the request was made to the route ("/Cad/DownloadCadFile" also matches "/Cad/DownloadCadFile/S1").
bool IsOnRoute (const RecordedRequest& request, const std::string& route);
// The reply's bytes and content type: its JSON, or a ZIP archive holding that JSON under the reply's entry name.
void EncodeReply (const Reply& reply, std::string* text, std::string* contentType);

}  // namespace OlvService
