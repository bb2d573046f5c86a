// The properties page through the palette: after log-in and the choice of a sub-project whose
// package holds the service's element properties, the user links them to Archicad properties and
// GDL parameters through the picker, removes links and edits conversion factors.
#include <algorithm>
#include <functional>
#include <limits>

#include "../palette/PaletteFixture.hpp"
#include "HostTest/Model.hpp"
#include "OlvanterData.hpp"
#include "PopupFixture.hpp"

using namespace PaletteTest;

namespace {

// Item numbers on the properties page. The map button is placed on the selected row's source
// field, which is tab field index 4 (see the tab-field checks below). The factor edit shows and
// takes the selected row's conversion factor.
constexpr short PropertyList = 4;
constexpr short MapButton = 2;
constexpr short FactorEdit = 3;
using PopupTest::AddCustomProperty;
using PopupTest::PickerGuid;
// The tree of the picker dialog. Button 5 confirms the selected node, button 7 removes the link,
// and button 6 (result 2) removes it as well.
constexpr short PickerTree = 4;

// Column numbers in the list are 1-based, so a row's cell for a column is at index column - 1. The
// header has eight fields, and the direction column is the last of them.
enum Column : short {
    TypeColumn = 1,
    NameColumn = 2,
    UnitColumn = 3,
    SourceColumn = 4,
    SourceUnitColumn = 6,
    EmptyColumn = 7,
    DirectionColumn = 8
};

// One of the service's element properties, as MappingJson writes it into the package.
// `preliminary` decides whether the row may be edited, and `direction` is the text "Send" or
// "Receive".
struct ServiceProperty {
    const char* id;
    const char* useType;
    int objectType;
    const char* displayName;
    const char* serviceUnit;
    const char* direction;
    bool preliminary;
    double factor;
    const char* sourceUnit;
};

std::string MappingJson (const ServiceProperty& p)
{
    return std::string (R"({ "PropertyID": ")") + p.id + R"(", "ConversionFactor": )" + std::to_string (p.factor) +
           R"(, "UseTypeOlvanter": [ ")" + p.useType + R"(" ], "ObjectType": )" + std::to_string (p.objectType) +
           R"(, "Property": { "Mapped": false, "PropertySource": { "BIMSystem": "Archicad", "Unit": ")" + p.sourceUnit +
           R"(", "PropertyDataType": "Decimal", "PropertySet": "", "PropertyName": "", "PropertyDirection": ")" +
           p.direction + R"(", "SystemID": "", "SystemType": "Archicad", "Preliminary": )" +
           (p.preliminary ? "true" : "false") + R"( }, "PropertyOlvanter": { "Unit": ")" + p.serviceUnit +
           R"(", "System": "Olvanter", "Code": "X", "OlvanterSetting": { "DisplayName": ")" + p.displayName +
           R"(" } } } })";
}

// The service's element properties of sub-project "Wing A".
const ServiceProperty ServiceProperties[] = {
    {"WALL-AREA", "ObjectProperty", 1, "area", "m2", "Receive", true, 1.0, ""},
    {"WALL-THICK", "ObjectProperty", 1, "Thickness", "mm", "Send", true, 1000.0, "m"},
    {"BEAM-LEN", "ObjectProperty", 11, "Length", "m", "Send", true, 1.0, ""},
    {"WALL-CARBON", "ObjectProperty", 1, "Carbon class", "", "Receive", false, 1.0, ""},
    {"WALL-NONAME", "ObjectProperty", 1, "", "m", "Send", true, 1.0, ""},
    {"PROJECT-AREA", "ProjectProperty", 0, "Gross area", "m2", "Send", true, 1.0, ""},
};

// Drives the properties page of the palette. A test first calls OpenWithSubProject, which builds
// the model, serves the package and leaves the page with sub-project "S1" chosen.
class PropertiesPageTest : public PaletteFixture {
protected:
    // The running add-on, set by OpenWithSubProject. Mapping dereferences it, so it may only be
    // used after that call.
    OlvanterLCA* core = nullptr;
    // GUIDs of the custom properties that BuildModel adds. Tests compare a mapping's SystemID
    // against them after a pick.
    API_Guid layerThickness = APINULLGuid;
    API_Guid coveredArea = APINULLGuid;
    API_Guid fillVolume = APINULLGuid;
    API_Guid supplierName = APINULLGuid;
    // Main GUID of the "Shelf" library part. A mapping to one of its GDL parameters stores this
    // GUID as its SystemID.
    API_Guid shelf = APINULLGuid;

