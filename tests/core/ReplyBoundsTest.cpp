// Replies that are small in bytes but could make the host do much work: the log-in and the token refresh take at
// most 1 MiB and 1,000 values, a list reply at most 100,000 items and 2,000,000 values. Against the service
// double's faults.
#include <functional>

#include "CoreFixture.hpp"
#include "BoundedJSON.hpp"
#include "OlvanterLCA_Request.hpp"
#include "UcURL.hpp"

using namespace CoreTest;
using OlvService::Fault;

namespace {

Fault Body (const std::string& body)
{
    Fault f;
    f.kind = Fault::Kind::Body;
    f.status = 200;
    f.body = body;
    return f;
}

// "{"data": {"accessToken": ..., "refreshToken": ..., "pad": "x..."}}" of exactly size bytes.
std::string TokenReply (const std::string& access, const std::string& refresh, size_t size)
{
    const std::string head =
        "{\"data\": {\"accessToken\": \"" + access + "\", \"refreshToken\": \"" + refresh + "\", \"pad\": \"";
    return head + std::string (size - head.size () - 3, 'x') + "\"}}";
}

// A list reply whose "data" holds count empty objects.
std::string EmptyObjects (size_t count)
{
    std::string list;
    list.reserve (count * 3 + 16);
    list += "{\"data\": [";
    for (size_t i = 0; i < count; ++i)
        list += i == 0 ? "{}" : ",{}";
    return list + "]}";
}

class ReplyBoundsTest : public CoreFixture {
protected:
    // The log-in and then the token refresh, each given the reply made with its own tokens. A reply taken gives its
    // tokens; one refused fails the log-in with the connection alert, and the refresh returns false without one and
    // keeps the tokens held.
    void ExpectLogInAndRefresh (OlvanterLCA& c, const std::function<std::string (const char*, const char*)>& reply,
                                bool taken)
    {
        HostTest::ClearAlerts ();
        service->FailNext ("/Authentication/login", Body (reply ("A1", "R1")));
        EXPECT_EQ (c.LogIn (), taken);
        EXPECT_EQ (UTF8 (c.accessToken), taken ? "A1" : "");
        if (taken)
            ExpectNoAlerts ();
        else
            ExpectOneServiceAlert (5);

        HostTest::ClearAlerts ();
        c.accessToken = "A0";
        c.refreshToken = "R0";
        service->FailNext ("/Authentication/refresh-token", Body (reply ("A2", "R2")));
        EXPECT_EQ (c.RefreshToken (), taken);
        EXPECT_EQ (UTF8 (c.accessToken), taken ? "A2" : "A0");
        EXPECT_EQ (UTF8 (c.refreshToken), taken ? "R2" : "R0");
        ExpectNoAlerts ();
    }
};

// A reply of exactly the log-in's cap is read; one byte more ends the transfer: the log-in fails with the connection
// alert, the refresh returns false without one and keeps the tokens held.
TEST_F (ReplyBoundsTest, LogInAndRefreshRepliesEndAtOneMiB)
{
    constexpr size_t cap = UcURL::MaxLogInReplyBytes;
    OlvanterLCA& c = LoggedInCore ();
    for (size_t size : {cap, cap + 1}) {
        SCOPED_TRACE (size);
        const bool taken = size <= cap;

        ExpectLogInAndRefresh (
            c, [&] (const char* access, const char* refresh) { return TokenReply (access, refresh, size); }, taken);
    }
}

// A log-in or refresh reply of more than 1,000 values, or with an object of more than 256 members, is not parsed,
// however few its bytes: the log-in fails with the connection alert, the refresh returns false without one and keeps
// the tokens held.
TEST_F (ReplyBoundsTest, LogInAndRefreshRepliesEndAtAThousandValuesAndObjectsAt256Members)
{
    constexpr size_t limit = BoundedJSON::LogInReply.values;
    constexpr size_t members = BoundedJSON::LogInReply.members;
    static_assert (members == 256);
    OlvanterLCA& c = LoggedInCore ();
    // "data", its two tokens and "pad" are four values; the rest are in "pad": groups of at most groupMembers keys,
    // each group one value and its keys one each.
    auto reply = [] (const std::string& access, const std::string& refresh, size_t values, size_t groupMembers) {
        std::string pad;
        for (size_t left = values - 4, group = 0; left > 0; ++group) {
            const size_t keys = std::min (groupMembers, left - 1);
            pad += (group == 0 ? "\"g" : ", \"g") + std::to_string (group) + "\": {";
            for (size_t k = 0; k < keys; ++k)
                pad += (k == 0 ? "\"k" : ", \"k") + std::to_string (k) + "\": 0";
            pad += "}";
            left -= 1 + keys;
        }
        return "{\"data\": {\"accessToken\": \"" + access + "\", \"refreshToken\": \"" + refresh + "\", \"pad\": {" +
               pad + "}}}";
    };
    struct Case {
        size_t values;
        size_t groupMembers;
        bool taken;
    };
    for (const Case tc : {Case {limit, 99, true}, Case {limit + 1, 99, false}, Case {members + 5, members, true},
                          Case {members + 6, members + 1, false}}) {
        SCOPED_TRACE (testing::Message () << tc.values << " values, groups of " << tc.groupMembers);
        const BoundedJSON::Size size = BoundedJSON::Count (reply ("A", "R", tc.values, tc.groupMembers),
                                                           {1u << 20, limit, 2 * limit, 2 * members, 64});
        ASSERT_EQ (size.values, tc.values);
        ASSERT_EQ (size.members, std::min (tc.groupMembers, tc.values - 5));

        ExpectLogInAndRefresh (
            c,
            [&] (const char* access, const char* refresh) {
                return reply (access, refresh, tc.values, tc.groupMembers);
            },
            tc.taken);
    }
}

// A list reply whose arrays give more than 100,000 items together, or whose objects and arrays more than 2,000,000
// values, ends its request as a transfer error: the connection alert, the list kept, true. Items in nested lists
// count; brackets and commas inside texts do not.
TEST_F (ReplyBoundsTest, ListRepliesOfMoreThanAHundredThousandItemsAreTransferErrors)
{
    constexpr size_t limit = BoundedJSON::MaxListItems;
    OlvanterLCA& c = LoggedInCore ();
    c.projectData.selectedProjectId = "P1";
    c.projectNames.Push (GS::Pair<GS::UniString, GS::UniString> ("N1", "Kept"));

    std::string nested = "{\"data\": [{\"id\": \"P9\", \"subProjects\": [{}";
    for (size_t i = 1; i < limit; ++i)
        nested += ",{}";
    nested += "]}]}";
    const std::string bracketsInTexts =
        "{\"data\": [{\"id\": \"P8\", \"name\": \"" + std::string (limit, '[') + std::string (limit, ',') + "\"}]}";

    struct Case {
        const char* name;
        const char* route;
        std::string body;
        std::function<void ()> call;
        std::function<size_t ()> size;  // the size of the list the reply would replace
        size_t readSize;                // 0: a transfer error, which keeps the list
        bool alert;                     // the connection alert of a transfer error (GetProjects shows none)
    };
    auto mainProjects = [&] { EXPECT_TRUE (c.RefreshProjects ()); };
    auto subProjects = [&] { EXPECT_TRUE (c.RefreshSubProjects ("P1")); };
    auto projectList = [&] { EXPECT_TRUE (c.RefreshProjectList (OlvanterLCA::WebAddress::ProjectList)); };
    auto names = [&] { c.GetProjects (); };
    auto projectCount = [&] { return size_t (c.projects.GetSize ()); };
    auto wingCount = [&] {
        const Int32 index = c.projects.FindProject ("P1");
        return index < 0 ? size_t (0) : size_t (c.projects[UIndex (index)].subProjects.GetSize ());
    };
    auto nameCount = [&] { return size_t (c.projectNames.GetSize ()); };
    const std::string overLimit = EmptyObjects (limit + 1);
    // One project whose object has more members than the values a list may give (a repeated key counts each time).
    std::string members = "{\"data\": [{\"id\": \"P7\"";
    members.reserve (BoundedJSON::ListReply.values * 6 + 32);
    while (members.size () < BoundedJSON::ListReply.values * 6 + 16)
        members += ",\"k\":0";
    members += "}]}";
    const Case cases[] = {
        {"main projects over the limit", "/Cad/GetAllMainProjects", overLimit, mainProjects, projectCount, 0, true},
        {"sub-projects over the limit", "/Cad/GetOlvanterProjectsByProjectId", overLimit, subProjects, wingCount, 0,
         true},
        {"a project and its sub-projects over the limit", "/Project/Projects", nested, projectList, projectCount, 0,
         true},
        {"project names over the limit", "/Cad/Projects", overLimit, names, nameCount, 0, false},
        {"members of a project over the limit", "/Cad/GetAllMainProjects", members, mainProjects, projectCount, 0,
         true},
        {"brackets and commas in a text", "/Cad/GetAllMainProjects", bracketsInTexts, mainProjects, projectCount, 1,
         false},
        {"main projects at the limit", "/Cad/GetAllMainProjects", EmptyObjects (limit), mainProjects, projectCount,
         limit, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.name);
        ASSERT_TRUE (c.RefreshProjects ());
        HostTest::ClearAlerts ();
        const size_t before = tc.size ();
        ASSERT_GT (before, 0u);
        service->FailNext (tc.route, Body (tc.body));
        tc.call ();
        EXPECT_EQ (tc.size (), tc.readSize == 0 ? before : tc.readSize);
        if (tc.alert)
            ExpectOneServiceAlert (5);
        else
            ExpectNoAlerts ();
        service->ClearFaults ();
    }
}

}  // namespace
