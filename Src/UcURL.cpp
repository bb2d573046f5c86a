#include "UcURL.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "BoundedJSON.hpp"

// Initialised in this order when the add-on is loaded.
GS::UniString UcURL::proxyServer = UcURL::GetProxyServer ();
const UcURL::HeaderList UcURL::HeaderJsonDefault = {
    {"Accept", "application/json"}, {"Content-Type", "application/json"}, {"charset", "utf-8"}};
const UcURL::HeaderList UcURL::HeaderXwwwformurlencoded = {
    {"Accept", "application/json"}, {"Content-Type", "application/x-www-form-urlencoded"}, {"charset", "utf-8"}};
Int32 UcURL::lastCURLCode = CURLE_FAILED_INIT;

namespace {

std::string& ExtraCAFile ()
{
    static std::string path;
    return path;
}

// The directory of the system's trusted certificates, as libcurl was built to use it.
const std::string& SystemCAPath ()
{
    static const std::string path = [] {
        std::string result;
        if (CURL* curl = curl_easy_init ()) {
            char* capath = nullptr;
            if (curl_easy_getinfo (curl, CURLINFO_CAPATH, &capath) == CURLE_OK && capath != nullptr)
                result = capath;
            curl_easy_cleanup (curl);
        }
        return result.empty () ? std::string ("/etc/ssl/certs") : result;
    }();
    return path;
}

GS::UniString Decode (const std::string& bytes)
{
    // Up to the first zero byte, as a C string.
    return GS::UniString (bytes.c_str (), CC_UTF8);
}

// "host", "host:port", "[IPv6]" or "[IPv6]:port" split at the port's colon (the port empty when there is none).
void SplitHostAndPort (const std::string& text, std::string& host, std::string& port)
{
    if (!text.empty () && text[0] == '[') {
        const size_t close = text.find (']');
        host = text.substr (0, close == std::string::npos ? text.size () : close + 1);
        if (close != std::string::npos && close + 1 < text.size () && text[close + 1] == ':')
            port = text.substr (close + 2);
    } else {
        const size_t colon = text.rfind (':');
        host = text.substr (0, colon);
        if (colon != std::string::npos)
            port = text.substr (colon + 1);
    }
}

bool IsNumber (const std::string& text)
{
    return !text.empty () && std::all_of (text.begin (), text.end (),
                                          [] (char c) { return std::isdigit (static_cast<unsigned char> (c)); });
}

// Whether the text can be a proxy's host and port: a host alone, or one with a port that is a number. "user:secret"
// cannot; "user:1234" cannot be told from a host and its port.
bool IsHostAndPort (const std::string& text)
{
    std::string host, port;
    SplitHostAndPort (text, host, port);
    return host.size () == text.size () || IsNumber (port);
}

// Whether the text is a host with a port that is a number.
bool HasPort (const std::string& text)
{
    std::string host, port;
    SplitHostAndPort (text, host, port);
    return !host.empty () && IsNumber (port);
}

bool ProxyHasHost (const GS::UniString& proxy)
{
    return !proxy.IsEmpty () && !proxy.BeginsWith (":");
}

// The URL as HTTPPost and HTTPGet give it to libcurl: in the host's default character code, in which a character
// it cannot hold becomes "?" and may change the host the URL names.
std::string SentForm (const GS::UniString& url)
{
    return url.ToCStr ().Get ();
}

}  // namespace

