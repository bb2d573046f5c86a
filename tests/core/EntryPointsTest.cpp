// The add-on module as the host loads it: entry points through dlopen, the menu command, project events
// and the add-on-object format handlers.
#include "CoreFixture.hpp"
#include "HostTest/Runtime.hpp"
#include "MainPalette.hpp"
#include "OlvanterData.hpp"

using namespace CoreTest;

namespace {

// OLV_BUILD_DIR comes from the build, so the shared module must already be built; the load
// assertion in SetUp names the target to build when the file is not there.
const std::string ModulePath = std::string (OLV_BUILD_DIR) + "/libOlvanterLCA.so";

// Every case loads the module afresh in SetUp and unloads it in TearDown, so the module's global
// core object starts out null in each case.
class EntryPointsTest : public CoreFixture {
protected:
    void SetUp () override
    {
        // The base set-up runs before the load so the fresh project, cleared logs, own location
        // and work folder are in place before any module code runs.
        CoreFixture::SetUp ();
        HostTest::ResetRuntime ();
        std::string error;
        ASSERT_TRUE (runtime.Load (ModulePath, &error)) << error << " (build the OlvanterLCA target)";
    }

    void TearDown () override
    {
        // Tear-down runs in the reverse order of SetUp: unload the module, reset the runtime, then
        // let the base class drop its own core and stop the service double.
        runtime.Unload ();
        HostTest::ResetRuntime ();
        CoreFixture::TearDown ();
    }

    // The module's own core object (its global "addOn").
    OlvanterLCA* ModuleCore () { return ModuleCoreObject (); }

    // Returns the module-owned core object, not the fixture's `core`. It stays valid only until
    // the runtime stops or unloads the module, because Stop sets the global back to null.
    OlvanterLCA& StartedCore ()
    {
        HostTest::StartResult started = runtime.Start ();
        EXPECT_TRUE (started.started);
        OlvanterLCA* c = ModuleCore ();
        EXPECT_NE (c, nullptr);
        return *c;
    }

    // Stores a project record as an earlier session would have.
    static void StoreRecord (const char* projectId)
    {
        // The mapping row marked "STORED" lets later checks tell a loaded record apart from the
        // built-in rows. The record is saved as an add-on object in the host runtime, so a later
        // project event can load it.
        OlvanterData stored;
        stored.loginName = "stored user";
        stored.selectedProjectId = projectId;
        OlvanterMapping row;
        row.PropertyID = "STORED";
        stored.mappings.Push (row);
        ASSERT_TRUE (stored.SaveToAddOnObject ());
    }

