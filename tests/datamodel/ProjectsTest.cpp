// The service's project tree read from its JSON replies.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "OlvanterProjects.hpp"

namespace {

// Converts the UTF-8 bytes to a UniString before parsing so that non-ASCII text in replies
// survives, then casts the root to an object for the loaders under test.
GS::Ref<JSON::ObjectValue> ParseObject (const std::string& utf8)
{
    JSON::JDOMStringParser parser;
    return GS::DynamicCast<JSON::ObjectValue> (parser.Parse (GS::UniString (utf8.c_str (), CC_UTF8)));
}

// Reads the fixture from OLV_SOURCE_DIR in binary mode so the parser gets the file's bytes
// unchanged; OLV_SOURCE_DIR must name the directory that holds tests/fixtures.
GS::Ref<JSON::ObjectValue> Fixture (const char* name)
{
    std::ifstream in (std::string (OLV_SOURCE_DIR) + "/tests/fixtures/service/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf ();
    return ParseObject (s.str ());
}

// Turns a reply into projects the way the service reply is shaped: each element of "data" becomes
// one project, in order. A missing or non-array "data" gives an empty list because the loop checks
// for null before every size call.
OlvanterProjects ReadProjects (const GS::Ref<JSON::ObjectValue>& reply)
{
    OlvanterProjects projects;
    auto data = GS::DynamicCast<JSON::ArrayValue> (reply->Get ("data"));
    for (UIndex i = 0; data != nullptr && i < data->GetSize (); ++i) {
        OlvanterProject project;
        project.LoadFromJSONObject (GS::DynamicCast<JSON::ObjectValue> (data->Get (i)));
        projects.Push (project);
    }
    return projects;
}

}  // namespace

TEST (ProjectsTest, ReadsProjectsAndSubProjects)
{
    auto reply = Fixture ("projects.json");
    ASSERT_FALSE (reply.IsNull ());
    OlvanterProjects projects = ReadProjects (reply);
    ASSERT_EQ (2u, projects.GetSize ());
    const OlvanterProject& p = projects[0];
    EXPECT_EQ ("Library Building", p.name.ToUTF8 ());
    EXPECT_EQ ("C-100", p.customerId.ToUTF8 ());
    EXPECT_EQ ("2024-17", p.projectId.ToUTF8 ());
    ASSERT_EQ (2u, p.subProjects.GetSize ());
    EXPECT_EQ ("P-1", p.subProjects[0].projectId.ToUTF8 ());  // "projectId" wins over "olvanterProjectId"
    EXPECT_TRUE (p.subProjects[0].hasCadFile);
    EXPECT_EQ ("Design", p.subProjects[0].phase.ToUTF8 ());
    EXPECT_FALSE (p.subProjects[1].hasCadFile);  // null "cadJsonUrl"
    EXPECT_EQ ("P-1", p.subProjects[1].projectId.ToUTF8 ());

    // FindProject matches ids case-sensitively and returns the index: "P-2" is the second project
    // (index 1), while "p-2" finds nothing and gives -1.
    EXPECT_EQ (1, projects.FindProject ("P-2"));
    EXPECT_EQ (-1, projects.FindProject ("p-2"));
    EXPECT_EQ ("SP-8", projects.GetSubprojectId ("S-2").ToUTF8 ());
    // An unknown sub-project id gives an empty string rather than failing.
    EXPECT_TRUE (projects.GetSubprojectId ("S-9").IsEmpty ());

    auto subs = GS::DynamicCast<JSON::ArrayValue> (Fixture ("subprojects.json")->Get ("data"));
    ASSERT_FALSE (subs.IsNull ());
    OlvanterSubProject concept;
    concept.LoadFromJSONObject (GS::DynamicCast<JSON::ObjectValue> (subs->Get (0)));
    // Any string value for "cadJsonUrl" sets hasCadFile, even an empty one; null, a missing key or
    // a number does not.
    EXPECT_TRUE (concept.hasCadFile);  // an empty URL counts
    OlvanterSubProject tender;
    tender.LoadFromJSONObject (GS::DynamicCast<JSON::ObjectValue> (subs->Get (1)));
    EXPECT_EQ ("P-2", tender.projectId.ToUTF8 ());
    EXPECT_FALSE (tender.hasCadFile);
}

TEST (ProjectsTest, WrongTypesCountAsAbsentAndNothingThrows)
{
    OlvanterSubProject sub;
    sub.id = "keep";
    EXPECT_NO_THROW (sub.LoadFromJSONObject (ParseObject (R"({"id":17,"name":["x"],"cadJsonUrl":5})")));
    // A non-string "id" is treated as absent, so the value set before the load is kept rather than
    // cleared.
    EXPECT_EQ ("keep", sub.id.ToUTF8 ());
    EXPECT_TRUE (sub.name.IsEmpty ());
    EXPECT_FALSE (sub.hasCadFile);
    // A null object reference is accepted and simply reads nothing.
    EXPECT_NO_THROW (sub.LoadFromJSONObject (GS::Ref<JSON::ObjectValue> ()));

    // Elements of "subProjects" that are not objects are dropped; reading twice appends again.
    auto object = ParseObject (R"({"id":"P","subProjects":[{"id":"a"},7,null,"x",{"id":"b"}]})");
    OlvanterProject project;
    EXPECT_NO_THROW (project.LoadFromJSONObject (object));
    // Of the five elements only the two objects, "a" and "b", become sub-projects.
    ASSERT_EQ (2u, project.subProjects.GetSize ());
    EXPECT_EQ ("b", project.subProjects[1].id.ToUTF8 ());
    project.LoadFromJSONObject (object);
    // The load appends to subProjects without clearing it first, so a second read gives 2 + 2 = 4.
    EXPECT_EQ (4u, project.subProjects.GetSize ());
    OlvanterProject noList;
    // "subProjects" given as an object rather than an array adds nothing.
    noList.LoadFromJSONObject (ParseObject (R"({"id":"P","subProjects":{"id":"a"}})"));
    EXPECT_TRUE (noList.subProjects.IsEmpty ());

    OlvanterProjects projects;
    OlvanterProject named;
    named.id = "X";
    projects.Push (named);
    projects.Push (OlvanterProject ());
    // An empty id does not match the project named "X" at index 0, but it does match the
    // default-constructed project at index 1.
    EXPECT_EQ (1, projects.FindProject (GS::UniString ()));
}
