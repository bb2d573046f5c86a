// Replies that are small in bytes but could make the host do much work: the log-in and the token refresh take at
// most 1 MiB, a list reply at most 100,000 items. Against the service double's faults.
#include <functional>

#include "CoreFixture.hpp"
#include "OlvanterLCA_Request.hpp"
#include "UcURL.hpp"

using namespace CoreTest;
using OlvService::Fault;

namespace {

class ReplyBoundsTest : public CoreFixture {};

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

// A reply of exactly the log-in's cap is read; one byte more ends the transfer: the log-in fails with the connection
// alert, the refresh returns false without one and keeps the tokens held.
TEST_F (ReplyBoundsTest, LogInAndRefreshRepliesEndAtOneMiB)
{
    constexpr size_t cap = UcURL::MaxLogInReplyBytes;
    OlvanterLCA& c = LoggedInCore ();
    for (size_t size : {cap, cap + 1}) {
        SCOPED_TRACE (size);
        const bool taken = size <= cap;

        HostTest::ClearAlerts ();
        service->FailNext ("/Authentication/login", Body (TokenReply ("A1", "R1", size)));
        EXPECT_EQ (c.LogIn (), taken);
        EXPECT_EQ (UTF8 (c.accessToken), taken ? "A1" : "");
        if (taken)
            ExpectNoAlerts ();
        else
            ExpectOneServiceAlert (5);

        HostTest::ClearAlerts ();
        c.accessToken = "A0";
        c.refreshToken = "R0";
        service->FailNext ("/Authentication/refresh-token", Body (TokenReply ("A2", "R2", size)));
        EXPECT_EQ (c.RefreshToken (), taken);
        EXPECT_EQ (UTF8 (c.accessToken), taken ? "A2" : "A0");
        EXPECT_EQ (UTF8 (c.refreshToken), taken ? "R2" : "R0");
        ExpectNoAlerts ();
    }
}

// A list reply whose arrays give more than 100,000 items together ends its request as a transfer error: the
// connection alert, the list kept, true. Items in nested lists count; brackets and commas inside texts do not.
TEST_F (ReplyBoundsTest, ListRepliesOfMoreThanAHundredThousandItemsAreTransferErrors)
{
    constexpr size_t limit = OlvanterServiceRequest::MaxListItems;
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
    const Case cases[] = {
        {"main projects over the limit", "/Cad/GetAllMainProjects", overLimit, mainProjects, projectCount, 0, true},
        {"sub-projects over the limit", "/Cad/GetOlvanterProjectsByProjectId", overLimit, subProjects, wingCount, 0,
         true},
        {"a project and its sub-projects over the limit", "/Project/Projects", nested, projectList, projectCount, 0,
         true},
        {"project names over the limit", "/Cad/Projects", overLimit, names, nameCount, 0, false},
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
