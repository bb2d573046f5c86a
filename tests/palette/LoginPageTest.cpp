// The login page: typing, Return and Enter, the logged-in and logged-out looks, log-out, the link
// and the focus decoy, against the service double.
#include "PaletteFixture.hpp"

#include "../core/TransferLimits.hpp"

#include "HostTest/Launcher.hpp"
#include "OlvanterData.hpp"

using namespace PaletteTest;

namespace {

class LoginPageTest : public PaletteFixture {
protected:
    OlvanterLCA& OpenPalette ()
    {
        StartPaletteService ();
        OlvanterLCA& c = StartAddOn ();
        OpenFromMenu ();
        return c;
    }

    void ExpectLoggedOutLook ()
    {
        for (short item : {2, 4, 7, 12})
            EXPECT_TRUE (HostTest::IsItemVisible (login, item)) << "item " << item << "\n" << Dump ();
        for (short item : {3, 5, 8, 13})
            EXPECT_FALSE (HostTest::IsItemVisible (login, item)) << "item " << item << "\n" << Dump ();
    }

    void ExpectLoggedInLook ()
    {
        for (short item : {3, 5, 8, 13})
            EXPECT_TRUE (HostTest::IsItemVisible (login, item)) << "item " << item << "\n" << Dump ();
        for (short item : {2, 4, 7, 12})
            EXPECT_FALSE (HostTest::IsItemVisible (login, item)) << "item " << item << "\n" << Dump ();
        EXPECT_EQ (HostTest::ItemText (login, 9), ResourceText (32552, 3));
    }
};

TEST_F (LoginPageTest, OpensLoggedOutWithTheDescriptionAndTheDecoyOffThePage)
{
    OpenPalette ();
    ExpectLoggedOutLook ();
    for (short item : {9, 10, 11})
        EXPECT_TRUE (HostTest::IsItemVisible (login, item));
    EXPECT_EQ (HostTest::ItemText (login, 11), ResourceText (32542, 2));
    EXPECT_LT (HostTest::GetItem (login, 6).rect.GetLeft (), HostTest::GetItem (login, 7).rect.GetLeft () - 400);
}

TEST_F (LoginPageTest, ReturnMovesToThePasswordThenLogsInWithoutAnAlert)
{
    OlvanterLCA& c = OpenPalette ();
    LogInByKeyboard ();

    ExpectNoAlerts ();
    EXPECT_TRUE (c.projectData.isLoggedIn);
    EXPECT_EQ (UTF8 (c.projectData.loginName), "anna");
    ExpectLoggedInLook ();
    EXPECT_EQ (HostTest::ItemText (login, 3), "anna");
    EXPECT_EQ (HostTest::ItemText (login, 8), "Acme Build");
    // The chooser lists the projects by name.
    EXPECT_EQ (EntryTexts (chooser, 3), (std::vector<std::string> {"Bridge", "School"})) << Dump ();
    EXPECT_EQ (service->Requests ("/Authentication/login").size (), 1u);
}

TEST_F (LoginPageTest, EnterWorksAsReturnAndModifiersDoNothing)
{
    OlvanterLCA& c = OpenPalette ();
    ASSERT_TRUE (HostTest::TypeText (login, 2, "anna"));
    HostTest::PressKey (DG::Key::Return, DG::Key::Modifier::Shift);
    EXPECT_TRUE (HostTest::GetItem (login, 2).focused);
    HostTest::PressKey (DG::Key::Enter);
    ASSERT_TRUE (HostTest::GetItem (login, 7).focused);
    ASSERT_TRUE (HostTest::TypeText (login, 7, Password));
    HostTest::PressKey (DG::Key::Enter, DG::Key::Modifier::Command);
    EXPECT_FALSE (c.projectData.isLoggedIn);
    EXPECT_TRUE (service->Requests ("/Authentication/login").empty ());
    HostTest::PressKey (DG::Key::Enter);
    EXPECT_TRUE (c.projectData.isLoggedIn);
}

TEST_F (LoginPageTest, ButtonLogsIn)
{
    OlvanterLCA& c = OpenPalette ();
    ASSERT_TRUE (HostTest::TypeText (login, 2, "anna"));
    ASSERT_TRUE (HostTest::TypeText (login, 7, Password));
    ASSERT_TRUE (HostTest::Click (login, 9));
    EXPECT_TRUE (c.projectData.isLoggedIn);
    ExpectLoggedInLook ();
    ExpectNoAlerts ();
}

TEST_F (LoginPageTest, WrongPasswordKeepsTheLoggedOutLook)
{
    OlvanterLCA& c = OpenPalette ();
    LogInByKeyboard ("anna", "wrong");
    EXPECT_FALSE (c.projectData.isLoggedIn);
    ExpectLoggedOutLook ();
    EXPECT_FALSE (PanelEnabled (chooser));
    EXPECT_FALSE (HostTest::AlertLog ().empty ());  // the core's own alert
    // The service refused the credentials: the alert says so and points at them, not at an unreadable reply.
    ASSERT_EQ (HostTest::AlertLog ().size (), 1u);
    const std::string text = HostTest::AlertLog ()[0].largeText;
    EXPECT_NE (text.find ("did not accept the log-in"), std::string::npos) << text;
    EXPECT_NE (text.find ("Check the user name and the password"), std::string::npos) << text;
}

// A log-in whose reply came but cannot be used, and one whose connection broke: the one alert is true of both.
TEST_F (LoginPageTest, ConnectionAlertIsTrueOfAReplyThatCameAndOfNone)
{
    OpenPalette ();
    for (OlvService::Fault::Kind kind : {OlvService::Fault::Kind::NonJson, OlvService::Fault::Kind::Drop}) {
        SCOPED_TRACE (static_cast<int> (kind));
        HostTest::ClearAlerts ();
        OlvService::Fault fault;
        fault.kind = kind;
        service->FailNext ("/Authentication/login", fault);
        LogInByKeyboard ();
        ExpectLoggedOutLook ();
        ASSERT_EQ (HostTest::AlertLog ().size (), 1u);
        const std::string text = HostTest::AlertLog ()[0].largeText;
        EXPECT_EQ (text, ResourceText (32550, 5));
        EXPECT_NE (text.find ("could not be reached, or it sent no usable reply"), std::string::npos) << text;
    }
}

// A limit set by the test holds for the module the host loaded (the process holds one copy of the add-on): with
// the reply cap below the size of a log-in reply, the log-in typed on the page fails with the connection alert.
TEST_F (LoginPageTest, AReplyCapSetInTheTestHoldsForTheLoadedModule)
{
    OlvanterLCA& c = OpenPalette ();
    ScopedReplyCap cap (64);
    LogInByKeyboard ();
    EXPECT_FALSE (c.projectData.isLoggedIn);
    ExpectLoggedOutLook ();
    ASSERT_EQ (HostTest::AlertLog ().size (), 1u);
    EXPECT_EQ (HostTest::AlertLog ()[0].largeText, ResourceText (32550, 5));
}

// The password lives in memory only: every keystroke saves the project data, which never holds it,
// and the debug log never shows it.
TEST_F (LoginPageTest, TypedPasswordIsKeptInMemoryOnly)
{
    OlvanterLCA& c = OpenPalette ();
    LogInByKeyboard ();
    ASSERT_TRUE (c.projectData.isLoggedIn);

    const OlvanterData stored = StoredRecord ();
    EXPECT_EQ (UTF8 (stored.loginName), "anna");
    EXPECT_TRUE (stored.password.IsEmpty ());
    const std::string utf8 = "cr\\et pass";
    std::string utf16;
    for (char ch : utf8)
        utf16 += std::string (1, ch) + std::string (1, '\0');
    for (const HostTest::AddOnObjectInfo& object : HostTest::AddOnObjects ()) {
        EXPECT_EQ (object.content.find (utf8), std::string::npos);
        EXPECT_EQ (object.content.find (utf16), std::string::npos);
    }
    EXPECT_EQ (HostTest::DebugLog ().find (utf8), std::string::npos);
}

TEST_F (LoginPageTest, EveryKeystrokeSavesTheUserName)
{
    OpenPalette ();
    ASSERT_TRUE (HostTest::TypeText (login, 2, "an"));
    EXPECT_EQ (UTF8 (StoredRecord ().loginName), "an");
    ASSERT_TRUE (HostTest::TypeText (login, 2, "na"));
    EXPECT_EQ (UTF8 (StoredRecord ().loginName), "anna");
}

TEST_F (LoginPageTest, LogOutClearsTheFieldsAndShowsTheLoggedOutLook)
{
    OlvanterLCA& c = OpenPalette ();
    LogInByKeyboard ();
    ASSERT_TRUE (c.projectData.isLoggedIn);

    ASSERT_TRUE (HostTest::Click (login, 9));
    EXPECT_FALSE (c.projectData.isLoggedIn);
    EXPECT_TRUE (c.accessToken.IsEmpty ());
    ExpectLoggedOutLook ();
    EXPECT_EQ (HostTest::ItemText (login, 2), "");
    EXPECT_EQ (HostTest::ItemText (login, 7), "");
    EXPECT_EQ (HostTest::ItemText (login, 9), ResourceText (32552, 2));
}

// A service call whose log-in fails leaves the page as the log-in left it: "Log out" still logs out, even
// though the core no longer counts itself logged in, and sends nothing to the service.
TEST_F (LoginPageTest, LogOutButtonLogsOutAfterTheServiceWasDown)
{
    OlvanterLCA& c = OpenPalette ();
    LogInByKeyboard ();
    ASSERT_TRUE (c.projectData.isLoggedIn);

    // The service is down while the user chooses a project: the token refresh and the new log-in fail.
    service->FailNext ("/Authentication/refresh-token", {OlvService::Fault::Kind::Drop, 0, "", 0});
    service->FailNext ("/Authentication/login", {OlvService::Fault::Kind::Drop, 0, "", 0});
    ASSERT_TRUE (HostTest::ChoosePopupEntry (chooser, 3, Entry (chooser, 3, "School"))) << Dump ();
    ASSERT_FALSE (c.projectData.isLoggedIn);
    ExpectLoggedInLook ();

    // The service is back; the user presses the "Log out" the page shows.
    service->ClearRequests ();
    HostTest::ClearAlerts ();
    ASSERT_TRUE (HostTest::Click (login, 9));
    EXPECT_TRUE (service->Requests ().empty ());
    ExpectNoAlerts ();
    EXPECT_FALSE (c.projectData.isLoggedIn);
    EXPECT_TRUE (c.accessToken.IsEmpty ());
    ExpectLoggedOutLook ();
    EXPECT_EQ (HostTest::ItemText (login, 2), "");
    EXPECT_EQ (HostTest::ItemText (login, 9), ResourceText (32552, 2));
    EXPECT_FALSE (PanelEnabled (chooser));

    // The page's "Log in" logs in again.
    LogInByKeyboard ();
    EXPECT_TRUE (c.projectData.isLoggedIn);
    ExpectLoggedInLook ();
}

TEST_F (LoginPageTest, LinkOpensItsOwnTextAndTheDescriptionOpensNothing)
{
    OpenPalette ();
    HostTest::LaunchRecorder launches;
    const std::string url = HostTest::ItemText (login, 10);
    ASSERT_FALSE (url.empty ());
    ASSERT_TRUE (HostTest::Click (login, 10));
    ASSERT_EQ (launches.GetLaunches ().size (), 1u);
    EXPECT_EQ (launches.GetLaunches ()[0].back (), url);

    HostTest::Click (login, 11);
    EXPECT_EQ (launches.GetLaunches ().size (), 1u);
}

TEST_F (LoginPageTest, FocusOnTheDecoyPassesToThePassword)
{
    OpenPalette ();
    ASSERT_TRUE (HostTest::MoveFocus (login, 6));
    EXPECT_TRUE (HostTest::GetItem (login, 7).focused);
    EXPECT_FALSE (HostTest::GetItem (login, 6).focused);

    // Tabbing from the user name lands on the decoy, so in the password.
    ASSERT_TRUE (HostTest::MoveFocus (login, 2));
    HostTest::PressTab (login);
    EXPECT_TRUE (HostTest::GetItem (login, 7).focused) << Dump ();
}

// Opening a project fills the fields from its stored data; the look stays as the flows left it.
TEST_F (LoginPageTest, ProjectOpenFillsTheUserNameFromTheStoredRecord)
{
    OpenPalette ();
    OlvanterData stored;
    stored.loginName = "stored user";
    ASSERT_TRUE (stored.SaveToAddOnObject ());
    ASSERT_EQ (HostTest::FireProjectEvent (APINotify_Open), NoError);
    EXPECT_EQ (HostTest::ItemText (login, 2), "stored user");
    EXPECT_EQ (HostTest::ItemText (login, 7), "");
    ExpectLoggedOutLook ();
}

// A remembered sub-project is loaded on log-in and confirmed; a failed load says so but the log-in completes.
TEST_F (LoginPageTest, RememberedSubProjectIsLoadedOnLogIn)
{
    struct Case {
        const char* subProject;
        short alertType;
        short title;
        std::string largeText;
    };
    const Case cases[] = {{"S1", -3, 6, ResourceText (32550, 23) + "\n\nWing A"},
                          {"S9", -1, 7, ResourceText (32550, 22)}};
    OlvanterLCA& c = OpenPalette ();
    for (const Case& t : cases) {
        SCOPED_TRACE (t.subProject);
        if (c.projectData.isLoggedIn) {
            ASSERT_TRUE (HostTest::Click (login, 9));
        }
        c.projectData.selectedProjectId = "P1";
        c.projectData.selectedSubProjectId = t.subProject;
        c.projectData.selectedSubProjectName = "Wing A";
        HostTest::ClearAlerts ();
        LogInByKeyboard ();

        const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
        ASSERT_EQ (alerts.size (), 1u);
        EXPECT_EQ (alerts[0].type, t.alertType);
        EXPECT_EQ (alerts[0].title, ResourceText (32550, t.title));
        EXPECT_EQ (alerts[0].largeText, t.largeText);
        EXPECT_EQ (alerts[0].button1, ResourceText (32550, 1));
        EXPECT_EQ (alerts[0].button2, "");
        ExpectLoggedInLook ();
        EXPECT_TRUE (PanelEnabled (chooser));
    }
}

}  // namespace

namespace {

// Widening the palette keeps the icons and the link at the right edge; the fields stay where they are.
TEST_F (LoginPageTest, WideningMovesTheRightHandItems)
{
    OpenPalette ();
    auto left = [this] (short item) { return HostTest::GetItem (login, item).rect.GetLeft (); };
    const std::vector<short> moving {10, 11, 12, 13};
    std::vector<short> before;
    for (short item : moving)
        before.push_back (left (item));
    const short field = left (2);
    ASSERT_TRUE (HostTest::ResizeDialog (palette, 40, 0, 3));
    for (size_t i = 0; i < moving.size (); ++i)
        EXPECT_EQ (left (moving[i]), before[i] + 40) << "item " << moving[i];
    EXPECT_EQ (left (2), field);
}

}  // namespace