GS::UniString UcURL::GetProxyServer ()
{
    const char* value = std::getenv ("http_proxy");
    if (value == nullptr || *value == '\0')
        value = std::getenv ("HTTP_PROXY");
    if (value == nullptr)
        return GS::UniString ();
    std::string text (value);
    while (!text.empty () && std::isspace (static_cast<unsigned char> (text.back ())))
        text.pop_back ();
    while (!text.empty () && std::isspace (static_cast<unsigned char> (text.front ())))
        text.erase (0, 1);
    if (text.empty ())
        return GS::UniString ();

    const size_t scheme = text.find ("://");
    if (scheme != std::string::npos)
        text.erase (0, scheme + 3);
    // The proxy is named by the part before the path (or a query or fragment): a path may hold "@", and what follows
    // it is no host. Credentials in that part are not part of the host either, and libcurl's account of a failure
    // names the proxy as it is given. But a password written without percent-encoding may hold "/" and "@" too, and no
    // part of it may be taken for the host. The part before the path names the proxy when it is a host and port
    // without credentials, or when its host after credentials names a port (a proxy's address has one; the rest of a
    // password cut at a "/" seldom looks like one); otherwise the host follows the last "@" of the whole text.
    std::string authority = text.substr (0, text.find_first_of ("/?#"));
    const size_t credentials = authority.rfind ('@');
    const bool named =
        credentials == std::string::npos ? IsHostAndPort (authority) : HasPort (authority.substr (credentials + 1));
    if (named) {
        if (credentials != std::string::npos)
            authority.erase (0, credentials + 1);
    } else {
        const size_t at = text.rfind ('@');
        authority = at == std::string::npos ? text : text.substr (at + 1);
        authority.erase (std::min (authority.find_first_of ("/?#"), authority.size ()));
    }

    std::string host, port;
    SplitHostAndPort (authority, host, port);
    std::string result = host;
    if (IsNumber (port))
        result += ":" + std::to_string (std::atol (port.c_str ()));
    return GS::UniString (result.c_str (), CC_UTF8);
}

Int32 UcURL::GetLastCURLCode ()
{
    return lastCURLCode;
}

namespace {

// The account of the last HTTPPost or HTTPGet.
UcURL::FailureAccount& LastAccount ()
{
    static UcURL::FailureAccount account;
    return account;
}

}  // namespace

std::string UcURL::GetLastFailure ()
{
    return LastAccount ().Reason (static_cast<CURLcode> (lastCURLCode));
}

void UcURL::FailureAccount::Attach (CURL* curl)
{
    Clear ();
    curl_easy_setopt (curl, CURLOPT_ERRORBUFFER, text);
}

