// The palette as a whole: opened from the menu, the host's palette messages, the close box, the panel
// order and the rule that enables the panels by log-in and Teamwork reservation.
#include "PaletteFixture.hpp"

#include <new>
#include <stdexcept>

#include "HostTest/Debug.hpp"
#include "HostTest/Model.hpp"
#include "StepTrace.hpp"

using namespace PaletteTest;

namespace {

class MainPaletteTest : public PaletteFixture {};

// A part of the palette that cannot be built is left out without an alert; the host's debug output keeps
// which part it was and why.
TEST (StepTrace, AFailedStepIsTracedWithItsReason)
{
    HostTest::ClearDebugLog ();
    try {
        throw std::runtime_error ("no layout 32523");
    } catch (const std::exception& e) {
        TraceFailedStep ("Building the palette panel \"Elements\"", e.what ());
    }
    TraceFailedStep ("Setting the palette's icon", nullptr);
    EXPECT_EQ (HostTest::DebugLog (), "Building the palette panel \"Elements\" failed: no layout 32523\n"
                                      "Setting the palette's icon failed: no reason given\n");
}

// A page that the host cannot build (out of memory while making it) is left out: the palette opens with the other
// pages, no alert is shown, the debug output names the panel and the reason, and the palette goes on working.
TEST_F (MainPaletteTest, APageThatCannotBeBuiltIsLeftOutAndTraced)
{
    StartPaletteService ();
    OlvanterLCA& c = StartAddOn ();
    HostTest::ClearDebugLog ();
    HostTest::FailNextDialogOfLayout (32523);  // the elements page
    OpenFromMenu ();

    EXPECT_EQ (HostTest::FindDialog (32523), 0) << Dump ();
    for (short page : {header, login, chooser, properties, HostTest::FindDialog (32326)})
        EXPECT_NE (page, 0) << Dump ();
    ExpectNoAlerts ();
    EXPECT_EQ (HostTest::DebugLog (), "Building the palette panel \"" + ResourceText (32545, 5) +
                                          "\" failed: " + std::bad_alloc ().what () + "\n");

    LogInByKeyboard ();
    EXPECT_TRUE (c.projectData.isLoggedIn);
    EXPECT_TRUE (PanelEnabled (chooser));
    ExpectNoAlerts ();
}

// Every failed step is traced in the one form, whichever part of the add-on it is in: a refused service address,
// found when the configuration is read and again when the user logs in on the page.
TEST_F (MainPaletteTest, AFailedStepOfTheCoreIsTracedInTheSameForm)
{
    WriteFile ("OlvanterLCA.cfg", "ServerAddress http://192.0.2.7/api\n");
    HostTest::ClearDebugLog ();
    StartAddOn ();
    OpenFromMenu ();
    LogInByKeyboard ();
    const std::string log = HostTest::DebugLog ();
    EXPECT_EQ (log.rfind ("Reading the configuration failed: ServerAddress refused: ", 0), 0u) << log;
    EXPECT_NE (log.find ("\nLogging in failed: not sent: the configured ServerAddress was refused\n"),
               std::string::npos)
        << log;
}

TEST_F (MainPaletteTest, MenuOpensThePaletteWithHeaderLoginAndChooserInOrder)
{
    StartPaletteService ();
    StartAddOn ();
    OpenFromMenu ();

    const HostTest::DialogInfo info = HostTest::GetDialog (palette);
    EXPECT_TRUE (info.visible);
    EXPECT_EQ (info.title, ResourceText (32545, 1));
    EXPECT_EQ (info.icon.GetResourceId (), 32671);
    EXPECT_EQ (info.growType, 3);
    EXPECT_EQ (HostTest::MenuItemText (32500, 1), ResourceText (32540, 2));

    // Every page in the order of the page table; the project properties page only when configured;
    // outside Teamwork there is no footer.
    const short elements = HostTest::FindDialog (32523);
    EXPECT_EQ (HostTest::SurfacePages (palette),
               (std::vector<short> {header, login, chooser, properties, elements, HostTest::FindDialog (32326)}))
        << Dump ();
    EXPECT_EQ (HostTest::FindDialog (32528), 0);
    EXPECT_EQ (teamwork, 0);
    EXPECT_EQ (HostTest::GetDialog (elements).panelTitle, ResourceText (32545, 5));
    EXPECT_EQ (HostTest::GetDialog (elements).panelGrowType, 3);
    EXPECT_EQ (HostTest::GetDialog (login).panelTitle, ResourceText (32545, 2));
    EXPECT_EQ (HostTest::GetDialog (login).panelGrowType, 1);
    EXPECT_EQ (HostTest::GetDialog (chooser).panelTitle, ResourceText (32545, 11));
    EXPECT_EQ (HostTest::GetDialog (chooser).panelGrowType, 1);
    EXPECT_EQ (HostTest::GetDialog (properties).panelTitle, ResourceText (32545, 4));
    EXPECT_EQ (HostTest::GetDialog (properties).panelGrowType, 3);
}

TEST_F (MainPaletteTest, CloseBoxHidesAndTheMenuShowsTheSamePagesAgain)
{
    StartPaletteService ();
    StartAddOn ();
    OpenFromMenu ();
    ASSERT_TRUE (HostTest::TypeText (login, 2, "someone"));

    ASSERT_TRUE (HostTest::PressCloseBox (palette));
    EXPECT_FALSE (HostTest::GetDialog (palette).visible);
    EXPECT_EQ (HostTest::MenuItemText (32500, 1), ResourceText (32540, 1));

    ASSERT_EQ (HostTest::RunMenuCommand (32500, 1), NoError);
    EXPECT_TRUE (HostTest::GetDialog (palette).visible);
    EXPECT_EQ (HostTest::FindDialog (MainPalette::dialogGuid), palette);
    EXPECT_EQ (HostTest::FindDialog (LoginPage), login);
    EXPECT_EQ (HostTest::ItemText (login, 2), "someone");
    EXPECT_EQ (HostTest::MenuItemText (32500, 1), ResourceText (32540, 2));
}

TEST_F (MainPaletteTest, PaletteMessages)
{
    StartPaletteService ();
    StartAddOn ();
    const Int32 ref = PaletteReference ();

    // Before the palette exists: only message 6 does anything.
    bool visible = true;
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_IsPaletteVisible, reinterpret_cast<GS::IntPtr> (&visible)),
               NoError);
    EXPECT_FALSE (visible);
    for (API_PaletteMessageID message : {APIPalMsg_ClosePalette, APIPalMsg_HidePalette_Begin, APIPalMsg_HidePalette_End,
                                         APIPalMsg_DisableItems_Begin, APIPalMsg_DisableItems_End})
        EXPECT_EQ (HostTest::SendPaletteMessage (ref, message), NoError);
    EXPECT_EQ (HostTest::FindDialog (MainPalette::dialogGuid), 0);

    // 6 creates and shows it; a second 6 builds no second palette.
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_OpenPalette), NoError);
    FindPages ();
    ASSERT_NE (palette, 0);
    EXPECT_TRUE (HostTest::IsPaletteVisible (ref));
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_OpenPalette), NoError);
    EXPECT_EQ (HostTest::FindDialogs (LoginPage).size (), 1u);

    // 2 hides a shown palette and 3 shows it again.
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_HidePalette_Begin), NoError);
    EXPECT_FALSE (HostTest::IsPaletteVisible (ref));
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_HidePalette_End), NoError);
    EXPECT_TRUE (HostTest::IsPaletteVisible (ref));

    // 4 and 5 change nothing.
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_DisableItems_Begin), NoError);
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_DisableItems_End), NoError);
    EXPECT_TRUE (HostTest::IsPaletteVisible (ref));

    // 1 is the close box: hidden, menu text "show".
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_ClosePalette), NoError);
    EXPECT_FALSE (HostTest::IsPaletteVisible (ref));
    EXPECT_EQ (HostTest::MenuItemText (32500, 1), ResourceText (32540, 1));

    // Hidden by the user: 2 finds nothing to hide, so 3 does not show it.
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_HidePalette_Begin), NoError);
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_HidePalette_End), NoError);
    EXPECT_FALSE (HostTest::IsPaletteVisible (ref));
    // 3 without an earlier 2 on a palette the user hid does not show it either.
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_HidePalette_End), NoError);
    EXPECT_FALSE (HostTest::IsPaletteVisible (ref));

    // Messages outside 1-7 do nothing.
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, static_cast<API_PaletteMessageID> (0)), NoError);
    EXPECT_EQ (HostTest::SendPaletteMessage (ref, static_cast<API_PaletteMessageID> (8)), NoError);
    EXPECT_FALSE (HostTest::IsPaletteVisible (ref));
}

