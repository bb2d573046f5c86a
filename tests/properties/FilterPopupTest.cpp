// The element filter popup on its own, opened as the elements page opens it: story, system and
// item choices, what accepting and cancelling give back, and the one-line summary.
#include "ElementFilterPopupDialog.hpp"
#include "PopupFixture.hpp"

namespace {

using namespace PopupTest;
using Settings = ElementFilterPopupDialog::FilterSettings;

// Drives the element filter popup the way the elements page does. RunFilter hands the popup the
// page's settings, runs it modally under a script, and copies the result back only when Invoke
// reports acceptance. The item picker opened by the pick button is answered by a script registered
// under PickerGuid before the run. With AddClassifications, the system popup lists "All" and then
// the systems, two named "Uniclass" and one named "All", so the tests choose entries by position.
constexpr short FilterResId = 32538;
constexpr short StoryPopUp = 3;
constexpr short SystemPopUp = 5;
constexpr short ItemChoicePopUp = 6;
constexpr short ItemIdText = 7;
constexpr short PickButton = 8;
constexpr short CheckBox = 9;
constexpr short OkButton = 10;

class FilterPopupTest : public PopupFixture {
protected:
    // As the elements page's filter button: the page's settings go in, and come back only when
    // the popup is accepted. Returns Invoke's answer.
    bool RunFilter (Settings& pageSettings, HostTest::ModalScript script)
    {
        // Registered first, so it is in place when Invoke opens the popup modally.
        HostTest::ScriptModal (FilterResId, std::move (script));
        // The popup is placed from ButtonRect, to the right of it.
        ElementFilterPopupDialog* popup = new ElementFilterPopupDialog (ButtonRect);
        popup->SetCurrentFilter (pageSettings);
        const bool accepted = popup->Invoke ();
        // A cancelled popup leaves the page's settings as they were.
        if (accepted)
            pageSettings = popup->GetCurrentFilter ();
        delete popup;
        return accepted;
    }

    // The classification picker: chooses the node with this text and accepts.
    static void ScriptItemPicker (const std::string& nodeText)
    {
        HostTest::ScriptModal (PickerGuid, [nodeText] (short picker) {
            const Int32 node = HostTest::FindTreeNode (picker, 1, nodeText);
            // FindTreeNode gives 0 when no node has this text.
            ASSERT_NE (node, 0) << Dump (picker);
            ASSERT_TRUE (HostTest::SelectTreeNode (picker, 1, node));
            ASSERT_TRUE (HostTest::Click (picker, 2)) << Dump (picker);
        });
    }

