// The exported-properties dialog through its C messages: initialisation, the check column, dragging,
// resizing, the header event, OK and Cancel, and the widths stored on closing.
#include "DialogsFixture.hpp"
#include "ExportedPropertiesDialog.hpp"
#include "NamedWidths.hpp"
#include "OlvanterLCA_AddOn.hpp"

using namespace DialogsTest;

namespace {

// OkButton and CancelButton are also what the modal call returns, as the tests compare Run's
// answer with the button clicked.
enum : short { OkButton = 1, CancelButton = 2, List = 3, Note = 4 };

// The check column shows Checked for an exported row, Unchecked for a row not exported, and Empty
// for a row without a check, such as the third row of the first test.
const DG::Icon Checked (DG::HostIconModule, -3);
const DG::Icon Unchecked (DG::HostIconModule, -4);
const DG::Icon Empty (DG::HostIconModule, -1);

// The fixture adds one definition, Phase, in group "Project data", and makes a fresh core the
// add-on the dialog reads while each test runs.
class ExportedPropertiesDialogTest : public CoreTest::CoreFixture {
protected:
    void SetUp () override
    {
        CoreFixture::SetUp ();
        HostTest::ResetModel ();
        HostTest::ClearModals ();
        const API_Guid group = HostTest::AddPropertyGroup (U ("Project data"));
        HostTest::PropertyDesc desc;
        desc.group = group;
        desc.name = U ("Phase");
        phase = HostTest::AddPropertyDefinition (desc);
        OlvanterLCA& c = MakeCore ();
        previous = addOn;
        // The previous add-on pointer is kept so that TearDown can put it back before the core
        // fixture tears down.
        addOn = &c;
    }

    void TearDown () override
    {
        // The pointer is restored first because CoreFixture::TearDown comes afterwards.
        addOn = previous;
        HostTest::ClearModals ();
        CoreFixture::TearDown ();
    }

    OlvanterMapping Mapped (const char* id, Int32 useType)
    {
        // The id is also the display name, and Row makes the code "code-" plus the id, so row "e"
        // is shown as "code-e    (Phase)".
        OlvanterMapping m = Row (id, useType, id, phase, "Project data", "Phase");
        return m;
    }

    void SetMappings (const std::vector<OlvanterMapping>& rows)
    {
        // The core's list is replaced in the given order; the dialog builds its edited copy from
        // this list.
        core->projectData.mappings.Clear ();
        for (const OlvanterMapping& m : rows)
            core->projectData.mappings.Push (m);
    }

    // Opens the dialog modal; the script drives it; the dialog's answer.
    short Run (ExportedPropertiesDialog& dialog, const std::function<void (short)>& script)
    {
        // The script must be registered before MakeModalDialog, which runs it while the dialog is
        // open and returns the id of the button that closed it.
        HostTest::ScriptModal (ExportedPropertiesDialogId, [&] (short id) { script (id); });
        return dialog.MakeModalDialog ();
    }

