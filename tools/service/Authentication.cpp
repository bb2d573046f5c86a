// Log-in, token refresh and the bearer tokens the other routes ask for.
#include "ServiceState.hpp"

#include <openssl/rand.h>

#include <cstdlib>

namespace OlvService {

namespace {

// Returns 2 × bytes hex characters, for example 32 bytes give 64 characters.
std::string RandomToken (size_t bytes)
{
    std::vector<unsigned char> raw (bytes);
    // When RAND_bytes fails, the bytes are filled from std::rand instead, so a token is still
    // returned.
    if (RAND_bytes (raw.data (), static_cast<int> (raw.size ())) != 1) {
        for (auto& b : raw)
            b = static_cast<unsigned char> (std::rand ());
    }
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : raw) {
        // High nibble first: the byte 0xA7 becomes "a7".
        out.push_back (digits[b >> 4]);
        out.push_back (digits[b & 0xF]);
    }
    return out;
}

}  // namespace

json ServiceDouble::State::IssueTokens (const User& user)
{
    const auto now = Now ();
    std::string access = RandomToken (32);
    std::string refresh = RandomToken (32);
    // Each expiry is fixed when the token is issued, so later lifetime changes leave existing
    // tokens alone.
    accessTokens[access] = {user.userName, now + accessLifetime};
    refreshTokens[refresh] = {user.userName, now + refreshLifetime};
    // Pairs the two tokens so that Refresh can require both halves of one issue and withdraw the
    // access token with the refresh token.
    refreshToAccess[refresh] = access;

    json data;
    data["accessToken"] = access;
    data["refreshToken"] = refresh;
    data["user"] = json {{"userName", user.userName}, {"email", user.email}, {"role", user.role}};
    auto name = customerNames.find (user.customerId);
    // With customerAsText, both "customer" and "jsonData" carry the bare id. Otherwise "customer"
    // is an object whose name is empty when the id is not in customerNames.
    if (user.customerAsText) {
        data["customer"] = user.customerId;
        data["jsonData"] = user.customerId;
    } else {
        data["customer"] = json {{"customerName", name != customerNames.end () ? name->second : std::string ()},
                                 {"id", user.customerId}};
    }
    return data;
}

Reply ServiceDouble::State::LogIn (const httplib::Request& req)
{
    // Parsing does not throw: bad JSON comes back discarded and is answered with 400.
    json body = json::parse (req.body, nullptr, false);
    if (body.is_discarded () || !body.is_object () || !body.contains ("username") || !body["username"].is_string () ||
        !body.contains ("password") || !body["password"].is_string ())
        return {400, ErrorObject (400, "The request body is not a valid log-in request."), {}};
    const User* user = FindUser (body["username"].get<std::string> ());
    // An unknown user and a wrong password get the same 401.
    if (user == nullptr || user->password != body["password"].get<std::string> ())
        return {401, ErrorObject (401, "Invalid user name or password."), {}};
    return {200, json {{"isSuccess", true}, {"data", IssueTokens (*user)}}, {}};
}

Reply ServiceDouble::State::Refresh (const httplib::Request& req)
{
    json body = json::parse (req.body, nullptr, false);
    if (body.is_discarded () || !body.is_object () || !body.contains ("refreshToken") ||
        !body["refreshToken"].is_string () || !body.contains ("accessToken") || !body["accessToken"].is_string ())
        return {400, ErrorObject (400, "The request body is not a valid refresh request."), {}};
    const std::string refresh = body["refreshToken"].get<std::string> ();
    auto it = refreshTokens.find (refresh);
    // The refresh token must be known, unexpired and presented with the access token it was issued
    // with. A token at exactly its expiry time counts as expired.
    if (it == refreshTokens.end () || it->second.expires <= Now () ||
        refreshToAccess[refresh] != body["accessToken"].get<std::string> ())
        return {401, ErrorObject (401, "The refresh token is not valid."), {}};
    const User* user = FindUser (it->second.userName);
    // A refresh token is used once: the old pair is withdrawn.
    accessTokens.erase (refreshToAccess[refresh]);
    refreshToAccess.erase (refresh);
    refreshTokens.erase (it);
    // The old pair is withdrawn even when its user is gone, so a second attempt fails too.
    if (user == nullptr)
        return {401, ErrorObject (401), {}};
    return {200, json {{"isSuccess", true}, {"data", IssueTokens (*user)}}, {}};
}

const User* ServiceDouble::State::Authorize (const httplib::Request& req)
{
    const std::string header = req.get_header_value ("Authorization");
    const std::string prefix = "Bearer ";
    // The scheme is matched case-sensitively. A header shorter than the prefix fails the
    // comparison.
    if (header.compare (0, prefix.size (), prefix) != 0)
        return nullptr;
    auto it = accessTokens.find (header.substr (prefix.size ()));
    if (it == accessTokens.end () || it->second.expires <= Now ())
        return nullptr;
    return FindUser (it->second.userName);
}

// Only tokens issued after this call get the new lifetimes.
void ServiceDouble::SetTokenLifetimes (std::chrono::milliseconds access, std::chrono::milliseconds refresh)
{
    std::lock_guard<std::mutex> lock (state->mutex);
    state->accessLifetime = access;
    state->refreshLifetime = refresh;
}

void ServiceDouble::ExpireAccessTokens ()
{
    std::lock_guard<std::mutex> lock (state->mutex);
    for (auto& t : state->accessTokens)
        t.second.expires = state->Now ();
}

bool ServiceDouble::IsAccessTokenValid (const std::string& token) const
{
    std::lock_guard<std::mutex> lock (state->mutex);
    auto it = state->accessTokens.find (token);
    return it != state->accessTokens.end () && it->second.expires > state->Now ();
}

void ServiceDouble::AdvanceClock (std::chrono::milliseconds by)
{
    std::lock_guard<std::mutex> lock (state->mutex);
    // Advances add up across calls.
    state->clockAdvance += by;
}

void ServiceDouble::SetPassword (const std::string& userName, const std::string& password)
{
    std::lock_guard<std::mutex> lock (state->mutex);
    for (auto& u : state->users) {
        if (u.userName == userName) {
            u.password = password;
            return;
        }
    }
    User u;
    u.userName = userName;
    u.password = password;
    u.role = "User";
    // A new user takes the first customer in customerNames, or keeps the default id when there is
    // none.
    if (!state->customerNames.empty ())
        u.customerId = state->customerNames.begin ()->first;
    state->users.push_back (u);
}

}  // namespace OlvService
