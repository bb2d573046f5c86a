// The host runtime: start-up order, registrations, menu commands, project events, palettes.
#include "HostTest/Project.hpp"
#include "HostTest/Runtime.hpp"

#include "ACAPinc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A small add-on linked into the test: it records what the host asks of it.
struct Probe {
    // Each callback appends one text here, so a test compares the exact sequence of host calls as
    // one list.
    std::vector<std::string> calls;
    // When false, the environment check refuses even the main application.
    bool acceptHost = true;
    // Returned by TestInitialize as its result, so a test can make initialization fail after all
    // installs are done.
    GSErrCode initializeResult = NoError;
    // Holds the result of a menu registration tried during Initialize, outside the registration
    // phase.
    GSErrCode lateMenuResult = NoError;
    // Copied into the host's bool when the host asks whether the palette is visible.
    bool paletteVisible = false;
};
// One global instance, because the callbacks are plain function pointers with no user data; the
// fixture resets it before each test.
Probe probe;

GSErrCode MenuHandler (const API_MenuParams* params)
{
    probe.calls.push_back ("menu " + std::to_string (params->menuItemRef.menuResID) + "/" +
                           std::to_string (params->menuItemRef.itemIndex));
    // Renames item 1 of the chosen menu, whatever item was run; the test reads that text back from
    // the host.
    API_MenuItemRef ref {params->menuItemRef.menuResID, 1};
    const GS::UniString text ("Hide palette");
    return ACAPI_MenuItem_SetMenuItemText (&ref, nullptr, &text);
}

GSErrCode EventHandler (API_NotifyEventID event, Int32 param)
{
    probe.calls.push_back ("event " + std::to_string (static_cast<int> (event)) + "/" + std::to_string (param));
    return NoError;
}

GSErrCode PaletteCallback (Int32 refId, API_PaletteMessageID message, GS::IntPtr param)
{
    probe.calls.push_back ("palette " + std::to_string (refId) + "/" + std::to_string (static_cast<int> (message)));
    // Only the visibility query carries an out value: param then points to a bool to fill.
    if (message == APIPalMsg_IsPaletteVisible)
        *reinterpret_cast<bool*> (param) = probe.paletteVisible;
    return NoError;
}

// Does nothing and succeeds; it is installed for both format conversions so the host has a handler
// to run.
GSErrCode CopyObjects (API_FTypeID, const GS::Array<API_AddonObject>&, GS::Array<API_AddonObject>&)
{
    return NoError;
}

API_AddonType TestCheckEnvironment (API_EnvirParams* envir)
{
    // The recorded text carries the caller's application id, for example "check 1" for a default
    // start and "check 2" for Start (2).
    probe.calls.push_back ("check " + std::to_string (envir->serverInfo.serverApplication));
    envir->addOnInfo.name = "Probe";
    envir->addOnInfo.description = "Records the host's calls";
    // Preload only when the probe accepts and the caller is the main application; any other case
    // gives DontRegister, after which the host calls nothing more.
    return probe.acceptHost && envir->serverInfo.serverApplication == APIAppl_ArchicadID ? APIAddon_Preload
                                                                                         : APIAddon_DontRegister;
}

GSErrCode TestRegisterInterface ()
{
    probe.calls.push_back ("register");
    // Menus are registered here because the host takes menu registrations only in this phase, as
    // the refused late registration in Initialize shows.
    ACAPI_AddOnObject_RegisterAddOnObjectHandler ();
    return ACAPI_MenuItem_RegisterMenu (32500, 32510, MenuCode_UserDef, 0);
}

