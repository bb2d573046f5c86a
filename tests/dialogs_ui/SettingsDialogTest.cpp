// The settings dialog opened from the project chooser: the export list (rows, check column on
// several rows, drag reorder with hidden rows between), the classification page (system by GUID and
// by name with edition, an item picked per object type), OK and Cancel, and the stored column widths.
#include "DialogsFixture.hpp"
#include "NamedWidths.hpp"

using namespace DialogsTest;

namespace {

// Drives the settings dialog through the host test layer and checks both what it shows and the
// project data it leaves behind. Each test seeds the chosen sub-project's mappings or
// classification table, then calls RunSettings with a lambda that receives the dialog and its
// export and classification page ids. The lambda acts on the pages while the dialog is modal and
// ends it with OK (item 1), Cancel (item 2) or EndModal. Afterwards the test reads the
// sub-project, the stored record and the stored column widths. Tests that loop over cases stop the
// runtime and the fake service at the end of each pass.
const GS::Guid& PickerGuid = pickerDialogGuid;
// Item ids repeat across pages: 2 is the export list on the export page and the system popup on
// the classification page, so the page id passed with an item decides which one is meant.
enum : short { ExportList = 2, SystemPopup = 2, PickerButton = 4, ObjectTypeList = 5 };
// Items of the item picker dialog, which the per-object-type test scripts through PickerGuid.
enum : short { ItemTree = 1, SelectButton = 2 };

// Check column icons for exported and not exported rows; a row without an export flag shows an
// empty DG::Icon instead, as the first test expects.
const DG::Icon Checked (DG::HostIconModule, -3);
const DG::Icon Unchecked (DG::HostIconModule, -4);

class SettingsDialogTest : public DialogsFixture {
protected:
    // The project's mappings replaced by `rows`.
    OlvanterLCA& ReadyWith (const std::vector<OlvanterMapping>& rows)
    {
        // The caller's rows replace every existing mapping, so the list shows exactly these rows
        // in push order, which the drag and order tests rely on.
        OlvanterLCA& c = ChosenSubProject ();
        c.projectData.mappings.Clear ();
        for (const OlvanterMapping& m : rows)
            c.projectData.mappings.Push (m);
        // The reference lets a test read the mappings after the dialog has closed.
        return c;
    }

    OlvanterMapping Mapped (const char* id, Int32 useType, const char* displayName, const char* name = "Phase")
    {
        // The first test shows such a row as its display name followed by the name in parentheses,
        // e.g. "Alpha    (Phase)", or as the name alone when the display name is empty.
        return Row (id, useType, displayName, phase, "Project data", name);
    }