    // A custom group with a length, an area, a volume and a text property, and a placed object
    // whose library part has length, number, text and array parameters.
    void BuildModel ()
    {
        // Property values are real numbers with a length, area or volume measure, or strings. The
        // three measures are what set the mapping's source unit to "m", "m2" or "m3".
        const API_Guid group = HostTest::AddPropertyGroup ("Olvanter LCA");
        layerThickness =
            AddCustomProperty (group, "Layer Thickness", API_PropertyRealValueType, API_PropertyLengthMeasureType);
        coveredArea = AddCustomProperty (group, "Covered Area", API_PropertyRealValueType, API_PropertyAreaMeasureType);
        fillVolume = AddCustomProperty (group, "Fill Volume", API_PropertyRealValueType, API_PropertyVolumeMeasureType);
        supplierName =
            AddCustomProperty (group, "Supplier Name", API_PropertyStringValueType, API_PropertyDefaultMeasureType);

        HostTest::LibPartDesc part;
        part.name = "Shelf";
        // The same GUID goes into the part and into `shelf`, so the GDL test can compare against a
        // known value.
        part.mainGuid = shelf = HostTest::FixedGuid (0x5E1F, 1);
        // The picker lists a parameter by its description, so "Shelf depth" is shown, while the
        // mapping keeps the parameter's name "depth". "boardArea" is a plain number and "spacing"
        // an array of three lengths.
        part.params = {
            {"depth", APIParT_Length, 0.4, {}, false, false, 0, 0, {}, {}, "Shelf depth"},
            {"boardArea", APIParT_RealNum, 1.2, {}, false, false, 0, 0, {}, {}, "Board area"},
            {"finish", APIParT_CString, 0.0, "oak", false, false, 0, 0, {}, {}, "Finish"},
            {"spacing", APIParT_Length, 0.0, {}, false, true, 3, 1, {0.3, 0.3, 0.4}, {}, "Spacings"},
        };
        // One object of the part is placed, so the model holds an element that carries these
        // parameters.
        const Int32 libInd = HostTest::AddLibPart (part);
        HostTest::ElementDesc object;
        object.type = API_ObjectID;
        object.libInd = libInd;
        HostTest::AddElement (object);
    }

