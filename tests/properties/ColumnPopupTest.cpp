// The column visibility popup on its own, filled as the elements page fills it: the two groups
// of columns and the toggle by a click on a row's icon.
#include "ColumnVisibilityPopupDialog.hpp"
#include "PopupFixture.hpp"

namespace {

using namespace PopupTest;

// Runs the column visibility popup on four mappings and reads back its list. Mapping rows go under
// "Values sent" unless their direction is exactly "Receive"; a blank row follows, then "Values
// received", and each title is followed by a separator. A mapping row's value is its index in
// columns, and every other row has -1. A click in the first 20 pixels of a mapping row flips that
// mapping's columnVisible and swaps its icon; the tests check this during the run and in the flags
// afterwards.
constexpr short ColumnResId = 32540;
constexpr short ColumnList = 2;
constexpr short HiddenIcon = 32606;

// The column is visible unless told otherwise.
OlvanterMapping Column (const char* id, const char* displayName, const char* propertyName, const char* direction,
                        bool visible = true)
{
    OlvanterMapping mapping;
    mapping.PropertyID = id;
    mapping.DisplayName = displayName;
    mapping.PropertyName = propertyName;
    mapping.PropertyDirection = direction;
    mapping.columnVisible = visible;
    return mapping;
}

class ColumnPopupTest : public PopupFixture {
protected:
    // RunColumns binds these to the popup's popupColumns, and the toggle test reads their flags
    // after the popup closes.
    GS::Array<OlvanterMapping> columns;

    void SetUp () override
    {
        PopupFixture::SetUp ();
        // Thickness sends and Carbon class receives. Supplier has no display name or direction and
        // starts hidden. Reuse count's lowercase "receive" keeps it among the sent.
        columns.Push (Column ("THICK", "Thickness", "Thickness", "Send"));
        columns.Push (Column ("CARBON", "Carbon class", "Carbon Class", "Receive"));
        columns.Push (Column ("SUPPLIER", "", "Supplier", "", false));
        columns.Push (Column ("REUSE", "Reuse count", "Reuse Count", "receive"));
    }

    // As the elements page's column button: the shown columns go in, their flags come back
    // whatever the popup answers.
    void RunColumns (HostTest::ModalScript script)
    {
        RunWithMember (ColumnResId, &ColumnVisibilityPopupDialog::popupColumns, columns, std::move (script));
    }

    static std::vector<std::string> RowTexts (short dialog)
    {
        std::vector<std::string> texts;
        // Separators read "----", and rows without cells read as empty.
        for (const HostTest::RowInfo& row : HostTest::GetList (dialog, ColumnList).rows)
            texts.push_back (row.separator ? "----" : (row.cells.empty () ? "" : row.cells[0].text));
        return texts;
    }
};

TEST_F (ColumnPopupTest, ListsSentThenReceivedColumns)
{
    RunColumns ([] (short dialog) {
        EXPECT_TRUE (HostTest::GetDialog (dialog).popupStyle);
        EXPECT_EQ (RowTexts (dialog),
                   (std::vector<std::string> {"Values sent", "----", "Thickness", "Supplier", "Reuse count", "",
                                              "Values received", "----", "Carbon class"}))
            << Dump (dialog);
        const HostTest::ListInfo list = HostTest::GetList (dialog, ColumnList);
        EXPECT_EQ (list.rows[0].fontStyle, 16) << "titles are bold";
        EXPECT_EQ (list.rows[0].value, -1);
        EXPECT_EQ (list.rows[1].value, -1);
        EXPECT_EQ (list.rows[5].value, -1);
        EXPECT_EQ (list.rows[2].value, 0);
        EXPECT_EQ (list.rows[3].value, 2) << "an empty display name is listed under its property name";
        EXPECT_EQ (list.rows[4].value, 3) << "only exactly \"Receive\" counts as received";
        EXPECT_EQ (list.rows[8].value, 1);
        // The host icon -9 marks a visible column, and HiddenIcon marks a hidden one.
        EXPECT_EQ (list.rows[2].cells[0].icon, DG::Icon (DG::HostIconModule, -9));
        EXPECT_EQ (list.rows[3].cells[0].icon.GetResourceId (), HiddenIcon);
        HostTest::PressCloseBox (dialog);
    });
}

TEST_F (ColumnPopupTest, EmptyGroupsKeepTheirTitles)
{
    columns.Clear ();
    RunColumns ([] (short dialog) {
        // Both titles and separators remain, with the blank row between them.
        EXPECT_EQ (RowTexts (dialog),
                   (std::vector<std::string> {"Values sent", "----", "", "Values received", "----"}));
        HostTest::PressCloseBox (dialog);
    });
}

// Only a click on the icon, the first 20 pixels of a mapping row, toggles its column.
TEST_F (ColumnPopupTest, ClickOnTheIconTogglesTheColumn)
{
    RunColumns ([] (short dialog) {
        // Row 3 is Thickness. x 20 is just past its icon and x 60 is on the text, so neither click
        // toggles; neither do the clicks on the title or the blank row.
        ASSERT_TRUE (HostTest::ClickListRow (dialog, ColumnList, 3, 20));
        ASSERT_TRUE (HostTest::ClickListRow (dialog, ColumnList, 3, 60));
        ASSERT_TRUE (HostTest::ClickListRow (dialog, ColumnList, 1, 5));  // a title
        ASSERT_TRUE (HostTest::ClickListRow (dialog, ColumnList, 6, 5));  // the blank row
        EXPECT_EQ (HostTest::GetList (dialog, ColumnList).rows[2].cells[0].icon, DG::Icon (DG::HostIconModule, -9));

        // x 19 is inside the icon, so Thickness becomes hidden.
        ASSERT_TRUE (HostTest::ClickListRow (dialog, ColumnList, 3, 19));
        EXPECT_EQ (HostTest::GetList (dialog, ColumnList).rows[2].cells[0].icon.GetResourceId (), HiddenIcon);
        // Row 9 hides Carbon class; Supplier, row 4, is then flipped twice.
        ASSERT_TRUE (HostTest::ClickListRow (dialog, ColumnList, 9, 0));
        ASSERT_TRUE (HostTest::ClickListRow (dialog, ColumnList, 4, 2));
        ASSERT_TRUE (HostTest::ClickListRow (dialog, ColumnList, 4, 2));  // twice: back as it was
        EXPECT_EQ (HostTest::GetList (dialog, ColumnList).rows[3].cells[0].icon.GetResourceId (), HiddenIcon);
        HostTest::PressCloseBox (dialog);
    });
    // Thickness and Carbon class were hidden, Supplier stayed hidden, and Reuse count was never
    // touched.
    EXPECT_FALSE (columns[0].columnVisible);
    EXPECT_FALSE (columns[1].columnVisible);
    EXPECT_FALSE (columns[2].columnVisible);
    EXPECT_TRUE (columns[3].columnVisible);
}

}  // namespace
