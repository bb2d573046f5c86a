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

const char* const LogInStep = "Logging in";
const char* const RenewalStep = "Renewing the log-in";

// Why a log-in or refresh reply that came whole cannot be used.
enum class ReplyFault { None, NotJSON, Malformed, BeyondLimits, NoData, UnsafeToken };

// What the trace says of a reply fault: the reason only, never the reply's text, which may hold tokens.
const char* FaultReason (ReplyFault fault)
{
    switch (fault) {
        case ReplyFault::NotJSON:
            return "reply is not JSON: it starts with neither \"{\" nor \"[\"";
        case ReplyFault::Malformed:
            return "reply is not JSON: it does not parse";
        case ReplyFault::BeyondLimits:
            return "reply beyond a log-in reply's limits, not parsed";
        case ReplyFault::NoData:
            return "reply is not an object holding a \"data\" object";
        case ReplyFault::UnsafeToken:
            return "reply refused: a token is too long or holds a control character";
        case ReplyFault::None:
            break;
    }
    return "no fault";
}

// The "data" object of a log-in or refresh reply that came whole, each token in it fit for a header line. Null when
// the reply cannot be used: then fault says why and the step's failure is traced. The one parse is also the reply's
// check as a JSON document; a reply that would build more than a sound one many times over is not parsed.
JSON::ObjectValueRef ReplyData (const char* step, const GS::UniString& reply, ReplyFault& fault)
{
    JSON::ValueRef root;
    const bool startsLikeJSON = OlvanterServiceRequest::StartsLikeJSON (reply);
    const BoundedJSON::Outcome read = startsLikeJSON ? BoundedJSON::ParseText (reply, BoundedJSON::LogInReply, root)
                                                     : BoundedJSON::Outcome::Malformed;
    JSON::ObjectValueRef data = JSONRead::Member<JSON::ObjectValue> (GS::DynamicCast<JSON::ObjectValue> (root), "data");
    if (!startsLikeJSON)
        fault = ReplyFault::NotJSON;
    else if (read == BoundedJSON::Outcome::OverLimits)
        fault = ReplyFault::BeyondLimits;
    else if (read != BoundedJSON::Outcome::Parsed)
        fault = ReplyFault::Malformed;
    else if (data.IsNull ())
        fault = ReplyFault::NoData;
    // A token that could add header lines of the service's choosing to later requests is not taken.
    else if (!TokensAreHeaderSafe (data))
        fault = ReplyFault::UnsafeToken;
    else
        return data;
    TraceFailedStep (step, FaultReason (fault));
    return JSON::ObjectValueRef ();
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
        TraceFailedStep (LogInStep, serverAddressRefused
                                        ? "not sent: the configured ServerAddress was refused"
                                        : "not sent: the ServerAddress is refused in the host's character code");
        OlvanterServiceRequest::ShowAddressRefusedAlert ();
        return false;
    }

    const GS::UniString body = TwoMemberBody ("username", projectData.loginName, "password", projectData.password);
    GS::UniString reply;
    if (!UcURL::HTTPPost (webAddresses[WebAddress::Login], reply, body, UcURL::HeaderJsonDefault, nullptr, nullptr,
                          UcURL::MaxLogInReplyBytes)) {
        TraceFailedStep (LogInStep, UcURL::GetLastFailure ().c_str ());
        OlvanterServiceRequest::ShowConnectionAlert ();
        return false;
    }
    ReplyFault fault = ReplyFault::None;
    JSON::ObjectValueRef data = ReplyData (LogInStep, reply, fault);
    if (data.IsNull ()) {
        // JSON without the log-in's data is the service's refusal; any other fault, a reply that could not be used.
        if (fault == ReplyFault::NoData)
            OlvanterServiceRequest::ShowContentAlert ();
        else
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
    const CURLcode transfer = request.Perform ();
    if (transfer != CURLE_OK) {
        TraceFailedStep (RenewalStep, request.FailureReason ().c_str ());
        return false;
    }
    if (!BoundedJSON::IsWithin (request.ReplyBytes (), BoundedJSON::LogInReply)) {
        TraceFailedStep (RenewalStep, FaultReason (ReplyFault::BeyondLimits));
        return false;
    }

    ReplyFault fault = ReplyFault::None;
    JSON::ObjectValueRef data =
        ReplyData (RenewalStep, OlvanterServiceRequest::DecodeReply (request.ReplyBytes ()), fault);
    if (data.IsNull ()) {
        // Only a reply that is no JSON at all gets an alert; a failed renewal is followed by a fresh log-in.
        if (fault == ReplyFault::NotJSON)
            OlvanterServiceRequest::ShowContentAlert ();
        return false;
    }
    const bool renewed = !JSONRead::Member<JSON::StringValue> (data, "accessToken").IsNull ();
    ReadTokensAndUser (*this, data);
    if (!renewed)
        TraceFailedStep (RenewalStep, "reply holds no access token");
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
