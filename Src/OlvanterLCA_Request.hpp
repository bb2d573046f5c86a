// One request of the add-on to the service over libcurl, with what every such request shares: the peer's
// certificate and host name verified (system store plus the configured CA file), no proxy, no redirects,
// the reply collected in memory. Also the check of the service address, the JSON escaping of request
// bodies and the service alerts.
#ifndef OLVANTERLCA_REQUEST_HPP
#define OLVANTERLCA_REQUEST_HPP

#include <string>
#include <vector>

#include <curl/curl.h>

#include "GSRoot.hpp"

class OlvanterLCA;

class OlvanterServiceRequest {
public:
    // An https address (scheme in any case), or an http address whose host is this computer
    // (127.0.0.1, ::1, localhost). Anything else would send the user's secrets in the clear.
    static bool IsAcceptedServiceAddress (const GS::UniString& url);
    // The UTF-8 content of a JSON string for the text (without the enclosing quotes).
    static std::string EscapeJSONString (const GS::UniString& text);
    // The reply decoded as UTF-8 up to its first zero byte.
    static GS::UniString DecodeReply (const std::string& bytes);
    // Whether a decoded reply starts like a JSON document ("{" or "[").
    static bool StartsLikeJSON (const GS::UniString& reply);

    // The service alerts (string list 32550): the connection failed, or the reply could not be used.
    static void ShowConnectionAlert ();
    static void ShowContentAlert ();

    // No transfer handle (IsValid false) when libcurl cannot make one or the service address was refused.
    explicit OlvanterServiceRequest (const OlvanterLCA& core);
    ~OlvanterServiceRequest ();
    OlvanterServiceRequest (const OlvanterServiceRequest&) = delete;
    OlvanterServiceRequest& operator= (const OlvanterServiceRequest&) = delete;

    bool IsValid () const { return handle != nullptr; }
    CURL* GetHandle () const { return handle; }

    void SetURL (const GS::UniString& url);
    // One header line, sent in the order added.
    void AddHeader (const GS::UniString& line);
    // POST data (the bytes are kept until the transfer has ended).
    void SetBody (const std::string& bytes);
    CURLcode Perform ();

    const std::string& ReplyBytes () const { return reply; }

private:
    CURL* handle = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string body;
    std::string reply;
};

#endif
