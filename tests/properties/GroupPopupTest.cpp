// The element grouping popup on its own, opened as the elements page opens it: adding, replacing,
// deleting and dragging levels, with the property picker answered by script.
#include "ElementGroupPopupDialog.hpp"
#include "PopupFixture.hpp"

namespace {

using namespace PopupTest;

// Drives the grouping popup on a list of property definitions bound by RunGrouping, with the
// property picker answered by a script registered under PickerGuid. Each level row has three tab
// fields: a drag handle icon in pixels 0 to 20, the property name in the second cell, and a last
// field where the replace button sits on the selected row. Add appends, or inserts after the
// selected row, and selects the new level. Delete selects the predecessor of a deleted last row,
// or else the row that moved up. Rows drag only from the handle, and the selection follows its
// level.
constexpr short GroupResId = 32539;
constexpr short AddButton = 3;
constexpr short DeleteButton = 4;
constexpr short ReplaceButton = 5;
constexpr short LevelList = 6;
// PickerTree and PickerTakeButton are items of the picker, not of the popup.
constexpr short PickerTree = 4;
constexpr short PickerTakeButton = 5;

class GroupPopupTest : public PopupFixture {
protected:
    OlvanterElementGrouping grouping;

    void SetUp () override
    {
        PopupFixture::SetUp ();
        // Registers the properties the picker lists, such as Colour and Fire Rating.
        AddProperties ();
    }

    void SetLevels (const std::vector<API_Guid>& guids)
    {
        grouping.levels.Clear ();
        for (const API_Guid& guid : guids)
            grouping.levels.Push (Definition (guid));
    }

    std::vector<std::string> LevelNames () const
    {
        std::vector<std::string> names;
        for (const API_PropertyDefinition& level : grouping.levels)
            names.push_back (level.name.ToUTF8 ());
        return names;
    }

    // As the elements page's grouping button: the project's levels go in and the edited ones
    // come back however the popup was closed.
    void RunGrouping (HostTest::ModalScript script)
    {
        RunWithMember (GroupResId, &ElementGroupPopupDialog::grouping, grouping, std::move (script));
    }

    // The property picker: chooses the property with this name and takes it.
    static void ScriptPicker (const std::string& propertyName)
    {
        HostTest::ScriptModal (PickerGuid, [propertyName] (short picker) {
            const Int32 node = HostTest::FindTreeNode (picker, PickerTree, propertyName);
            ASSERT_NE (node, 0) << Dump (picker);
            ASSERT_TRUE (HostTest::SelectTreeNode (picker, PickerTree, node));
            ASSERT_TRUE (HostTest::Click (picker, PickerTakeButton)) << Dump (picker);
        });
    }

    static std::vector<std::string> RowNames (short dialog)
    {
        std::vector<std::string> names;
        for (const HostTest::RowInfo& row : HostTest::GetList (dialog, LevelList).rows)
            names.push_back (row.cells.size () > 1 ? row.cells[1].text : "");
        return names;
    }

