// The project properties page: built only when configured, its columns and rows, the map button
// with the property picker, the conversion factor, and rows that share a PropertyID.
#include <limits>

#include "DialogsFixture.hpp"

using namespace DialogsTest;

namespace {

const GS::Guid& PickerGuid = pickerDialogGuid;
enum : short { PickerTree = 4, TakeButton = 5, RemoveButton = 7 };

class ProjectPropertiesPageTest : public DialogsFixture {
protected:
    // Project properties "Zeta" (linked to Phase, received), "Alpha" (not linked, received), two rows
    // named "Dup" with the same id, and an element property that the page never lists.
    OlvanterLCA& Ready ()
    {
        return ChosenSubProject ("ShowProjectProperties true\n", [this] (OlvanterLCA& c) {
            OlvanterMapping zeta = Row ("pz", OlvanterMapping::ProjectProperty, "Zeta", phase, "Project data", "Phase");
            zeta.serviceUnit = U ("m");
            zeta.sourceUnit = U ("mm");
            zeta.PropertyDirection = U ("Receive");
            zeta.Preliminary = true;
            OlvanterMapping alpha = Row ("pa", OlvanterMapping::ProjectProperty, "Alpha");
            alpha.PropertyDirection = U ("Receive");
            alpha.Preliminary = true;
            OlvanterMapping dup1 = Row ("dup", OlvanterMapping::ProjectProperty, "Dup");
            dup1.Preliminary = true;
            OlvanterMapping dup2 = dup1;
            c.projectData.mappings.Push (zeta);
            c.projectData.mappings.Push (Row ("e1", OlvanterMapping::ObjectProperty, "Beta"));
            c.projectData.mappings.Push (alpha);
            c.projectData.mappings.Push (dup1);
            c.projectData.mappings.Push (dup2);
        });
    }

    Int32 Index (const OlvanterLCA& c, const char* id, int occurrence = 0)
    {
        for (UIndex i = 0; i < c.projectData.mappings.GetSize (); ++i) {
            if (UTF8 (c.projectData.mappings[i].PropertyID) == id && occurrence-- == 0)
                return static_cast<Int32> (i);
        }
        return -1;
    }

    // Selects the row, presses the map button and lets `script` drive the picker.
    void Map (short row, const std::function<void (short)>& script)
    {
        ASSERT_TRUE (HostTest::ClickListRow (projectProperties, 4, row)) << Dump ();
        HostTest::ScriptModal (PickerGuid, script);
        ASSERT_TRUE (HostTest::Click (projectProperties, 2)) << HostTest::DumpDialog (projectProperties);
        EXPECT_EQ (HostTest::PendingModalScripts (), 0u);
    }