namespace {

// Whether the well-formed UTF-8 sequence is a character a log viewer may take for the end of a line, or for a
// command to the terminal: a control character (C0, DEL and C1, U+0085 NEL among them) or the line or paragraph
// separator (U+2028, U+2029).
bool BreaksTheLine (std::string_view sequence)
{
    const auto byte = [&sequence] (size_t i) { return static_cast<unsigned char> (sequence[i]); };
    switch (sequence.size ()) {
        case 1:
            return byte (0) < 0x20 || byte (0) == 0x7F;
        case 2:
            return byte (0) == 0xC2 && byte (1) <= 0x9F;
        case 3:
            return byte (0) == 0xE2 && byte (1) == 0x80 && (byte (2) == 0xA8 || byte (2) == 0xA9);
        default:
            return false;
    }
}

// The text as one line of well-formed UTF-8: each character that BreaksTheLine becomes a blank, and each byte that is
// no part of a well-formed sequence (a byte of an eight-bit text, such as a C1 control 0x80-0x9F of Latin-1; an
// overlong form, also of a control or a separator; a sequence cut short) becomes U+FFFD. Every other character stays
// as it is.
std::string OneLineOfUTF8 (std::string_view text)
{
    std::string line;
    line.reserve (text.size ());
    for (size_t at = 0; at < text.size ();) {
        const size_t length = BoundedJSON::UTF8SequenceAt (text, at);
        if (length == 0) {
            line += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        const std::string_view sequence = text.substr (at, length);
        if (BreaksTheLine (sequence))
            line += ' ';
        else
            line += sequence;
        at += length;
    }
    return line;
}

}  // namespace

std::string UcURL::FailureAccount::Reason (CURLcode result) const
{
    const std::string reason = curl_easy_strerror (result);
    // The account may quote what a peer or the environment wrote, a certificate's names among them, in any encoding:
    // it goes into the trace as one line of UTF-8, whatever a log viewer takes for a line break replaced.
    std::string account = OneLineOfUTF8 (std::string_view (text, strnlen (text, sizeof (text))));
    while (!account.empty () && account.back () == ' ')
        account.pop_back ();
    while (!account.empty () && account.front () == ' ')
        account.erase (0, 1);
    if (account.empty () || account == reason)
        return reason;
    return reason + " (" + account + ")";
}

void UcURL::SetCAFile (const GS::UniString& path)
{
    ExtraCAFile () = path.ToCStr (CC_UTF8).Get ();
}

GS::UniString UcURL::GetCAFileForTesting ()
{
    return GS::UniString (ExtraCAFile ().c_str (), CC_UTF8);
}

void UcURL::SetSecureTransfer (CURL* curl)
{
    curl_easy_setopt (curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt (curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ExtraCAFile ().empty ()) {
        // The extra file replaces libcurl's default bundle; the system store stays trusted through its directory.
        curl_easy_setopt (curl, CURLOPT_CAINFO, ExtraCAFile ().c_str ());
        curl_easy_setopt (curl, CURLOPT_CAPATH, SystemCAPath ().c_str ());
    }
}

namespace {

std::string LowerASCII (std::string text)
{
    for (char& c : text)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return text;
}

// The eight 16-bit groups of an IPv6 address in text (hexadecimal groups of up to four digits, at most one "::", the
// last 32 bits possibly in dotted decimal); false when the text is not such an address.
bool ParseIPv6 (const std::string& text, std::uint16_t (&groups)[8])
{
    std::vector<std::uint16_t> head, tail;
    bool gap = false;
    size_t at = 0;
    if (text.compare (0, 2, "::") == 0) {
        gap = true;
        at = 2;
    }
    while (at < text.size ()) {
        std::vector<std::uint16_t>& out = gap ? tail : head;
        const size_t colon = text.find (':', at);
        const std::string piece = text.substr (at, colon == std::string::npos ? std::string::npos : colon - at);
        if (piece.find ('.') != std::string::npos) {
            // The dotted IPv4 form ends the address.
            unsigned bytes[4];
            size_t from = 0;
            for (int i = 0; i < 4; ++i) {
                const size_t dot = piece.find ('.', from);
                const std::string part = piece.substr (from, dot == std::string::npos ? std::string::npos : dot - from);
                if (part.empty () || part.size () > 3 || (i < 3) == (dot == std::string::npos) ||
                    !std::all_of (part.begin (), part.end (), [] (char c) { return c >= '0' && c <= '9'; }))
                    return false;
                bytes[i] = static_cast<unsigned> (std::atoi (part.c_str ()));
                if (bytes[i] > 255)
                    return false;
                from = dot + 1;
            }
            if (colon != std::string::npos)
                return false;
            out.push_back (static_cast<std::uint16_t> (bytes[0] << 8 | bytes[1]));
            out.push_back (static_cast<std::uint16_t> (bytes[2] << 8 | bytes[3]));
            break;
        }
        if (piece.empty () || piece.size () > 4 || !std::all_of (piece.begin (), piece.end (), [] (char c) {
                return std::isxdigit (static_cast<unsigned char> (c));
            }))
            return false;
        out.push_back (static_cast<std::uint16_t> (std::strtoul (piece.c_str (), nullptr, 16)));
        if (colon == std::string::npos)
            break;
        at = colon + 1;
        if (at < text.size () && text[at] == ':') {
            if (gap)
                return false;
            gap = true;
            ++at;
        } else if (at == text.size ()) {
            return false;  // a single colon at the end
        }
    }
    const size_t count = head.size () + tail.size ();
    if (gap ? count > 7 : count != 8)
        return false;
    std::fill (groups, groups + 8, std::uint16_t (0));
    std::copy (head.begin (), head.end (), groups);
    std::copy (tail.begin (), tail.end (), groups + 8 - tail.size ());
    return true;
}

std::string URLPart (CURLU* url, CURLUPart part, unsigned int flags = 0)
{
    char* text = nullptr;
    if (curl_url_get (url, part, &text, flags) != CURLUE_OK || text == nullptr)
        return std::string ();
    std::string result = text;
    curl_free (text);
    return result;
}

}  // namespace

bool UcURL::ParseAddress (const std::string& url, Address& address)
{
    CURLU* parsed = curl_url ();
    if (parsed == nullptr)
        return false;
    // The same reading libcurl gives the URL of a request. An address must name its scheme.
    bool ok = curl_url_set (parsed, CURLUPART_URL, url.c_str (), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    if (ok) {
        address.scheme = LowerASCII (URLPart (parsed, CURLUPART_SCHEME));
        address.host = LowerASCII (URLPart (parsed, CURLUPART_HOST));
        const std::string port = URLPart (parsed, CURLUPART_PORT, CURLU_DEFAULT_PORT);
        address.port = port.empty () ? 0 : std::atol (port.c_str ());
        ok = !address.scheme.empty () && !address.host.empty ();
    }
    curl_url_cleanup (parsed);
    return ok;
}

bool UcURL::IsAcceptedAddress (const Address& address)
{
    if (address.scheme == "https")
        return !address.host.empty ();
    if (address.scheme == "http")
        return address.host == "127.0.0.1" || address.host == "localhost" || address.host == "[::1]";
    return false;
}

bool UcURL::IsAcceptedAddress (const std::string& url)
{
    Address address;
    return ParseAddress (url, address) && IsAcceptedAddress (address);
}

bool UcURL::IsAcceptedAsSent (const GS::UniString& url)
{
    return IsAcceptedAddress (SentForm (url));
}

bool UcURL::IsThisComputer (const Address& address)
{
    // libcurl writes an IPv4 host in dotted decimal, an IPv6 host in brackets, but not always in one form (the mapped
    // form of 127.0.0.1 may stay "::ffff:7f00:1"): an IPv6 host is judged by its bytes.
    const std::string& host = address.host;
    if (host.size () > 2 && host.front () == '[' && host.back () == ']') {
        std::uint16_t groups[8];
        if (!ParseIPv6 (host.substr (1, host.size () - 2), groups))
            return false;
        bool zeroes = true;
        for (int i = 0; i < 5; ++i)
            zeroes = zeroes && groups[i] == 0;
        const bool loopback = zeroes && groups[5] == 0 && groups[6] == 0 && groups[7] == 1;
        // ::ffff:127.0.0.0/104: 127.0.0.0/8 mapped, which a socket reaches as this computer's IPv4 loopback.
        const bool mappedLoopback = zeroes && groups[5] == 0xFFFF && (groups[6] >> 8) == 127;
        return loopback || mappedLoopback;
    }
    if (host.compare (0, 4, "127.") == 0) {
        size_t dots = 0;
        for (char c : host)
            if (c == '.')
                ++dots;
            else if (!std::isdigit (static_cast<unsigned char> (c)))
                return false;
        return dots == 3;
    }
    // Names under "localhost" are this computer too (libcurl resolves them so itself); a final dot ends a fully
    // qualified name.
    std::string name = host;
    if (!name.empty () && name.back () == '.')
        name.pop_back ();
    const std::string localhost = "localhost", under = ".localhost";
    return name == localhost ||
           (name.size () > under.size () && name.compare (name.size () - under.size (), under.size (), under) == 0);
}

CURLcode UcURL::PerformFollowing (CURL* curl, const std::string& url, RedirectRule rule,
                                  const std::function<void (bool sameOrigin)>& beforeHop)
{
    // libcurl would follow a redirect to any host; each hop is checked here before it is made.
    curl_easy_setopt (curl, CURLOPT_FOLLOWLOCATION, 0L);
    Address origin;
    const bool hasOrigin = ParseAddress (url, origin);
    std::string current = url;
    for (long hop = 0;; ++hop) {
        curl_easy_setopt (curl, CURLOPT_URL, current.c_str ());
        const CURLcode result = curl_easy_perform (curl);
        if (result != CURLE_OK)
            return result;
        long status = 0;
        char* location = nullptr;
        curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &status);
        if (status < 300 || status > 399 || curl_easy_getinfo (curl, CURLINFO_REDIRECT_URL, &location) != CURLE_OK ||
            location == nullptr)
            return result;
        if (rule == RedirectRule::None || hop >= MaxRedirects)
            return CURLE_TOO_MANY_REDIRECTS;
        const std::string target = location;
        Address to;
        if (!hasOrigin || !ParseAddress (target, to))
            return CURLE_UNSUPPORTED_PROTOCOL;
        const bool sameOrigin = to == origin;
        const bool allowed =
            sameOrigin || (rule == RedirectRule::SameOriginOrHttps && to.scheme == "https" && IsAcceptedAddress (to));
        if (!allowed)
            return CURLE_UNSUPPORTED_PROTOCOL;
        if (beforeHop)
            beforeHop (sameOrigin);
        current = target;
    }
}

void UcURL::SetNoProxy (CURL* curl)
{
    curl_easy_setopt (curl, CURLOPT_PROXY, "");
}

GS::UniString UcURL::Escape (const GS::UniString& text)
{
    const std::string bytes = text.ToCStr (CC_UTF8).Get ();
    GS::UniString result;
    if (CURL* curl = curl_easy_init ()) {
        if (char* escaped = curl_easy_escape (curl, bytes.c_str (), static_cast<int> (bytes.size ()))) {
            result = GS::UniString (escaped, CC_UTF8);
            curl_free (escaped);
        }
        curl_easy_cleanup (curl);
    }
    return result;
}

namespace {
size_t replyCapForTesting = 0;
}  // namespace

size_t UcURL::ReplyCap ()
{
    return replyCapForTesting != 0 ? replyCapForTesting : MaxReplyBytes;
}

void UcURL::SetReplyCapForTesting (size_t bytes)
{
    replyCapForTesting = std::min (bytes, MaxReplyBytes);
}

namespace {

size_t AppendCapped (UcURL::ByteBuffer* buffer, const char* data, size_t bytes, size_t cap)
{
    cap = std::min (cap, UcURL::ReplyCap ());
    if (buffer == nullptr || bytes > cap - std::min (buffer->size (), cap))
        return 0;
    buffer->append (data, bytes);
    return bytes;
}

}  // namespace

size_t UcURL::ResponseWriter (char* data, size_t size, size_t count, void* target)
{
    return AppendCapped (static_cast<ByteBuffer*> (target), data, size * count, ReplyCap ());
}

size_t UcURL::CappedReplyWriter (char* data, size_t size, size_t count, void* target)
{
    const CappedReply* reply = static_cast<const CappedReply*> (target);
    return reply == nullptr ? 0 : AppendCapped (reply->bytes, data, size * count, reply->cap);
}

size_t UcURL::FileWriter (char* data, size_t size, size_t count, void* target)
{
    if (target == nullptr)
        return 0;
    static_cast<IO::File*> (target)->WriteBin (data, static_cast<USize> (size * count));
    return size * count;
}

int UcURL::DebugWriter (CURL*, curl_infotype type, char* data, size_t size, void* target)
{
    if (type == CURLINFO_TEXT && target != nullptr)
        static_cast<ByteBuffer*> (target)->append (data, size);
    return 0;
}

bool UcURL::Perform (const char* method, const GS::UniString& url, GS::UniString& reply, const std::string* body,
                     const HeaderList& headers, bool timeout, GS::UniString* replyHeaders, GS::UniString* info,
                     size_t replyCap)
{
    lastCURLCode = CURLE_FAILED_INIT;
    LastAccount ().Clear ();
    CURL* curl = curl_easy_init ();
    if (curl == nullptr)
        return false;

    // The address rule judges the very bytes libcurl is given.
    const std::string urlText = SentForm (url);
    Address address;
    if (!ParseAddress (urlText, address) || !IsAcceptedAddress (address)) {
        lastCURLCode = CURLE_UNSUPPORTED_PROTOCOL;
        reply = GS::UniString ();
        curl_easy_cleanup (curl);
        return false;
    }
    curl_easy_setopt (curl, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt (curl, CURLOPT_DEFAULT_PROTOCOL, "https");
    curl_easy_setopt (curl, CURLOPT_HEADER, 0L);
    SetSecureTransfer (curl);
    curl_easy_setopt (curl, CURLOPT_NOPROGRESS, 1L);
    LastAccount ().Attach (curl);
    if (timeout)
        curl_easy_setopt (curl, CURLOPT_TIMEOUT, LogInTimeoutSeconds);

    // A proxy cannot reach this computer's loopback (its own is another), and it would read a plain http log-in,
    // password and all: it serves only an address elsewhere, which is https. Redirects stay on this origin.
    const std::string proxy = proxyServer.ToCStr ().Get ();
    if (ProxyHasHost (proxyServer) && !IsThisComputer (address)) {
        curl_easy_setopt (curl, CURLOPT_PROXY, proxy.c_str ());
        curl_easy_setopt (curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
    } else {
        SetNoProxy (curl);
    }

    curl_slist* headerList = nullptr;
    for (UIndex i = 0; i < headers.GetSize (); ++i) {
        const std::string line = (headers[i].first + ": " + headers[i].second).ToCStr ().Get ();
        headerList = curl_slist_append (headerList, line.c_str ());
    }
    if (headerList != nullptr)
        curl_easy_setopt (curl, CURLOPT_HTTPHEADER, headerList);

    if (body != nullptr && !body->empty ()) {
        curl_easy_setopt (curl, CURLOPT_POSTFIELDS, body->data ());
        curl_easy_setopt (curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t> (body->size ()));
    }

    ByteBuffer bodyBuffer, headerBuffer, infoBuffer;
    CappedReply bodyTarget {&bodyBuffer, replyCap};
    curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, CappedReplyWriter);
    curl_easy_setopt (curl, CURLOPT_WRITEDATA, &bodyTarget);
    if (replyHeaders != nullptr) {
        curl_easy_setopt (curl, CURLOPT_HEADERFUNCTION, ResponseWriter);
        curl_easy_setopt (curl, CURLOPT_HEADERDATA, &headerBuffer);
    }
    if (info != nullptr) {
        curl_easy_setopt (curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt (curl, CURLOPT_DEBUGFUNCTION, DebugWriter);
        curl_easy_setopt (curl, CURLOPT_DEBUGDATA, &infoBuffer);
    }

    // A body posted to the service's own origin only: the log-in body carries the password.
    const CURLcode result = PerformFollowing (curl, urlText, RedirectRule::SameOrigin, [&] (bool) {
        bodyBuffer.clear ();
        headerBuffer.clear ();
    });
    lastCURLCode = static_cast<Int32> (result);

    reply = Decode (bodyBuffer);
    if (replyHeaders != nullptr)
        *replyHeaders = Decode (headerBuffer);
    if (info != nullptr)
        *info = Decode (infoBuffer);

    curl_slist_free_all (headerList);
    curl_easy_cleanup (curl);
    return result == CURLE_OK;
}

bool UcURL::HTTPPost (const GS::UniString& url, GS::UniString& reply, const GS::UniString& body,
                      const HeaderList& headers, GS::UniString* replyHeaders, GS::UniString* info, size_t replyCap)
{
    const std::string bytes = body.ToCStr (CC_UTF8).Get ();
    return Perform ("POST", url, reply, &bytes, headers, true, replyHeaders, info, replyCap);
}

bool UcURL::HTTPGet (const GS::UniString& url, const HeaderList& parameters, GS::UniString& reply,
                     const HeaderList& headers, GS::UniString* replyHeaders, GS::UniString* info)
{
    return Perform ("GET", CreateURL (url, parameters, true), reply, nullptr, headers, false, replyHeaders, info,
                    MaxReplyBytes);
}

GS::UniString UcURL::CreateURL (const GS::UniString& base, const HeaderList& parameters, bool encode)
{
    GS::UniString result = base + "?";
    for (UIndex i = 0; i < parameters.GetSize (); ++i) {
        if (i > 0)
            result += "&";
        const GS::UniString& name = parameters[i].first;
        const GS::UniString& value = parameters[i].second;
        if (encode && !name.BeginsWith ("=")) {
            result += Escape (name) + "=" + Escape (value);
        } else {
            result += (name.BeginsWith ("=") ? name.GetSuffix (name.GetLength () - 1) : name) + "=" + value;
        }
    }
    return result;
}

GS::UniString UcURL::GetURLParameters (const GS::UniString& url, HeaderList& parameters, bool decode)
{
    const std::string text = url.ToCStr ().Get ();
    const size_t question = text.find ('?');
    if (question == std::string::npos)
        return url;

    auto unescape = [decode] (const std::string& piece) {
        if (!decode)
            return GS::UniString (piece.c_str (), CC_UTF8);
        GS::UniString result;
        if (CURL* curl = curl_easy_init ()) {
            int length = 0;
            char* raw = curl_easy_unescape (curl, piece.c_str (), static_cast<int> (piece.size ()), &length);
            if (raw != nullptr) {
                result = GS::UniString (raw, static_cast<USize> (length), CC_UTF8);
                curl_free (raw);
            }
            curl_easy_cleanup (curl);
        }
        return result;
    };

    const std::string query = text.substr (question + 1);
    size_t start = 0;
    while (start <= query.size ()) {
        size_t end = query.find ('&', start);
        const std::string part = query.substr (start, end == std::string::npos ? std::string::npos : end - start);
        const size_t eq = part.find ('=');
        if (eq != std::string::npos && part.find ('=', eq + 1) == std::string::npos)
            parameters.Push (GS::Pair<GS::UniString, GS::UniString> (unescape (part.substr (0, eq)),
                                                                     unescape (part.substr (eq + 1))));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return GS::UniString (text.substr (0, question).c_str (), CC_UTF8);
}