    // Logs in and chooses "School" / "Wing A", whose package holds the service properties above.
    void OpenWithSubProject ()
    {
        // The model and the service are set up before the add-on starts and the palette opens from
        // the menu.
        BuildModel ();
        StartPaletteService ();
        // Joins the entries with ", ", giving the first entry no separator.
        std::string mappings;
        for (const ServiceProperty& p : ServiceProperties)
            mappings += (mappings.empty () ? "" : ", ") + MappingJson (p);
        // The package for sub-project "S1". Choosing "School" and then "Wing A" in the chooser
        // must select it, as the check on selectedSubProjectId requires.
        service->SetPackageJson (
            "S1", R"({ "CreateDate": "2026-01-01T00:00:00.0", "Name": "Wing A", "PropertyMappings": [ )" + mappings +
                      R"( ], "Project": { "ProjectID": "S1", "ProjectNo": "2024-01",
                                            "ProjectName": "School", "GroupSecondary": "Wing A", "ProjectProperties": [] },
                                            "ProductionResources": [] })");
        core = &StartAddOn ();
        OpenFromMenu ();
        // The page stays disabled until the user is both logged in and has chosen a sub-project.
        EXPECT_FALSE (PanelEnabled (properties)) << "logged out";
        LogInByKeyboard ();
        ASSERT_TRUE (core->projectData.isLoggedIn);
        EXPECT_FALSE (PanelEnabled (properties)) << "no sub-project yet";
        // Entry gives the index of the named entry in chooser popup 3 (project) or 7
        // (sub-project). A missing entry makes the choice fail.
        ASSERT_TRUE (HostTest::ChoosePopupEntry (chooser, 3, Entry (chooser, 3, "School")));
        ASSERT_TRUE (HostTest::ChoosePopupEntry (chooser, 7, Entry (chooser, 7, "Wing A")));
        ASSERT_EQ (UTF8 (core->projectData.selectedSubProjectId), "S1");
        // Clears what log-in and the choice left behind, so a test starts with an empty modal log
        // (checked in MapButtonNeedsAPreliminaryRow).
        HostTest::ClearAlerts ();
        HostTest::ClearModals ();
    }

    // Texts of one column for every row, top to bottom. A row with too few cells gives "?" instead
    // of indexing out of range, so the comparison fails with a readable value.
    std::vector<std::string> Column (short column) const
    {
        std::vector<std::string> texts;
        for (const HostTest::RowInfo& row : HostTest::GetList (properties, PropertyList).rows)
            texts.push_back (row.cells.size () >= size_t (column) ? row.cells[column - 1].text : "?");
        return texts;
    }

    // 1-based number of the first row whose name matches, or 0 when none does. With the names
    // {"Length", "area", "Carbon class", "Thickness"}, Row ("Thickness") is 4.
    short Row (const std::string& displayName) const
    {
        const std::vector<std::string> names = Column (NameColumn);
        for (size_t i = 0; i < names.size (); ++i) {
            if (names[i] == displayName)
                return short (i + 1);
        }
        return 0;
    }

    // Fails the test with a dump of the page when the name is not listed; otherwise clicks that
    // row.
    void SelectRow (const std::string& displayName)
    {
        const short row = Row (displayName);
        ASSERT_NE (row, 0) << Dump ();
        ASSERT_TRUE (HostTest::ClickListRow (properties, PropertyList, row, 60));
    }

    // The live mapping in the add-on's data. When the id is missing, the expectation fails and the
    // index is clamped to 0, so a reference to the first mapping is still returned; the list must
    // therefore not be empty.
    OlvanterMapping& Mapping (const char* id)
    {
        const Int32 index = core->projectData.mappings.FindProperty (GS::UniString (id));
        EXPECT_GE (index, 0) << id;
        return core->projectData.mappings[static_cast<UIndex> (std::max (index, 0))];
    }

    // Loads a fresh OlvanterData from the add-on object, so a test can see what was actually
    // saved. A missing id gives a default-constructed mapping.
    static OlvanterMapping StoredMapping (const char* id)
    {
        OlvanterData stored;
        EXPECT_TRUE (stored.LoadFromAddOnObject ());
        const Int32 index = stored.mappings.FindProperty (GS::UniString (id));
        EXPECT_GE (index, 0) << id;
        return index >= 0 ? stored.mappings[static_cast<UIndex> (index)] : OlvanterMapping ();
    }

    // The picker, opened by the map button: runs `drive` on it.
    void MapThroughPicker (const std::string& displayName, std::function<void (short)> drive)
    {
        // The script is queued before the click because the picker runs modally inside the click.
        // The script then runs `drive` with the picker's dialog id.
        SelectRow (displayName);
        HostTest::ScriptModal (PickerGuid, [drive] (short picker) { drive (picker); });
        ASSERT_TRUE (HostTest::Click (properties, MapButton)) << Dump ();
    }

    // Fatal assertions here leave only this function. For a GDL parameter, the "GDL" node is first
    // opened through its state icon. The target node is then found by its text, selected and
    // confirmed with button 5.
    static void ChooseInPicker (short picker, const std::string& nodeText, bool openGDL = false)
    {
        if (openGDL) {
            const Int32 gdl = HostTest::FindTreeNode (picker, PickerTree, "GDL");
            ASSERT_NE (gdl, 0) << HostTest::DumpDialog (picker);
            ASSERT_TRUE (HostTest::ClickTreeStateIcon (picker, PickerTree, gdl));
        }
        const Int32 node = HostTest::FindTreeNode (picker, PickerTree, nodeText);
        ASSERT_NE (node, 0) << HostTest::DumpDialog (picker);
        ASSERT_TRUE (HostTest::SelectTreeNode (picker, PickerTree, node));
        ASSERT_TRUE (HostTest::Click (picker, 5)) << HostTest::DumpDialog (picker);
    }
};

