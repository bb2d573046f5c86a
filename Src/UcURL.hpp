// UcURL: small HTTP utility over libcurl's easy interface (static members only).
#ifndef UCURL_HPP
#define UCURL_HPP

#include "GSRoot.hpp"
#include "InputOutput.hpp"

#include <curl/curl.h>

#include <string>

class UcURL {
public:
    // (name, value) pairs: request header lines ("name: value") or URL query parameters.
    using HeaderList = GS::Array<GS::Pair<GS::UniString, GS::UniString>>;
    // Reply bytes as libcurl delivers them.
    using ByteBuffer = std::string;

    UcURL () = delete;

    static GS::UniString proxyServer;        // "host:port" of the system HTTP proxy, or empty
    static Int32         lastCURLCode;       // libcurl result of the last HTTPGet/HTTPPost (2 when none started)
    static const HeaderList HeaderJsonDefault;
    static const HeaderList HeaderXwwwformurlencoded;

    // Complete requests; true when libcurl completed the transfer. The HTTP status is not examined.
    static bool HTTPPost (const GS::UniString& url, GS::UniString& reply, const GS::UniString& body,
                          const HeaderList& headers, GS::UniString* replyHeaders = nullptr,
                          GS::UniString* info = nullptr);
    static bool HTTPGet (const GS::UniString& url, const HeaderList& parameters, GS::UniString& reply,
                         const HeaderList& headers, GS::UniString* replyHeaders = nullptr,
                         GS::UniString* info = nullptr);

    // base + "?" + name=value pairs joined by "&". A name starting with "=" marks a pair never encoded.
    static GS::UniString CreateURL (const GS::UniString& base, const HeaderList& parameters, bool encode);
    // Appends the query's name=value pairs to parameters; returns the part before the query.
    static GS::UniString GetURLParameters (const GS::UniString& url, HeaderList& parameters, bool decode);

    // libcurl callbacks: ResponseWriter's target is a ByteBuffer, FileWriter's an IO::File, DebugWriter's a ByteBuffer.
    static size_t ResponseWriter (char* data, size_t size, size_t count, void* target);
    static size_t FileWriter (char* data, size_t size, size_t count, void* target);
    static int    DebugWriter (CURL* handle, curl_infotype type, char* data, size_t size, void* target);

    // The system HTTP proxy: the http_proxy (or HTTP_PROXY) environment variable, as "host:port".
    static GS::UniString GetProxyServer ();
    static Int32         GetLastCURLCode ();

    // --- Transfer safety shared by every service request ---

    // An extra PEM file of certificates to trust besides the system store (empty: the system store alone).
    static void          SetCAFile (const GS::UniString& path);
    static GS::UniString GetCAFile ();
    // Peer and host name verified; the system store plus the extra CA file.
    static void SetSecureTransfer (CURL* curl);
    // Follows at most 5 redirects, and only to the scheme of url (https when it names none).
    static void SetRedirects (CURL* curl, const GS::UniString& url);
    // No proxy at all, also none taken from the environment.
    static void SetNoProxy (CURL* curl);
    // The text percent-encoded as one URL path segment or query value (UTF-8).
    static GS::UniString Escape (const GS::UniString& text);

private:
    static bool Perform (const char* method, const GS::UniString& url, GS::UniString& reply, const std::string* body,
                         const HeaderList& headers, bool timeout, GS::UniString* replyHeaders, GS::UniString* info);
};

#endif