    HostTest::AddOnRuntime runtime;
};

TEST_F (EntryPointsTest, OnlyTheMainApplicationLoadsTheAddOn)
{
    // Starting for a host application other than the default must end at APIAddon_DontRegister,
    // with no menu registered and no core object made.
    HostTest::StartResult refused = runtime.Start (2);
    EXPECT_EQ (refused.addOnType, APIAddon_DontRegister);
    EXPECT_FALSE (refused.started);
    EXPECT_TRUE (HostTest::RegisteredMenus ().empty ());
    EXPECT_EQ (ModuleCore (), nullptr);
}

// The process links the add-on and loads it as the host does: both are one copy, so the core object that the
// loaded module's Initialize makes is the one this process sees, and its FreeData takes it away again.
TEST_F (EntryPointsTest, TheLoadedModuleIsTheAddOnThisProcessLinks)
{
    // The global is null before Start and null again after Stop, so the module's Initialize
    // creates the object and its FreeData deletes it.
    ASSERT_EQ (addOn, nullptr);
    ASSERT_TRUE (runtime.Start ().started);
    EXPECT_NE (addOn, nullptr);
    EXPECT_EQ (runtime.Stop (), NoError);
    EXPECT_EQ (addOn, nullptr);
}

TEST_F (EntryPointsTest, StartRegistersMenuEventsPaletteAndFormatHandlers)
{
    // Read before Start, so the later greater-than check shows that Start itself made a
    // keep-in-memory call.
    const int keepCalls = HostTest::KeepInMemoryCalls ();
    HostTest::StartResult started = runtime.Start ();
    ASSERT_TRUE (started.started);
    EXPECT_EQ (started.addOnType, APIAddon_Preload);
    EXPECT_EQ (started.name, ResourceText (32542, 1));
    EXPECT_EQ (started.description, ResourceText (32542, 2));
    EXPECT_FALSE (started.name.empty ());

    std::vector<HostTest::MenuInfo> menus = HostTest::RegisteredMenus ();
    ASSERT_EQ (menus.size (), 1u);
    EXPECT_EQ (menus[0].menuStrResID, 32500);
    EXPECT_EQ (menus[0].promptStrResID, 32510);
    EXPECT_TRUE (menus[0].handlerInstalled);
    EXPECT_TRUE (HostTest::ProjectEventHandlerInstalled ());
    // Every bit is set: the handler asks for all project events. This is why
    // OtherEventsChangeNothing can fire codes the module ignores.
    EXPECT_EQ (HostTest::ProjectEventMask (), 0xFFFFFFFFu);
    EXPECT_TRUE (HostTest::AddOnObjectHandlerRegistered ());
    EXPECT_GT (HostTest::KeepInMemoryCalls (), keepCalls);

    std::vector<HostTest::PaletteInfo> palettes = HostTest::RegisteredPalettes ();
    ASSERT_EQ (palettes.size (), 1u);
    // The palette reference ID is the low 16 bits of the palette GUID's hash. For example, a hash
    // of 0x1234ABCD gives 0xABCD.
    EXPECT_EQ (palettes[0].referenceID, static_cast<Int32> (MainPalette::dialogGuid.GetHashValue () & 0xFFFF));
    EXPECT_EQ (palettes[0].controlFlags, 0x3F7u);
    EXPECT_TRUE (palettes[0].guid == GSGuid2APIGuid (MainPalette::dialogGuid));

    ASSERT_NE (ModuleCore (), nullptr);
    EXPECT_EQ (runtime.Stop (), NoError);
    EXPECT_EQ (ModuleCore (), nullptr);
}

TEST_F (EntryPointsTest, MenuCommandTogglesThePalette)
{
    StartedCore ();
    // Each run of the command flips the item text: item 2 of list 32540 after the first and third
    // runs, item 1 after the second.
    EXPECT_EQ (HostTest::RunMenuCommand (32500, 1), NoError);
    EXPECT_EQ (HostTest::MenuItemText (32500, 1), ResourceText (32540, 2));
    EXPECT_EQ (HostTest::RunMenuCommand (32500, 1), NoError);
    EXPECT_EQ (HostTest::MenuItemText (32500, 1), ResourceText (32540, 1));
    EXPECT_EQ (HostTest::RunMenuCommand (32500, 1), NoError);
    EXPECT_EQ (HostTest::MenuItemText (32500, 1), ResourceText (32540, 2));
}

// Log-out with the palette open reaches its login page only through the page pointer, which may be null.
TEST_F (EntryPointsTest, CloseWithThePaletteOpenLogsOut)
{
    OlvanterLCA& c = StartedCore ();
    // The palette is opened first so that Close has to log out through the palette. The Open that
    // follows checks that events are still handled afterwards.
    ASSERT_EQ (HostTest::RunMenuCommand (32500, 1), NoError);
    c.accessToken = "A";
    EXPECT_EQ (HostTest::FireProjectEvent (APINotify_Close), NoError);
    EXPECT_TRUE (c.accessToken.IsEmpty ());
    EXPECT_EQ (HostTest::FireProjectEvent (APINotify_Open), NoError);
}

TEST_F (EntryPointsTest, OpenResetsThenLoadsTheStoredRecord)
{
    OlvanterLCA& c = StartedCore ();
    StoreRecord ("P1");
    // Tokens and a user name are set before Open. The checks then show that Open clears the
    // tokens, keeps userName, and takes loginName, selection and mappings from the stored record.
    c.accessToken = "A";
    c.refreshToken = "R";
    c.userName = "anna";

    EXPECT_EQ (HostTest::FireProjectEvent (APINotify_Open), NoError);
    EXPECT_EQ (UTF8 (c.projectData.selectedProjectId), "P1");
    EXPECT_EQ (UTF8 (c.projectData.loginName), "stored user");
    EXPECT_GE (c.projectData.mappings.FindFirstOlvanterProperty ("STORED"), 0);
    EXPECT_TRUE (c.accessToken.IsEmpty ());
    EXPECT_TRUE (c.refreshToken.IsEmpty ());
    EXPECT_EQ (UTF8 (c.userName), "anna");
}

TEST_F (EntryPointsTest, NewProjectStartsWithTheBuiltInMappings)
{
    OlvanterLCA& c = StartedCore ();
    c.accessToken = "A";
    for (API_NotifyEventID event : {APINotify_New, APINotify_NewAndReset}) {
        // Mappings are emptied before each event, so a count of 4 afterwards proves the built-in
        // rows were put back rather than left over.
        c.projectData.mappings.Clear ();
        c.accessToken = "A";
        EXPECT_EQ (HostTest::FireProjectEvent (event), NoError);
        EXPECT_EQ (c.projectData.mappings.GetSize (), 4u);
        EXPECT_TRUE (c.accessToken.IsEmpty ());
    }
}

TEST_F (EntryPointsTest, TeamworkReceiveReloadsWithoutReset)
{
    OlvanterLCA& c = StartedCore ();
    StoreRecord ("P1");
    c.accessToken = "A";
    // Teamwork receive loads the stored selection but keeps the access token, so no reset happens
    // on this path.
    EXPECT_EQ (HostTest::FireProjectEvent (APINotify_TeamworkChangesReceived), NoError);
    EXPECT_EQ (UTF8 (c.projectData.selectedProjectId), "P1");
    EXPECT_EQ (UTF8 (c.accessToken), "A");
}

TEST_F (EntryPointsTest, CloseAndQuitLogOutAndResetButLeaveTheStoredRecord)
{
    OlvanterLCA& c = StartedCore ();
    StoreRecord ("P1");
    for (API_NotifyEventID event : {APINotify_Close, APINotify_Quit}) {
        // Open first loads the stored record so that every field the event must clear is set.
        // Comparing the add-on object contents before and after shows Close and Quit do not write
        // the record back.
        ASSERT_EQ (HostTest::FireProjectEvent (APINotify_Open), NoError);
        c.accessToken = "A";
        c.refreshToken = "R";
        c.customerId = "C1";
        c.projectData.password = "pw";
        c.projectData.isLoggedIn = true;
        const std::vector<HostTest::AddOnObjectInfo> before = HostTest::AddOnObjects ();

        EXPECT_EQ (HostTest::FireProjectEvent (event), NoError);
        EXPECT_TRUE (c.accessToken.IsEmpty ());
        EXPECT_TRUE (c.refreshToken.IsEmpty ());
        EXPECT_TRUE (c.customerId.IsEmpty ());
        EXPECT_TRUE (c.projectData.password.IsEmpty ());
        EXPECT_TRUE (c.projectData.loginName.IsEmpty ());
        EXPECT_FALSE (c.projectData.isLoggedIn);
        EXPECT_TRUE (c.projectData.selectedProjectId.IsEmpty ());
        EXPECT_TRUE (c.projectData.mappings.IsEmpty ());

        const std::vector<HostTest::AddOnObjectInfo> after = HostTest::AddOnObjects ();
        ASSERT_EQ (after.size (), before.size ());
        for (size_t i = 0; i < after.size (); ++i)
            EXPECT_EQ (after[i].content, before[i].content);
    }
}

TEST_F (EntryPointsTest, OtherEventsChangeNothing)
{
    OlvanterLCA& c = StartedCore ();
    StoreRecord ("P1");
    c.accessToken = "A";
    c.projectData.selectedProjectId = "mine";
    // These event codes are fired as plain integers that the earlier cases never use; none of them
    // may change the token or the selection.
    for (Int32 event : {3, 8, 0x10, 0x80}) {
        EXPECT_EQ (HostTest::FireProjectEvent (static_cast<API_NotifyEventID> (event)), NoError);
        EXPECT_EQ (UTF8 (c.accessToken), "A");
        EXPECT_EQ (UTF8 (c.projectData.selectedProjectId), "mine");
    }
}

TEST_F (EntryPointsTest, FormatHandlersCopyEveryObjectUnchanged)
{
    StartedCore ();
    StoreRecord ("P1");
    API_Guid empty = APINULLGuid;
    // An object with no content sits beside the stored record, so the handler has to copy both an
    // empty object and a filled one.
    ASSERT_EQ (ACAPI_AddOnObject_CreateObject ("EMPTY OBJECT", nullptr, &empty), NoError);
    const std::vector<HostTest::AddOnObjectInfo> before = HostTest::AddOnObjects ();
    // The live handle count is taken before both handler runs; the final check shows the handler
    // frees every handle it allocates.
    const Int64 handles = HostTest::LiveHandleCount ();

    for (bool saveOldFormat : {true, false}) {
        EXPECT_EQ (HostTest::RunAddOnObjectFormatHandler (saveOldFormat), NoError);
        const std::vector<HostTest::AddOnObjectInfo> after = HostTest::AddOnObjects ();
        ASSERT_EQ (after.size (), before.size ());
        for (size_t i = 0; i < after.size (); ++i) {
            EXPECT_TRUE (after[i].guid == before[i].guid);
            EXPECT_EQ (after[i].name, before[i].name);
            EXPECT_EQ (after[i].hasContent, before[i].hasContent);
            EXPECT_EQ (after[i].content, before[i].content);
        }
    }
    EXPECT_EQ (HostTest::LiveHandleCount (), handles);
}

}  // namespace
