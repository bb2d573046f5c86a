// The elements page's popups as a user works them (column visibility, grouping levels, filter with a
// classification item from the picker), the pick-up's filter reset, and the enable rule of the page's panel.
#include "ElementsFixture.hpp"

#include <algorithm>

#include "API_Selection.h"

namespace ElementsTest {
namespace {

// The classification picker is scripted by this dialog GUID. The three popups that follow are
// scripted by their resource IDs.
const GS::Guid PickerGuid ("33B3484C-471F-4BBF-9022-8169D84B12D8");
constexpr short ColumnPopup = 32540;
constexpr short GroupPopup = 32539;
constexpr short FilterPopup = 32538;

// A row without cells yields "", so the vector's indices stay aligned with the list's rows.
std::vector<std::string> RowTexts (short dialog, short list)
{
    std::vector<std::string> texts;
    for (const HostTest::RowInfo& row : HostTest::GetList (dialog, list).rows)
        texts.push_back (row.cells.empty () ? "" : row.cells[0].text);
    return texts;
}

TEST_F (ElementsPage, ColumnPopupHidesAColumnFromTheListAndFromLaterPopups)
{
    const API_Guid a = AddProperty ("A");
    MapNames ();
    MapProperty ("a", "Alpha", a, "A");
    HostTest::SetElementProperty (Named (API_WallID, "W1"), a, String ("x"));
    OpenAndRefresh ();
    ASSERT_EQ (Headers ().size (), 2u) << Dump ();

    std::vector<std::string> offered;
    HostTest::ScriptModal (ColumnPopup, [&offered] (short dialog) {
        offered = RowTexts (dialog, 2);
        const auto alpha = std::find (offered.begin (), offered.end (), "Alpha");
        ASSERT_NE (alpha, offered.end ());
        // The iterator distance is 0-based and list rows are 1-based, hence the +1.
        HostTest::ClickListRow (dialog, 2, static_cast<short> (alpha - offered.begin () + 1), 5);
        HostTest::PressCloseBox (dialog);
    });
    ASSERT_TRUE (HostTest::Click (page, ColumnsButton));
    EXPECT_EQ (std::count (offered.begin (), offered.end (), "Name"), 1);
    // Only the Name column is left. Its header shows the display name, then the property name in
    // parentheses.
    EXPECT_EQ (Headers (), std::vector<std::string> ({"Name    (Name)"})) << Dump ();
    // mappings[1] is "Alpha", because MapNames added "Name" first. A fresh OlvanterData loaded
    // from the add-on object checks that the hidden state was stored, not just held in memory.
    EXPECT_FALSE (Data ().mappings[1].columnVisible);
    OlvanterData stored;
    ASSERT_TRUE (stored.LoadFromAddOnObject ());
    EXPECT_FALSE (stored.mappings[1].columnVisible);

    HostTest::ScriptModal (ColumnPopup, [&offered] (short dialog) {
        offered = RowTexts (dialog, 2);
        HostTest::PressCloseBox (dialog);
    });
    ASSERT_TRUE (HostTest::Click (page, ColumnsButton));
    EXPECT_EQ (std::count (offered.begin (), offered.end (), "Alpha"), 0) << "a hidden column is not offered again";
}

TEST_F (ElementsPage, GroupingPopupEditsTheLevelsOfTheTree)
{
    const API_Guid zone = AddProperty ("Zone");
    MapNames ();
    HostTest::SetElementProperty (Named (API_WallID, "W1"), zone, String ("A"));
    API_PropertyDefinition level;
    level.guid = zone;
    ACAPI_Property_GetPropertyDefinition (level);
    Data ().grouping.levels.Push (level);
    OpenAndRefresh ();
    // One level gives the root plus the single zone group of W1.
    ASSERT_EQ (HostTest::GetTree (page, Tree).nodes.size (), 2u) << Dump ();

    HostTest::DialogInfo popup;
    HostTest::ScriptModal (GroupPopup, [&popup] (short dialog) {
        popup = HostTest::GetDialog (dialog);
        // The scripted clicks leave the popup with no levels. It is closed through its close box,
        // and the levels are still taken.
        HostTest::ClickListRow (dialog, 6, 1, 30);
        HostTest::Click (dialog, 4);
        HostTest::PressCloseBox (dialog);
    });
    ASSERT_TRUE (HostTest::Click (page, GroupingButton));
    EXPECT_TRUE (popup.popupStyle);
    EXPECT_TRUE (Data ().grouping.levels.IsEmpty ()) << "the popup's levels are taken however it closed";
    EXPECT_EQ (HostTest::GetTree (page, Tree).nodes.size (), 1u);
    EXPECT_EQ (HostTest::ItemText (page, GroupsText), "");
    EXPECT_EQ (Column (1), std::vector<std::string> ({"W1"}));
    OlvanterData stored;
    ASSERT_TRUE (stored.LoadFromAddOnObject ());
    EXPECT_TRUE (stored.grouping.levels.IsEmpty ());
}

class ClassificationFilter : public ElementsPage {
protected:
    void SetUp () override
    {
        ElementsPage::SetUp ();
        system = HostTest::AddClassificationSystem ("Uniclass", "2015");
        // The hierarchy is Ss > Ss_20 > Ss_20_10, with Pr as a second root. The four walls are
        // classified at the grandchild, at Ss_20 itself, at Pr, and not at all.
        const API_Guid systems = HostTest::AddClassificationItem (system, APINULLGuid, "Ss", "Systems");
        const API_Guid walls = HostTest::AddClassificationItem (system, systems, "Ss_20", "Wall systems");
        const API_Guid framed = HostTest::AddClassificationItem (system, walls, "Ss_20_10", "Framed walls");
        const API_Guid products = HostTest::AddClassificationItem (system, APINULLGuid, "Pr", "Products");
        MapNames ();
        MapClassification ("class", system);
        HostTest::ClassifyElement (Named (API_WallID, "grandchild"), framed);
        HostTest::ClassifyElement (Named (API_WallID, "item itself"), walls);
        HostTest::ClassifyElement (Named (API_WallID, "other item"), products);
        unclassified = Named (API_WallID, "unclassified");
        OpenAndRefresh ();
    }