TEST_F (PropertiesPageTest, ListsTheElementPropertiesByTypeThenName)
{
    OpenWithSubProject ();
    EXPECT_TRUE (PanelEnabled (properties)) << "a sub-project is chosen";

    // Only element properties with a display name; "area" and "Carbon class" of walls ignore case.
    EXPECT_EQ (Column (TypeColumn), (std::vector<std::string> {"Beam", "Wall", "Wall", "Wall"})) << Dump ();
    // Rows are sorted by type, then by name without regard to case. "Beam" comes before "Wall",
    // and "area" comes before "Carbon class" and "Thickness" even though it starts with a small
    // letter.
    EXPECT_EQ (Column (NameColumn), (std::vector<std::string> {"Length", "area", "Carbon class", "Thickness"}));
    EXPECT_EQ (Column (UnitColumn), (std::vector<std::string> {"m", "m2", "", "mm"}));
    EXPECT_EQ (Column (SourceColumn), (std::vector<std::string> {"", "", "", ""}));
    EXPECT_EQ (Column (EmptyColumn), (std::vector<std::string> {"", "", "", ""}));

    const HostTest::ListInfo list = HostTest::GetList (properties, PropertyList);
    // The header texts come from resource 32560. Index 0 is the type, index 3 the source and index
    // 7 the direction.
    ASSERT_EQ (list.header.size (), 8u);
    EXPECT_EQ (list.header[0].text, ResourceText (32560, 15));
    EXPECT_EQ (list.header[3].text, ResourceText (32560, 1));
    EXPECT_EQ (list.header[7].text, ResourceText (32560, 14));
    EXPECT_EQ (list.tabFields[7].begin, list.width) << "the direction lies beyond the list's width";
    // Row 2 is "area" (WALL-AREA, Receive, with no source) and row 4 is "Thickness" (WALL-THICK,
    // Send). Once "area" gets a source, its icon changes (see RemoveButtonDropsTheSource).
    EXPECT_EQ (list.rows[1].cells[DirectionColumn - 1].icon, DG::Icon (DG::HostIconModule, -10))
        << "receive, not mapped";
    EXPECT_EQ (list.rows[3].cells[DirectionColumn - 1].icon, DG::Icon (DG::HostIconModule, -1)) << "send";
    // The row status follows `preliminary`: "area" is preliminary and gets status 0, "Carbon
    // class" is not and gets status 1.
    EXPECT_EQ (list.rows[1].status, 0) << "preliminary";
    EXPECT_EQ (list.rows[2].status, 1) << "not preliminary";
}

// With no row selected the map button and the factor have nothing to act on; a row that is not
// preliminary cannot be edited.
TEST_F (PropertiesPageTest, MapButtonNeedsAPreliminaryRow)
{
    OpenWithSubProject ();
    // With no row selected, both items are disabled and clicking the map button fails without
    // opening any dialog.
    EXPECT_FALSE (HostTest::IsItemEnabled (properties, MapButton));
    EXPECT_FALSE (HostTest::IsItemEnabled (properties, FactorEdit));
    EXPECT_FALSE (HostTest::Click (properties, MapButton));
    EXPECT_TRUE (HostTest::ModalLog ().empty ());

    // "Carbon class" is WALL-CARBON, the only row that is not preliminary. The button still moves
    // onto its source field but stays disabled.
    SelectRow ("Carbon class");
    EXPECT_EQ (HostTest::GetList (properties, PropertyList).tabFields[4].onTabItem, MapButton);
    EXPECT_FALSE (HostTest::IsItemEnabled (properties, MapButton));
    EXPECT_FALSE (HostTest::IsItemEnabled (properties, FactorEdit));

    SelectRow ("Thickness");
    EXPECT_TRUE (HostTest::IsItemEnabled (properties, MapButton));
    EXPECT_TRUE (HostTest::IsItemEnabled (properties, FactorEdit));
    EXPECT_TRUE (HostTest::ModalLog ().empty ());
}

