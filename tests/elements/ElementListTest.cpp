// The element list of the elements page: its columns and headers, the rows through the type filter, the cell
// values and their shading against received values, the rows that cannot be edited, the process window, and
// the header resize and drag.
#include "ElementsFixture.hpp"

#include <algorithm>

#include "CDataStorage.hpp"
#include "DG.hpp"
#include "Elements_RollDownPage.hpp"

namespace ElementsTest {
namespace {

// The background the list gives a cell whose value differs from the value received for it; the
// shading tests compare each such cell's background with it by ==.
const Gfx::Color Shaded (255, 150, 150, 128);

// The page opened without a refresh lists nothing and has no header, though an element and its
// name mapping already exist; the filter text shows the default story and classification, and the
// tree holds a single node.
TEST_F (ElementsPage, OpenedPageShowsNoRowsUntilRefreshed)
{
    MapNames ();
    Named (API_WallID, "W1");
    OpenPalette ();
    const HostTest::ListInfo list = ListState ();
    EXPECT_TRUE (list.rows.empty ()) << Dump ();
    EXPECT_TRUE (list.header.empty ());
    EXPECT_EQ (HostTest::ItemText (page, FilterText), "Story: All, Classification: All");
    EXPECT_EQ (HostTest::GetTree (page, Tree).nodes.size (), 1u);

    // Only the Refresh click builds the rows, after which the one wall "W1" appears in field 1.
    ASSERT_TRUE (HostTest::Click (page, RefreshButton));
    EXPECT_EQ (Column (1), std::vector<std::string> ({"W1"})) << Dump ();
}

// Of the seven mappings added after the names, only the project property, the received Area and
// the classification become columns: "skip" and "archicad" are not exported, "unmapped" has a null
// property guid, and "hidden" has its column switched off.
TEST_F (ElementsPage, ColumnsComeFromExportedMappedElementValues)
{
    const API_Guid system = HostTest::AddClassificationSystem ("Uniclass", "2015");
    const API_Guid item = HostTest::AddClassificationItem (system, APINULLGuid, "EF_25", "Walls");
    const API_Guid area = AddProperty ("Area", API_PropertyRealValueType);
    const API_Guid note = AddProperty ("Note");
    const API_Guid wall = Named (API_WallID, "W1");
    HostTest::ClassifyElement (wall, item);
    HostTest::SetElementProperty (wall, area, Real (2.5));
    HostTest::SetElementProperty (wall, note, String ("n"));

    MapNames ();
    // These mapping helpers return a reference into the mapping list, so a flag set on the
    // returned value changes the stored mapping.
    MapProperty ("skip", "Not exported", area, "Area").exportSelected = false;
    MapProperty ("unmapped", "Unmapped", APINULLGuid, "Area");
    MapProperty ("project", "Project", note, "Note").useType = OlvanterMapping::ProjectProperty;
    OlvanterMapping& archicad = MapProperty ("archicad", "Archicad", note, "Note");
    archicad.useType = OlvanterMapping::ArchicadProperty;
    archicad.exportSelected = false;
    MapProperty ("hidden", "Hidden", area, "Area").columnVisible = false;
    OlvanterMapping& received = MapProperty ("area", "Area", area, "Area");
    received.PropertyDirection = "Receive";
    received.columnWidth = 80;
    MapClassification ("class", system);

    OpenAndRefresh ();
    // The project property's header shows only its display name, while the name and the received
    // Area headers carry the mapped name in parentheses after four spaces.
    EXPECT_EQ (Headers (), std::vector<std::string> ({"Name    (Name)", "Note", "Area    (Area)", "Classification"}))
        << Dump ();
    const HostTest::ListInfo list = ListState ();
    ASSERT_EQ (list.header.size (), 4u);
    ASSERT_EQ (list.tabFields.size (), 4u);
    // The received Area mapping's columnWidth of 80 gives its column 80; the others get 150. The
    // tab fields lie end to end: they begin at 0, 150, 300 and 380 and end at 150, 300, 380 and
    // 530.
    const short sizes[] = {150, 150, 80, 150};
    short begin = 0;
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE (k);
        EXPECT_EQ (list.header[k].size, sizes[k]);
        EXPECT_EQ (list.header[k].minSize, 50);
        EXPECT_TRUE (list.header[k].sizeable);
        // Only the received column (index 2) carries header style 16; the cell checks below expect
        // the same font style on its cell and 0 on the others.
        EXPECT_EQ (list.header[k].style, k == 2 ? 16 : 0);
        EXPECT_EQ (list.tabFields[k].begin, begin);
        EXPECT_EQ (list.tabFields[k].end, begin + sizes[k]);
        EXPECT_EQ (list.tabFields[k].truncation, DG::ListBox::EndTruncate);
        EXPECT_TRUE (list.tabFields[k].hasSeparator);
        begin = static_cast<short> (begin + sizes[k]);
    }
    EXPECT_TRUE (list.headerSynchron);
    EXPECT_TRUE (list.headerDragable);
    ASSERT_EQ (list.rows.size (), 1u);
    EXPECT_EQ (Cell (1, 2), "n");
    // The real 2.5 shows with two decimals as "2.50", and the classification cell shows the item's
    // id "EF_25", not its name.
    EXPECT_EQ (Cell (1, 3), "2.50");
    EXPECT_EQ (Cell (1, 4), "EF_25");
    EXPECT_EQ (list.rows[0].cells[2].fontStyle, 16);
    EXPECT_EQ (list.rows[0].cells[0].fontStyle, 0);
    EXPECT_EQ (list.rows[0].cells[3].fontStyle, 0);
}

// Each value kind has its own cell text: integers as digits, reals with two decimals, booleans as
// Yes or No, length parameters with four decimals. A window owned by the wall gets its own row
// after the wall.
TEST_F (ElementsPage, CellsShowPropertiesParametersAndClassifications)
{
    const API_Guid uniclass = HostTest::AddClassificationSystem ("Uniclass", "2015");
    const API_Guid omni = HostTest::AddClassificationSystem ("Omni", "");
    const API_Guid wallItem = HostTest::AddClassificationItem (omni, APINULLGuid, "21-02", "Walls");
    const API_Guid count = AddProperty ("Count", API_PropertyIntegerValueType);
    const API_Guid load = AddProperty ("Load", API_PropertyRealValueType);
    const API_Guid bearing = AddProperty ("Bearing", API_PropertyBooleanValueType);

    HostTest::LibPartDesc part;
    part.name = "Window A";
    part.type = APILib_WindowID;
    part.mainGuid = HostTest::FixedGuid (0x11, 1);
    part.params = {NumberParam ("width", APIParT_Length, 1.2), TextParam ("glass", "Clear")};
    const Int32 partA = HostTest::AddLibPart (part);
    part.name = "Window B";
    part.mainGuid = HostTest::FixedGuid (0x11, 2);
    // Reusing the descriptor changes only the name and the main guid, so part B has the same
    // parameters, and part.mainGuid keeps part B's guid for the width mapping below.
    const Int32 partB = HostTest::AddLibPart (part);

    const API_Guid wall = Named (API_WallID, "W1");
    HostTest::ClassifyElement (wall, wallItem);
    HostTest::SetElementProperty (wall, count, Int (7));
    HostTest::SetElementProperty (wall, load, Real (1.25));
    HostTest::SetElementProperty (wall, bearing, Bool (true));
    HostTest::ElementDesc window;
    window.type = API_WindowID;
    window.ownerElem = wall;
    window.libInd = partA;
    const API_Guid windowA = HostTest::AddElement (window);
    // WA overrides the glass default "Clear"; WB keeps it, but the glass column is mapped to part
    // A only, so WB's cell stays empty.
    HostTest::SetElementProperty (windowA, nameDefinition, String ("WA"));
    HostTest::SetElementParam (windowA, "glass", GS::UniString ("Tinted"));
    window.libInd = partB;
    const API_Guid windowB = HostTest::AddElement (window);
    HostTest::SetElementProperty (windowB, nameDefinition, String ("WB"));

    MapNames ();
    MapProperty ("count", "Count", count, "Count");
    MapProperty ("load", "Load", load, "Load");
    MapProperty ("bearing", "Bearing", bearing, "Bearing");
    MapParameter ("width", "Width", part.mainGuid, "width");  // part B's parameters
    MapParameter ("glassA", "Glass", HostTest::FixedGuid (0x11, 1), "glass");
    MapClassification ("class", uniclass);

    OpenAndRefresh ();
    ASSERT_EQ (Column (1), std::vector<std::string> ({"W1", "WA", "WB"})) << Dump ();
    // Rows are W1, WA and WB. The windows have none of the wall's properties, so they show the
    // zero value of each kind ("0", "0.00", "No").
    const struct {
        short field;
        std::vector<std::string> texts;
    } cases[] = {
        {2, {"7", "0", "0"}},         {3, {"1.25", "0.00", "0.00"}},
        {4, {"Yes", "No", "No"}},     {5, {"", "", "1.2000"}},  // only the window of part B; a wall has no parameters
        {6, {"", "Tinted", ""}},                                // only the window of part A
        {7, {"21-02", " - ", " - "}},  // all systems: the first system that classifies the element
    };
    for (const auto& c : cases) {
        SCOPED_TRACE (c.field);
        EXPECT_EQ (Column (c.field), c.texts) << Dump ();
    }
}

// Rows "same" and "other" share element values; "same" receives values equal to them and "other"
// values that differ in every mapped field, while "received only" receives only "empty". Fields 2
// to 8 are count, load, note, bearing, empty, height and finish.
TEST_F (ElementsPage, CellsThatDifferFromReceivedValuesAreShaded)
{
    const API_Guid count = AddProperty ("Count", API_PropertyIntegerValueType);
    const API_Guid load = AddProperty ("Load", API_PropertyRealValueType);
    const API_Guid note = AddProperty ("Note");
    const API_Guid bearing = AddProperty ("Bearing", API_PropertyBooleanValueType);
    const API_Guid empty = AddProperty ("Empty");
    HostTest::LibPartDesc part;
    part.name = "Desk";
    part.mainGuid = HostTest::FixedGuid (0x12, 1);
    part.params = {NumberParam ("height", APIParT_Length, 0.75), TextParam ("finish", "Oak")};
    HostTest::ElementDesc object;
    object.type = API_ObjectID;
    object.libInd = HostTest::AddLibPart (part);

    MapNames ();
    MapProperty ("count", "Count", count, "Count");
    MapProperty ("load", "Load", load, "Load");
    MapProperty ("note", "Note", note, "Note");
    MapProperty ("bearing", "Bearing", bearing, "Bearing");
    MapProperty ("empty", "Empty", empty, "Empty");
    MapParameter ("height", "Height", part.mainGuid, "height");
    MapParameter ("finish", "Finish", part.mainGuid, "finish");

    // Row 1 matches every received value; row 2 differs in each.
    API_Variant countAsText = String ("7");
    countAsText.intValue = 7;  // the reader keeps the number of a text that holds one
    API_Variant countOther = String ("7");
    // The text matches the element's 7 but the number is 8, so the cell is shaded: the integer is
    // compared, not the text.
    countOther.intValue = 8;
    const struct {
        const char* name;
        API_Variant count, load, note, bearing, height, finish;
    } rows[] = {
        {"same", countAsText, Real (1.000005), String ("a"), Bool (true), Real (0.75), String ("Oak")},
        {"other", countOther, Real (1.00002), String ("b"), Bool (false), Real (0.76), String ("Elm")},
    };
    for (const auto& r : rows) {
        const API_Guid guid = HostTest::AddElement (object);
        HostTest::SetElementProperty (guid, nameDefinition, String (r.name));
        HostTest::SetElementProperty (guid, count, Int (7));
        HostTest::SetElementProperty (guid, load, Real (1.0));
        HostTest::SetElementProperty (guid, note, String ("a"));
        HostTest::SetElementProperty (guid, bearing, Bool (true));
        Receive (guid, "count", r.count);
        Receive (guid, "load", r.load);
        Receive (guid, "note", r.note);
        Receive (guid, "bearing", r.bearing);
        Receive (guid, "height", r.height);
        Receive (guid, "finish", r.finish);
    }
    const API_Guid last = HostTest::AddElement (object);
    HostTest::SetElementProperty (last, nameDefinition, String ("received only"));
    Receive (last, "empty", String ("x"));

    OpenAndRefresh ();
    ASSERT_EQ (Column (1), std::vector<std::string> ({"same", "other", "received only"})) << Dump ();
    EXPECT_EQ (Column (6), std::vector<std::string> ({"", "", "-"}));  // an empty value against a received one
    const HostTest::ListInfo list = ListState ();
    // Field 6 is left out here because only the third row receives "empty"; it is checked after
    // the loop. Cell index is field - 1.
    for (short field = 2; field <= 8; ++field) {
        SCOPED_TRACE (field);
        if (field == 6)
            continue;
        EXPECT_FALSE (list.rows[0].cells[field - 1].hasBackground) << Dump ();
        EXPECT_TRUE (list.rows[1].cells[field - 1].hasBackground);
        EXPECT_TRUE (list.rows[1].cells[field - 1].background == Shaded);
        // The third row receives nothing for these fields, so none of them is shaded.
        EXPECT_FALSE (list.rows[2].cells[field - 1].hasBackground);
    }
    // cells[5] is field 6: the element's empty "Empty" value against the received "x".
    EXPECT_TRUE (list.rows[2].cells[5].hasBackground);
}

// Whole-number and switch parameters compare their value truncated toward zero with the received number or
// flag; a parameter of any other kind never equals a received value.
TEST_F (ElementsPage, ParameterCellsCompareByTheirKind)
{
    HostTest::LibPartDesc part;
    part.name = "Lamp";
    part.mainGuid = HostTest::FixedGuid (0x13, 1);
    part.params = {NumberParam ("count", APIParT_Integer, 3.9), NumberParam ("pen", APIParT_PenCol, -2.5),
                   NumberParam ("on", APIParT_LightSw, 0.4), NumberParam ("lit", APIParT_Boolean, 2.0),
                   NumberParam ("fill", APIParT_Separator, 1.0)};
    HostTest::ElementDesc object;
    object.type = API_ObjectID;
    object.libInd = HostTest::AddLibPart (part);
    MapNames ();
    for (const char* name : {"count", "pen", "on", "lit", "fill"})
        MapParameter (name, name, part.mainGuid, name);

    struct Case {
        const char* parameter;
        short field;
        API_Variant equal;  // a received value that equals the element's (none: nothing does)
        API_Variant other;
    };
    // Count 3.9 truncates to 3, equal to Int (3); pen -2.5 truncates toward zero to -2, so Int
    // (-3) differs; light switch 0.4 gives 0, equal to false; boolean 2.0 is non-zero, equal to
    // true. The separator is shaded for any received value, even an empty variant.
    const Case cases[] = {
        {"count", 2, Int (3), Int (4)},          {"pen", 3, Int (-2), Int (-3)},
        {"on", 4, Bool (false), Bool (true)},    {"lit", 5, Bool (true), Bool (false)},
        {"fill", 6, API_Variant (), Real (1.0)},
    };
    const API_Guid same = HostTest::AddElement (object);
    const API_Guid other = HostTest::AddElement (object);
    HostTest::SetElementProperty (same, nameDefinition, String ("same"));
    HostTest::SetElementProperty (other, nameDefinition, String ("other"));
    for (const Case& c : cases) {
        Receive (same, c.parameter, c.equal);
        Receive (other, c.parameter, c.other);
    }

    OpenAndRefresh ();
    ASSERT_EQ (Column (1), std::vector<std::string> ({"same", "other"})) << Dump ();
    const HostTest::ListInfo list = ListState ();
    for (const Case& c : cases) {
        SCOPED_TRACE (c.parameter);
        // rfind at position 0 tests that the header starts with the parameter name, so each case's
        // field number is checked against the real column order before its cells are read.
        ASSERT_EQ (list.header[c.field - 1].text.rfind (c.parameter, 0), 0u) << Dump ();
        // In the "same" row only the separator parameter is shaded.
        EXPECT_EQ (list.rows[0].cells[c.field - 1].hasBackground, std::string (c.parameter) == "fill");
        EXPECT_TRUE (list.rows[1].cells[c.field - 1].hasBackground);
    }
}

// Columns whose mapping converts between the service's unit and the model's (service in mm, model in m): the
// properties "Length" (real) and "Count" (integer), and the parameters "depth" (length) and "studs" (integer) of
// an object's library part.
class ConvertedColumns : public ElementsPage {
protected:
    // The four converted mappings are added after MapNames so that SetFactor, which skips index 0,
    // reaches exactly them; the factor 1000 turns the service's 180 mm into the model's 0.18 m.
    void SetUp () override
    {
        ElementsPage::SetUp ();
        length = AddProperty ("Length", API_PropertyRealValueType);
        count = AddProperty ("Count", API_PropertyIntegerValueType);
        HostTest::LibPartDesc part;
        part.name = "Beam";
        part.mainGuid = HostTest::FixedGuid (0x14, 1);
        part.params = {NumberParam ("depth", APIParT_Length, 0.0), NumberParam ("studs", APIParT_Integer, 0.0)};
        object.type = API_ObjectID;
        object.libInd = HostTest::AddLibPart (part);
        MapNames ();
        MapProperty ("length", "Length", length, "Length");
        MapProperty ("count", "Count", count, "Count");
        MapParameter ("depth", "Depth", part.mainGuid, "depth");
        MapParameter ("studs", "Studs", part.mainGuid, "studs");
        SetFactor (1000.0);
    }