    // The filter popup: the system, "one item", and the item chosen in the classification picker.
    void FilterItem (const std::string& node)
    {
        // The picker's script is registered before the filter popup's because the picker opens
        // from a click inside the filter popup.
        HostTest::ScriptModal (PickerGuid, [node] (short picker) {
            ASSERT_TRUE (HostTest::SelectTreeNode (picker, 1, HostTest::FindTreeNode (picker, 1, node)));
            HostTest::Click (picker, 2);
        });
        HostTest::ScriptModal (FilterPopup, [] (short dialog) {
            HostTest::ChoosePopupEntry (dialog, 5, 2);
            HostTest::ChoosePopupEntry (dialog, 6, 2);
            HostTest::Click (dialog, 8);
            HostTest::Click (dialog, 10);
        });
        ASSERT_TRUE (HostTest::Click (page, FilterButton));
    }

    API_Guid system = APINULLGuid;
    API_Guid unclassified = APINULLGuid;
};

TEST_F (ClassificationFilter, AnItemKeepsItselfAndItsDescendants)
{
    // Ss_20 keeps the element classified at the item and the one at its child Ss_20_10, but not
    // the Pr element or the unclassified one. Column 2 is the classification mapping's column.
    FilterItem ("Ss_20 Wall systems");
    EXPECT_EQ (HostTest::ItemText (page, FilterText), "Story: All, Classification: Uniclass 2015 - Ss_20");
    EXPECT_EQ (Column (1), std::vector<std::string> ({"grandchild", "item itself"})) << Dump ();
    EXPECT_EQ (Column (2), std::vector<std::string> ({"Ss_20_10", "Ss_20"}));
}

// An item belongs to its system: choosing another system starts that one with all its items, so the list
// shows the elements the new system classifies instead of none.
TEST_F (ClassificationFilter, AnotherSystemStartsWithAllItsItems)
{
    const API_Guid omni = HostTest::AddClassificationSystem ("OmniClass", "2006");
    const API_Guid omniWalls = HostTest::AddClassificationItem (omni, APINULLGuid, "21-02 10", "Walls");
    HostTest::ClassifyElement (Named (API_WallID, "omni wall"), omniWalls);
    FilterItem ("Ss_20 Wall systems");
    ASSERT_EQ (ListState ().rows.size (), 2u) << Dump ();

    // The popup opens with the chosen item, "Ss_20". Switching the system entry to OmniClass
    // resets the item choice to entry 1, clears the item text and disables item 8.
    HostTest::ScriptModal (FilterPopup, [] (short dialog) {
        ASSERT_EQ (HostTest::ItemText (dialog, 7), "Ss_20");
        ASSERT_TRUE (HostTest::ChoosePopupEntry (dialog, 5, 3));
        EXPECT_EQ (HostTest::GetItem (dialog, 6).selectedEntry, 1);
        EXPECT_TRUE (HostTest::IsItemEnabled (dialog, 6));
        EXPECT_FALSE (HostTest::IsItemEnabled (dialog, 8));
        EXPECT_EQ (HostTest::ItemText (dialog, 7), "");
        HostTest::Click (dialog, 10);
    });
    ASSERT_TRUE (HostTest::Click (page, FilterButton));
    EXPECT_EQ (HostTest::ItemText (page, FilterText), "Story: All, Classification: OmniClass 2006");
    EXPECT_EQ (Column (1), std::vector<std::string> ({"omni wall"})) << Dump ();
    EXPECT_EQ (Column (2), std::vector<std::string> ({"21-02 10"}));
}

// The pick-up resets the classification filter for an element outside the system, and with it the item
// filter: otherwise no element would match the item and the list would be empty.
TEST_F (ClassificationFilter, PickUpOutsideTheSystemResetsSystemAndItem)
{
    // The type filter is set to walls. Picking up a wall therefore raises no alert; only the
    // classification filter has to give way.
    ASSERT_TRUE (HostTest::ChoosePopupEntry (page, TypePopup, WallEntry));
    FilterItem ("Ss_20 Wall systems");
    ASSERT_EQ (ListState ().rows.size (), 2u);

    ACAPI_Selection_DeselectAll ();
    GS::Array<API_Neig> neigs;
    neigs.Push (API_Neig (unclassified));
    ACAPI_Selection_Select (neigs, true);
    ASSERT_TRUE (HostTest::Click (page, PickUpButton));
    EXPECT_EQ (HostTest::ItemText (page, FilterText), "Story: All, Classification: All");
    EXPECT_EQ (Column (1), std::vector<std::string> ({"grandchild", "item itself", "other item", "unclassified"}))
        << Dump ();
    // With system and item reset, all four walls are listed. The picked-up "unclassified" wall is
    // row 4 and is the only row selected.
    EXPECT_EQ (ListState ().selected, std::vector<short> ({4}));
    EXPECT_TRUE (HostTest::AlertLog ().empty ());
}

TEST_F (ElementsPage, PanelIsEnabledOnceASubProjectIsChosen)
{
    // Without a chosen project and sub-project the panel opens disabled, and even the refresh
    // button cannot be pressed.
    Data ().selectedProjectId.Clear ();
    Data ().selectedSubProjectId.Clear ();
    MapNames ();
    Named (API_WallID, "W1");
    OpenPalette ();
    EXPECT_FALSE (HostTest::GetDialog (page).enabled) << Dump ();
    EXPECT_FALSE (HostTest::Click (page, RefreshButton));

    const short chooser = HostTest::FindDialog (32527);
    // Returns the 1-based position of the entry with that text, or 0 when there is none.
    // ChoosePopupEntry then fails, and the assertion prints the chooser's dump.
    const auto entry = [chooser] (short popup, const std::string& text) {
        const std::vector<HostTest::EntryInfo> entries = HostTest::GetItem (chooser, popup).entries;
        for (size_t i = 0; i < entries.size (); ++i)
            if (entries[i].text == text)
                return static_cast<short> (i + 1);
        return short (0);
    };
    ASSERT_TRUE (HostTest::ChoosePopupEntry (chooser, 3, entry (3, "School"))) << HostTest::DumpDialog (chooser);
    ASSERT_TRUE (HostTest::ChoosePopupEntry (chooser, 7, entry (7, "Wing A"))) << HostTest::DumpDialog (chooser);
    EXPECT_TRUE (HostTest::GetDialog (page).enabled) << Dump ();
    // Choosing the sub-project enables the panel, but the list stays empty until the next refresh.
    EXPECT_TRUE (ListState ().rows.empty ()) << "the chosen sub-project's list shows once it is refreshed";
    ASSERT_TRUE (HostTest::Click (page, RefreshButton));
    EXPECT_EQ (Column (1), std::vector<std::string> ({"W1"}));
}

}  // namespace
}  // namespace ElementsTest
