// UcURL: small HTTP utility over libcurl's easy interface (static members only).
#ifndef UCURL_HPP
#define UCURL_HPP

#include "GSRoot.hpp"
#include "InputOutput.hpp"

#include <curl/curl.h>

#include <functional>
#include <string>

class UcURL {
public:
    // (name, value) pairs: request header lines ("name: value") or URL query parameters.
    using HeaderList = GS::Array<GS::Pair<GS::UniString, GS::UniString>>;
    // Reply bytes as libcurl delivers them.
    using ByteBuffer = std::string;

    UcURL () = delete;

    static GS::UniString proxyServer;  // "host:port" of the system HTTP proxy, or empty
    static Int32 lastCURLCode;         // libcurl result of the last HTTPGet/HTTPPost (2 when none started)
    static const HeaderList HeaderJsonDefault;
    static const HeaderList HeaderXwwwformurlencoded;

    // Complete requests; true when libcurl completed the transfer. The HTTP status is not examined. The URL goes to
    // libcurl in the host's default character code; when the address rule refuses it in that form, nothing is
    // contacted and the result is false with lastCURLCode CURLE_UNSUPPORTED_PROTOCOL. The system proxy
    // (proxyServer) is used only for an address whose host is not a loopback host (see IsThisComputer).
    // A reply body longer than replyCap (or ReplyCap ()) ends the transfer.
    static bool HTTPPost (const GS::UniString& url, GS::UniString& reply, const GS::UniString& body,
                          const HeaderList& headers, GS::UniString* replyHeaders = nullptr,
                          GS::UniString* info = nullptr, size_t replyCap = MaxReplyBytes);
    static bool HTTPGet (const GS::UniString& url, const HeaderList& parameters, GS::UniString& reply,
                         const HeaderList& headers, GS::UniString* replyHeaders = nullptr,
                         GS::UniString* info = nullptr);

    // base + "?" + name=value pairs joined by "&". A name starting with "=" marks a pair never encoded.
    static GS::UniString CreateURL (const GS::UniString& base, const HeaderList& parameters, bool encode);
    // Appends the query's name=value pairs to parameters; returns the part before the query.
    static GS::UniString GetURLParameters (const GS::UniString& url, HeaderList& parameters, bool decode);

    // libcurl callbacks: ResponseWriter's target is a ByteBuffer (never beyond ReplyCap ()), CappedReplyWriter's a
    // CappedReply, FileWriter's an IO::File, DebugWriter's a ByteBuffer.
    static size_t ResponseWriter (char* data, size_t size, size_t count, void* target);
    // A reply buffer with a cap of its own; ReplyCap () still applies when it is lower.
    struct CappedReply {
        ByteBuffer* bytes;
        size_t cap;
    };
    static size_t CappedReplyWriter (char* data, size_t size, size_t count, void* target);
    static size_t FileWriter (char* data, size_t size, size_t count, void* target);
    static int DebugWriter (CURL* handle, curl_infotype type, char* data, size_t size, void* target);

    // The system HTTP proxy: the http_proxy (or HTTP_PROXY) environment variable, as "host:port", without the user
    // and password the variable may hold and without what follows the host (a path, query or fragment, which may
    // hold "@"). Where it can be told, no part of a password that holds "/" or "@" unencoded is taken for the host.
    static GS::UniString GetProxyServer ();
    static Int32 GetLastCURLCode ();

    // libcurl's own account of a failed transfer: what it writes into the error buffer of the handle this is attached
    // to (CURLOPT_ERRORBUFFER). It names hosts and ports, the proxy as it was given (without credentials, see
    // GetProxyServer), files, certificate problems and what a proxy answered (a refused tunnel and its status); the
    // user part of a URL, the headers and the body, where the add-on's credentials travel, are never written there.
    class FailureAccount {
    public:
        // The handle's transfers write their account here; it is empty until one fails.
        void Attach (CURL* curl);
        void Clear () { text[0] = '\0'; }
        // Why the transfer ended with this result, for the trace of the step that made it: libcurl's text for the
        // result code, followed in brackets by the account when that says more. It is one line of well-formed UTF-8
        // whatever bytes the account holds: each control character (C0, DEL, C1) and line or paragraph separator is a
        // blank, each byte of no well-formed UTF-8 sequence U+FFFD.
        std::string Reason (CURLcode result) const;