// The picker links a property or a GDL parameter; lengths, areas and volumes set the source unit,
// other sources leave it as it was.
TEST_F (PropertiesPageTest, MapsPropertiesAndGDLParametersThroughThePicker)
{
    struct Case {
        const char* node;
        bool gdl;
        const char* source;
        const char* sourceUnit;
    };
    OpenWithSubProject ();
    // All cases remap the same row in this order, so a source that sets no unit shows the previous
    // case's unit. "Supplier Name" keeps "m" from "Layer Thickness", and "Board area" keeps "m3"
    // from "Fill Volume". A GDL source is shown as part name, a colon and the description.
    const Case cases[] = {
        {"Layer Thickness", false, "Layer Thickness", "m"}, {"Supplier Name", false, "Supplier Name", "m"},
        {"Covered Area", false, "Covered Area", "m2"},      {"Fill Volume", false, "Fill Volume", "m3"},
        {"Board area", true, "Shelf:Board area", "m3"},     {"Shelf depth", true, "Shelf:Shelf depth", "m"},
    };
    // "Length" (BEAM-LEN) is the only beam, and beams sort first, so it is always row 1 and cell
    // [0].
    for (const Case& c : cases) {
        SCOPED_TRACE (c.node);
        MapThroughPicker ("Length", [&c] (short picker) { ChooseInPicker (picker, c.node, c.gdl); });
        const OlvanterMapping& mapping = Mapping ("BEAM-LEN");
        EXPECT_TRUE (mapping.changed);
        EXPECT_EQ (UTF8 (mapping.sourceUnit), c.sourceUnit);
        EXPECT_EQ (Column (SourceColumn)[0], c.source) << Dump ();
        EXPECT_EQ (Column (SourceUnitColumn)[0], c.sourceUnit);
        const OlvanterMapping stored = StoredMapping ("BEAM-LEN");
        // Comparing against a freshly loaded store shows that each pick is saved before the
        // picker's click returns.
        EXPECT_EQ (stored.SystemID, mapping.SystemID) << "saved at once";
        EXPECT_EQ (UTF8 (stored.sourceUnit), c.sourceUnit);
    }
    // After the loop the last case, "Shelf depth", is the active mapping. It stores the part's
    // GUID, the parameter's name rather than its description, and the parameter set name.
    const OlvanterMapping& gdl = Mapping ("BEAM-LEN");
    EXPECT_EQ (gdl.SystemID, shelf);
    EXPECT_EQ (UTF8 (gdl.PropertyName), "depth");
    EXPECT_EQ (UTF8 (gdl.PropertySet), "GDL_Library_Part_Parameter");
    EXPECT_EQ (HostTest::GetList (properties, PropertyList).selected, (std::vector<short> {1}))
        << "the row stays selected";
}

// Button 7 removes the link: the source goes, and a "Receive" row shows that nothing feeds it.
TEST_F (PropertiesPageTest, RemoveButtonDropsTheSource)
{
    OpenWithSubProject ();
    // A source is mapped first so that the removal has something to drop.
    MapThroughPicker ("area", [] (short picker) { ChooseInPicker (picker, "Covered Area"); });
    ASSERT_EQ (Mapping ("WALL-AREA").SystemID, coveredArea);
    const short row = Row ("area");
    EXPECT_EQ (HostTest::GetList (properties, PropertyList).rows[row - 1].cells[DirectionColumn - 1].icon,
               DG::Icon (DG::HostIconModule, -9));
    // Reset so that the check after the removal shows that the removal itself sets `changed`.
    Mapping ("WALL-AREA").changed = false;

    MapThroughPicker ("area", [] (short picker) {
        // The picker's item 1 names the property that is currently mapped.
        EXPECT_NE (HostTest::ItemText (picker, 1).find ("Covered Area"), std::string::npos)
            << "the mapped item is named";
        ASSERT_TRUE (HostTest::Click (picker, 7));
    });
    const OlvanterMapping& mapping = Mapping ("WALL-AREA");
    EXPECT_EQ (mapping.SystemID, APINULLGuid);
    EXPECT_TRUE (mapping.PropertyName.IsEmpty ());
    EXPECT_TRUE (mapping.PropertySet.IsEmpty ());
    EXPECT_TRUE (mapping.changed);
    // The row number taken before the removal is still valid, because removing a link does not
    // reorder the rows.
    EXPECT_EQ (Column (SourceColumn)[row - 1], "");
    EXPECT_EQ (Column (SourceUnitColumn)[row - 1], "");
    EXPECT_EQ (HostTest::GetList (properties, PropertyList).rows[row - 1].cells[DirectionColumn - 1].icon,
               DG::Icon (DG::HostIconModule, -10));
    EXPECT_EQ (StoredMapping ("WALL-AREA").SystemID, APINULLGuid);
}

