// The real add-on module, loaded with dlopen and started by the host runtime.
#include "HostTest/Project.hpp"
#include "HostTest/Runtime.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The path is built from the build-directory macro, and the test first checks that the file opens,
// so a module that was never built fails with its path in the message rather than with a load
// error.
const std::string modulePath = std::string (OLV_BUILD_DIR) + "/libOlvanterLCA.so";

TEST (AddOnModule, LoadsAndRunsItsEntryPointsThroughTheRuntime)
{
    ASSERT_TRUE (std::ifstream (modulePath).good ()) << "the add-on module is not built: " << modulePath;
    HostTest::TempFolder folder;
    // The own location, the work-files folder and a fresh project are set before Load and Start,
    // so the module starts against a known location and an empty project, with every file inside
    // the temporary folder.
    HostTest::SetOwnLocation (folder.File ("OlvanterLCA.bundle"));
    HostTest::SetWorkFilesFolder (folder.MakeFolder ("work"));
    HostTest::NewProject ();

    HostTest::AddOnRuntime runtime;
    std::string error;
    ASSERT_TRUE (runtime.Load (modulePath, &error)) << error;

    // Only the main application may load it.
    HostTest::StartResult declined = runtime.Start (2);
    // Start (2) names a calling application other than the default one; the module answers
    // DontRegister, and the empty menu list shows it registered nothing on the way.
    EXPECT_EQ (declined.addOnType, APIAddon_DontRegister);
    EXPECT_TRUE (HostTest::RegisteredMenus ().empty ());

    // The count is taken before the accepted start, so a larger count afterwards shows that this
    // start itself asked the host to keep the module in memory.
    const int keptBefore = HostTest::KeepInMemoryCalls ();
    HostTest::StartResult result = runtime.Start ();
    ASSERT_TRUE (result.started) << result.registerResult << " " << result.initializeResult;
    EXPECT_EQ (result.addOnType, APIAddon_Preload);
    EXPECT_FALSE (result.name.empty ());
    EXPECT_GT (HostTest::KeepInMemoryCalls (), keptBefore);
    EXPECT_TRUE (HostTest::AddOnObjectHandlerRegistered ());

    auto menus = HostTest::RegisteredMenus ();
    ASSERT_EQ (menus.size (), 1u);
    EXPECT_EQ (menus[0].menuStrResID, 32500);
    EXPECT_EQ (menus[0].promptStrResID, 32510);
    EXPECT_TRUE (menus[0].handlerInstalled);
    // Every bit is set, so the module takes every project event, not just a chosen few.
    EXPECT_EQ (HostTest::ProjectEventMask (), 0xFFFFFFFFu);
    auto palettes = HostTest::RegisteredPalettes ();
    ASSERT_EQ (palettes.size (), 1u);
    EXPECT_EQ (palettes[0].controlFlags, 0x3F7u);
    EXPECT_EQ (APIGuidToString (palettes[0].guid), GS::UniString ("AB783B55-588B-41B4-BA33-C939DB656FBB"));

    // Every project event is taken without harm while the palette does not exist.
    for (API_NotifyEventID event : {APINotify_New, APINotify_NewAndReset, APINotify_Open, APINotify_PreSave,
                                    APINotify_TeamworkChangesReceived, APINotify_Close, APINotify_Quit})
        EXPECT_EQ (HostTest::FireProjectEvent (event), NoError) << event;
    EXPECT_EQ (HostTest::RunAddOnObjectFormatHandler (true), NoError);

    // Stop comes before Unload because it clears the registrations; no host table then points into
    // the library when it is closed.
    EXPECT_EQ (runtime.Stop (), NoError);
    EXPECT_TRUE (HostTest::RegisteredMenus ().empty ());
    runtime.Unload ();
    EXPECT_FALSE (runtime.IsLoaded ());
}

}  // namespace