    private:
        char text[CURL_ERROR_SIZE] = {};
    };
    // Why the last HTTPPost or HTTPGet failed (FailureAccount::Reason of lastCURLCode).
    static std::string GetLastFailure ();

    // --- Transfer safety shared by every service request ---

    // Largest reply body collected in memory (ResponseWriter refuses more, which ends the transfer).
    static constexpr size_t MaxReplyBytes = 64u * 1024 * 1024;
    // Largest reply of the log-in and the token refresh, whose sound replies are a few hundred bytes.
    static constexpr size_t MaxLogInReplyBytes = 1024 * 1024;
    // The cap in force: MaxReplyBytes, unless a test lowered it so that it can reach the cap with a small body.
    static size_t ReplyCap ();
    // 0 restores MaxReplyBytes.
    static void SetReplyCapForTesting (size_t bytes);
    // Whole-transfer limit of the log-in and the token refresh.
    static constexpr long LogInTimeoutSeconds = 120;
    static constexpr long MaxRedirects = 5;

    // What libcurl will connect to for an address: scheme and host lower-case (an IPv6 host in brackets,
    // an IPv4 host in its dotted form), the port filled in from the scheme. An address must name its scheme.
    struct Address {
        std::string scheme;
        std::string host;
        long port = 0;
        bool operator== (const Address& other) const
        {
            return scheme == other.scheme && host == other.host && port == other.port;
        }
    };
    // Parsed by libcurl's own URL interface; false when libcurl would not take the address.
    static bool ParseAddress (const std::string& url, Address& address);
    // An https address, or an http address whose host is a local http host (127.0.0.1, ::1, localhost).
    static bool IsAcceptedAddress (const Address& address);
    static bool IsAcceptedAddress (const std::string& url);
    // The rule above for the URL in the form HTTPPost and HTTPGet give it to libcurl: its text in the host's
    // default character code.
    static bool IsAcceptedAsSent (const GS::UniString& url);
    // Whether the host is a loopback host, this computer's loopback: an address of 127.0.0.0/8, ::1, an IPv4-mapped
    // address of 127.0.0.0/8 (::ffff:127.0.0.0/104, in any of its IPv6 forms), "localhost" or a name under it.
    // A proxy cannot reach it: the proxy's loopback is its own.
    static bool IsThisComputer (const Address& address);

    // Where a redirect may lead.
    enum class RedirectRule {
        None,              // no redirect is followed
        SameOrigin,        // only to the scheme, host and port of the request's own URL
        SameOriginOrHttps  // there, or to any https address: plain http never leaves the request's own origin,
                           // so a service cannot point the request at other services of this computer
    };
    // Performs the transfer at url with the handle's other options, following at most MaxRedirects
    // redirects that the rule allows, each with the same request. Before each further hop, beforeHop (when
    // given) is told whether the target has the origin of url, so the caller can reset its reply target
    // and drop credentials. A redirect the rule does not allow is not contacted: the result is then
    // CURLE_UNSUPPORTED_PROTOCOL, or CURLE_TOO_MANY_REDIRECTS beyond the count (or under RedirectRule::None).
    static CURLcode PerformFollowing (CURL* curl, const std::string& url, RedirectRule rule,
                                      const std::function<void (bool sameOrigin)>& beforeHop = nullptr);

    // An extra PEM file of certificates to trust besides the system store (empty: the system store alone).
    static void SetCAFile (const GS::UniString& path);
    static GS::UniString GetCAFileForTesting ();
    // Peer and host name verified; the system store plus the extra CA file.
    static void SetSecureTransfer (CURL* curl);
    // No proxy at all, also none taken from the environment.
    static void SetNoProxy (CURL* curl);
    // The text percent-encoded as one URL path segment or query value (UTF-8).
    static GS::UniString Escape (const GS::UniString& text);

private:
    static bool Perform (const char* method, const GS::UniString& url, GS::UniString& reply, const std::string* body,
                         const HeaderList& headers, bool timeout, GS::UniString* replyHeaders, GS::UniString* info,
                         size_t replyCap);
};

#endif