    static short SelectedRow (short dialog)
    {
        const HostTest::ListInfo list = HostTest::GetList (dialog, LevelList);
        // Rows are 1-based, and 0 means no row is selected.
        return list.selected.empty () ? 0 : list.selected.front ();
    }
};

TEST_F (GroupPopupTest, ShowsTheLevelsWithHandles)
{
    SetLevels ({thickness, supplier});
    RunGrouping ([] (short dialog) {
        EXPECT_TRUE (HostTest::GetDialog (dialog).popupStyle);
        EXPECT_EQ (RowNames (dialog), (std::vector<std::string> {"Thickness", "Supplier"}));
        const HostTest::ListInfo list = HostTest::GetList (dialog, LevelList);
        ASSERT_EQ (list.tabFields.size (), 3u);
        EXPECT_EQ (list.tabFields[0].begin, 0);
        EXPECT_EQ (list.tabFields[0].end, 20);
        // The last field runs to the list's width.
        EXPECT_EQ (list.tabFields[2].end, list.width);
        EXPECT_EQ (list.rows[0].cells[0].icon, DG::Icon (DG::HostIconModule, -2));
        HostTest::PressCloseBox (dialog);
    });
}

TEST_F (GroupPopupTest, AddAppendsOrInsertsAfterTheSelectedRow)
{
    SetLevels ({thickness, supplier, fireRating});
    ScriptPicker ("Colour");
    RunGrouping ([] (short dialog) {
        // With no row selected, Colour goes to the end.
        ASSERT_TRUE (HostTest::Click (dialog, AddButton));
        EXPECT_EQ (RowNames (dialog), (std::vector<std::string> {"Thickness", "Supplier", "Fire Rating", "Colour"}));
        EXPECT_EQ (SelectedRow (dialog), 4) << "the new level is selected";
        HostTest::PressCloseBox (dialog);
    });
    EXPECT_EQ (LevelNames (), (std::vector<std::string> {"Thickness", "Supplier", "Fire Rating", "Colour"}));
    EXPECT_EQ (grouping.levels[3].guid, colour);
    EXPECT_EQ (grouping.levels[3].groupGuid, propertyGroup) << "the whole definition is read";

    SetLevels ({thickness, supplier, colour});
    ScriptPicker ("Fire Rating");
    RunGrouping ([] (short dialog) {
        // x 60 is on the name, so this selects row 2 without dragging, and the new level goes in
        // after it.
        ASSERT_TRUE (HostTest::ClickListRow (dialog, LevelList, 2, 60));
        ASSERT_TRUE (HostTest::Click (dialog, AddButton));
        EXPECT_EQ (SelectedRow (dialog), 3);
        HostTest::PressCloseBox (dialog);
    });
    EXPECT_EQ (LevelNames (), (std::vector<std::string> {"Thickness", "Supplier", "Fire Rating", "Colour"}));
}

// The picker offers the levels already used as items that cannot be taken; closing it adds nothing.
TEST_F (GroupPopupTest, ClosedPickerAddsNothing)
{
    SetLevels ({thickness});
    // Thickness, already a level, should show status 2 and Colour status 0; the close box then
    // cancels the pick.
    HostTest::ScriptModal (PickerGuid, [] (short picker) {
        std::vector<short> statuses;
        for (const HostTest::NodeInfo& node : HostTest::GetTree (picker, PickerTree).nodes) {
            if (node.text == "Thickness" || node.text == "Colour")
                statuses.push_back (node.status);
        }
        EXPECT_EQ (statuses, (std::vector<short> {2, 0})) << Dump (picker);
        HostTest::PressCloseBox (picker);
    });
    RunGrouping ([] (short dialog) {
        ASSERT_TRUE (HostTest::Click (dialog, AddButton));
        HostTest::PressCloseBox (dialog);
    });
    EXPECT_EQ (LevelNames (), (std::vector<std::string> {"Thickness"}));
}

// The replace button rides on the selected row; with no row selected it is hidden and does nothing.
TEST_F (GroupPopupTest, ReplaceNeedsASelectedRow)
{
    SetLevels ({thickness, supplier});
    ScriptPicker ("Colour");
    RunGrouping ([] (short dialog) {
        EXPECT_FALSE (HostTest::IsItemVisible (dialog, ReplaceButton));
        // A hidden button takes no click.
        EXPECT_FALSE (HostTest::Click (dialog, ReplaceButton));
        // No item rides on the last field yet.
        EXPECT_EQ (HostTest::GetList (dialog, LevelList).tabFields[2].onTabItem, 0);

        ASSERT_TRUE (HostTest::ClickListRow (dialog, LevelList, 2, 60));
        EXPECT_TRUE (HostTest::IsItemVisible (dialog, ReplaceButton));
        // Selecting row 2 moves the button onto that row's last field.
        EXPECT_EQ (HostTest::GetList (dialog, LevelList).tabFields[2].onTabItem, ReplaceButton);
        ASSERT_TRUE (HostTest::Click (dialog, ReplaceButton));
        EXPECT_EQ (RowNames (dialog), (std::vector<std::string> {"Thickness", "Colour"}));
        HostTest::PressCloseBox (dialog);
    });
    EXPECT_EQ (LevelNames (), (std::vector<std::string> {"Thickness", "Colour"}));
    // The popup plus one picker; the refused click opened none.
    ASSERT_EQ (HostTest::ModalLog ().size (), 2u) << "one picker, for the selected row only";
}

TEST_F (GroupPopupTest, DeleteKeepsARowSelected)
{
    struct Case {
        short selected;
        std::vector<std::string> left;
        short selectedAfter;
    };
    // Each case deletes from Thickness, Supplier, Fire Rating.
    const Case cases[] = {
        {3, {"Thickness", "Supplier"}, 2},     // the last row: its predecessor
        {2, {"Thickness", "Fire Rating"}, 2},  // a middle row: the row that moved up
        {1, {"Supplier", "Fire Rating"}, 1},
        {0, {"Thickness", "Supplier", "Fire Rating"}, 0}  // nothing selected: nothing deleted
    };
    for (const Case& c : cases) {
        SetLevels ({thickness, supplier, fireRating});
        RunGrouping ([&c] (short dialog) {
            if (c.selected > 0) {
                ASSERT_TRUE (HostTest::ClickListRow (dialog, LevelList, c.selected, 60));
            }
            // With nothing selected, Delete is still clickable but removes nothing.
            ASSERT_TRUE (HostTest::Click (dialog, DeleteButton));
            EXPECT_EQ (SelectedRow (dialog), c.selectedAfter) << "deleting row " << c.selected;
            HostTest::PressCloseBox (dialog);
        });
        EXPECT_EQ (LevelNames (), c.left) << "deleting row " << c.selected;
    }

    // Deleting the only level empties both the list and the selection.
    SetLevels ({thickness});
    RunGrouping ([] (short dialog) {
        ASSERT_TRUE (HostTest::ClickListRow (dialog, LevelList, 1, 60));
        ASSERT_TRUE (HostTest::Click (dialog, DeleteButton));
        EXPECT_EQ (HostTest::GetList (dialog, LevelList).rows.size (), 0u);
        EXPECT_EQ (SelectedRow (dialog), 0);
        EXPECT_FALSE (HostTest::IsItemVisible (dialog, ReplaceButton));
        HostTest::PressCloseBox (dialog);
    });
    EXPECT_TRUE (grouping.levels.IsEmpty ());
}

// Rows are dragged by their handle only.
TEST_F (GroupPopupTest, DragByTheHandleReorders)
{
    SetLevels ({thickness, supplier, fireRating});
    RunGrouping ([] (short dialog) {
        // x 21 is past the handle, so there is no hover and no drag.
        EXPECT_FALSE (HostTest::MouseOverListRow (dialog, LevelList, 3, 21));
        EXPECT_FALSE (HostTest::DragListRow (dialog, LevelList, 3, 1, 60));
        EXPECT_EQ (RowNames (dialog), (std::vector<std::string> {"Thickness", "Supplier", "Fire Rating"}));

        // x 20 is still on the handle.
        EXPECT_TRUE (HostTest::MouseOverListRow (dialog, LevelList, 3, 20));
        ASSERT_TRUE (HostTest::ClickListRow (dialog, LevelList, 2, 60));
        // Fire Rating, row 3, is dragged to the top, and Supplier, which is selected, moves to row
        // 3.
        ASSERT_TRUE (HostTest::DragListRow (dialog, LevelList, 3, 1, 10));
        EXPECT_EQ (RowNames (dialog), (std::vector<std::string> {"Fire Rating", "Thickness", "Supplier"}));
        // The level the user had selected stays selected, so replace and delete still act on it.
        EXPECT_EQ (SelectedRow (dialog), 3);
        // Dragged back to the end from x 0, restoring the first order.
        ASSERT_TRUE (HostTest::DragListRow (dialog, LevelList, 1, 3, 0));
        HostTest::PressCloseBox (dialog);
    });
    // The popup's final order is what comes back.
    EXPECT_EQ (LevelNames (), (std::vector<std::string> {"Thickness", "Supplier", "Fire Rating"}));
}

}  // namespace