    // The factor of the four converted columns; they all receive values.
    void SetFactor (double factor)
    {
        // Starts at 1 so the mapping at index 0 keeps its factor and direction; every mapping
        // after it is changed.
        for (UIndex i = 1; i < Data ().mappings.GetSize (); ++i) {
            Data ().mappings[i].ConversionFactor = factor;
            Data ().mappings[i].PropertyDirection = "Receive";
        }
    }

    // Adds an object of the Beam part with the given name; its parameters keep the part's defaults
    // of 0 until a test sets them.
    API_Guid Beam (const char* name)
    {
        const API_Guid guid = HostTest::AddElement (object);
        HostTest::SetElementProperty (guid, nameDefinition, String (name));
        return guid;
    }

    // Whether each of the four converted cells of the row is shaded.
    std::vector<bool> ShadedCells (size_t row) const
    {
        std::vector<bool> shaded;
        const HostTest::ListInfo list = ListState ();
        for (size_t field = 2; field <= 5; ++field)
            shaded.push_back (list.rows[row].cells[field - 1].hasBackground);
        return shaded;
    }

    API_Guid length = APINULLGuid;
    API_Guid count = APINULLGuid;
    HostTest::ElementDesc object;
};

// After the write-back every written cell equals what the service sent: the list compares in the model's units.
TEST_F (ConvertedColumns, WrittenValuesDoNotShowAsDifferent)
{
    const API_Guid beam = Beam ("written");
    Receive (beam, "length", Real (180.0));
    Receive (beam, "count", Int (2500));
    Receive (beam, "depth", Real (750.0));
    Receive (beam, "studs", Int (2500));
    OpenAndRefresh ();
    // Before the write-back the beam holds 0 in every converted field, so all four received values
    // differ.
    ASSERT_EQ (ShadedCells (0), std::vector<bool> ({true, true, true, true})) << Dump ();

    // The write-back stores each received value divided by 1000: length 180 → 0.18, count 2500 →
    // 2.5, kept as 2, depth 750 → 0.75, studs 2500 → 2.5, shown by the parameter with four
    // decimals.
    core->UpdateValuesInPlan ();
    ASSERT_EQ (Column (1), std::vector<std::string> ({"written"})) << Dump ();
    EXPECT_EQ (Column (2), std::vector<std::string> ({"0.18"}));
    EXPECT_EQ (Column (3), std::vector<std::string> ({"2"}));
    EXPECT_EQ (Column (4), std::vector<std::string> ({"0.7500"}));
    EXPECT_EQ (Column (5), std::vector<std::string> ({"2.5000"}));
    EXPECT_EQ (ShadedCells (0), std::vector<bool> ({false, false, false, false})) << Dump ();
}

// The received value is divided by the factor before it is compared: reals within the tolerance of the
// converted value, integers truncated toward zero. The factor is the mapping's as it is at the rebuild (each
// case sets it after the page was opened); a factor that cannot convert (0) compares as received.
TEST_F (ConvertedColumns, ReceivedValuesAreComparedAfterConversion)
{
    struct Case {
        const char* name;
        double factor;
        double length, received;      // the "Length" property
        Int32 count, receivedCount;   // the "Count" property
        double depth, receivedDepth;  // the "depth" parameter
        double studs;                 // the "studs" parameter
        Int32 receivedStuds;
        bool shaded;  // all four cells
    };
    // Converted equal: 180/1000 = 0.18, 2999/1000 = 2.999 truncates to 2, and 2999 studs gives 2,
    // matching 2.0. Unconverted equal: the model holds the service's raw numbers, so after
    // division every cell differs. Within tolerance: 2500.005 → 2.500005 and 2499.995 → 2.499995
    // match 2.5; -2999 → -2 and -2500 → -2 match -2 and the truncated -2.9. Beyond tolerance:
    // 2.50002, 2.49998 and 3000 → 3 all differ.
    const Case cases[] = {
        {"converted equal", 1000.0, 0.18, 180.0, 2, 2999, 0.75, 750.0, 2.0, 2999, false},
        {"unconverted equal", 1000.0, 180.0, 180.0, 2500, 2500, 750.0, 750.0, 2500.0, 2500, true},
        {"within tolerance", 1000.0, 2.5, 2500.005, -2, -2999, 2.5, 2499.995, -2.9, -2500, false},
        {"beyond tolerance", 1000.0, 2.5, 2500.02, 2, 3000, 2.5, 2499.98, 2.0, 3000, true},
        {"factor 0", 0.0, 7.5, 7.5, 7, 7, 0.5, 0.5, 3.0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        // Received values of earlier cases are dropped, so only this case's beam has any at the
        // rebuild; earlier beams stay in the list unshaded.
        Data ().resourceValues.Clear ();
        SetFactor (c.factor);
        const API_Guid beam = Beam (c.name);
        HostTest::SetElementProperty (beam, length, Real (c.length));
        HostTest::SetElementProperty (beam, count, Int (c.count));
        HostTest::SetElementParam (beam, "depth", c.depth);
        HostTest::SetElementParam (beam, "studs", c.studs);
        Receive (beam, "length", Real (c.received));
        Receive (beam, "count", Int (c.receivedCount));
        Receive (beam, "depth", Real (c.receivedDepth));
        Receive (beam, "studs", Int (c.receivedStuds));
        // The page is opened only for the first case; later cases refresh it, so each factor set
        // afterwards applies at that rebuild.
        if (page == 0)
            OpenPalette ();
        ASSERT_TRUE (HostTest::Click (page, RefreshButton));
        const std::vector<std::string> names = Column (1);
        // The row is found by name because every earlier beam is still listed; a name not found
        // gives names.size (), which the next assertion stops on.
        const size_t row = static_cast<size_t> (std::find (names.begin (), names.end (), c.name) - names.begin ());
        ASSERT_LT (row, names.size ()) << Dump ();
        EXPECT_EQ (ShadedCells (row), std::vector<bool> (4, c.shaded)) << Dump ();
    }
}

// The rows are the elements the current window shows: never one on a hidden layer, and in the 3D window only
// those shown in 3D.
TEST_F (ElementsPage, RowsAreTheElementsTheWindowShows)
{
    const Int32 hiddenLayer = HostTest::AddLayer ("Hidden", APILay_Hidden);
    MapNames ();
    Named (API_WallID, "shown");
    Named (API_WallID, "on a hidden layer", 0, hiddenLayer);
    HostTest::SetElementIn3D (Named (API_WallID, "not in 3D"), false);

    OpenAndRefresh ();
    // The plan window lists the wall not shown in 3D but never the one on the hidden layer.
    EXPECT_EQ (Column (1), std::vector<std::string> ({"shown", "not in 3D"})) << Dump ();
    HostTest::SetCurrentWindow (APIWind_3DModelID);
    // Changing the current window does not rebuild the list; the new Refresh applies the 3D
    // filter.
    ASSERT_TRUE (HostTest::Click (page, RefreshButton));
    EXPECT_EQ (Column (1), std::vector<std::string> ({"shown"})) << Dump ();
}

// A locked element, one on a locked layer and one of a hotlinked module cannot be edited here: their rows have
// the system colour.
TEST_F (ElementsPage, RowsThatCannotBeEditedHaveTheSystemColour)
{
    const Int32 lockedLayer = HostTest::AddLayer ("Locked", APILay_Locked);
    MapNames ();
    Named (API_WallID, "free");
    const API_Guid locked = Named (API_WallID, "locked");
    HostTest::SetElementLocked (locked, true);
    Named (API_WallID, "on locked layer", 0, lockedLayer);
    HostTest::ElementDesc hotlinked;
    hotlinked.hotlinkInstance = HostTest::PlaceHotlink (HostTest::AddHotlinkNode ("/Modules/core.mod"));
    HostTest::SetElementProperty (HostTest::AddElement (hotlinked), nameDefinition, String ("hotlinked"));

    OpenAndRefresh ();
    const HostTest::ListInfo list = ListState ();
    // The hotlinked element is added through the descriptor with only its hotlink instance set,
    // after the three walls, so it is the fourth row.
    ASSERT_EQ (Column (1), std::vector<std::string> ({"free", "locked", "on locked layer", "hotlinked"})) << Dump ();
    EXPECT_FALSE (list.rows[0].hasColor);
    // Rows 1 to 3 each carry the same system colour; the free wall keeps the default.
    for (size_t r = 1; r < 4; ++r) {
        EXPECT_TRUE (list.rows[r].hasColor) << r;
        EXPECT_TRUE (list.rows[r].color == DG::Utils::GetSystemColor (5));
    }
}

// The slab thickness mapping is for slabs only. With all types listed it adds a second column;
// choosing walls drops that column, choosing slabs shows S1's "20", and all types brings both rows
// back.
TEST_F (ElementsPage, TypePopupKeepsOneTypeAndEmptiesColumnsOfOtherTypes)
{
    const API_Guid thickness = AddProperty ("Thickness");
    MapNames ();
    MapProperty ("slab", "Slab thickness", thickness, "Thickness").objectType = OlvanterMapping::Slab;
    const API_Guid wall = Named (API_WallID, "W1");
    const API_Guid slab = Named (API_SlabID, "S1");
    // The wall holds a thickness too, but the slab-only column is removed once only walls are
    // listed.
    HostTest::SetElementProperty (wall, thickness, String ("30"));
    HostTest::SetElementProperty (slab, thickness, String ("20"));
    OpenAndRefresh ();
    EXPECT_EQ (Headers ().size (), 2u) << Dump ();

    ASSERT_TRUE (HostTest::ChoosePopupEntry (page, TypePopup, WallEntry));
    EXPECT_EQ (Column (1), std::vector<std::string> ({"W1"})) << Dump ();
    EXPECT_EQ (Headers (), std::vector<std::string> ({"Name    (Name)"}));

    ASSERT_TRUE (HostTest::ChoosePopupEntry (page, TypePopup, SlabEntry));
    EXPECT_EQ (Column (2), std::vector<std::string> ({"20"})) << Dump ();

    ASSERT_TRUE (HostTest::ChoosePopupEntry (page, TypePopup, AllTypesEntry));
    EXPECT_EQ (Column (1), std::vector<std::string> ({"W1", "S1"}));
}

TEST_F (ElementsPage, ProcessWindowCountsAndCancelKeepsTheRowsSoFar)
{
    MapNames ();
    // 250 walls with the same name; the count alone is checked.
    for (int i = 0; i < 250; ++i)
        Named (API_WallID, "W");
    OpenAndRefresh ();
    EXPECT_EQ (ListState ().rows.size (), 250u);
    std::vector<HostTest::ProcessPhaseRecord> phases = HostTest::ProcessPhases ();
    ASSERT_FALSE (phases.empty ());
    // The last recorded phase is the list build: its maximum equals the 250 elements, and its
    // first three reported values are 1, 3 and 5.
    EXPECT_EQ (phases.back ().title.ToUTF8 (), Text (41));
    EXPECT_EQ (phases.back ().maxValue, 250);
    ASSERT_GE (phases.back ().values.size (), 3u);
    EXPECT_EQ (phases.back ().values[0], 1);
    EXPECT_EQ (phases.back ().values[1], 3);
    EXPECT_EQ (phases.back ().values[2], 5);
    EXPECT_FALSE (HostTest::ProcessWindowOpen ());

    // The cancel comes at the fourth poll, so the three elements listed before it stay as rows,
    // and the process window is closed in both runs.
    HostTest::ScriptProcessCancelAtPoll (4);
    ASSERT_TRUE (HostTest::Click (page, RefreshButton));
    EXPECT_EQ (ListState ().rows.size (), 3u) << "rows before the cancel are listed";
    EXPECT_FALSE (HostTest::ProcessWindowOpen ());
}

// The Unused mapping at index 1 has no value on any element and gets no column, so header item 2
// is the Note column, whose mapping is at index 2.
TEST_F (ElementsPage, HeaderResizeStoresTheWidthOfTheColumnUnderTheHeader)
{
    const API_Guid unused = AddProperty ("Unused", API_PropertyStringValueType);
    const API_Guid note = AddProperty ("Note");
    MapNames ();
    MapProperty ("unused", "Unused", unused, "Unused");  // no element has a value: not shown
    MapProperty ("note", "Note", note, "Note");
    HostTest::SetElementProperty (Named (API_WallID, "W1"), note, String ("n"));
    OpenAndRefresh ();
    ASSERT_EQ (Headers (), std::vector<std::string> ({"Name    (Name)", "Note    (Note)"})) << Dump ();

    // The width goes to mappings[2], the mapping under that column, and mappings[1] keeps 0; the
    // loaded copy shows it was saved, and the rows are unchanged.
    ASSERT_TRUE (HostTest::ResizeHeaderItem (page, List, 2, 210));
    EXPECT_EQ (Data ().mappings[2].columnWidth, 210);
    EXPECT_EQ (Data ().mappings[1].columnWidth, 0);
    OlvanterData stored;
    ASSERT_TRUE (stored.LoadFromAddOnObject ());
    EXPECT_EQ (stored.mappings[2].columnWidth, 210);
    EXPECT_EQ (ListState ().rows.size (), 1u);
}

// Without MapNames the mapping list is a, b, c and project, saved before the page opens; header
// drags reorder the list in memory but do not save it.
TEST_F (ElementsPage, HeaderDragReordersTheMappingListWithoutSaving)
{
    const API_Guid a = AddProperty ("A");
    const API_Guid b = AddProperty ("B");
    const API_Guid c = AddProperty ("C");
    MapProperty ("a", "A", a, "A");
    MapProperty ("b", "B", b, "B");
    MapProperty ("c", "C", c, "C");
    MapProperty ("project", "Project", a, "A").useType = OlvanterMapping::ProjectProperty;
    const API_Guid wall = AddElement (API_WallID);
    for (const API_Guid& d : {a, b, c})
        HostTest::SetElementProperty (wall, d, String ("v"));
    Data ().SaveToAddOnObject ();
    OpenAndRefresh ();

    // Joins the mapping ids in list order, each followed by a space.
    const auto order = [this] () {
        std::string ids;
        for (const OlvanterMapping& m : Data ().mappings)
            ids += m.PropertyID.ToUTF8 () + " ";
        return ids;
    };
    // Dragging header item 1 to 2 swaps the first two mappings: "b a c project ".
    ASSERT_TRUE (HostTest::DragHeaderItem (page, List, 1, 2));
    EXPECT_EQ (order (), "b a c project ");
    EXPECT_EQ (Headers (), std::vector<std::string> ({"B    (B)", "A    (A)", "C    (C)"})) << Dump ();

    // From "b a c project ", item 1 (B) dropped on the last header goes to the end of the whole
    // list, after the project mapping that has no column.
    ASSERT_TRUE (HostTest::DragHeaderItem (page, List, 1, 3));  // onto the last position: the end of the list
    EXPECT_EQ (order (), "a c project b ");
    EXPECT_EQ (Headers (), std::vector<std::string> ({"A    (A)", "C    (C)", "B    (B)"}));

    // The stored data still starts with a and b, as saved before the drags.
    OlvanterData stored;
    ASSERT_TRUE (stored.LoadFromAddOnObject ());
    EXPECT_EQ (stored.mappings[0].PropertyID, "a");
    EXPECT_EQ (stored.mappings[1].PropertyID, "b");
}

}  // namespace
}  // namespace ElementsTest

