// Mapping rows, their service JSON form and the mapping list.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "HostTest/Project.hpp"
#include "OlvanterMapping.hpp"

namespace {

// Parses UTF-8 text as JSON and casts the root to an object. Callers check the result with IsNull
// before use, so a root of another kind fails the test at that point.
GS::Ref<JSON::ObjectValue> ParseObject (const std::string& utf8)
{
    JSON::JDOMStringParser parser;
    return GS::DynamicCast<JSON::ObjectValue> (parser.Parse (GS::UniString (utf8.c_str (), CC_UTF8)));
}

// Reads a file under the source tree's tests/fixtures in binary mode, so the parser sees its bytes
// with no line-ending translation. A file that cannot be opened gives an empty text.
std::string ReadFixture (const char* relative)
{
    std::ifstream in (std::string (OLV_SOURCE_DIR) + "/tests/fixtures/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf ();
    return s.str ();
}

// With these arguments the writer puts no spaces between tokens, which the exact expected texts
// below rely on.
std::string WriteJSON (const GS::Ref<JSON::ObjectValue>& object)
{
    GS::UniString out;
    JSON::JDOMStringWriter (object, out, false, 10);
    return out.ToUTF8 ();
}

// A fixed non-null GUID used wherever a row must count as linked. Its text appears verbatim in the
// expected JSON.
const API_Guid SomeGuid = APIGuidFromString ("1A2B3C4D-0000-4000-8000-00000000000A");

// Makes default rows that differ only in PropertyID, in the given order, so the reorder and
// duplicate checks can read the order back through Ids.
OlvanterMappingList ListOfIds (std::initializer_list<const char*> ids)
{
    OlvanterMappingList list;
    for (const char* id : ids) {
        OlvanterMapping row;
        row.PropertyID = id;
        list.Push (row);
    }
    return list;
}

// Joins the IDs with no separator, so empty IDs leave no trace in the text; only the list's size
// shows them.
std::string Ids (const OlvanterMappingList& list)
{
    std::string s;
    for (const OlvanterMapping& row : list)
        s += row.PropertyID.ToUTF8 ();
    return s;
}

class MappingTest : public ::testing::Test {
protected:
    // Each test starts from a new host project, so the property and library look-ups made by the
    // mapping code see nothing left by an earlier test.
    void SetUp () override { HostTest::NewProject (); }
};

}  // namespace

// A default row is unmapped and counts both as an element property and as a GDL parameter. It has
// the String type and a factor of 1, and it is selected and visible.
TEST_F (MappingTest, DefaultRowAndPredicates)
{
    OlvanterMapping row;
    EXPECT_FALSE (row.IsMapped ());
    EXPECT_TRUE (row.IsElemProperty ());
    EXPECT_TRUE (row.IsGDLParameter ());
    EXPECT_EQ ("String", row.GetDataType ().ToUTF8 ());
    EXPECT_DOUBLE_EQ (1.0, row.ConversionFactor);
    EXPECT_TRUE (row.exportSelected);
    EXPECT_TRUE (row.columnVisible);

    // IsMapped needs both a property name and a non-null SystemID. The name alone gives false,
    // both give true, and clearing the name makes it false again.
    row.PropertyName = "N";
    EXPECT_FALSE (row.IsMapped ());
    row.SystemID = SomeGuid;
    EXPECT_TRUE (row.IsMapped ());
    row.PropertyName.Clear ();
    EXPECT_FALSE (row.IsMapped ());

    // The comma expression sets useType before each IsElemProperty call. The values 2, 5, 7 and 8
    // count as element properties; the others listed, 0 and 42 included, do not.
    for (Int32 type : {1, 3, 4, 6, 9, 0, 42})
        EXPECT_FALSE ((row.useType = type, row.IsElemProperty ())) << type;
    for (Int32 type : {2, 5, 7, 8})
        EXPECT_TRUE ((row.useType = type, row.IsElemProperty ())) << type;

    // IsGDLParameter is true for this set name, as it is for the default row, and false for
    // another set.
    row.PropertySet = "GDL_Library_Part_Parameter";
    EXPECT_TRUE (row.IsGDLParameter ());
    row.PropertySet = "Dimensions";
    EXPECT_FALSE (row.IsGDLParameter ());
    // The display name is "set : name" only when both parts are present. A missing name or a
    // missing set gives an empty text.
    EXPECT_TRUE (row.GetPropertiesDisplayName ().IsEmpty ());  // empty name
    row.PropertyName = "Width";
    EXPECT_EQ ("Dimensions : Width", row.GetPropertiesDisplayName ().ToUTF8 ());
    row.PropertySet.Clear ();
    EXPECT_TRUE (row.GetPropertiesDisplayName ().IsEmpty ());
}

// Pins the factor the code derives from each pair of units. An empty source to cm gives 100, m to
// dm gives 10 and mm to cm gives 1; an empty target or an upper-case M gives 1.
TEST_F (MappingTest, ConversionFactorsByUnit)
{
    struct {
        const char* from;
        const char* to;
        double factor;
    } factors[] = {{"", "cm", 100},      {"", "mm", 1000}, {"m", "dm", 10}, {"", "km", 0.001}, {"mm", "cm", 1},
                   {"cm", "ton", 0.001}, {"", "", 1},      {"", "M", 1},    {"", "ton", 0.001}};
    for (const auto& c : factors)
        EXPECT_DOUBLE_EQ (c.factor, OlvanterMapping::CalculateConversionFactor (c.from, c.to)) << c.from << " " << c.to;
}

// The known names map to 1 to 5. Matching is case-sensitive, so "integer" and the empty text both
// fall back to 3, the String type. A stored 6 or -1 gives no name.
TEST_F (MappingTest, DataTypeTexts)
{
    struct {
        const char* text;
        Int32 type;
    } dataTypes[] = {{"Integer", 1}, {"Decimal", 2}, {"String", 3}, {"Boolean", 4},
                     {"GUID", 5},    {"integer", 3}, {"", 3}};
    OlvanterMapping row;
    for (const auto& c : dataTypes) {
        row.SetDataType (c.text);
        EXPECT_EQ (c.type, row.dataType) << c.text;
    }
    row.dataType = 6;
    EXPECT_TRUE (row.GetDataType ().IsEmpty ());
    row.dataType = -1;
    EXPECT_TRUE (row.GetDataType ().IsEmpty ());
}

// Each pair is an element type id and the object type the mapping code gives it. The ids 7, 44 and
// 17 give 0.
TEST_F (MappingTest, ObjectTypesOfElementTypes)
{
    const std::pair<int, int> elemTypes[] = {{1, 1}, {2, 10}, {3, 11}, {4, 2},   {5, 3}, {6, 19}, {8, 6},
                                             {9, 8}, {37, 4}, {47, 5}, {51, 20}, {7, 0}, {44, 0}, {17, 0}};
    for (const auto& c : elemTypes)
        EXPECT_EQ (c.second, OlvanterMapping::GetObjectType (static_cast<API_ElemTypeID> (c.first))) << c.first;
}

// Object types 25 and -1 have no name. The list's look-up finds Window by type 44 with a null GUID
// and Curtainwall from a name that merely contains that word, but finds nothing for "wall".
TEST_F (MappingTest, ObjectTypeNamesAndLookUps)
{
    OlvanterMapping row;
    row.objectType = 25;
    EXPECT_TRUE (row.GetObjectType ().IsEmpty ());
    row.objectType = -1;
    EXPECT_TRUE (row.GetObjectType ().IsEmpty ());

    EXPECT_EQ (OlvanterMapping::Window, OlvanterMappingList::GetObjectType (44, GS::Guid ()));
    EXPECT_EQ (OlvanterMapping::Curtainwall,
               OlvanterMappingList::GetObjectType (GS::UniString ("My Curtainwall"), APINULLGuid));
    EXPECT_EQ (OlvanterMapping::NoObjectType, OlvanterMappingList::GetObjectType (GS::UniString ("wall"), APINULLGuid));
}

TEST_F (MappingTest, PartialCopiesAndAssignment)
{
    OlvanterMapping source;
    source.exportSelected = false;
    source.spareFlag = true;
    source.columnWidth = 55;
    source.ConversionFactor = 3.0;
    source.changed = true;
    source.PropertyID = "ID";
    source.useType = 1;
    source.System = "S";
    source.Code = "C";
    source.PropertySet = "G";
    source.PropertyName = "N";
    source.SystemID = SomeGuid;
    source.extraTexts.Push ("e");
    source.columnVisible = false;
    source.Preliminary = true;

    // SetServerOlvanterPart copies the service-side fields: use type, code, extra texts and column
    // visibility. It leaves PropertyID empty.
    OlvanterMapping service;
    service.SetServerOlvanterPart (source);
    EXPECT_EQ (1, service.useType);
    EXPECT_EQ ("C", service.Code.ToUTF8 ());
    EXPECT_EQ (1u, service.extraTexts.GetSize ());
    EXPECT_TRUE (service.PropertyID.IsEmpty ());
    EXPECT_FALSE (service.columnVisible);

    // SetServerPart copies the ID and the Archicad link, so the row counts as mapped. The spare
    // flag, the export selection and the factor keep their defaults.
    OlvanterMapping server;
    server.SetServerPart (source);
    EXPECT_EQ ("ID", server.PropertyID.ToUTF8 ());
    EXPECT_TRUE (server.IsMapped ());
    EXPECT_FALSE (server.spareFlag);  // the spare flag is not part of the service's side
    EXPECT_TRUE (server.exportSelected);
    EXPECT_DOUBLE_EQ (1.0, server.ConversionFactor);

    OlvanterMapping full;
    full = source;
    OlvanterMapping copy (source);
    for (const OlvanterMapping* m : {&full, &copy}) {
        EXPECT_TRUE (m->spareFlag);
        EXPECT_FALSE (m->exportSelected);
        EXPECT_EQ (55, m->columnWidth);
        EXPECT_DOUBLE_EQ (3.0, m->ConversionFactor);
        EXPECT_TRUE (m->changed);
        EXPECT_TRUE (m->Preliminary);
    }
}

// Use type 3 is written as "ProjectProperty" and data type 2 as "Decimal". The empty source unit
// is written as null, and System and the service unit are not written.
TEST_F (MappingTest, WritesServiceJSON)
{
    OlvanterMapping row;
    row.PropertyID = "P1";
    row.ConversionFactor = 100.0;
    row.useType = 3;
    row.objectType = 19;
    row.BIMSystem = "Archicad";
    row.dataType = 2;
    row.PropertySet = "Dimensions";
    row.PropertyName = "Thickness";
    row.SystemID = SomeGuid;
    row.System = "not written";
    row.serviceUnit = "cm";
    auto object = GS::NewRef<JSON::ObjectValue> ();
    row.SaveToJSONObject (object);
    EXPECT_EQ (
        R"({"PropertyID":"P1","ConversionFactor":100.0,"UseTypeOlvanter":["ProjectProperty"],"ObjectType":19,)"
        R"("Property":{"Mapped":true,"PropertySource":{"BIMSystem":"Archicad","Unit":null,"PropertyDataType":"Decimal",)"
        R"("PropertySet":"Dimensions","PropertyName":"Thickness","SystemID":"1A2B3C4D-0000-4000-8000-00000000000A",)"
        R"("SystemType":"Archicad","Preliminary":false}}})",
        WriteJSON (object));

    // With a source unit, a direction and a null SystemID, Mapped turns false and Unit carries
    // "m". PropertyDirection sits just before SystemID, which holds the null GUID's text. Use
    // types 1, 4 and 0 are all written as "ProjectProperty".
    row.sourceUnit = "m";
    row.PropertyDirection = "Receive";
    row.SystemID = APINULLGuid;
    const std::pair<Int32, const char*> useTypes[] = {
        {1, "ProjectProperty"},   {2, "ObjectProperty"},  {4, "ProjectProperty"},    {5, "Group"},
        {6, "EnvResultProperty"}, {7, "FormulaVariable"}, {8, "ObjectTypeProperty"}, {9, "ResourceProperty"},
        {0, "ProjectProperty"}};
    for (const auto& c : useTypes) {
        row.useType = c.first;
        auto o = GS::NewRef<JSON::ObjectValue> ();
        row.SaveToJSONObject (o);
        const std::string text = WriteJSON (o);
        EXPECT_NE (std::string::npos, text.find (std::string ("\"UseTypeOlvanter\":[\"") + c.second + "\"]")) << text;
        EXPECT_NE (std::string::npos, text.find ("\"Mapped\":false,")) << text;
        EXPECT_NE (std::string::npos, text.find ("\"Unit\":\"m\",")) << text;
        EXPECT_NE (
            std::string::npos,
            text.find ("\"PropertyDirection\":\"Receive\",\"SystemID\":\"00000000-0000-0000-0000-000000000000\""))
            << text;
    }
    GS::Ref<JSON::ObjectValue> none;
    row.SaveToJSONObject (none);  // no object: nothing happens
}

// "UseTypeOlvanter" may be a text or an array. The use type is set before "Property" is checked,
// so rows refused for their "Property" still hold 2. "Group", entries that are neither text nor
// number, a bare number and a missing key are refused with 0.
TEST_F (MappingTest, ReadsServiceJSONByTheReaderRules)
{
    struct Case {
        const char* json;
        bool result;
        Int32 useType;
    } cases[] = {
        {R"({"UseTypeOlvanter":"ObjectProperty","Property":{}})", true, 2},
        {R"({"UseTypeOlvanter":"ProjectProperty","Property":{}})", true, 1},
        {R"({"UseTypeOlvanter":"Group","Property":{}})", false, 0},
        {R"({"UseTypeOlvanter":["Group"],"Property":{}})", false, 0},
        {R"({"UseTypeOlvanter":["ObjectProperty",5],"Property":{}})", true, 1},
        {R"({"UseTypeOlvanter":[5,"ObjectProperty"],"Property":{}})", true, 2},
        {R"({"UseTypeOlvanter":[7],"Property":{}})", true, 2},
        {R"({"UseTypeOlvanter":[true,null,{}],"Property":{}})", false, 0},
        {R"({"UseTypeOlvanter":2,"Property":{}})", false, 0},
        {R"({"Property":{}})", false, 0},
        // no usable "Property": the row is refused, nothing is thrown
        {R"({"UseTypeOlvanter":["ObjectProperty"]})", false, 2},
        {R"({"UseTypeOlvanter":["ObjectProperty"],"Property":"text"})", false, 2},
        {R"({"UseTypeOlvanter":["ObjectProperty"],"Property":null})", false, 2},
    };
    for (const Case& c : cases) {
        OlvanterMapping row;
        auto object = ParseObject (c.json);
        ASSERT_FALSE (object.IsNull ()) << c.json;
        // Starts true, so a call that throws and leaves it unassigned still fails the cases that
        // expect false.
        bool result = true;
        EXPECT_NO_THROW (result = row.LoadFromJSONObject (object)) << c.json;
        EXPECT_EQ (c.result, result) << c.json;
        EXPECT_EQ (c.useType, row.useType) << c.json;
    }
    OlvanterMapping row;
    GS::Ref<JSON::ObjectValue> none;
    // A null object reference gives false.
    EXPECT_FALSE (row.LoadFromJSONObject (none));
}

TEST_F (MappingTest, ReaderTakesBothSidesAndDropsStaleSources)
{
    auto doc = ParseObject (ReadFixture ("service/mappings.json"));
    ASSERT_FALSE (doc.IsNull ());
    auto list = GS::DynamicCast<JSON::ArrayValue> (doc->Get ("PropertyMappings"));
    ASSERT_FALSE (list.IsNull ());
    std::string kept;
    OlvanterMapping first;
    OlvanterMapping second;
    // Rows 0 and 1 are copied whether or not they were accepted, so their fields show what the
    // reader leaves behind.
    for (UIndex i = 0; i < list->GetSize (); ++i) {
        OlvanterMapping row;
        auto object = GS::DynamicCast<JSON::ObjectValue> (list->Get (i));
        if (row.LoadFromJSONObject (object))
            kept += row.PropertyID.ToUTF8 () + ";";
        if (i == 0)
            first = row;
        if (i == 1)
            second = row;
    }
    EXPECT_EQ ("M-OBJ-1;M-PRJ-1;M-NUM;", kept);

    // The property the first row names does not exist in this project: the source is dropped,
    // the rest of the Archicad side is kept.
    EXPECT_TRUE (first.SystemID == APINULLGuid);
    EXPECT_TRUE (first.PropertySet.IsEmpty ());
    EXPECT_TRUE (first.PropertyName.IsEmpty ());
    EXPECT_EQ ("Archicad", first.BIMSystem.ToUTF8 ());
    EXPECT_EQ ("m", first.sourceUnit.ToUTF8 ());
    EXPECT_EQ (2, first.dataType);
    EXPECT_EQ ("Receive", first.PropertyDirection.ToUTF8 ());
    EXPECT_TRUE (first.Preliminary);
    EXPECT_EQ (1, first.objectType);
    EXPECT_EQ ("cm", first.serviceUnit.ToUTF8 ());
    EXPECT_EQ ("T-1", first.Code.ToUTF8 ());
    EXPECT_EQ ("Thickness (service)", first.DisplayName.ToUTF8 ());  // "Name" stands in for an empty "DisplayName"
    EXPECT_DOUBLE_EQ (100.0, first.ConversionFactor);                // from the service unit, not the 25 sent

    EXPECT_EQ ("Project weight", second.DisplayName.ToUTF8 ());
    EXPECT_DOUBLE_EQ (0.001, second.ConversionFactor);

    // The reader's key is "PropetyDataType": what the writer sends is not read back.
    OlvanterMapping written;
    // The writer emits "PropertyDataType", so the 1 written here comes back as 0.
    written.dataType = 1;
    auto o = GS::NewRef<JSON::ObjectValue> ();
    written.SaveToJSONObject (o);
    OlvanterMapping readBack;
    ASSERT_TRUE (readBack.LoadFromJSONObject (o));
    EXPECT_EQ (0, readBack.dataType);

    // "SourcePropertyID" is read after "SystemID"; an unresolvable link is cleared either way.
    auto both = ParseObject (
        R"({"UseTypeOlvanter":"ObjectProperty","Property":{"PropertySource":{"PropertySet":"G","PropertyName":"N",)"
        R"("SystemID":"00000000-0000-0000-0000-000000000001","SourcePropertyID":"00000000-0000-0000-0000-000000000002"}}})");
    OlvanterMapping r;
    ASSERT_TRUE (r.LoadFromJSONObject (both));
    // Neither GUID resolves in this empty project and no property has these names, so the reader
    // clears the link and the row is unmapped.
    EXPECT_FALSE (r.IsMapped ());
}

TEST_F (MappingTest, ListLookUps)
{
    OlvanterMappingList list = ListOfIds ({"", "X"});
    // An ID look-up matches the empty ID like any other and is case-sensitive, so "x" is not
    // found. The changed query is false on an empty list and true once any row is changed;
    // ResetChanged clears every row.
    EXPECT_EQ (0, list.FindProperty (GS::UniString ()));
    EXPECT_EQ (1, list.FindFirstOlvanterProperty ("X"));
    EXPECT_EQ (-1, list.FindProperty ("x"));
    EXPECT_FALSE (list.isfAnyMappingChanged ());
    EXPECT_FALSE (OlvanterMappingList ().isfAnyMappingChanged ());
    list[1].changed = true;
    EXPECT_TRUE (list.isfAnyMappingChanged ());
    list.ResetChanged ();
    EXPECT_FALSE (list.isfAnyMappingChanged ());

    OlvanterMappingList rows;
    OlvanterMapping elem;
    elem.useType = 2;
    elem.PropertySet = "G";
    elem.PropertyName = "N";
    rows.Push (elem);
    OlvanterMapping local = elem;
    local.useType = 3;
    rows.Push (local);
    OlvanterMapping groupOnly;
    groupOnly.useType = 3;
    groupOnly.PropertySet = "G";
    rows.Push (groupOnly);
    OlvanterMapping byGuid;
    byGuid.useType = 3;
    byGuid.SystemID = SomeGuid;
    rows.Push (byGuid);

    // The kind chooses between rows with equal names: ArchicadProperty finds the use type 3 row
    // and ObjectProperty the use type 2 row. An empty name matches nothing, and a matching GUID
    // wins over the names.
    EXPECT_EQ (1, rows.FindProperty (OlvanterMapping::ArchicadProperty, "G", "N", APINULLGuid));
    EXPECT_EQ (0, rows.FindProperty (OlvanterMapping::ObjectProperty, "G", "N", APINULLGuid));
    EXPECT_EQ (-1, rows.FindProperty (OlvanterMapping::ArchicadProperty, "G", GS::UniString (), APINULLGuid));
    EXPECT_EQ (3, rows.FindProperty (OlvanterMapping::ArchicadProperty, "other", "other", SomeGuid));
    // The GUID finds nothing: the names still do.
    EXPECT_EQ (1, rows.FindProperty (OlvanterMapping::ArchicadProperty, "G", "N",
                                     APIGuidFromString ("00000000-0000-0000-0000-0000000000FF")));
    EXPECT_EQ (-1, OlvanterMappingList ().FindProperty (OlvanterMapping::ArchicadProperty, "G", "N", SomeGuid));
}

TEST_F (MappingTest, LinkingAndUnlinking)
{
    OlvanterMappingList list;
    // Adding the same property twice leaves it linked to one row only. The later row is linked,
    // with use type 3, factor 1 and a new 36-character ID; the earlier row is unlinked. Both rows
    // are marked changed.
    list.AddArchicadProperty ("G", "N", SomeGuid);
    list.AddArchicadProperty ("G", "N", SomeGuid);
    ASSERT_EQ (2u, list.GetSize ());
    EXPECT_FALSE (list[0].IsMapped ());
    EXPECT_TRUE (list[0].PropertySet.IsEmpty ());
    EXPECT_TRUE (list[0].changed);
    EXPECT_TRUE (list[1].IsMapped ());
    EXPECT_EQ (3, list[1].useType);
    EXPECT_TRUE (list[1].changed);
    EXPECT_DOUBLE_EQ (1.0, list[1].ConversionFactor);
    EXPECT_EQ (36u, list[1].PropertyID.GetLength ());
    EXPECT_NE (list[0].PropertyID, list[1].PropertyID);

    // Adding a classification system unlinks every row whose GUID is null (the null GUID is not special).
    OlvanterMappingList rows = ListOfIds ({"A", "B"});
    rows[0].PropertySet = "keep?";
    rows[0].PropertyName = "no";
    rows.Push (list[1]);
    rows[2].changed = false;
    // The new row goes at the end, with use type 4 and the system name "S" as its set.
    rows.AddClassificationSystem ("S", "N");
    ASSERT_EQ (4u, rows.GetSize ());
    EXPECT_TRUE (rows[0].changed);
    EXPECT_TRUE (rows[0].PropertySet.IsEmpty ());
    EXPECT_TRUE (rows[1].changed);
    EXPECT_FALSE (rows[2].changed);  // mapped by its own GUID: untouched
    EXPECT_EQ (4, rows[3].useType);
    EXPECT_EQ ("S", rows[3].PropertySet.ToUTF8 ());

    OlvanterMappingList gdl;
    OlvanterMapping p;
    p.PropertyName = "A";
    p.SystemID = SomeGuid;
    gdl.Push (p);
    p.PropertyName = "B";
    gdl.Push (p);
    // Both rows share SomeGuid, but only row "A" is unlinked, so the name decides. The rows' empty
    // set does not stop the unlink.
    gdl.UnlinkLibartParam ("GDL_Library_Part_Parameter", "A", SomeGuid);
    EXPECT_FALSE (gdl[0].IsMapped ());
    EXPECT_TRUE (gdl[1].IsMapped ());
}

TEST_F (MappingTest, ReorderAndDuplicates)
{
    OlvanterMappingList list = ListOfIds ({"A", "B", "C", "D"});
    // MoveTo takes the row at the first index and puts it at the second: A from 0 to 2 gives BCAD,
    // and D from 3 to 1 gives ADBC. An index past the end on either side returns false and leaves
    // the order alone.
    EXPECT_TRUE (list.MoveTo (0, 2));
    EXPECT_EQ ("BCAD", Ids (list));
    list = ListOfIds ({"A", "B", "C", "D"});
    EXPECT_TRUE (list.MoveTo (3, 1));
    EXPECT_EQ ("ADBC", Ids (list));
    EXPECT_FALSE (list.MoveTo (4, 0));
    EXPECT_FALSE (list.MoveTo (0, 4));
    EXPECT_EQ ("ADBC", Ids (list));

    list = ListOfIds ({"X", "Y", "X", "X", "Z", "", ""});
    // Each repeated ID, the empty one included, is kept once: X, Y, Z and one empty row, four in
    // all.
    list.RemoveDuplicatedMappings ();
    EXPECT_EQ ("XYZ", Ids (list));
    EXPECT_EQ (4u, list.GetSize ());
}
