// Transfers of the add-on's own service requests, and the encodings of what goes into them.
#include "OlvanterLCA_Request.hpp"

#include <cstdio>
#include <cstring>

#include "DG.hpp"
#include "OlvanterLCA.hpp"
#include "RS.hpp"
#include "UcURL.hpp"

namespace {

bool IsLoopbackHost (std::string host)
{
    for (char& c : host)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// The host of "scheme://[userinfo@]host[:port][/...]" (an IPv6 host keeps its brackets).
std::string HostOf (const std::string& url, size_t authorityStart)
{
    size_t end = url.find_first_of ("/?#\\", authorityStart);
    std::string authority = url.substr (authorityStart, end == std::string::npos ? std::string::npos : end - authorityStart);
    size_t at = authority.rfind ('@');
    if (at != std::string::npos)
        authority = authority.substr (at + 1);
    if (!authority.empty () && authority[0] == '[') {
        size_t close = authority.find (']');
        return close == std::string::npos ? std::string () : authority.substr (0, close + 1);
    }
    return authority.substr (0, authority.find (':'));
}

bool HasSchemePrefix (const std::string& url, const char* scheme)
{
    const size_t n = std::strlen (scheme);
    if (url.size () < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
        if (c != scheme[i])
            return false;
    }
    return true;
}

}  // namespace

bool OlvanterServiceRequest::IsAcceptedServiceAddress (const GS::UniString& address)
{
    const std::string url = address.ToUTF8 ();
    if (HasSchemePrefix (url, "https://"))
        return !HostOf (url, 8).empty ();
    if (HasSchemePrefix (url, "http://"))
        return IsLoopbackHost (HostOf (url, 7));
    return false;
}

std::string OlvanterServiceRequest::EscapeJSONString (const GS::UniString& text)
{
    std::string out;
    for (char c : text.ToUTF8 ()) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (static_cast<unsigned char> (c) < 0x20) {
                    char escaped[8];
                    std::snprintf (escaped, sizeof (escaped), "\\u%04X", static_cast<unsigned> (static_cast<unsigned char> (c)));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

GS::UniString OlvanterServiceRequest::DecodeReply (const std::string& bytes)
{
    const size_t length = std::strlen (bytes.c_str ());
    return GS::UniString::FromUTF8Buffer (bytes.data (), static_cast<USize> (length));
}

bool OlvanterServiceRequest::StartsLikeJSON (const GS::UniString& reply)
{
    return !reply.IsEmpty () && (reply[0] == u'{' || reply[0] == u'[');
}

namespace {

constexpr short AlertListId = 32550;

void ShowServiceAlert (short largeTextItem)
{
    const GSResModule module = ACAPI_GetOwnResModule ();
    DGAlert (DG_ERROR, RSGetIndString (AlertListId, 7, module), RSGetIndString (AlertListId, largeTextItem, module),
             GS::UniString (), RSGetIndString (AlertListId, 1, module));
}

}  // namespace

void OlvanterServiceRequest::ShowConnectionAlert ()
{
    ShowServiceAlert (5);
}

void OlvanterServiceRequest::ShowContentAlert ()
{
    ShowServiceAlert (4);
}

OlvanterServiceRequest::OlvanterServiceRequest (const OlvanterLCA& core)
{
    if (core.serverAddressRefused)
        return;
    handle = curl_easy_init ();
    if (handle == nullptr)
        return;
    curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (handle, CURLOPT_HEADER, 0L);
    UcURL::SetSecureTransfer (handle);
    // Only the log-in may use the system proxy; libcurl would otherwise take one from the environment.
    UcURL::SetNoProxy (handle);
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, UcURL::ResponseWriter);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, &reply);
}

OlvanterServiceRequest::~OlvanterServiceRequest ()
{
    if (headers != nullptr)
        curl_slist_free_all (headers);
    if (handle != nullptr)
        curl_easy_cleanup (handle);
}

void OlvanterServiceRequest::SetURL (const GS::UniString& newURL)
{
    url = newURL.ToUTF8 ();
    if (handle != nullptr)
        curl_easy_setopt (handle, CURLOPT_URL, url.c_str ());
}

void OlvanterServiceRequest::AddHeader (const GS::UniString& line)
{
    curl_slist* extended = curl_slist_append (headers, line.ToUTF8 ().c_str ());
    if (extended != nullptr)
        headers = extended;
}

void OlvanterServiceRequest::SetBody (const std::string& bytes)
{
    body = bytes;
    if (handle == nullptr)
        return;
    curl_easy_setopt (handle, CURLOPT_POSTFIELDS, body.data ());
    curl_easy_setopt (handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t> (body.size ()));
}

CURLcode OlvanterServiceRequest::Perform ()
{
    if (handle == nullptr)
        return CURLE_FAILED_INIT;
    curl_easy_setopt (handle, CURLOPT_HTTPHEADER, headers);
    reply.clear ();
    return curl_easy_perform (handle);
}