    static void Take (short picker, const char* name)
    {
        const Int32 node = HostTest::FindTreeNode (picker, PickerTree, name);
        ASSERT_NE (node, 0) << HostTest::DumpDialog (picker);
        HostTest::SelectTreeNode (picker, PickerTree, node);
        HostTest::Click (picker, TakeButton);
    }
};

TEST_F (ProjectPropertiesPageTest, ListsTheProjectPropertiesSortedWithTheirColumns)
{
    OlvanterLCA& c = Ready ();
    ASSERT_NE (projectProperties, 0) << Dump ();
    EXPECT_EQ (HostTest::SurfacePages (palette),
               (std::vector<short> {header, login, chooser, projectProperties, HostTest::FindDialog (32522),
                                    HostTest::FindDialog (32523), upload}));
    EXPECT_EQ (HostTest::GetDialog (projectProperties).panelTitle, ResourceText (32545, 12));
    EXPECT_EQ (HostTest::GetDialog (projectProperties).panelGrowType, 3);
    EXPECT_TRUE (PanelEnabled (projectProperties));

    const HostTest::ListInfo list = HostTest::GetList (projectProperties, 4);
    ASSERT_EQ (list.header.size (), 7u);
    const short w = list.width;
    // Laid out from the right edge, the fixed columns 4 and 5 take their minimum widths and column 3
    // the rest up to them.
    const short sizes[] = {140, 50, 200, 16, 30, short (w - 496), 60};
    const short texts[] = {5, 2, 1, 0, 2, 4, 14};
    for (size_t k = 0; k < 7; ++k) {
        SCOPED_TRACE (k + 1);
        EXPECT_EQ (list.header[k].size, sizes[k]);
        EXPECT_EQ (list.header[k].text, texts[k] != 0 ? ResourceText (32560, texts[k]) : "");
    }
    EXPECT_TRUE (list.headerSynchron);
    EXPECT_EQ (Column (projectProperties, 4, 1), (std::vector<std::string> {"Alpha", "Dup", "Dup", "Zeta"}));
    const HostTest::RowInfo& zeta = list.rows[3];
    EXPECT_EQ (zeta.cells[1].text, "m");
    EXPECT_EQ (zeta.cells[2].text, "Project data : Phase");
    EXPECT_EQ (zeta.cells[4].text, "mm");
    EXPECT_EQ (zeta.cells[6].icon, DG::Icon (DG::HostIconModule, -9));
    EXPECT_EQ (list.rows[0].cells[6].icon, DG::Icon (DG::HostIconModule, -10));
    EXPECT_EQ (list.rows[1].cells[6].icon, DG::Icon (DG::HostIconModule, -1));
    for (const HostTest::RowInfo& row : list.rows) {
        EXPECT_EQ (row.cells[5].text, "");
        EXPECT_EQ (row.status, 0);
    }
    EXPECT_FALSE (HostTest::IsItemVisible (projectProperties, 2));
    (void)c;
}

// After a pick the row shows the chosen property, is no longer preliminary (status 1, map button
// disabled) and the mapping waits to be sent; clearing empties the link.
TEST_F (ProjectPropertiesPageTest, MapButtonLinksAndClearsThroughThePicker)
{
    OlvanterLCA& c = Ready ();
    Map (1, [] (short picker) { Take (picker, "Owner"); });
    const OlvanterMapping& alpha = c.projectData.mappings[static_cast<UIndex> (Index (c, "pa"))];
    EXPECT_EQ (UTF8 (alpha.PropertyName), "Owner");
    EXPECT_EQ (UTF8 (alpha.PropertySet), "Project data");
    EXPECT_EQ (alpha.SystemID, owner);
    EXPECT_FALSE (alpha.Preliminary);
    EXPECT_TRUE (alpha.changed);
    EXPECT_EQ (HostTest::CellText (projectProperties, 4, 1, 3), "Project data : Owner");
    EXPECT_EQ (HostTest::GetList (projectProperties, 4).rows[0].status, 1);
    EXPECT_TRUE (StoredRecord ().mappings.isfAnyMappingChanged ());
    // The upload page now only offers sending.
    EXPECT_TRUE (HostTest::IsItemEnabled (upload, 2));
    EXPECT_FALSE (HostTest::IsItemEnabled (upload, 6));
    ASSERT_TRUE (HostTest::ClickListRow (projectProperties, 4, 2));
    EXPECT_TRUE (HostTest::IsItemEnabled (projectProperties, 2));
    ASSERT_TRUE (HostTest::ClickListRow (projectProperties, 4, 1));
    EXPECT_FALSE (HostTest::IsItemEnabled (projectProperties, 2));

    // Zeta (still preliminary) is unlinked: tabs 3 and 5 empty, the "Receive" icon of an unlinked row.
    Map (4, [] (short picker) { HostTest::Click (picker, RemoveButton); });
    const OlvanterMapping& zeta = c.projectData.mappings[static_cast<UIndex> (Index (c, "pz"))];
    EXPECT_EQ (zeta.SystemID, APINULLGuid);
    EXPECT_TRUE (zeta.PropertyName.IsEmpty ());
    EXPECT_EQ (HostTest::CellText (projectProperties, 4, 4, 3), "");
    EXPECT_EQ (HostTest::CellText (projectProperties, 4, 4, 5), "");
    EXPECT_EQ (HostTest::GetList (projectProperties, 4).rows[3].cells[6].icon, DG::Icon (DG::HostIconModule, -10));

    // A closed picker changes nothing.
    const OlvanterMappingList before = c.projectData.mappings;
    ASSERT_TRUE (HostTest::ClickListRow (projectProperties, 4, 2));
    Map (2, [] (short picker) { HostTest::PressCloseBox (picker); });
    EXPECT_EQ (UTF8 (c.projectData.mappings[static_cast<UIndex> (Index (c, "dup"))].PropertyName), "");
    EXPECT_EQ (c.projectData.mappings.GetSize (), before.GetSize ());
}

// Rows whose PropertyID is repeated each reach their own mapping, also after refills.
TEST_F (ProjectPropertiesPageTest, RowsWithTheSameIdEditTheirOwnMapping)
{
    OlvanterLCA& c = Ready ();
    Map (3, [] (short picker) { Take (picker, "Owner"); });
    EXPECT_EQ (UTF8 (c.projectData.mappings[static_cast<UIndex> (Index (c, "dup", 0))].PropertyName), "");
    EXPECT_EQ (UTF8 (c.projectData.mappings[static_cast<UIndex> (Index (c, "dup", 1))].PropertyName), "Owner");
    EXPECT_EQ (HostTest::CellText (projectProperties, 4, 2, 3), "");
    EXPECT_EQ (HostTest::CellText (projectProperties, 4, 3, 3), "Project data : Owner");
    EXPECT_EQ (HostTest::GetList (projectProperties, 4).selected, (std::vector<short> {3}));
}

// The settings dialog reorders the mappings behind the page's back: a row still reaches its mapping by
// its id when that is unique, and a row whose id is shared changes nothing rather than another mapping.
TEST_F (ProjectPropertiesPageTest, RowsFollowTheirMappingsAfterAReorder)
{
    OlvanterLCA& c = Ready ();
    HostTest::ScriptModal (SettingsDialog::dialogGuid, [] (short dialog) {
        const short exportPage = HostTest::SurfacePages (dialog)[0];
        const short rows = static_cast<short> (HostTest::GetList (exportPage, 2).rows.size ());
        ASSERT_EQ (HostTest::CellText (exportPage, 2, 1, 2), "Zeta    (Phase)");
        ASSERT_TRUE (HostTest::DragListRow (exportPage, 2, 1, rows, 5));
        HostTest::Click (dialog, 1);
    });
    ASSERT_TRUE (HostTest::Click (chooser, 13));
    ASSERT_EQ (UTF8 (c.projectData.mappings.GetLast ().PropertyID), "pz");

    ASSERT_TRUE (HostTest::ClickListRow (projectProperties, 4, 3));
    ASSERT_TRUE (HostTest::EnterValue (projectProperties, 3, 4.0));
    for (const OlvanterMapping& m : c.projectData.mappings)
        EXPECT_NE (m.ConversionFactor, 4.0) << UTF8 (m.PropertyID);
    ASSERT_TRUE (HostTest::ClickListRow (projectProperties, 4, 1));
    ASSERT_TRUE (HostTest::EnterValue (projectProperties, 3, 2.5));
    EXPECT_DOUBLE_EQ (c.projectData.mappings[static_cast<UIndex> (Index (c, "pa"))].ConversionFactor, 2.5);
    // Refilled by the edit, the shared id's rows reach their own mappings again.
    ASSERT_TRUE (HostTest::ClickListRow (projectProperties, 4, 3));
    ASSERT_TRUE (HostTest::EnterValue (projectProperties, 3, 4.0));
    EXPECT_DOUBLE_EQ (c.projectData.mappings[static_cast<UIndex> (Index (c, "dup", 1))].ConversionFactor, 4.0);
    EXPECT_DOUBLE_EQ (c.projectData.mappings[static_cast<UIndex> (Index (c, "dup", 0))].ConversionFactor, 1.0);
}

// The factor edit changes the selected row's factor and saves it, without marking the mapping changed.
TEST_F (ProjectPropertiesPageTest, FactorEditChangesTheSelectedRowOnly)
{
    OlvanterLCA& c = Ready ();
    ASSERT_TRUE (HostTest::ClickListRow (projectProperties, 4, 4));
    EXPECT_DOUBLE_EQ (HostTest::GetItem (projectProperties, 3).value, 1.0);
    ASSERT_TRUE (HostTest::EnterValue (projectProperties, 3, 0.001));
    const OlvanterMapping& zeta = c.projectData.mappings[static_cast<UIndex> (Index (c, "pz"))];
    EXPECT_DOUBLE_EQ (zeta.ConversionFactor, 0.001);
    EXPECT_FALSE (zeta.changed);
    EXPECT_TRUE (zeta.Preliminary);
    EXPECT_DOUBLE_EQ (StoredRecord ().mappings[static_cast<UIndex> (Index (c, "pz"))].ConversionFactor, 0.001);
    EXPECT_DOUBLE_EQ (c.projectData.mappings[static_cast<UIndex> (Index (c, "pa"))].ConversionFactor, 1.0);
}

// A factor of zero or one that is not finite is refused, as on the properties page: the mapping and the
// stored record keep their factor and the field shows it again.
TEST_F (ProjectPropertiesPageTest, FactorEditRefusesZeroAndNonFinite)
{
    OlvanterLCA& c = Ready ();
    ASSERT_TRUE (HostTest::ClickListRow (projectProperties, 4, 4));
    ASSERT_TRUE (HostTest::EnterValue (projectProperties, 3, 0.001));
    const UIndex zeta = static_cast<UIndex> (Index (c, "pz"));
    for (double refused : {0.0, std::numeric_limits<double>::infinity (), -std::numeric_limits<double>::infinity (),
                           std::numeric_limits<double>::quiet_NaN ()}) {
        SCOPED_TRACE (refused);
        HostTest::EnterValue (projectProperties, 3, refused);
        EXPECT_DOUBLE_EQ (c.projectData.mappings[zeta].ConversionFactor, 0.001);
        EXPECT_DOUBLE_EQ (StoredRecord ().mappings[zeta].ConversionFactor, 0.001);
        EXPECT_DOUBLE_EQ (HostTest::GetItem (projectProperties, 3).value, 0.001);
    }
}

// With no row selected the map button opens nothing and the factor edit changes nothing.
TEST_F (ProjectPropertiesPageTest, NothingSelectedOpensAndChangesNothing)
{
    OlvanterLCA& c = Ready ();
    ASSERT_TRUE (HostTest::ClickListRow (projectProperties, 4, 1));
    ASSERT_TRUE (HostTest::SelectListRows (projectProperties, 4, {}));
    EXPECT_TRUE (HostTest::IsItemVisible (projectProperties, 2));
    const OlvanterMappingList before = c.projectData.mappings;
    ASSERT_TRUE (HostTest::Click (projectProperties, 2));
    EXPECT_TRUE (HostTest::ModalLog ().empty ());
    ASSERT_TRUE (HostTest::EnterValue (projectProperties, 3, 5.0));
    for (UIndex i = 0; i < before.GetSize (); ++i)
        EXPECT_DOUBLE_EQ (c.projectData.mappings[i].ConversionFactor, before[i].ConversionFactor);
}

}  // namespace
