// The stand-in project: add-on objects, Teamwork owners, module data, preferences, project
// information, folders, and the project file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ACAPinc.h"
#include "HostTest/Project.hpp"

namespace {

// Allocates a handle of exactly the string's size and copies the bytes in; the caller owns it and
// must BMKillHandle it, or the fixture's live-handle check fails.
GSHandle MakeHandle (const std::string& bytes)
{
    GSHandle h = BMAllocateHandle (static_cast<GSSize> (bytes.size ()), 0, 0);
    if (!bytes.empty ())
        std::memcpy (*h, bytes.data (), bytes.size ());
    return h;
}

std::string Content (const API_Guid& guid)
{
    GSHandle h = nullptr;
    GS::UniString name;
    EXPECT_EQ (ACAPI_AddOnObject_GetObjectContent (guid, &name, &h), NoError);
    std::string bytes =
        h != nullptr ? std::string (*h, static_cast<size_t> (BMGetHandleSize (h))) : std::string ("<none>");
    BMKillHandle (&h);
    return bytes;
}

// Each test starts from a fresh project and records the live handle count; TearDown fails the test
// if handles leaked, then resets the project so the next test starts clean.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        HostTest::NewProject ();
        handles = HostTest::LiveHandleCount ();
    }
    void TearDown () override
    {
        EXPECT_EQ (HostTest::LiveHandleCount (), handles);
        HostTest::NewProject ();
    }
    Int64 handles = 0;
    HostTest::TempFolder folder;
};

TEST_F (ProjectTest, AddOnObjectsOfEachKindAreSeparate)
{
    GSHandle content = MakeHandle ("abc");
    API_Guid normal, client, unique, again;
    ASSERT_EQ (ACAPI_AddOnObject_CreateObject ("DATA", content, &normal), NoError);
    ASSERT_EQ (ACAPI_AddOnObject_CreateClientOnlyObject ("DATA", content, &client), NoError);
    ASSERT_EQ (ACAPI_AddOnObject_CreateUniqueObject ("DATA", &unique), NoError);
    BMKillHandle (&content);
    // The three kinds keep separate names, so "DATA" can be created once in each kind.
    EXPECT_NE (normal, client);
    EXPECT_NE (normal, unique);

    // Creating again: a refused name for normal and client-only objects, the same object for unique ones.
    EXPECT_NE (ACAPI_AddOnObject_CreateObject ("DATA", nullptr, &again), NoError);
    EXPECT_NE (ACAPI_AddOnObject_CreateClientOnlyObject ("DATA", nullptr, &again), NoError);
    EXPECT_EQ (ACAPI_AddOnObject_CreateUniqueObject ("DATA", &again), NoError);
    EXPECT_EQ (again, unique);

    API_Guid found;
    EXPECT_EQ (ACAPI_AddOnObject_GetObjectGuidFromName ("DATA", &found), NoError);
    EXPECT_EQ (found, normal);
    EXPECT_EQ (ACAPI_AddOnObject_GetClientOnlyObjectGuidFromName ("DATA", &found), NoError);
    EXPECT_EQ (found, client);
    EXPECT_EQ (ACAPI_AddOnObject_GetUniqueObjectGuidFromName ("DATA", &found), NoError);
    EXPECT_EQ (found, unique);
    // A name in the wrong case is not found, and the output guid is reset to APINULLGuid instead
    // of keeping the last result.
    EXPECT_NE (ACAPI_AddOnObject_GetObjectGuidFromName ("data", &found), NoError);  // names are exact
    EXPECT_EQ (found, APINULLGuid);

    EXPECT_EQ (Content (normal), "abc");
    EXPECT_EQ (Content (client), "abc");
    EXPECT_EQ (Content (unique), "<none>");

    GSHandle changed = MakeHandle ("xy");
    // A null name pointer leaves the name as it is. Changing the unique object leaves the normal
    // object's bytes untouched.
    EXPECT_EQ (ACAPI_AddOnObject_ModifyObject (unique, nullptr, &changed), NoError);
    BMKillHandle (&changed);
    EXPECT_EQ (Content (unique), "xy");
    EXPECT_EQ (Content (normal), "abc");
    GS::UniString newName ("RENAMED");
    // Passing no content argument renames the object and keeps its content.
    EXPECT_EQ (ACAPI_AddOnObject_ModifyObject (normal, &newName), NoError);
    GS::UniString name;
    EXPECT_EQ (ACAPI_AddOnObject_GetObjectContent (normal, &name, nullptr), NoError);
    EXPECT_EQ (name, "RENAMED");
    EXPECT_EQ (Content (normal), "abc");

    EXPECT_NE (ACAPI_AddOnObject_GetObjectContent (APINULLGuid, &name, nullptr), NoError);
    EXPECT_NE (ACAPI_AddOnObject_ModifyObject (APINULLGuid, &newName), NoError);
    // The refused creates added nothing, so only the three first objects exist.
    EXPECT_EQ (HostTest::AddOnObjects ().size (), 3u);
}

