// Service log-in, token refresh and log-out of the core object.
#include "OlvanterLCA.hpp"

#include "BoundedJSON.hpp"
#include "JSONReadHelpers.hpp"
#include "Login_RollDownPage.hpp"
#include "MainPalette.hpp"
#include "OlvanterLCA_Request.hpp"
#include "StepTrace.hpp"
#include "UcURL.hpp"

namespace {

// A body of two text members in the layout the service has always received:
// "{", two indented "key": "value" lines, "}", single line feeds, none after the brace.
GS::UniString TwoMemberBody (const char* key1, const GS::UniString& value1, const char* key2,
                             const GS::UniString& value2)
{
    std::string body = "{\n  \"";
    body += key1;
    body += "\": \"" + OlvanterServiceRequest::EscapeJSONString (value1) + "\",\n  \"";
    body += key2;
    body += "\": \"" + OlvanterServiceRequest::EscapeJSONString (value2) + "\"\n}";
    return GS::UniString::FromUTF8Buffer (body.data (), static_cast<USize> (body.size ()));
}

// The top-level object of a log-in or refresh reply; null when the text passes the reply's limits, does not parse
// or is not an object.
JSON::ObjectValueRef ParseObject (const GS::UniString& reply)
{
    return GS::DynamicCast<JSON::ObjectValue> (BoundedJSON::ParseText (reply, BoundedJSON::LogInReply));
}

// Whether the reply's tokens may be stored: each one present may go into a header line.
bool TokensAreHeaderSafe (const JSON::ObjectValueRef& data)
{
    for (const char* key : {"accessToken", "refreshToken"}) {
        GS::UniString token;
        if (JSONRead::String (data, key, token) && !OlvanterServiceRequest::IsHeaderSafeToken (token))
            return false;
    }
    return true;
}

// The tokens and the user of a log-in or refresh reply, each only when present as a text.
void ReadTokensAndUser (OlvanterLCA& core, const JSON::ObjectValueRef& data)
{
    JSONRead::String (data, "accessToken", core.accessToken);
    JSONRead::String (data, "refreshToken", core.refreshToken);
    JSON::ObjectValueRef user = JSONRead::Member<JSON::ObjectValue> (data, "user");
    JSONRead::String (user, "userName", core.userName);
    JSONRead::String (user, "email", core.email);
    JSONRead::String (user, "role", core.role);
}

// Forgets the tokens and what the service said about the user and the customer, except the user name.
void ForgetLogIn (OlvanterLCA& core)
{
    core.accessToken.Clear ();
    core.refreshToken.Clear ();
    core.email.Clear ();
    core.role.Clear ();
    core.customerId.Clear ();
    core.customerName.Clear ();
}

}  // namespace

bool OlvanterLCA::RefreshLogin ()
{
    if (!accessToken.IsEmpty () && RefreshToken ()) {
        projectData.isLoggedIn = true;
        return true;
    }
    projectData.isLoggedIn = LogIn ();
    return projectData.isLoggedIn;
}