    API_Guid phase = APINULLGuid;
    OlvanterLCA* previous = nullptr;
};

// The edited list holds the used rows, an added classification-system row, then the unused rows; the
// list box shows only the mapped rows of use types 1, 3, 4 and the element properties.
TEST_F (ExportedPropertiesDialogTest, InitialisationFillsTheEditedListAndTheListBox)
{
    OlvanterMapping unused = Mapped ("n", OlvanterMapping::NoneType);
    OlvanterMapping noExport = Mapped ("p", OlvanterMapping::ProjectProperty);
    noExport.exportSelected = false;
    // Of the six rows only e, p and g reach the list box, in that order; r and the unlinked u are
    // left out.
    SetMappings ({unused, Mapped ("e", OlvanterMapping::ObjectProperty),
                  Mapped ("r", OlvanterMapping::EnvResultProperty), noExport,
                  Row ("u", OlvanterMapping::ObjectProperty, "u"), Mapped ("g", OlvanterMapping::ArchicadProperty)});
    ExportedPropertiesDialog dialog;
    HostTest::ListInfo list;
    EXPECT_EQ (Run (dialog,
                    [&] (short id) {
                        list = HostTest::GetList (id, List);
                        HostTest::Click (id, OkButton);
                    }),
               OkButton);
    EXPECT_EQ (Ids (dialog.GetEditedMappingsForTesting ()),
               (std::vector<std::string> {"e", "r", "p", "u", "g", "", "n"}));
    const OlvanterMapping& added = dialog.GetEditedMappingsForTesting ()[5];
    EXPECT_EQ (added.useType, OlvanterMapping::ClassificationSystem);
    EXPECT_EQ (UTF8 (added.PropertySet), "Classification Systems");
    EXPECT_EQ (UTF8 (added.PropertyName), "Classification System");

    // Header entries are numbered from 0, so header[1] is the second column, 182 wide by default,
    // and header[4] is the 40-wide check column.
    ASSERT_EQ (list.header.size (), 5u);
    EXPECT_EQ (list.header[1].size, 182);
    EXPECT_EQ (list.header[4].size, 40);
    EXPECT_EQ (list.header[1].text, ResourceText (32566, 1));
    ASSERT_EQ (list.rows.size (), 3u);
    EXPECT_EQ (list.rows[0].cells[1].text, "code-e    (Phase)");
    // A row's value is its index in the edited list: e is at 0 and p at 2, since r comes between
    // them.
    EXPECT_EQ (list.rows[0].value, 0);
    EXPECT_EQ (list.rows[0].cells[4].icon, Checked);
    EXPECT_EQ (list.rows[1].cells[1].text, "code-p    (Phase)");
    EXPECT_EQ (list.rows[1].value, 2);
    EXPECT_EQ (list.rows[1].cells[4].icon, Unchecked);
    EXPECT_EQ (list.rows[2].cells[1].text, "Phase");
    EXPECT_EQ (list.rows[2].cells[2].text, "Project data");
    EXPECT_EQ (list.rows[2].cells[4].icon, Empty);
    // The project's own list is not touched.
    EXPECT_EQ (core->projectData.mappings.GetSize (), 6u);
}

TEST_F (ExportedPropertiesDialogTest, CheckColumnAndDragEditTheCopyAndCancelEmptiesIt)
{
    OlvanterMapping b = Mapped ("B", OlvanterMapping::ObjectProperty);
    b.exportSelected = false;
    SetMappings ({Mapped ("A", OlvanterMapping::ObjectProperty), b, Mapped ("C", OlvanterMapping::ObjectProperty),
                  Mapped ("D", OlvanterMapping::ObjectProperty)});
    for (const bool accept : {true, false}) {
        SCOPED_TRACE (accept);
        ExportedPropertiesDialog dialog;
        const short answer = Run (dialog, [&] (short id) {
            // The check column is the last 40 pixels, so 20 pixels from the right edge falls
            // inside it; the click at x 100 only selects row 1.
            const short checkX = static_cast<short> (HostTest::GetList (id, List).width - 20);
            ASSERT_TRUE (HostTest::ClickListRow (id, List, 1, 100));
            ASSERT_TRUE (HostTest::ClickListRow (id, List, 2, checkX, true));
            EXPECT_EQ (HostTest::GetList (id, List).rows[0].cells[4].icon, Unchecked);
            EXPECT_EQ (HostTest::GetList (id, List).rows[1].cells[4].icon, Unchecked);
            // Dragging A from row 1 to row 3 gives B, C, A, D; A's value becomes 2, its new index.
            // Dragging D to row 2 then gives B, D, C, A.
            ASSERT_TRUE (HostTest::DragListRow (id, List, 1, 3));
            EXPECT_EQ (HostTest::CellText (id, List, 3, 2), "code-A    (Phase)");
            EXPECT_EQ (HostTest::GetList (id, List).rows[2].value, 2);
            ASSERT_TRUE (HostTest::DragListRow (id, List, 4, 2));
            HostTest::Click (id, accept ? OkButton : CancelButton);
        });
        EXPECT_EQ (answer, accept ? OkButton : CancelButton);
        if (accept) {
            EXPECT_EQ (Ids (dialog.GetEditedMappingsForTesting ()),
                       (std::vector<std::string> {"B", "D", "C", "A", ""}));
            // A's cleared check follows it through both drags to index 3.
            EXPECT_FALSE (dialog.GetEditedMappingsForTesting ()[3].exportSelected);
        } else {
            EXPECT_TRUE (dialog.GetEditedMappingsForTesting ().IsEmpty ());
        }
        // In both passes the project's first mapping, A, stays exported, because only the copy was
        // edited.
        EXPECT_TRUE (core->projectData.mappings[0].exportSelected);
    }
}

// Growing the dialog moves the buttons and grows the list; a header resize or closing lays the
// header out again; closing stores the five widths under their keys: the widths shown last, since
// the host reads nothing from a dialog that is closing.
TEST_F (ExportedPropertiesDialogTest, ResizeHeaderEventAndStoredWidths)
{
    SetMappings ({Mapped ("A", OlvanterMapping::ObjectProperty)});
    ExportedPropertiesDialog dialog;
    Run (dialog, [&] (short id) {
        const DG::NativeRect ok = HostTest::GetItem (id, OkButton).rect;
        const short listWidth = HostTest::GetList (id, List).width;
        // Growing by 40 and 30 moves OK by the same amounts and widens the list by 40; the last
        // tab field still ends at the list's right edge.
        ASSERT_TRUE (HostTest::ResizeDialog (id, 40, 30));
        EXPECT_EQ (HostTest::GetItem (id, OkButton).rect.GetLeft (), ok.GetLeft () + 40);
        EXPECT_EQ (HostTest::GetItem (id, OkButton).rect.GetTop (), ok.GetTop () + 30);
        EXPECT_EQ (HostTest::GetList (id, List).width, listWidth + 40);
        EXPECT_EQ (HostTest::GetList (id, List).tabFields[4].end, listWidth + 40);
        // Header item 2 is header[1]; resizing it to 120 leaves the last column ending at the
        // right edge.
        ASSERT_TRUE (HostTest::ResizeHeaderItem (id, List, 2, 120));
        EXPECT_EQ (HostTest::GetList (id, List).tabFields[4].end, listWidth + 40);
        EXPECT_EQ (HostTest::GetList (id, List).header[1].size, 120) << HostTest::DumpDialog (id);
        HostTest::Click (id, OkButton);
    });
    NamedWidths stored;
    // Closing with OK stored one width per key; kTAB_Name holds column 2's 120.
    ASSERT_TRUE (stored.LoadFromAddOnObject ("EXPORTDIALOG_LISTCOLS"));
    short width = 0;
    for (const char* key : {"kTAB_Drag", "kTAB_Name", "kTAB_System", "kTAB_ObjectType", "kTAB_CheckBox"})
        EXPECT_TRUE (stored.GetNamedWidth (key, width)) << key;
    ASSERT_TRUE (stored.GetNamedWidth ("kTAB_Name", width));
    EXPECT_EQ (width, 120);

    // The next opening takes the stored width of column 2.
    ExportedPropertiesDialog again;
    // The new dialog reads the stored widths, so column 2 opens at 120 instead of 182.
    Run (again, [&] (short id) {
        EXPECT_EQ (HostTest::GetList (id, List).header[1].size, 120);
        HostTest::Click (id, CancelButton);
    });
}

// The drag area (message 8) is the row's first 12 pixels; the dialog switches the message off, so only
// the handler answers it; messages of other dialogs are ignored.
TEST_F (ExportedPropertiesDialogTest, DragAreaAndForeignMessages)
{
    ExportedPropertiesDialog dialog;
    DG::ListBoxItemMouseEventArg arg {};
    arg.xOffset = 12;
    // The handler is called directly, with no modal open; an offset of 12 is still in the drag
    // area, and 13 is not.
    EXPECT_EQ (dialog.DialogHandler (DG_MSG_DRAGAREA, dialog.GetDialogID (), List, DGMessageData (&arg)), 1);
    arg.xOffset = 13;
    EXPECT_EQ (dialog.DialogHandler (DG_MSG_DRAGAREA, dialog.GetDialogID (), List, DGMessageData (&arg)), 0);
    // A message for another dialog id answers 0, while a click on this dialog's OK answers
    // OkButton, the value that ends the modal.
    EXPECT_EQ (dialog.DialogHandler (DG_MSG_CLICK, short (dialog.GetDialogID () + 1), OkButton, 0), 0);
    EXPECT_EQ (dialog.DialogHandler (DG_MSG_CLICK, dialog.GetDialogID (), OkButton, 0), OkButton);
}

}  // namespace
