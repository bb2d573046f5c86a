// One request of the add-on to the service over libcurl, with what every such request shares: the peer's
// certificate and host name verified (system store plus the configured CA file), no proxy, redirects only
// where the request's rule allows them, the reply collected in memory up to a cap or written into a capped
// file. Also the check of the service address and of tokens, the JSON escaping of request bodies and the
// service alerts. The add-on reaches libcurl only through this class and UcURL.
#ifndef OLVANTERLCA_REQUEST_HPP
#define OLVANTERLCA_REQUEST_HPP

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "GSRoot.hpp"
#include "InputOutput.hpp"
#include "UcURL.hpp"

class OlvanterServiceRequest {
public:
    using Redirects = UcURL::RedirectRule;

    // Longest access or refresh token taken from the service (UTF-8 bytes).
    static constexpr size_t MaxTokenBytes = 8 * 1024;

    // Limits of the requests that have no process window to cancel them: a connection that is not made in
    // connectSeconds, or a transfer that moves less than a byte per second averaged over lowSpeedSeconds,
    // ends as a transfer error. Nothing limits the whole time, so a large transfer that keeps moving goes on.
    struct StallLimits {
        long connectSeconds = 120;
        long lowSpeedSeconds = 120;
        // The byte rate meant above. libcurl averages the speed over its last five seconds, so at one byte a
        // second a request that has just sent a body is seen to stall only that much later: tests raise it.
        long lowSpeedBytes = 1;
    };
    static StallLimits GetStallLimits ();
    // Tests set shorter limits.
    static void SetStallLimitsForTesting (const StallLimits& limits);

    // An https address (scheme in any case), or an http address whose host is a local http host
    // (127.0.0.1, ::1, localhost), as libcurl reads it. Anything else would send the user's secrets in the clear.
    static bool IsAcceptedServiceAddress (const GS::UniString& url);
    // A token that may go into a header line: at most MaxTokenBytes, no control character.
    static bool IsHeaderSafeToken (const GS::UniString& token);
    // The UTF-8 content of a JSON string for the text (without the enclosing quotes).
    static std::string EscapeJSONString (const GS::UniString& text);
    // The reply decoded as UTF-8 up to its first zero byte.
    static GS::UniString DecodeReply (const std::string& bytes);
    // Whether a decoded reply starts like a JSON document ("{" or "[").
    static bool StartsLikeJSON (const GS::UniString& reply);
    // The same for the reply's bytes, before they are decoded.
    static bool StartsLikeJSON (const std::string& replyBytes);

    // The service alerts: the connection failed, or the reply could not be used; and the configured service
    // address was refused, so nothing was sent.
    static void ShowConnectionAlert ();
    static void ShowContentAlert ();
    static void ShowAddressRefusedAlert ();

    // No transfer handle (IsValid false) when libcurl cannot make one or when the configured service address
    // was refused (serviceAddressRefused): then nothing is sent.
    explicit OlvanterServiceRequest (bool serviceAddressRefused);
    ~OlvanterServiceRequest ();
    OlvanterServiceRequest (const OlvanterServiceRequest&) = delete;
    OlvanterServiceRequest& operator= (const OlvanterServiceRequest&) = delete;

    // False also after a URL, header or file that the request refused; nothing is then sent.
    bool IsValid () const { return handle != nullptr && !refused; }

    // The method and URL (https when it names no scheme) and where a redirect may lead. A URL that the
    // service-address rule refuses makes the request invalid.
    void Prepare (const char* method, const GS::UniString& url, Redirects redirects);
    // Prepare, then the accept header and the bearer token. A token that is not header-safe makes the request
    // invalid. The token is not sent on a redirect to another origin.
    void PrepareAuthorised (const char* method, const GS::UniString& url, Redirects redirects,
                            const GS::UniString& accessToken, const char* accept = "*/*");
    // One header line, sent in the order added; a line holding a control character makes the request invalid.
    void AddHeader (const GS::UniString& line);
    // POST data (the bytes are kept until the transfer has ended).
    void SetBody (const std::string& bytes);
    // Gives up after this many seconds in all.
    void LimitTotalTime (long seconds);
    // A reply body in memory longer than this (or than UcURL::ReplyCap ()) ends the transfer.
    void LimitReply (size_t bytes);
    // Applies the stall limits (see StallLimits).
    void LimitStalls ();
    // The multipart body of an upload: one part "cadFile" with the file's content ("application/x-zip-compressed").
    void AttachArchive (const std::string& pathUTF8);
    // Reports the upload's progress in the host's process window, which can cancel it (ProgressUploadFunc).
    void ReportUploadProgress ();

    // The reply body in memory (ReplyBytes), at most UcURL::ReplyCap () and the limit of LimitReply.
    CURLcode Perform ();
    // The reply body into the file (created when missing, former content replaced), at most maxBytes; a body
    // beyond them ends the transfer with a write error. The file is closed when this returns.
    CURLcode PerformIntoFile (const IO::Location& file, std::uint64_t maxBytes);

    const std::string& ReplyBytes () const { return reply; }
    // Why the last Perform or PerformIntoFile failed, for the trace of the step: libcurl's text for its result and
    // libcurl's own account of the failure beside it (UcURL::FailureAccount).
    std::string FailureReason () const { return account.Reason (lastResult); }

private:
    struct FileTarget;
    static size_t CappedFileWriter (char* data, size_t size, size_t count, void* target);
    CURLcode PerformFollowing (const std::function<void ()>& resetTarget);
    curl_slist* BuildHeaders (bool withAuthorization);

    CURL* handle = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    bool refused = false;
    Redirects redirects = Redirects::None;
    std::string url;
    std::vector<std::string> headerLines;
    std::string authorization;
    size_t authorizationIndex = 0;
    std::string body;
    std::string reply;
    size_t replyCap = UcURL::MaxReplyBytes;
    UcURL::FailureAccount account;
    CURLcode lastResult = CURLE_FAILED_INIT;
};

// libcurl's transfer-information callback of the element-data upload: shows the uploaded share in the host's
// process window and ends the transfer when the user cancels there.
int ProgressUploadFunc (void* data, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                        curl_off_t uploaded);

#endif