// Only a palette that message 2 hid comes back on message 3: once the user has closed it, by the close box
// or by message 1, a later 3 leaves it closed, also when an earlier 2 and 3 had hidden and shown it.
TEST_F (MainPaletteTest, AClosedPaletteStaysClosedOnMessage3)
{
    StartPaletteService ();
    StartAddOn ();
    const Int32 ref = PaletteReference ();
    enum class Close { Message1, CloseBox, Menu };
    for (const Close how : {Close::Message1, Close::CloseBox, Close::Menu}) {
        SCOPED_TRACE (how == Close::Message1 ? "message 1" : how == Close::CloseBox ? "close box" : "menu");
        for (API_PaletteMessageID message :
             {APIPalMsg_OpenPalette, APIPalMsg_HidePalette_Begin, APIPalMsg_HidePalette_End})
            ASSERT_EQ (HostTest::SendPaletteMessage (ref, message), NoError);
        FindPages ();
        ASSERT_TRUE (HostTest::IsPaletteVisible (ref));
        if (how == Close::CloseBox)
            ASSERT_TRUE (HostTest::PressCloseBox (palette));
        else if (how == Close::Message1)
            ASSERT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_ClosePalette), NoError);
        else
            ASSERT_EQ (HostTest::RunMenuCommand (32500, 1), NoError);
        ASSERT_FALSE (HostTest::IsPaletteVisible (ref));

        ASSERT_EQ (HostTest::SendPaletteMessage (ref, APIPalMsg_HidePalette_End), NoError);
        EXPECT_FALSE (HostTest::IsPaletteVisible (ref));
        EXPECT_EQ (HostTest::MenuItemText (32500, 1), ResourceText (32540, 1));
    }
}

