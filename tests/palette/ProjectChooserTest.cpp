// The project chooser: the popups in name order, choosing a project and a sub-project (with and
// without the question about an uploaded model, answered both ways), the texts and enabled states.
#include "PaletteFixture.hpp"

#include "OlvanterData.hpp"

using namespace PaletteTest;

namespace {

// Adds helpers that bring the palette to a logged-in state and pick popup entries by the text they
// show, so each test can reach the chooser in one call.
class ProjectChooserTest : public PaletteFixture {
protected:
    // Starts the palette service with the extra configuration text, starts the add-on, opens the
    // palette from the menu and logs in by keyboard, in that order, since each step needs the one
    // before. It returns the add-on object so tests can read or preset its project data.
    OlvanterLCA& LoggedInPalette (const std::string& extraConfig = "")
    {
        StartPaletteService (extraConfig);
        OlvanterLCA& c = StartAddOn ();
        OpenFromMenu ();
        LogInByKeyboard ();
        EXPECT_TRUE (c.projectData.isLoggedIn);
        // Alerts raised while logging in are dropped here, so a test's alert counts cover only
        // what it does afterwards. For example, choosing Wing A later leaves exactly one alert.
        HostTest::ClearAlerts ();
        return c;
    }

    // Finds the entry of popup item 3 whose text is the name, then chooses it. Entry gives 0 when
    // no entry matches, and the assertion prints the chooser dump. A failed ASSERT in a void
    // helper returns only from the helper, so the calling test goes on.
    void ChooseProject (const std::string& name)
    {
        const short entry = Entry (chooser, 3, name);
        ASSERT_NE (entry, 0) << Dump ();
        ASSERT_TRUE (HostTest::ChoosePopupEntry (chooser, 3, entry));
    }