TEST_F (ProjectTest, TeamworkOwnersGuardSharedObjects)
{
    HostTest::SetTeamwork (true, 5);
    API_ProjectInfo info = {};
    ASSERT_EQ (ACAPI_ProjectOperation_Project (&info), NoError);
    EXPECT_TRUE (info.teamwork);
    EXPECT_EQ (info.userId, 5);
    // ProjectInfo allocates both location objects, and the caller must delete them.
    delete info.location;
    delete info.location_team;

    API_Guid shared, client;
    ASSERT_EQ (ACAPI_AddOnObject_CreateObject ("SHARED", nullptr, &shared), NoError);
    ASSERT_EQ (ACAPI_AddOnObject_CreateClientOnlyObject ("COLS", nullptr, &client), NoError);
    short owner = 0;
    EXPECT_EQ (ACAPI_AddOnObject_GetTeamworkOwnerId (shared, &owner), NoError);
    EXPECT_EQ (owner, 5);  // the creator holds it

    GSHandle content = MakeHandle ("1");
    struct Case {
        short owner;
        bool modifies;
    } cases[] = {{5, true}, {3, false}, {0, false}, {-2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE (c.owner);
        ASSERT_TRUE (HostTest::SetAddOnObjectOwner (shared, c.owner));
        // The value is set to 99 first so that a query which writes nothing cannot pass by chance.
        owner = 99;
        EXPECT_EQ (ACAPI_AddOnObject_GetTeamworkOwnerId (shared, &owner), NoError);
        EXPECT_EQ (owner, c.owner);
        EXPECT_EQ (ACAPI_AddOnObject_ModifyObject (shared, nullptr, &content) == NoError, c.modifies);
    }
    // Client-only objects have no owner and stay writable.
    EXPECT_FALSE (HostTest::SetAddOnObjectOwner (client, 3));
    owner = 77;
    EXPECT_NE (ACAPI_AddOnObject_GetTeamworkOwnerId (client, &owner), NoError);
    // A failed owner query leaves the output value unchanged.
    EXPECT_EQ (owner, 77);
    EXPECT_EQ (ACAPI_AddOnObject_ModifyObject (client, nullptr, &content), NoError);
    BMKillHandle (&content);
}

TEST_F (ProjectTest, ModuleDataAndPreferences)
{
    API_ModulDataInfo info = {};
    // Before anything is stored under a name, the query returns APIERR_NOMODULEDATA rather than an
    // empty record.
    EXPECT_EQ (ACAPI_ModulData_GetInfo (&info, "Mod"), APIERR_NOMODULEDATA);
    API_ModulData data = {};
    data.dataVersion = 3;
    data.platformSign = GS::Win_Platform_Sign;
    data.dataHdl = MakeHandle ("module");
    ASSERT_EQ (ACAPI_ModulData_Store (&data, "Mod"), NoError);
    // Store copies the bytes: the handle is killed here, yet Get below still returns them.
    BMKillHandle (&data.dataHdl);
    ASSERT_EQ (ACAPI_ModulData_GetInfo (&info, "Mod"), NoError);
    EXPECT_EQ (info.dataVersion, 3);
    // The size is 6, the length of "module".
    EXPECT_EQ (info.dataSize, 6);
    API_ModulData back = {};
    ASSERT_EQ (ACAPI_ModulData_Get (&back, "Mod"), NoError);
    EXPECT_EQ (back.platformSign, GS::Win_Platform_Sign);
    EXPECT_EQ (std::string (*back.dataHdl, 6), "module");
    BMKillHandle (&back.dataHdl);
    // Module data is keyed by name, so another name finds nothing.
    EXPECT_EQ (ACAPI_ModulData_Get (&back, "Other"), APIERR_NOMODULEDATA);

    Int32 version = -1, size = -1;
    // A null buffer asks only for the version and size; with no preferences set, the size is 0.
    EXPECT_EQ (ACAPI_GetPreferences (&version, &size, nullptr), NoError);
    EXPECT_EQ (size, 0);
    ASSERT_EQ (ACAPI_SetPreferences (7, 5, "prefs"), NoError);
    EXPECT_EQ (ACAPI_GetPreferences (&version, &size, nullptr), NoError);
    EXPECT_EQ (version, 7);
    EXPECT_EQ (size, 5);
    char buffer[8] = {};
    size = 3;  // the caller's buffer bounds the copy
    EXPECT_EQ (ACAPI_GetPreferences (&version, &size, buffer), NoError);
    EXPECT_EQ (size, 3);
    // With a size of 3 only "pre" is copied, and the zeroed buffer keeps the result terminated.
    EXPECT_STREQ (buffer, "pre");
}

TEST_F (ProjectTest, FoldersOwnLocationAndProjectInfo)
{
    HostTest::SetWorkFilesFolder (folder.MakeFolder ("work"));
    HostTest::SetApplicationFolder (folder.MakeFolder ("app"));
    HostTest::SetOwnLocation (folder.File ("OlvanterLCA.bundle"));

    IO::Location loc;
    GS::UniString path;
    API_SpecFolderID id = API_WorkFilesFolderID;
    ASSERT_EQ (ACAPI_ProjectSettings_GetSpecFolder (&id, &loc), NoError);
    loc.ToPath (&path);
    EXPECT_EQ (path.ToUTF8 (), folder.File ("work"));
    id = API_ApplicationFolderID;
    ASSERT_EQ (ACAPI_ProjectSettings_GetSpecFolder (&id, &loc), NoError);
    loc.ToPath (&path);
    EXPECT_EQ (path.ToUTF8 (), folder.File ("app"));
    // An ID other than the two folders set above is refused.
    id = static_cast<API_SpecFolderID> (3);
    EXPECT_NE (ACAPI_ProjectSettings_GetSpecFolder (&id, &loc), NoError);
    ASSERT_EQ (ACAPI_GetOwnLocation (&loc), NoError);
    loc.ToPath (&path);
    EXPECT_EQ (path.ToUTF8 (), folder.File ("OlvanterLCA.bundle"));

    // Each KeepInMemory call adds one to the host's counter.
    const int calls = HostTest::KeepInMemoryCalls ();
    EXPECT_EQ (ACAPI_KeepInMemory (true), NoError);
    EXPECT_EQ (HostTest::KeepInMemoryCalls (), calls + 1);

    API_ProjectInfo info = {};
    ASSERT_EQ (ACAPI_ProjectOperation_Project (&info), NoError);
    // A new project is untitled and not teamwork, yet both location pointers are still allocated.
    EXPECT_TRUE (info.untitled);
    EXPECT_FALSE (info.teamwork);
    ASSERT_NE (info.location, nullptr);
    ASSERT_NE (info.location_team, nullptr);
    delete info.location;
    delete info.location_team;

    // Saving gives the project its path and clears untitled.
    ASSERT_TRUE (HostTest::SaveProject (folder.File ("p.pln")));
    ASSERT_EQ (ACAPI_ProjectOperation_Project (&info), NoError);
    EXPECT_FALSE (info.untitled);
    info.location->ToPath (&path);
    EXPECT_EQ (path.ToUTF8 (), folder.File ("p.pln"));
    delete info.location;
    delete info.location_team;
}

TEST_F (ProjectTest, SavedProjectReopensUnchanged)
{
    HostTest::SetTeamwork (true, 4);
    // A NUL byte, a 0xFF byte and a non-ASCII name check that content and names are saved byte for
    // byte; the same handle also becomes the module data below.
    GSHandle bytes = MakeHandle (std::string ("\0\xFF\x01zz", 5));
    API_Guid normal, client, unique;
    ASSERT_EQ (ACAPI_AddOnObject_CreateObject (GS::UniString ("\xC3\x84rger", CC_UTF8), bytes, &normal), NoError);
    ASSERT_EQ (ACAPI_AddOnObject_CreateClientOnlyObject ("COLS", nullptr, &client), NoError);
    ASSERT_EQ (ACAPI_AddOnObject_CreateUniqueObject ("ONE", &unique), NoError);
    ASSERT_TRUE (HostTest::SetAddOnObjectOwner (unique, 9));
    API_ModulData data = {1, GS::Mactel_Platform_Sign, bytes};
    ASSERT_EQ (ACAPI_ModulData_Store (&data, "M"), NoError);
    ASSERT_EQ (ACAPI_SetPreferences (2, 3, "abc"), NoError);
    BMKillHandle (&bytes);
    // This snapshot is compared field by field, in the same order, after the project is reopened.
    const std::vector<HostTest::AddOnObjectInfo> before = HostTest::AddOnObjects ();

    const std::string file = folder.File ("project.json");
    std::string error;
    ASSERT_TRUE (HostTest::SaveProject (file, &error)) << error;
    HostTest::NewProject ();
    // NewProject empties the objects, so everything seen after the open comes from the file.
    EXPECT_TRUE (HostTest::AddOnObjects ().empty ());
    ASSERT_TRUE (HostTest::OpenProject (file, &error)) << error;
    EXPECT_EQ (HostTest::ProjectPath (), file);

    const std::vector<HostTest::AddOnObjectInfo> after = HostTest::AddOnObjects ();
    ASSERT_EQ (after.size (), before.size ());
    for (size_t i = 0; i < after.size (); ++i) {
        EXPECT_EQ (after[i].guid, before[i].guid);
        EXPECT_EQ (after[i].name, before[i].name);
        EXPECT_EQ (after[i].kind, before[i].kind);
        EXPECT_EQ (after[i].hasContent, before[i].hasContent);
        EXPECT_EQ (after[i].content, before[i].content);
        EXPECT_EQ (after[i].owner, before[i].owner);
    }
    API_ProjectInfo info = {};
    ACAPI_ProjectOperation_Project (&info);
    EXPECT_TRUE (info.teamwork);
    EXPECT_EQ (info.userId, 4);
    delete info.location;
    delete info.location_team;
    API_ModulDataInfo mi = {};
    EXPECT_EQ (ACAPI_ModulData_GetInfo (&mi, "M"), NoError);
    EXPECT_EQ (mi.dataSize, 5);
    Int32 version = 0, size = 0;
    ACAPI_GetPreferences (&version, &size, nullptr);
    EXPECT_EQ (version, 2);
    EXPECT_EQ (size, 3);
}

TEST_F (ProjectTest, BadProjectFilesAreRefusedAndChangeNothing)
{
    API_Guid guid;
    ASSERT_EQ (ACAPI_AddOnObject_CreateObject ("KEEP", nullptr, &guid), NoError);
    const std::string good = folder.File ("good.json");
    ASSERT_TRUE (HostTest::SaveProject (good));
    std::ifstream in (good);
    std::stringstream ss;
    ss << in.rdbuf ();
    const std::string text = ss.str ();

    // Replaces the first occurrence of a snippet in the saved text; if the snippet is missing the
    // test fails, so each case really differs from the good file.
    auto replaced = [&] (const std::string& from, const std::string& to) {
        std::string t = text;
        const size_t at = t.find (from);
        EXPECT_NE (at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace (at, from.size (), to);
    };
    // The cases are: empty text, a different format, a truncated file, a version of 2, an unknown
    // kind, content that is not base64, a teamwork flag given as text, and an owner of 70000,
    // which does not fit in a short (largest 32767).
    const std::string cases[] = {
        "",
        "{\"format\": \"something else\"}",
        text.substr (0, text.size () / 2),
        replaced ("\"version\": 1", "\"version\": 2"),
        replaced ("\"kind\": \"normal\"", "\"kind\": \"odd\""),
        replaced ("\"content\": null", "\"content\": \"not base64!\""),
        replaced ("\"teamwork\": false", "\"teamwork\": \"no\""),
        replaced ("\"owner\": 0", "\"owner\": 70000"),
    };
    // This object is created after the save, so the count of 2 shows that no failed open replaced
    // the current project.
    ASSERT_EQ (ACAPI_AddOnObject_CreateObject ("CURRENT", nullptr, &guid), NoError);
    int n = 0;
    for (const std::string& bad : cases) {
        SCOPED_TRACE (n);
        const std::string path = folder.File ("bad" + std::to_string (n++) + ".json");
        std::ofstream (path) << bad;
        std::string error;
        EXPECT_FALSE (HostTest::OpenProject (path, &error));
        EXPECT_FALSE (error.empty ());
        EXPECT_EQ (HostTest::AddOnObjects ().size (), 2u);
        EXPECT_EQ (HostTest::ProjectPath (), good);
    }
    // A missing file cannot be opened and a path in a folder that does not exist cannot be saved;
    // the project path stays the good file.
    EXPECT_FALSE (HostTest::OpenProject (folder.File ("missing.json")));
    EXPECT_FALSE (HostTest::SaveProject (folder.File ("no/such/folder/p.json")));
    EXPECT_EQ (HostTest::ProjectPath (), good);
}

// Another part of the host keeps its own data in the project file through a section.
TEST_F (ProjectTest, RegisteredSectionsTravelWithTheProject)
{
    // These are static because the lambdas capture nothing and still need to share state with the
    // test body.
    static std::string sectionValue;
    static int resets = 0;
    // The three callbacks are: save writes the value, load reads it and throws on a non-text
    // value, and reset clears it and counts the call.
    HostTest::RegisterProjectSection ("testSection", {[] (nlohmann::json& out) {
                                                          out = {{"value", sectionValue}};
                                                      },
                                                      [] (const nlohmann::json& in) {
                                                          if (!in.at ("value").is_string ())
                                                              throw std::runtime_error ("value is not a text");
                                                          sectionValue = in.at ("value").get<std::string> ();
                                                      },
                                                      [] () {
                                                          sectionValue.clear ();
                                                          ++resets;
                                                      }});

    sectionValue = "saved";
    const std::string file = folder.File ("sections.json");
    ASSERT_TRUE (HostTest::SaveProject (file));
    const int resetsBefore = resets;
    HostTest::NewProject ();
    // NewProject calls the section's reset exactly once.
    EXPECT_EQ (resets, resetsBefore + 1);
    EXPECT_EQ (sectionValue, "");
    ASSERT_TRUE (HostTest::OpenProject (file));
    EXPECT_EQ (sectionValue, "saved");

    // A section that refuses its content fails the open; the project is as it was.
    std::ofstream (folder.File ("badsection.json")) << [&] {
        std::ifstream in (file);
        std::stringstream ss;
        ss << in.rdbuf ();
        std::string t = ss.str ();
        // The seven characters "saved", quotes included, become the number 42, so the section's
        // load throws.
        t.replace (t.find ("\"saved\""), 7, "42");
        return t;
    }();
    sectionValue = "current";
    std::string error;
    EXPECT_FALSE (HostTest::OpenProject (folder.File ("badsection.json"), &error));
    EXPECT_NE (error.find ("value is not a text"), std::string::npos) << error;
    // The failed open kept the section's value and the project path, and the section's error text
    // reached the caller.
    EXPECT_EQ (sectionValue, "current");
    EXPECT_EQ (HostTest::ProjectPath (), file);

    // Registering the name again with empty callbacks replaces this test's callbacks, which use
    // the function's statics.
    HostTest::RegisterProjectSection ("testSection", {});
}

// The host hands the add-on copies of its objects when it converts a project's format, and takes
// the converted copies back.
GSErrCode CopyAll (API_FTypeID, const GS::Array<API_AddonObject>& objects, GS::Array<API_AddonObject>& result)
{
    // Copies each object's guid, appends "2" to its name and duplicates its data handle into the
    // result; an object with no name or no data stays without one.
    for (UIndex i = 0; i < objects.GetSize (); ++i) {
        API_AddonObject copy = {};
        copy.guid = objects[i].guid;
        copy.name = objects[i].name != nullptr ? new GS::UniString (*objects[i].name + "2") : nullptr;
        if (objects[i].data != nullptr)
            BMHandleToHandle (objects[i].data, &copy.data);
        result.Push (copy);
    }
    return NoError;
}

TEST_F (ProjectTest, FormatHandlersSeeEveryObject)
{
    // Before the handler is registered, running a format pass returns APIERR_GENERAL.
    EXPECT_EQ (HostTest::RunAddOnObjectFormatHandler (true), APIERR_GENERAL);
    EXPECT_EQ (ACAPI_AddOnObject_RegisterAddOnObjectHandler (), NoError);
    EXPECT_TRUE (HostTest::AddOnObjectHandlerRegistered ());
    EXPECT_EQ (ACAPI_AddOnObject_InstallAddOnObjectSaveOldFormatHandler (CopyAll), NoError);
    EXPECT_EQ (ACAPI_AddOnObject_InstallAddOnObjectConvertNewFormatHandler (CopyAll), NoError);

    GSHandle content = MakeHandle ("data");
    API_Guid a, b;
    ACAPI_AddOnObject_CreateObject ("A", content, &a);
    ACAPI_AddOnObject_CreateClientOnlyObject ("B", nullptr, &b);
    BMKillHandle (&content);
    // Each pass appends "2" through CopyAll, so the save-old pass and then the convert-new pass
    // turn "A" into "A22".
    EXPECT_EQ (HostTest::RunAddOnObjectFormatHandler (true), NoError);
    EXPECT_EQ (HostTest::RunAddOnObjectFormatHandler (false), NoError);
    const std::vector<HostTest::AddOnObjectInfo> objects = HostTest::AddOnObjects ();
    ASSERT_EQ (objects.size (), 2u);
    EXPECT_EQ (objects[0].name, "A22");
    EXPECT_EQ (objects[0].content, "data");
    // Objects of both kinds are handed to the handlers; B keeps its kind and stays without
    // content.
    EXPECT_EQ (objects[1].name, "B22");
    EXPECT_EQ (objects[1].kind, 3);
    EXPECT_FALSE (objects[1].hasContent);
}

}  // namespace