TEST_F (MainPaletteTest, LoggedOutOnlyTheLoginPanelIsEnabledThenTheChooserAfterLogIn)
{
    StartPaletteService ();
    StartAddOn ();
    OpenFromMenu ();
    EXPECT_TRUE (PanelEnabled (login));
    EXPECT_FALSE (PanelEnabled (chooser));

    LogInByKeyboard ();
    EXPECT_TRUE (PanelEnabled (login)) << Dump ();
    EXPECT_TRUE (PanelEnabled (chooser)) << Dump ();

    ASSERT_TRUE (HostTest::Click (login, 9));
    EXPECT_TRUE (PanelEnabled (login));
    EXPECT_FALSE (PanelEnabled (chooser));
}

// In Teamwork only the member holding the project data may edit: without the reservation every panel is
// off; after reserving it through the Teamwork page the panels follow the log-in rule again.
TEST_F (MainPaletteTest, TeamworkWithoutTheReservationDisablesEveryPanel)
{
    StartPaletteService ();
    HostTest::SetTeamwork (true, 7);
    HostTest::SetOnline (true);
    StartAddOn ();
    OpenFromMenu ();
    ASSERT_NE (teamwork, 0) << Dump ();
    EXPECT_FALSE (PanelEnabled (login));
    EXPECT_FALSE (PanelEnabled (chooser));

    ASSERT_TRUE (HostTest::Click (teamwork, 3));
    EXPECT_TRUE (PanelEnabled (login)) << Dump ();
    EXPECT_FALSE (PanelEnabled (chooser));

    LogInByKeyboard ();
    EXPECT_TRUE (PanelEnabled (chooser)) << Dump ();
}

// The core deletes the palette when the add-on stops: the pages go with it (the sanitizer sees any leak).
TEST_F (MainPaletteTest, StoppingTheAddOnReleasesThePaletteAndItsPages)
{
    StartPaletteService ();
    HostTest::SetTeamwork (true, 7);
    StartAddOn ();
    OpenFromMenu ();
    ASSERT_NE (teamwork, 0);
    EXPECT_EQ (runtime.Stop (), NoError);
    EXPECT_EQ (HostTest::FindDialog (MainPalette::dialogGuid), 0);
    EXPECT_EQ (HostTest::FindDialog (LoginPage), 0);
    EXPECT_EQ (HostTest::FindDialog (TeamworkPage), 0);
}

}  // namespace