    // The check column is last and 40 wide, so a point 20 pixels left of the list's right edge
    // lands inside it whatever the list's width.
    static short CheckX (short page) { return static_cast<short> (HostTest::GetList (page, ExportList).width - 20); }
};

TEST_F (SettingsDialogTest, ExportListShowsTheMappedRowsInListOrder)
{
    // Seven rows are given but only four are listed: the unmapped row and the environmental-result
    // and resource rows are left out, and the rest keep their given order.
    OlvanterMapping wall = Mapped ("a", OlvanterMapping::ObjectProperty, "Alpha");
    wall.objectType = OlvanterMapping::Wall;
    OlvanterMapping beta = Mapped ("b", OlvanterMapping::ProjectProperty, "Beta", "Owner");
    beta.exportSelected = false;
    ReadyWith ({wall, Mapped ("r", OlvanterMapping::EnvResultProperty, "Result"), beta,
                Row ("u", OlvanterMapping::ObjectProperty, "Unmapped"),
                Mapped ("c", OlvanterMapping::ClassificationSystem, "", "Classification System"),
                Mapped ("x", OlvanterMapping::ResourceProperty, "Resource"),
                Mapped ("g", OlvanterMapping::ArchicadProperty, "", "Owner")});
    HostTest::ListInfo list;
    RunSettings ([&] (short dialog, short exportPage, short classPage) {
        EXPECT_NE (classPage, 0);
        EXPECT_EQ (HostTest::GetDialog (dialog).title, ResourceText (32545, 9));
        EXPECT_EQ (HostTest::GetDialog (exportPage).panelTitle, ResourceText (32545, 7));
        EXPECT_EQ (HostTest::GetDialog (classPage).panelTitle, ResourceText (32545, 8));
        // The list is copied out before the dialog ends so it can be checked after RunSettings
        // returns.
        list = HostTest::GetList (exportPage, ExportList);
        HostTest::EndModal (dialog, false);
    });
    ASSERT_EQ (list.header.size (), 5u);
    // The object type column fills what the others leave: the list takes 8 + 182 + 82 + 40 and 2
    // more off its width, so a width of 500 would give it 186.
    const short sizes[] = {8, 182, 82, short (list.width - 314), 40};
    // Only the high byte of each header's flags is compared; the first column's differs from the
    // other four.
    const UInt32 flags[] = {0x1100, 0x1000, 0x1000, 0x1000, 0x1000};
    for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE (k + 1);
        EXPECT_EQ (list.header[k].size, sizes[k]);
        // The drag column's header is blank; the others take texts 1 to 4 of resource 32566 in
        // order.
        EXPECT_EQ (list.header[k].text, k == 0 ? "" : ResourceText (32566, short (k)));
        EXPECT_EQ (list.header[k].flags & 0xFF00, flags[k]);
    }
    EXPECT_FALSE (list.headerDragable);
    ASSERT_EQ (list.rows.size (), 4u);
    const char* const names[] = {"Alpha    (Phase)", "Beta    (Owner)", "Classification System", "Owner"};
    const char* const systems[] = {"Sys", "Sys", "Project data", "Project data"};
    // Beta was set not to export, so it shows Unchecked; the classification and Archicad rows get
    // no check icon at all.
    const DG::Icon checks[] = {Checked, Unchecked, DG::Icon (), DG::Icon ()};
    for (size_t r = 0; r < 4; ++r) {
        SCOPED_TRACE (r + 1);
        // Every listed row shows the same drag handle icon in the first column.
        EXPECT_EQ (list.rows[r].cells[0].icon, DG::Icon (DG::HostIconModule, -2));
        EXPECT_EQ (list.rows[r].cells[1].text, names[r]);
        EXPECT_EQ (list.rows[r].cells[2].text, systems[r]);
        EXPECT_EQ (list.rows[r].cells[4].icon, checks[r]);
    }
    // Only the wall row, whose objectType was set, shows text in the object type column.
    EXPECT_FALSE (list.rows[0].cells[3].text.empty ());
    EXPECT_EQ (list.rows[1].cells[3].text, "");
}

// Two rows selected, the first exported: a click in the check column clears both; a click elsewhere
// or on a row without export flag changes nothing. OK takes the copy, Cancel drops it.
TEST_F (SettingsDialogTest, CheckColumnSwitchesTheSelectedRowsAndOkKeepsIt)
{
    // Each pass reseeds the same three rows, so OK and Cancel start from identical data.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE (accept);
        OlvanterMapping second = Mapped ("b", OlvanterMapping::ObjectProperty, "Beta");
        second.exportSelected = false;
        OlvanterLCA& c = ReadyWith ({Mapped ("a", OlvanterMapping::ObjectProperty, "Alpha"), second,
                                     Mapped ("c", OlvanterMapping::ClassificationSystem, "", "Classification System")});
        RunSettings ([&] (short dialog, short page, short) {
            // These two clicks leave rows 1 and 2 selected, and the second, in the check column,
            // turns both off: Alpha goes from Checked to Unchecked and Beta stays Unchecked.
            ASSERT_TRUE (HostTest::ClickListRow (page, ExportList, 1, 100));
            ASSERT_TRUE (HostTest::ClickListRow (page, ExportList, 2, CheckX (page), true));
            EXPECT_EQ (HostTest::GetList (page, ExportList).rows[0].cells[4].icon, Unchecked);
            EXPECT_EQ (HostTest::GetList (page, ExportList).rows[1].cells[4].icon, Unchecked);
            // Row 3 is the classification row, which has no export flag, so a check-column click
            // leaves its cell empty.
            ASSERT_TRUE (HostTest::ClickListRow (page, ExportList, 3, CheckX (page)));
            EXPECT_EQ (HostTest::GetList (page, ExportList).rows[2].cells[4].icon, DG::Icon ());
            // A click on the selected row outside the check column must not flip the flag back.
            ASSERT_TRUE (HostTest::ClickListRow (page, ExportList, 2, 300));  // object type column
            ASSERT_TRUE (HostTest::Click (dialog, accept ? 1 : 2));
        });
        // Alpha ends unexported only after OK; the classification row keeps exportSelected true
        // either way.
        EXPECT_EQ (c.projectData.mappings[0].exportSelected, !accept);
        EXPECT_FALSE (c.projectData.mappings[1].exportSelected);
        EXPECT_TRUE (c.projectData.mappings[2].exportSelected);
        // The stored record follows the same rule as the in-memory mappings.
        EXPECT_EQ (StoredRecord ().mappings[0].exportSelected, !accept);
        // The widths are stored either way.
        NamedWidths stored;
        // Both width objects exist after either button, and the export list stores one width per
        // column, five in all.
        EXPECT_TRUE (stored.LoadFromAddOnObject ("EXPORTDIALOG_LISTCOLS"));
        EXPECT_EQ (stored.widths.GetSize (), 5u);
        EXPECT_TRUE (stored.LoadFromAddOnObject ("CLASSOBJECT_LISTCOLS"));
        // Stopping runtime and service ends the pass before the next one sets up again.
        runtime.Stop ();
        service->Stop ();
    }
}