namespace ElementsTest {
namespace {

// The host's list holds 32,767 rows: the elements past them are not listed, and every listed row still
// selects its own element on the plan.
TEST_F (ElementsPage, AFullListKeepsEachRowWithItsElement)
{
    // 32770 walls named by their index "0" to "32769"; the last three do not fit in the list.
    MapNames ();
    std::vector<API_Guid> walls;
    for (int i = 0; i < 32770; ++i)
        walls.push_back (Named (API_WallID, std::to_string (i).c_str ()));
    OpenAndRefresh ();
    // Row 32767 (1-based) shows "32766", the wall at index 32766, so rows and elements stay
    // aligned up to the end.
    ASSERT_EQ (ListState ().rows.size (), 32767u);
    EXPECT_EQ (Cell (32767, 1), "32766");
    HostTest::SetCurrentWindow (APIWind_3DModelID);
    ASSERT_TRUE (HostTest::SelectListRows (page, List, {32767}));
    // Selecting the last row and clicking Select puts exactly walls[32766] in the selection.
    ASSERT_TRUE (HostTest::Click (page, SelectButton));
    EXPECT_EQ (HostTest::Selection (), std::vector<API_Guid> ({walls[32766]}));
}

}  // namespace
}  // namespace ElementsTest

namespace ElementsTest {
namespace {

// Operations nothing in the add-on calls, so no user action reaches them.
TEST_F (ElementsPage, OperationsWithoutACaller)
{
    OpenPalette ();
    // These operations are reached through the palette singleton's elementsPage, which the
    // assertion checks was created by opening the palette.
    Elements_RollDownPage* elements = DGPaletteSingleton<MainPalette>::instance->elementsPage;
    ASSERT_NE (elements, nullptr);

    // Through the page's own dialog id: the layout's resource id names no open dialog.
    elements->DisableForTwReservation ();
    for (short item : {TypePopup, SelectButton, PickUpButton, List})
        EXPECT_FALSE (HostTest::IsItemEnabled (page, item)) << item;
    EXPECT_TRUE (HostTest::IsItemEnabled (page, RefreshButton));
    elements->EnableForTwReservation ();
    for (short item : {TypePopup, SelectButton, PickUpButton, List})
        EXPECT_TRUE (HostTest::IsItemEnabled (page, item)) << item;

    // The download asks for the chosen project's package, not the sub-project's.
    service->ClearRequests ();
    elements->DownloadElementData ();
    EXPECT_EQ (service->Requests ("/Cad/DownloadCadFile/P1").size (), 1u);
    EXPECT_EQ (service->Requests ("/Cad/DownloadCadFile/S1").size (), 0u);
}

}  // namespace
}  // namespace ElementsTest