GSErrCode TestInitialize ()
{
    probe.calls.push_back ("initialize");
    // Kept rather than checked here: the test expects APIERR_REFUSEDCMD, and running menu 32600
    // later gives APIERR_BADID because it never registered.
    probe.lateMenuResult = ACAPI_MenuItem_RegisterMenu (32600, 32610, MenuCode_UserDef, 0);
    ACAPI_MenuItem_InstallMenuHandler (32500, MenuHandler);
    // Open | Close becomes the host's event mask, so a New event is not delivered.
    ACAPI_ProjectOperation_CatchProjectEvent (APINotify_Open | APINotify_Close, EventHandler);
    // 0x6FBB is 28603 in decimal, the refId the palette callback records.
    ACAPI_RegisterModelessWindow (0x6FBB, PaletteCallback, 0x3F7,
                                  APIGuidFromString ("AB783B55-588B-41B4-BA33-C939DB656FBB"));
    ACAPI_AddOnObject_InstallAddOnObjectSaveOldFormatHandler (CopyObjects);
    ACAPI_AddOnObject_InstallAddOnObjectConvertNewFormatHandler (CopyObjects);
    // Returned after every install, so a failing Initialize leaves registrations behind that the
    // host must drop itself.
    return probe.initializeResult;
}

GSErrCode TestFreeData ()
{
    probe.calls.push_back ("free");
    return NoError;
}

// Gives Attach the four entry points directly, without loading a library.
HostTest::EntryPoints ProbeEntryPoints ()
{
    HostTest::EntryPoints e;
    e.checkEnvironment = TestCheckEnvironment;
    e.registerInterface = TestRegisterInterface;
    e.initialize = TestInitialize;
    e.freeData = TestFreeData;
    return e;
}

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        // Resets the global probe and the host project so call logs and registrations of one test
        // do not carry into the next.
        probe = Probe ();
        HostTest::NewProject ();
    }
};

TEST_F (RuntimeTest, StartsInOrderAndKeepsRegistrationsUntilStopped)
{
    HostTest::AddOnRuntime runtime;
    runtime.Attach (ProbeEntryPoints ());
    HostTest::StartResult result = runtime.Start ();
    ASSERT_TRUE (result.started);
    EXPECT_EQ (result.addOnType, APIAddon_Preload);
    EXPECT_EQ (result.name, "Probe");
    EXPECT_EQ (result.description, "Records the host's calls");
    EXPECT_EQ (probe.calls, (std::vector<std::string> {"check 1", "register", "initialize"}));
    EXPECT_EQ (probe.lateMenuResult, APIERR_REFUSEDCMD);  // menus only while registering

    auto menus = HostTest::RegisteredMenus ();
    ASSERT_EQ (menus.size (), 1u);
    EXPECT_EQ (menus[0].menuStrResID, 32500);
    EXPECT_EQ (menus[0].promptStrResID, 32510);
    EXPECT_TRUE (menus[0].handlerInstalled);

    probe.calls.clear ();
    // The handler logs the command and renames item 1; 32600 was refused while initializing, so
    // running it gives APIERR_BADID.
    EXPECT_EQ (HostTest::RunMenuCommand (32500, 1), NoError);
    EXPECT_EQ (HostTest::MenuItemText (32500, 1), "Hide palette");
    EXPECT_EQ (HostTest::RunMenuCommand (32600, 1), APIERR_BADID);

    // Only the subscribed events arrive.
    EXPECT_EQ (HostTest::ProjectEventMask (), static_cast<GSFlags> (APINotify_Open | APINotify_Close));
    // New is outside the mask and logs nothing; Close is fired with param 7, which shows up as
    // "event 32/7".
    HostTest::FireProjectEvent (APINotify_New);
    HostTest::FireProjectEvent (APINotify_Open);
    HostTest::FireProjectEvent (APINotify_Close, 7);

    auto palettes = HostTest::RegisteredPalettes ();
    ASSERT_EQ (palettes.size (), 1u);
    EXPECT_EQ (palettes[0].controlFlags, 0x3F7u);
    EXPECT_EQ (APIGuidToString (palettes[0].guid), GS::UniString ("AB783B55-588B-41B4-BA33-C939DB656FBB"));
    // Set before the query, because the callback copies it into the host's answer at that moment.
    probe.paletteVisible = true;
    EXPECT_TRUE (HostTest::IsPaletteVisible (0x6FBB));
    EXPECT_EQ (HostTest::SendPaletteMessage (0x6FBB, APIPalMsg_ClosePalette), NoError);
    // An unknown refId is refused with APIERR_BADID and never reaches the callback, so the log
    // below holds only two palette entries: message 7 from the visibility query and message 1 from
    // the close.
    EXPECT_EQ (HostTest::SendPaletteMessage (0x1234, APIPalMsg_ClosePalette), APIERR_BADID);
    EXPECT_EQ (probe.calls, (std::vector<std::string> {"menu 32500/1", "event 4/0", "event 32/7", "palette 28603/7",
                                                       "palette 28603/1"}));
    EXPECT_EQ (HostTest::RunAddOnObjectFormatHandler (true), NoError);

    probe.calls.clear ();
    // Stop calls only FreeData from the add-on and then withdraws menus, palettes, the event
    // handler and the format handlers.
    EXPECT_EQ (runtime.Stop (), NoError);
    EXPECT_EQ (probe.calls, (std::vector<std::string> {"free"}));
    EXPECT_TRUE (HostTest::RegisteredMenus ().empty ());
    EXPECT_TRUE (HostTest::RegisteredPalettes ().empty ());
    EXPECT_FALSE (HostTest::ProjectEventHandlerInstalled ());
    // With no handler installed, a project event still succeeds and reaches nothing, as the
    // unchanged log shows.
    EXPECT_EQ (HostTest::FireProjectEvent (APINotify_Open), NoError);
    EXPECT_NE (HostTest::RunAddOnObjectFormatHandler (true), NoError);  // nothing points into the add-on
    EXPECT_EQ (probe.calls, (std::vector<std::string> {"free"}));
}