// A row is dragged by its handle; its mapping moves right before the mapping of the row that then
// follows it (hidden rows stay where they are), or to the end.
TEST_F (SettingsDialogTest, DraggingReordersTheMappings)
{
    struct Case {
        // ids are in list order; from and to are 1-based rows of the visible list, so "h" rows
        // take no row number, and order is the id order expected afterwards.
        std::vector<const char*> ids;  // "h" is not listed
        short from;
        short to;
        std::vector<std::string> order;
    };
    // Third case: visible rows are A and B; B dragged to row 1 goes right before A, and hidden h
    // stays after A, giving B, A, h. Fourth: A dragged below B has no row after it, so it goes to
    // the end, giving h, B, A.
    const Case cases[] = {
        {{"A", "B", "C", "D"}, 1, 3, {"B", "C", "A", "D"}}, {{"A", "B", "C", "D"}, 4, 2, {"A", "D", "B", "C"}},
        {{"A", "h", "B"}, 2, 1, {"B", "A", "h"}},           {{"A", "h", "B"}, 1, 2, {"h", "B", "A"}},
        {{"A", "B", "h", "C"}, 1, 2, {"B", "h", "A", "C"}}, {{"A", "h", "B", "C"}, 3, 1, {"C", "A", "h", "B"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE (std::to_string (t.from) + " to " + std::to_string (t.to));
        std::vector<OlvanterMapping> rows;
        for (const char* id : t.ids)
            rows.push_back (std::string (id) == "h" ? Row (id, OlvanterMapping::ObjectProperty, id)
                                                    : Mapped (id, OlvanterMapping::ObjectProperty, id));
        OlvanterLCA& c = ReadyWith (rows);
        RunSettings ([&] (short dialog, short page, short) {
            // Away from the handle the row does not move.
            EXPECT_FALSE (HostTest::DragListRow (page, ExportList, t.from, t.to, 100));
            ASSERT_TRUE (HostTest::DragListRow (page, ExportList, t.from, t.to, 5));
            // Each row still reaches its own mapping.
            ASSERT_TRUE (HostTest::ClickListRow (page, ExportList, 1, CheckX (page)));
            HostTest::Click (dialog, 1);
        });
        EXPECT_EQ (Ids (c.projectData.mappings), t.order);
        // The one unexported mapping is t.order[0], or t.order[1] when a hidden h ended up first,
        // since h never occupies visible row 1.
        for (const OlvanterMapping& m : c.projectData.mappings)
            EXPECT_EQ (m.exportSelected, UTF8 (m.PropertyID) != t.order[t.order[0] == "h" ? 1 : 0])
                << UTF8 (m.PropertyID);
        runtime.Stop ();
        service->Stop ();
    }
}

// Widths are stored when the pages close, also when cancelled; the resizable ones come back (the
// column before the fixed check column is laid out to reach it, so it keeps no width of its own).
TEST_F (SettingsDialogTest, ColumnWidthsAreKeptAcrossOpenings)
{
    // One exported row is enough to show that Cancel discards the check change but not the widths.
    OlvanterLCA& c = ReadyWith ({Mapped ("a", OlvanterMapping::ObjectProperty, "Alpha")});
    c.projectData.mappings[0].exportSelected = true;
    RunSettings ([&] (short dialog, short page, short classPage) {
        // Header items are 1-based: item 4 is the object type column and item 2 the name column,
        // as the stored names below show.
        ASSERT_TRUE (HostTest::ResizeHeaderItem (page, ExportList, 4, 150));
        ASSERT_TRUE (HostTest::ResizeHeaderItem (page, ExportList, 2, 150));
        ASSERT_TRUE (HostTest::ResizeHeaderItem (classPage, ObjectTypeList, 1, 120));
        // The check is turned off and the dialog cancelled with item 2.
        ASSERT_TRUE (HostTest::ClickListRow (page, ExportList, 1, CheckX (page)));
        HostTest::Click (dialog, 2);
    });
    EXPECT_TRUE (c.projectData.mappings[0].exportSelected);
    NamedWidths stored;
    ASSERT_TRUE (stored.LoadFromAddOnObject ("EXPORTDIALOG_LISTCOLS"));
    // Drag, System and CheckBox were not resized and keep 8, 82 and 40; ObjectType is stored as
    // resized even though it is not applied on reopening.
    const std::pair<const char*, short> expected[] = {
        {"Drag", 8}, {"Name", 150}, {"System", 82}, {"ObjectType", 150}, {"CheckBox", 40}};
    for (const auto& e : expected) {
        short width = 0;
        EXPECT_TRUE (stored.GetNamedWidth (e.first, width)) << e.first;
        EXPECT_EQ (width, e.second) << e.first;
    }
    NamedWidths classWidths;
    ASSERT_TRUE (classWidths.LoadFromAddOnObject ("CLASSOBJECT_LISTCOLS"));
    // The classification page's object type list stores three widths.
    EXPECT_EQ (classWidths.widths.GetSize (), 3u);

    RunSettings ([&] (short dialog, short page, short classPage) {
        const HostTest::ListInfo list = HostTest::GetList (page, ExportList);
        EXPECT_EQ (list.header[1].size, 150);
        // The object type column is laid out to fill: list width minus 10, the restored Name 150,
        // System 82 and CheckBox 40, so its stored 150 is ignored.
        EXPECT_EQ (list.header[3].size, list.width - 10 - 150 - 82 - 40);
        EXPECT_EQ (list.header[4].size, 40);
        // Header 0 here is the list's header item 1, resized to 120 in the first opening.
        EXPECT_EQ (HostTest::GetList (classPage, ObjectTypeList).header[0].size, 120);
        HostTest::EndModal (dialog, false);
    });
}

// The table's system is found by GUID, else by name and edition (whose GUID it takes), else the first.
TEST_F (SettingsDialogTest, ClassificationSystemIsChosenByGuidOrByNameAndEdition)
{
    // Systems are added in this order, so popup entries 1 to 3 are Alpha 1, Uniclass 2015 and
    // Other 2; entry numbers are 1-based, the entries vector is 0-based.
    const API_Guid first = HostTest::AddClassificationSystem (U ("Alpha"), U ("1"));
    const API_Guid uniclass = HostTest::AddClassificationSystem (U ("Uniclass"), U ("2015"));
    const API_Guid other = HostTest::AddClassificationSystem (U ("Other"), U ("2"));
    struct Case {
        API_Guid tableGuid;
        const char* name;
        const char* edition;
        short entry;
        API_Guid taken;
    };
    // Case 1 matches Other by GUID (entry 3). Case 2 has an unknown GUID but Uniclass 2015 matches
    // entry 2 and the table takes Uniclass's GUID. Case 3's edition 2021 matches nothing, so entry
    // 1 and Alpha's GUID.
    const Case cases[] = {
        {other, "", "", 3, other},
        {HostTest::FixedGuid (7, 7), "Uniclass", "2015", 2, uniclass},
        {HostTest::FixedGuid (7, 7), "Uniclass", "2021", 1, first},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE (t.entry);
        OlvanterLCA& c = ChosenSubProject ();
        c.projectData.classificationMappings.systemGuid = t.tableGuid;
        c.projectData.classificationMappings.systemName = U (t.name);
        c.projectData.classificationMappings.editionVersion = U (t.edition);
        RunSettings ([&] (short dialog, short, short page) {
            const HostTest::ItemInfo popup = HostTest::GetItem (page, SystemPopup);
            ASSERT_EQ (popup.entries.size (), 3u);
            EXPECT_EQ (popup.entries[1].text, "Uniclass 2015");
            EXPECT_EQ (popup.selectedEntry, t.entry);
            // OK writes the chosen system's GUID back into the table.
            HostTest::Click (dialog, 1);
        });
        EXPECT_EQ (c.projectData.classificationMappings.systemGuid, t.taken);
        runtime.Stop ();
        service->Stop ();
    }
}

// An item picked for an object type shows in its row and is kept on OK; choosing another system
// changes only the table's system GUID.
TEST_F (SettingsDialogTest, ClassificationItemPickedPerObjectType)
{
    const API_Guid uniclass = HostTest::AddClassificationSystem (U ("Uniclass"), U ("2015"));
    const API_Guid other = HostTest::AddClassificationSystem (U ("Other"), U ("2"));
    // ss is a top-level Uniclass item and walls its child; the picker tree shows each as code then
    // name.
    const API_Guid ss = HostTest::AddClassificationItem (uniclass, APINULLGuid, U ("Ss"), U ("Systems"));
    const API_Guid walls = HostTest::AddClassificationItem (uniclass, ss, U ("Ss_25"), U ("Wall systems"));
    for (const bool accept : {true, false}) {
        SCOPED_TRACE (accept);
        OlvanterLCA& c = ChosenSubProject ();
        c.projectData.classificationMappings.systemGuid = uniclass;
        // The picker's answer is scripted before the settings dialog opens: when the picker runs,
        // it selects the Ss_25 node and presses Select.
        HostTest::ScriptModal (PickerGuid, [&] (short picker) {
            HostTest::SelectTreeNode (picker, ItemTree,
                                      HostTest::FindTreeNode (picker, ItemTree, "Ss_25 Wall systems"));
            HostTest::Click (picker, SelectButton);
        });
        RunSettings ([&] (short dialog, short, short page) {
            const HostTest::ListInfo list = HostTest::GetList (page, ObjectTypeList);
            ASSERT_EQ (list.rows.size (), 21u);
            EXPECT_EQ (list.rows[1].cells[0].text, ResourceText (32567, 2));
            EXPECT_EQ (list.header[0].text, ResourceText (32566, 5));
            // The picker button is hidden until a row is selected; after row 2 is selected it sits
            // on that row's tab field 2 and can be clicked.
            EXPECT_FALSE (HostTest::IsItemVisible (page, PickerButton));
            ASSERT_TRUE (HostTest::ClickListRow (page, ObjectTypeList, 2));
            EXPECT_EQ (HostTest::GetList (page, ObjectTypeList).tabFields[2].onTabItem, PickerButton);
            ASSERT_TRUE (HostTest::Click (page, PickerButton));
            EXPECT_EQ (HostTest::CellText (page, ObjectTypeList, 2, 2), "Ss_25 Wall systems");
            // With only two systems added, popup entry 2 is Other.
            ASSERT_TRUE (HostTest::ChoosePopupEntry (page, SystemPopup, 2));
            HostTest::Click (dialog, accept ? 1 : 2);
        });
        const ClassificationObjectTypeMappings& table = c.projectData.classificationMappings;
        // GetMappingIndex gives -1 when the object type has no row, which is what Cancel leaves
        // behind.
        const Int32 index = table.GetMappingIndex (OlvanterMapping::Wall);
        if (accept) {
            ASSERT_GE (index, 0);
            EXPECT_EQ (table.rows[static_cast<UIndex> (index)].itemGuid, walls);
            EXPECT_EQ (table.systemGuid, other);
            // Choosing Other changed only the GUID; the system name still reads Uniclass.
            EXPECT_EQ (UTF8 (table.systemName), "Uniclass");
        } else {
            EXPECT_EQ (index, -1);
            EXPECT_EQ (table.systemGuid, uniclass);
        }
        runtime.Stop ();
        service->Stop ();
        // Scripted modal answers are dropped so the next pass scripts its own.
        HostTest::ClearModals ();
    }
}

}  // namespace