    static std::vector<std::string> EntryTexts (short dialog, short popup)
    {
        std::vector<std::string> texts;
        for (const HostTest::EntryInfo& entry : HostTest::GetItem (dialog, popup).entries)
            texts.push_back (entry.text);
        return texts;
    }
};

TEST_F (FilterPopupTest, OpensWithEverythingAllAndNothingToPick)
{
    AddClassifications ();
    Settings settings;
    const bool accepted = RunFilter (settings, [] (short dialog) {
        const HostTest::DialogInfo info = HostTest::GetDialog (dialog);
        EXPECT_TRUE (info.popupStyle);
        EXPECT_EQ (info.x, ButtonRect.GetRight ()) << "placed right of the button";
        EXPECT_EQ (info.y, ButtonRect.GetTop ());
        // Entries are 1-based. After "All", the stories are listed as '<index>. <name>', lowest
        // first.
        EXPECT_EQ (EntryTexts (dialog, StoryPopUp),
                   (std::vector<std::string> {"All", "-1. Basement", "0. Ground Floor", "1. First Floor"}));
        // "All" comes first, then the three systems, the last of which is itself named "All".
        EXPECT_EQ (EntryTexts (dialog, SystemPopUp), (std::vector<std::string> {"All", "Uniclass", "Uniclass", "All"}));
        EXPECT_EQ (HostTest::GetItem (dialog, StoryPopUp).selectedEntry, 1);
        EXPECT_EQ (HostTest::GetItem (dialog, SystemPopUp).selectedEntry, 1);
        EXPECT_EQ (HostTest::GetItem (dialog, ItemChoicePopUp).selectedEntry, 1);
        EXPECT_FALSE (HostTest::IsItemEnabled (dialog, ItemChoicePopUp)) << "several systems, none chosen";
        EXPECT_FALSE (HostTest::IsItemEnabled (dialog, PickButton));
        EXPECT_EQ (HostTest::ItemText (dialog, ItemIdText), "");
        HostTest::PressCloseBox (dialog);
    });
    EXPECT_FALSE (accepted);
    EXPECT_EQ (ElementFilterPopupDialog::GetSummaryText (settings), GS::UniString ("Story: All, Classification: All"));
}

TEST_F (FilterPopupTest, StoryChoiceCountsOnlyWhenAccepted)
{
    Settings settings;
    // The close box cancels, so Invoke returns false.
    EXPECT_FALSE (RunFilter (settings, [] (short dialog) {
        ASSERT_TRUE (HostTest::ChoosePopupText (dialog, StoryPopUp, "1. First Floor"));
        HostTest::PressCloseBox (dialog);
    }));
    EXPECT_TRUE (settings.allStories) << "cancelled: the page keeps its settings";
    EXPECT_EQ (settings.story, ElementFilterPopupDialog::AllEntryValue);

    EXPECT_TRUE (RunFilter (settings, [] (short dialog) {
        ASSERT_TRUE (HostTest::ChoosePopupText (dialog, StoryPopUp, "-1. Basement"));
        ASSERT_TRUE (HostTest::Click (dialog, OkButton));
    }));
    EXPECT_FALSE (settings.allStories);
    // The story index, -1, is stored, not the entry number, which was 2.
    EXPECT_EQ (settings.story, -1);
    EXPECT_EQ (ElementFilterPopupDialog::GetSummaryText (settings),
               GS::UniString ("Story: -1. Basement, Classification: All"));

    // Reopened, the popup shows the story; back to "All".
    EXPECT_TRUE (RunFilter (settings, [] (short dialog) {
        EXPECT_EQ (HostTest::GetItem (dialog, StoryPopUp).selectedEntry, 2);
        // Entry 1 is "All".
        ASSERT_TRUE (HostTest::ChoosePopupEntry (dialog, StoryPopUp, 1));
        ASSERT_TRUE (HostTest::Click (dialog, OkButton));
    }));
    EXPECT_TRUE (settings.allStories);
}

// Two systems of the same name and one named like the "all" entry are told apart by their place
// in the list, and the summary names the chosen one's edition.
TEST_F (FilterPopupTest, SystemsAreToldApartByTheirPlaceNotTheirName)
{
    AddClassifications ();
    Settings settings;
    // This script answers the pick button clicked below.
    ScriptItemPicker ("Pr_20 Products");
    EXPECT_TRUE (RunFilter (settings, [] (short dialog) {
        // Entry 2 is the first "Uniclass", the 2015 edition; entry 3 is the second, the 2020
        // edition.
        ASSERT_TRUE (HostTest::ChoosePopupEntry (dialog, SystemPopUp, 3));  // the second "Uniclass"
        EXPECT_TRUE (HostTest::IsItemEnabled (dialog, ItemChoicePopUp));
        EXPECT_FALSE (HostTest::IsItemEnabled (dialog, PickButton));
        // Item choice entry 2 asks for one item and enables the pick button; entry 1 means all
        // items.
        ASSERT_TRUE (HostTest::ChoosePopupEntry (dialog, ItemChoicePopUp, 2));
        EXPECT_TRUE (HostTest::IsItemEnabled (dialog, PickButton));
        ASSERT_TRUE (HostTest::Click (dialog, PickButton));
        // The picked item shows by its id, while the settings keep its guid and name.
        EXPECT_EQ (HostTest::ItemText (dialog, ItemIdText), "Pr_20");
        ASSERT_TRUE (HostTest::Click (dialog, OkButton));
    }));
    EXPECT_FALSE (settings.allSystems);
    EXPECT_EQ (settings.system.guid, uniclass2020);
    EXPECT_FALSE (settings.allItems);
    EXPECT_EQ (settings.item.guid, productsItem);
    EXPECT_EQ (settings.item.name, GS::UniString ("Products"));
    // The summary names the system with its edition, and the item by its id.
    EXPECT_EQ (ElementFilterPopupDialog::GetSummaryText (settings),
               GS::UniString ("Story: All, Classification: Uniclass 2020 - Pr_20"));

    // The system named "All" is a system, not the "all" entry.
    EXPECT_TRUE (RunFilter (settings, [] (short dialog) {
        EXPECT_EQ (HostTest::GetItem (dialog, SystemPopUp).selectedEntry, 3) << "the chosen system is shown again";
        EXPECT_EQ (HostTest::GetItem (dialog, ItemChoicePopUp).selectedEntry, 2);
        EXPECT_EQ (HostTest::ItemText (dialog, ItemIdText), "Pr_20");
        ASSERT_TRUE (HostTest::ChoosePopupEntry (dialog, ItemChoicePopUp, 1));
        EXPECT_EQ (HostTest::ItemText (dialog, ItemIdText), "") << "all items again: the item is dropped";
        // Entry 4 is the system named "All".
        ASSERT_TRUE (HostTest::ChoosePopupEntry (dialog, SystemPopUp, 4));
        ASSERT_TRUE (HostTest::Click (dialog, OkButton));
    }));
    EXPECT_FALSE (settings.allSystems);
    EXPECT_EQ (settings.system.guid, namedAll);
    EXPECT_TRUE (settings.allItems);
    EXPECT_EQ (settings.item.guid, APINULLGuid);
    // The summary reads the same as for all systems; only allSystems and the stored guid show that
    // a system was chosen.
    EXPECT_EQ (ElementFilterPopupDialog::GetSummaryText (settings), GS::UniString ("Story: All, Classification: All"));
}

TEST_F (FilterPopupTest, CancelledItemPickerKeepsTheItem)
{
    AddClassifications ();
    Settings settings;
    // The picker is closed without a choice, so no item is taken.
    HostTest::ScriptModal (PickerGuid, [] (short picker) { HostTest::PressCloseBox (picker); });
    EXPECT_TRUE (RunFilter (settings, [] (short dialog) {
        ASSERT_TRUE (HostTest::ChoosePopupEntry (dialog, SystemPopUp, 2));
        ASSERT_TRUE (HostTest::ChoosePopupEntry (dialog, ItemChoicePopUp, 2));
        ASSERT_TRUE (HostTest::Click (dialog, PickButton));
        EXPECT_EQ (HostTest::ItemText (dialog, ItemIdText), "");
        ASSERT_TRUE (HostTest::Click (dialog, CheckBox));
        ASSERT_TRUE (HostTest::Click (dialog, OkButton));
    }));
    EXPECT_EQ (settings.system.guid, uniclass2015);
    EXPECT_EQ (settings.item.guid, APINULLGuid);
    EXPECT_TRUE (settings.checkBox);
}

// With one system the item choice stays open even on "all", but there is no system to pick from.
TEST_F (FilterPopupTest, SingleSystemKeepsItemChoiceButPicksNothingOnAll)
{
    // A single system, added without AddClassifications.
    HostTest::AddClassificationSystem ("Uniclass", "2015");
    Settings settings;
    EXPECT_TRUE (RunFilter (settings, [] (short dialog) {
        EXPECT_TRUE (HostTest::IsItemEnabled (dialog, ItemChoicePopUp));
        ASSERT_TRUE (HostTest::ChoosePopupEntry (dialog, ItemChoicePopUp, 2));
        // With no system chosen, the pick button opens no picker, as the log check below shows.
        ASSERT_TRUE (HostTest::Click (dialog, PickButton));
        ASSERT_TRUE (HostTest::Click (dialog, OkButton));
    }));
    // ModalLog holds one entry per modal run; here there is only the filter popup.
    ASSERT_EQ (HostTest::ModalLog ().size (), 1u) << "no item picker was opened";
    EXPECT_TRUE (settings.allSystems);
    // The one-item choice is kept even though no item was picked.
    EXPECT_FALSE (settings.allItems);
}

// A story or system that is gone shows as "All" while the settings keep it until something changes.
TEST_F (FilterPopupTest, StaleStoryAndSystemShowAsAll)
{
    AddClassifications ();
    Settings settings;
    settings.allStories = false;
    // Neither story 7 nor this guid exists among the project's stories or systems.
    settings.story = 7;
    settings.allSystems = false;
    settings.system.guid = HostTest::FixedGuid (0x5157, 1);
    settings.system.name = "Old system";
    EXPECT_TRUE (RunFilter (settings, [] (short dialog) {
        // Neither is found, so both show "All".
        EXPECT_EQ (HostTest::GetItem (dialog, StoryPopUp).selectedEntry, 1);
        EXPECT_EQ (HostTest::GetItem (dialog, SystemPopUp).selectedEntry, 1);
        ASSERT_TRUE (HostTest::Click (dialog, OkButton));
    }));
    // When nothing is touched, the popup hands back the stale values unchanged.
    EXPECT_FALSE (settings.allStories);
    EXPECT_EQ (settings.story, 7);
    EXPECT_FALSE (settings.allSystems);
    EXPECT_EQ (settings.system.name, GS::UniString ("Old system"));

    EXPECT_TRUE (RunFilter (settings, [] (short dialog) {
        // Any change, even the checkbox, makes the popup give back what it shows, so story and
        // system become "All".
        ASSERT_TRUE (HostTest::Click (dialog, CheckBox));
        ASSERT_TRUE (HostTest::Click (dialog, OkButton));
    }));
    EXPECT_TRUE (settings.allStories);
    EXPECT_TRUE (settings.allSystems);
}

TEST_F (FilterPopupTest, SummaryText)
{
    struct Case {
        bool allStories;
        short story;
        const char* system;  // nullptr: all systems
        const char* edition;
        const char* item;  // nullptr: all items
        const char* expected;
    };
    // The story reads "All" or '<index>. <name>'. The classification reads "All", or the system
    // name followed by a space and the edition when there is one. A chosen item adds " - " and its
    // id, even with all systems.
    const Case cases[] = {
        {true, 0, nullptr, "", nullptr, "Story: All, Classification: All"},
        {false, 0, nullptr, "", nullptr, "Story: 0. Ground Floor, Classification: All"},
        {false, 1, "Uniclass", "", nullptr, "Story: 1. First Floor, Classification: Uniclass"},
        {true, 0, "Uniclass", "2020", nullptr, "Story: All, Classification: Uniclass 2020"},
        {true, 0, "Uniclass", "2020", "Pr_20", "Story: All, Classification: Uniclass 2020 - Pr_20"},
        {true, 0, nullptr, "", "Pr_20", "Story: All, Classification: All - Pr_20"},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.allStories = c.allStories;
        settings.story = c.story;
        // A null system means all systems.
        settings.allSystems = c.system == nullptr;
        if (c.system != nullptr) {
            settings.system.name = c.system;
            settings.system.editionVersion = c.edition;
        }
        settings.allItems = c.item == nullptr;
        if (c.item != nullptr)
            settings.item.id = c.item;
        EXPECT_EQ (ElementFilterPopupDialog::GetSummaryText (settings).ToUTF8 (), std::string (c.expected));
    }
}

}  // namespace