bool OlvanterLCA::LogIn ()
{
    // The user name stays until a reply replaces it.
    ForgetLogIn (*this);

    // The log-in's URL goes out in the host's default character code, in which it can name another host than in
    // its configured form: refused in either form, it gets the same alert and nothing is sent.
    if (serverAddressRefused || !UcURL::IsAcceptedAsSent (webAddresses[WebAddress::Login])) {
        TraceFailedStep ("Logging in", serverAddressRefused
                                           ? "not sent: the configured ServerAddress was refused"
                                           : "not sent: the ServerAddress is refused in the host's character code");
        OlvanterServiceRequest::ShowAddressRefusedAlert ();
        return false;
    }

    const GS::UniString body = TwoMemberBody ("username", projectData.loginName, "password", projectData.password);
    GS::UniString reply;
    const bool transferred = UcURL::HTTPPost (webAddresses[WebAddress::Login], reply, body, UcURL::HeaderJsonDefault,
                                              nullptr, nullptr, UcURL::MaxLogInReplyBytes);
    // One parse serves as the check that the reply is a JSON document (reformatting it would parse it again and
    // write it out besides) and as the reading of it; a reply that would build more than a sound one many times
    // over is not parsed.
    JSON::ValueRef root;
    const BoundedJSON::Outcome read = transferred && OlvanterServiceRequest::StartsLikeJSON (reply)
                                          ? BoundedJSON::ParseText (reply, BoundedJSON::LogInReply, root)
                                          : BoundedJSON::Outcome::Malformed;
    if (read != BoundedJSON::Outcome::Parsed) {
        // Only the reason: the reply may hold tokens.
        if (read == BoundedJSON::Outcome::OverLimits)
            TraceFailedStep ("Logging in", "reply beyond a log-in reply's limits, not parsed");
        OlvanterServiceRequest::ShowConnectionAlert ();
        return false;
    }

    JSON::ObjectValueRef data = JSONRead::Member<JSON::ObjectValue> (GS::DynamicCast<JSON::ObjectValue> (root), "data");
    if (data.IsNull ()) {
        OlvanterServiceRequest::ShowContentAlert ();
        return false;
    }

    // A token that could add header lines of the service's choosing to later requests is not taken.
    if (!TokensAreHeaderSafe (data)) {
        TraceFailedStep ("Logging in", "reply refused: a token is too long or holds a control character");
        OlvanterServiceRequest::ShowConnectionAlert ();
        return false;
    }
    ReadTokensAndUser (*this, data);
    JSON::ValueRef customer = data->Get ("customer");
    if (!customer.IsNull () && customer->IsString ()) {
        JSONRead::String (data, "jsonData", customerId);
    } else if (!customer.IsNull () && customer->IsObject ()) {
        JSON::ObjectValueRef customerObject = GS::DynamicCast<JSON::ObjectValue> (customer);
        JSONRead::String (customerObject, "customerName", customerName);
        JSONRead::String (customerObject, "id", customerId);
    }
    // A reply without tokens still counts as a log-in; the next service call logs in again.
    return true;
}

bool OlvanterLCA::RefreshToken ()
{
    if (refreshToken.IsEmpty () || serverAddressRefused)
        return false;

    OlvanterServiceRequest request (serverAddressRefused);
    request.AddHeader ("Content-Type: application/json; charset=utf-8");
    request.Prepare ("POST", webAddresses[WebAddress::TokenRefresh], OlvanterServiceRequest::Redirects::None);
    request.SetBody (TwoMemberBody ("accessToken", accessToken, "refreshToken", refreshToken).ToUTF8 ());
    request.LimitTotalTime (UcURL::LogInTimeoutSeconds);
    request.LimitReply (UcURL::MaxLogInReplyBytes);
    if (!request.IsValid ()) {
        OlvanterServiceRequest::ShowConnectionAlert ();
        return false;
    }
    if (request.Perform () != CURLE_OK)
        return false;
    if (!BoundedJSON::IsWithin (request.ReplyBytes (), BoundedJSON::LogInReply)) {
        TraceFailedStep ("Renewing the log-in", "reply beyond a log-in reply's limits, not parsed");
        return false;
    }

    const GS::UniString reply = OlvanterServiceRequest::DecodeReply (request.ReplyBytes ());
    if (!OlvanterServiceRequest::StartsLikeJSON (reply)) {
        OlvanterServiceRequest::ShowContentAlert ();
        return false;
    }
    JSON::ObjectValueRef data = JSONRead::Member<JSON::ObjectValue> (ParseObject (reply), "data");
    if (data.IsNull () || !TokensAreHeaderSafe (data))
        return false;
    const bool renewed = !JSONRead::Member<JSON::StringValue> (data, "accessToken").IsNull ();
    ReadTokensAndUser (*this, data);
    return renewed;
}

void OlvanterLCA::LogOut ()
{
    projectData.LogOut ();
    projectData.isLoggedIn = false;
    userName.Clear ();
    ForgetLogIn (*this);
    MainPalette* palette = DGPaletteSingleton<MainPalette>::instance;
    if (palette != nullptr && palette->loginPage != nullptr)
        palette->loginPage->ResetAfterLogout ();
}