TEST_F (RuntimeTest, RefusalsStopTheStartUp)
{
    HostTest::AddOnRuntime runtime;
    runtime.Attach (ProbeEntryPoints ());

    // Another calling application: the add-on declines and nothing more is called.
    HostTest::StartResult declined = runtime.Start (2);
    EXPECT_FALSE (declined.started);
    EXPECT_EQ (declined.addOnType, APIAddon_DontRegister);
    // Only the check ran: register and initialize are skipped once the add-on answers
    // DontRegister.
    EXPECT_EQ (probe.calls, (std::vector<std::string> {"check 2"}));
    EXPECT_TRUE (HostTest::RegisteredMenus ().empty ());

    // A failed Initialize: the add-on may clean up, and the host keeps none of its registrations.
    probe.calls.clear ();
    // FreeData still runs after a failed Initialize, and the host withdraws what Initialize
    // registered.
    probe.initializeResult = APIERR_GENERAL;
    HostTest::StartResult failed = runtime.Start ();
    EXPECT_FALSE (failed.started);
    EXPECT_EQ (failed.initializeResult, APIERR_GENERAL);
    EXPECT_EQ (probe.calls, (std::vector<std::string> {"check 1", "register", "initialize", "free"}));
    EXPECT_TRUE (HostTest::RegisteredMenus ().empty ());
    EXPECT_FALSE (runtime.IsStarted ());
    // Stop after a failed start returns NoError without calling FreeData again, so the log stays
    // at four entries.
    EXPECT_EQ (runtime.Stop (), NoError);  // nothing to stop
    EXPECT_EQ (probe.calls.size (), 4u);
}

TEST_F (RuntimeTest, LoadingReportsMissingModulesAndEntryPoints)
{
    HostTest::AddOnRuntime runtime;
    std::string error;
    // A missing path fails when the library is opened, and a real library without the entry point
    // fails at symbol lookup; both leave nothing loaded, so Start reports not started.
    EXPECT_FALSE (runtime.Load ("/nonexistent/OlvanterLCA.so", &error));
    EXPECT_NE (error.find ("cannot load"), std::string::npos);
    EXPECT_FALSE (runtime.Load ("libz.so.1", &error));  // a library, but no add-on
    EXPECT_NE (error.find ("no entry point CheckEnvironment"), std::string::npos);
    EXPECT_FALSE (runtime.IsLoaded ());
    EXPECT_FALSE (runtime.Start ().started);
}

}  // namespace