    // The same lookup and choice as ChooseProject, on popup item 7, the sub-project popup.
    void ChooseSubProject (const std::string& name)
    {
        const short entry = Entry (chooser, 7, name);
        ASSERT_NE (entry, 0) << Dump ();
        ASSERT_TRUE (HostTest::ChoosePopupEntry (chooser, 7, entry));
    }
};

TEST_F (ProjectChooserTest, NothingChosenDisablesTheSubProjectItemsAndShowsEmptyTexts)
{
    LoggedInPalette ();
    for (short item : {6, 7, 8})
        EXPECT_FALSE (HostTest::IsItemEnabled (chooser, item)) << "item " << item;
    // With no project chosen, an empty name and an empty number are joined by the separator,
    // giving " - ". The same texts later read "School - 2024-01".
    EXPECT_EQ (HostTest::ItemText (chooser, 10), " - ");
    EXPECT_EQ (HostTest::ItemText (chooser, 12), " - ");
    EXPECT_EQ (HostTest::GetItem (chooser, 3).selectedEntry, 0);
    // Without debug mode the JSON buttons are hidden.
    EXPECT_FALSE (HostTest::IsItemVisible (chooser, 14));
    EXPECT_FALSE (HostTest::IsItemVisible (chooser, 15));
    // Item 13, the settings button clicked in the last test, is visible whether or not debug mode
    // is on.
    EXPECT_TRUE (HostTest::IsItemVisible (chooser, 13));
}

TEST_F (ProjectChooserTest, DebugModeShowsTheJSONButtons)
{
    // The extra configuration is one line handed to the service start, which switches debug mode
    // on.
    LoggedInPalette ("DebugMode true\n");
    EXPECT_TRUE (HostTest::IsItemVisible (chooser, 14));
    EXPECT_TRUE (HostTest::IsItemVisible (chooser, 15));
}

// The popup is in name order while each entry keeps the project's position in the service's list.
TEST_F (ProjectChooserTest, ProjectsInNameOrderPointAtTheirPlaceInTheServiceList)
{
    // School comes first in the service's list and Bridge second. Sorting by name puts Bridge
    // first, so its entry value is 1 and School's is 0.
    LoggedInPalette ();
    const HostTest::ItemInfo popup = HostTest::GetItem (chooser, 3);
    ASSERT_EQ (popup.entries.size (), 2u);
    EXPECT_EQ (popup.entries[0].text, "Bridge");
    EXPECT_EQ (popup.entries[0].value, 1);
    EXPECT_EQ (popup.entries[1].text, "School");
    EXPECT_EQ (popup.entries[1].value, 0);
    EXPECT_EQ (popup.buttonType, 3);
}

TEST_F (ProjectChooserTest, ChoosingAProjectListsItsSubProjectsAndClearsTheSubProject)
{
    OlvanterLCA& c = LoggedInPalette ();
    // A sub-project is preset so the test can see that choosing a project clears it.
    c.projectData.selectedSubProjectId = "S3";
    c.projectData.selectedSubProjectName = "Deck";
    ChooseProject ("School");

    EXPECT_EQ (UTF8 (c.projectData.selectedProjectId), "P1");
    EXPECT_EQ (UTF8 (c.projectData.selectedProjectName), "School");
    EXPECT_EQ (UTF8 (c.projectData.selectedProjectNo), "2024-01");
    EXPECT_TRUE (c.projectData.selectedSubProjectId.IsEmpty ());
    EXPECT_TRUE (c.projectData.selectedSubProjectName.IsEmpty ());
    // The stored record is checked too, so the choice has been written out and not only set in
    // memory.
    EXPECT_EQ (UTF8 (StoredRecord ().selectedProjectId), "P1");

    const HostTest::ItemInfo subs = HostTest::GetItem (chooser, 7);
    ASSERT_EQ (subs.entries.size (), 2u) << Dump ();
    EXPECT_EQ (subs.entries[0].text, "Wing A");
    EXPECT_EQ (subs.entries[0].value, 0);
    EXPECT_EQ (subs.entries[1].text, "Wing B");
    EXPECT_EQ (subs.entries[1].value, 1);
    // Wing B holds an uploaded model.
    EXPECT_EQ (subs.entries[1].icon.GetResourceId (), 32675);
    EXPECT_EQ (subs.entries[1].style, 16);
    EXPECT_TRUE (subs.entries[0].icon.IsEmpty ());
    EXPECT_EQ (subs.selectedEntry, 0);

    for (short item : {6, 7, 8})
        EXPECT_TRUE (HostTest::IsItemEnabled (chooser, item)) << "item " << item;
    EXPECT_EQ (HostTest::ItemText (chooser, 2), "School");
    EXPECT_EQ (HostTest::ItemText (chooser, 10), "School - 2024-01");
    EXPECT_EQ (HostTest::ItemText (chooser, 12), " - ");
    EXPECT_TRUE (PanelEnabled (chooser));
    ExpectNoAlerts ();
}

TEST_F (ProjectChooserTest, SubProjectWithoutAModelIsTakenAtOnceAndLoaded)
{
    OlvanterLCA& c = LoggedInPalette ();
    ChooseProject ("School");
    // Requests from choosing the project are dropped, so the download count below covers only the
    // sub-project choice.
    service->ClearRequests ();
    ChooseSubProject ("Wing A");

    EXPECT_EQ (UTF8 (c.projectData.selectedSubProjectId), "S1");
    EXPECT_EQ (UTF8 (c.projectData.selectedSubProjectName), "Wing A");
    EXPECT_EQ (UTF8 (c.projectData.selectedSubProjectNo), "2024-01-A");
    EXPECT_EQ (UTF8 (c.projectData.selectedSubProjectParentId), "P1");
    EXPECT_FALSE (c.projectData.selectedSubProjectHasCadFile);
    EXPECT_EQ (UTF8 (StoredRecord ().selectedSubProjectId), "S1");
    // A sub-project without a model is taken at once and its CAD file is requested exactly once.
    EXPECT_EQ (service->Requests ("/Cad/DownloadCadFile/S1").size (), 1u);

    const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
    ASSERT_EQ (alerts.size (), 1u);
    EXPECT_EQ (alerts[0].type, -3);
    EXPECT_EQ (alerts[0].title, ResourceText (32550, 6));
    // The message is resource text 19 of 32550, a blank line, then the sub-project's name. An
    // empty second button means the alert offers a single button.
    EXPECT_EQ (alerts[0].largeText, ResourceText (32550, 19) + "\n\nWing A");
    EXPECT_EQ (alerts[0].button2, "");

    EXPECT_EQ (HostTest::ItemText (chooser, 6), "Wing A");
    EXPECT_EQ (HostTest::ItemText (chooser, 12), "Wing A - 2024-01-A");
    EXPECT_EQ (HostTest::GetItem (chooser, 7).selectedEntry, Entry (chooser, 7, "Wing A"));
}

// A sub-project holding a model asks first: the first button takes it, the second leaves the stored
// choice alone (the popup keeps showing the entry picked) and loads nothing.
TEST_F (ProjectChooserTest, SubProjectWithAModelAsksFirst)
{
    // answer is the button scripted for the question. storedSubProject is the id expected
    // afterwards. downloads is the number of download requests, and also the number of alerts that
    // follow the question.
    struct Case {
        short answer;
        const char* storedSubProject;
        size_t downloads;
    };
    // Answer 2 keeps S1 and loads nothing. Answer 1 takes S2 and downloads once, so the log holds
    // 1 + 1 = 2 alerts.
    for (const Case& t : {Case {2, "S1", 0u}, Case {1, "S2", 1u}}) {
        SCOPED_TRACE (t.answer);
        OlvanterLCA& c = LoggedInPalette ();
        ChooseProject ("School");
        // Wing A is chosen first, so a declined answer has an earlier stored choice (S1) to keep.
        ChooseSubProject ("Wing A");
        HostTest::ClearAlerts ();
        service->ClearRequests ();
        // Queues the button for the next alert, the question raised by choosing Wing B.
        HostTest::ScriptAlertAnswers ({t.answer});
        ChooseSubProject ("Wing B");

        const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
        ASSERT_GE (alerts.size (), 1u);
        EXPECT_EQ (alerts[0].type, -3);
        EXPECT_EQ (alerts[0].largeText, ResourceText (32550, 18));
        EXPECT_EQ (alerts[0].button1, ResourceText (32550, 1));
        EXPECT_EQ (alerts[0].button2, ResourceText (32550, 2));
        EXPECT_EQ (alerts.size (), 1u + t.downloads);
        EXPECT_EQ (UTF8 (c.projectData.selectedSubProjectId), t.storedSubProject);
        EXPECT_EQ (c.projectData.selectedSubProjectHasCadFile, t.downloads == 1u);
        EXPECT_EQ (UTF8 (StoredRecord ().selectedSubProjectId), t.storedSubProject);
        EXPECT_EQ (service->Requests ("/Cad/DownloadCadFile/S2").size (), t.downloads);
        EXPECT_EQ (HostTest::GetItem (chooser, 7).selectedEntry, Entry (chooser, 7, "Wing B"));
        // Both are stopped inside the loop, so the next pass can start the service and add-on
        // again within the same test.
        runtime.Stop ();
        service->Stop ();
    }
}

TEST_F (ProjectChooserTest, ReloadButtonsAskTheServiceAgain)
{
    LoggedInPalette ();
    ChooseProject ("Bridge");
    service->ClearRequests ();
    // Item 4 asks the service for the main projects again. Item 8 asks for the projects again,
    // after which the sub-project popup holds Bridge's one sub-project, Deck.
    ASSERT_TRUE (HostTest::Click (chooser, 4));
    EXPECT_EQ (service->Requests ("/Cad/GetAllMainProjects").size (), 1u);
    ASSERT_TRUE (HostTest::Click (chooser, 8));
    EXPECT_EQ (service->Requests ("/Project/Projects").size (), 1u);
    EXPECT_EQ (EntryTexts (chooser, 7), (std::vector<std::string> {"Deck"}));
}

// The settings button opens the settings dialog; cancelled, it changes nothing.
TEST_F (ProjectChooserTest, SettingsButtonOpensTheSettingsDialog)
{
    OlvanterLCA& c = LoggedInPalette ();
    ChooseProject ("School");
    const GS::UniString before = c.projectData.selectedProjectId;
    ASSERT_TRUE (HostTest::Click (chooser, 13));
    // The modal log records each dialog opened. Its first record must carry the settings dialog's
    // guid and show it was not accepted.
    const std::vector<HostTest::ModalRecord> modals = HostTest::ModalLog ();
    ASSERT_EQ (modals.size (), 1u);
    EXPECT_EQ (modals[0].guid, "633FB2AB-8F77-453D-889D-2CEE4B31EDE0");
    EXPECT_FALSE (modals[0].accepted);
    EXPECT_EQ (c.projectData.selectedProjectId, before);
}

}  // namespace