// Result 2 (button 6, which the picker never enables) removes the link as well; a picker closed
// without its buttons changes nothing.
TEST_F (PropertiesPageTest, ResultTwoRemovesAndAClosedPickerChangesNothing)
{
    OpenWithSubProject ();
    MapThroughPicker ("Thickness", [] (short picker) { ChooseInPicker (picker, "Layer Thickness"); });
    ASSERT_EQ (Mapping ("WALL-THICK").SystemID, layerThickness);
    // Reset, so that the close-box case can show that `changed` stays false.
    Mapping ("WALL-THICK").changed = false;

    // Closing with the close box leaves the mapping unchanged.
    MapThroughPicker ("Thickness", [] (short picker) { HostTest::PressCloseBox (picker); });
    EXPECT_EQ (Mapping ("WALL-THICK").SystemID, layerThickness);
    EXPECT_FALSE (Mapping ("WALL-THICK").changed);

    MapThroughPicker ("Thickness", [] (short picker) {
        // The test enables button 6 itself in order to reach result 2, which the picker on its own
        // never offers.
        EXPECT_FALSE (HostTest::IsItemEnabled (picker, 6));
        DGEnableItem (picker, 6);
        ASSERT_TRUE (HostTest::Click (picker, 6));
    });
    EXPECT_EQ (Mapping ("WALL-THICK").SystemID, APINULLGuid);
    EXPECT_TRUE (Mapping ("WALL-THICK").changed);
    EXPECT_EQ (Column (SourceColumn)[Row ("Thickness") - 1], "");
}

// The factor is saved as typed, without marking the mapping for upload; zero and values that are
// not finite are refused and the field shows the stored factor again.
TEST_F (PropertiesPageTest, ConversionFactorIsSavedAndRefusesZeroAndNonFinite)
{
    OpenWithSubProject ();
    MapThroughPicker ("Thickness", [] (short picker) { ChooseInPicker (picker, "Layer Thickness"); });
    Mapping ("WALL-THICK").changed = false;
    // 1000.0 is WALL-THICK's factor from the package, and mapping the row does not change it.
    EXPECT_DOUBLE_EQ (HostTest::GetItem (properties, FactorEdit).value, 1000.0) << "a mapped row shows its factor";

    // The typed factor reaches both the live and the stored mapping, yet `changed` stays false.
    ASSERT_TRUE (HostTest::EnterValue (properties, FactorEdit, 0.001));
    EXPECT_DOUBLE_EQ (Mapping ("WALL-THICK").ConversionFactor, 0.001);
    EXPECT_DOUBLE_EQ (StoredMapping ("WALL-THICK").ConversionFactor, 0.001);
    EXPECT_FALSE (Mapping ("WALL-THICK").changed);

    // Each refused value leaves 0.001 in memory and in the store, and the field is reset to show
    // 0.001 again.
    for (double refused : {0.0, std::numeric_limits<double>::infinity (), std::numeric_limits<double>::quiet_NaN ()}) {
        SCOPED_TRACE (refused);
        HostTest::EnterValue (properties, FactorEdit, refused);
        EXPECT_DOUBLE_EQ (Mapping ("WALL-THICK").ConversionFactor, 0.001);
        EXPECT_DOUBLE_EQ (StoredMapping ("WALL-THICK").ConversionFactor, 0.001);
        EXPECT_DOUBLE_EQ (HostTest::GetItem (properties, FactorEdit).value, 0.001);
    }
}

// The list follows the panel's size; the map button stays on the selected row's field through a
// header resize.
TEST_F (PropertiesPageTest, ListFollowsThePanelAndTheButtonItsRow)
{
    OpenWithSubProject ();
    SelectRow ("Thickness");
    const HostTest::ItemInfo before = HostTest::GetItem (properties, PropertyList);
    // Growing the page by 40 by 30 grows the list by the same amounts.
    ASSERT_TRUE (HostTest::ResizePage (properties, 40, 30));
    const HostTest::ItemInfo after = HostTest::GetItem (properties, PropertyList);
    EXPECT_EQ (after.rect.GetWidth (), before.rect.GetWidth () + 40);
    EXPECT_EQ (after.rect.GetHeight (), before.rect.GetHeight () + 30);

    // Widening header item 2 shifts the later fields. The map button must follow tab field 4 and
    // fill its width minus 2.
    ASSERT_TRUE (HostTest::ResizeHeaderItem (properties, PropertyList, 2, 200));
    const HostTest::ListInfo list = HostTest::GetList (properties, PropertyList);
    EXPECT_EQ (list.tabFields[4].onTabItem, MapButton) << Dump ();
    const HostTest::ItemInfo button = HostTest::GetItem (properties, MapButton);
    EXPECT_EQ (button.rect.GetWidth (), list.tabFields[4].end - list.tabFields[4].begin - 2);
}

}  // namespace
