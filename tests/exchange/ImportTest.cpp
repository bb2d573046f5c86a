// The package reader: the forms it accepts, the element key, the values it files, and documents it refuses
// without touching what the caller held.
#include "ImportFixture.hpp"

#include "HostTest/Resources.hpp"

using namespace ImportTest;

namespace {

using ProjectTable = GS::HashTable<GS::UniString, API_Variant>;
using ResourceTable = GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant>;

const char* const ElemA = "0a1b2c3d-0000-4000-8000-00000000000a";  // lower-case on purpose
const char* const ElemAUpper = "0A1B2C3D-0000-4000-8000-00000000000A";
const char* const Source = "5E5E5E5E-0000-4000-8000-000000000001";

// The three outputs are fixture members, so several reads in one test show what each call does to
// the values an earlier call left.
class ImportReader : public ImportFixture {
protected:
    bool Read (const std::string& text)
    {
        return Core ().GetDataFromJSONString (Uni (text), mappings, projectValues, resourceValues);
    }

    const API_Variant* Element (const std::string& key, const std::string& id) const
    {
        // Resource values are keyed by the pair (resource key, property id); a missing pair gives
        // nullptr.
        return resourceValues.GetPtr (GS::Pair<GS::UniString, GS::UniString> (Uni (key), Uni (id)));
    }

    OlvanterMappingList mappings;
    ProjectTable projectValues;
    ResourceTable resourceValues;
};

TEST_F (ImportReader, ElementValuesInBothFormsOfProperties)
{
    const std::string doc = std::string (R"({
      "ProductionResources": [
        { "ProductionResourceID": ")") +
                            ElemA + R"(", "SecondaryID": "",
          "Properties": [
            { "PropertyID": "len", "Value": "7,25" },
            { "PropertyID": "flag", "Value": true },
            { "PropertyID": "num", "Value": 2.5 },
            { "PropertyID": "int", "Value": 3 },
            { "PropertyID": "guid", "Value": ")" +
                            Source + R"(" },
            { "PropertyID": "lower", "Value": "x" },
            { "PropertyID": "novalue" },
            { "PropertyID": "num", "Value": 4.5 },
            "not an object", 12, null,
            { "Value": "no id: skipped, never filed under the id before" }
          ] },
        { "ProductionResourceID": ")" +
                            ElemA + R"(", "SecondaryID": ")" + Source + R"(",
          "Properties": { "PropertyID": "obj", "Value": "7,25" } },
        { "ProductionResourceID": "R-NULL", "SecondaryID": "00000000-0000-0000-0000-000000000000",
          "Properties": { "PropertyID": "lower", "Value": "8.5" } },
        { "ProductionResourceID": "R-BAD", "SecondaryID": "not a guid", "Properties": [ { "PropertyID": "a", "Value": 1 } ] },
        { "ProductionResourceID": 17, "Properties": [ { "PropertyID": "a", "Value": 1 } ] },
        "junk"
      ]
    })";
    ASSERT_TRUE (Read (doc));

    // Six entries of the first resource are filed under ElemAUpper (num once, novalue not at all),
    // plus obj, R-NULL's LOWER, R-BAD's a and the empty key's a: ten in all.
    const API_Variant* len = Element (ElemAUpper, "len");
    ASSERT_NE (len, nullptr);
    EXPECT_EQ (UTF8 (len->uniStringValue), "7,25");
    EXPECT_DOUBLE_EQ (len->doubleValue, 7.25);  // array form: the comma reads as a point
    EXPECT_EQ (len->intValue, 0);               // the text 7.25 is no integer
    EXPECT_EQ (len->type, API_PropertyUndefinedValueType);

    const API_Variant* flag = Element (ElemAUpper, "flag");
    ASSERT_NE (flag, nullptr);
    EXPECT_TRUE (flag->boolValue);
    EXPECT_TRUE (flag->uniStringValue.IsEmpty ());

    const API_Variant* num = Element (ElemAUpper, "num");  // the later entry wins
    ASSERT_NE (num, nullptr);
    EXPECT_DOUBLE_EQ (num->doubleValue, 4.5);
    EXPECT_EQ (num->intValue, 4);
    // The JSON integer 3 lands in intValue.
    EXPECT_EQ (Element (ElemAUpper, "int")->intValue, 3);
    // A string shaped like a GUID also fills guidValue.
    EXPECT_EQ (Element (ElemAUpper, "guid")->guidValue, APIGuidFromString (Source));
    // The text x is no GUID, so guidValue stays null.
    EXPECT_EQ (Element (ElemAUpper, "lower")->guidValue, APINULLGuid);
    // An entry without Value is not filed in the resource table; compare p3 in the project table,
    // which is stored.
    EXPECT_EQ (Element (ElemAUpper, "novalue"), nullptr);

    // The object form: no comma replacement, the id upper-cased, the key with the secondary GUID.
    const API_Variant* obj = Element (std::string (ElemAUpper) + "|" + Source, "OBJ");
    ASSERT_NE (obj, nullptr);
    EXPECT_DOUBLE_EQ (obj->doubleValue, 0.0);
    EXPECT_EQ (UTF8 (obj->uniStringValue), "7,25");
    // In the object form the property id is upper-cased, so the lower-case id finds nothing.
    EXPECT_EQ (Element (std::string (ElemAUpper) + "|" + Source, "obj"), nullptr);

    // A null secondary GUID adds no suffix: the key is the id alone, and 8.5 with a point reads as
    // 8.5.
    ASSERT_NE (Element ("R-NULL", "LOWER"), nullptr);
    EXPECT_DOUBLE_EQ (Element ("R-NULL", "LOWER")->doubleValue, 8.5);
    // A secondary id that is no GUID also leaves the key as the resource id alone.
    EXPECT_NE (Element ("R-BAD", "a"), nullptr);
    EXPECT_NE (Element ("", "a"), nullptr);  // a resource id that is no string gives the empty key

    // Ten values in all: the entry without an id is nowhere.
    EXPECT_EQ (resourceValues.GetSize (), 10u);
    for (const auto& entry : resourceValues)
        EXPECT_NE (UTF8 (entry.second.uniStringValue), "no id: skipped, never filed under the id before");
}

TEST_F (ImportReader, ProjectValuesAndMappings)
{
    struct Case {
        const char* name;
        const char* project;
        size_t count;
    };
    // Array case: p1, p2 and p3 are filed (p1 once, though it comes twice); the entry without an
    // id, [1] and "x" are skipped, giving 3.
    const Case cases[] = {
        {"array",
         R"({ "ProjectProperties": [ { "PropertyID": "p1", "Value": "12,5" }, { "PropertyID": "p2", "Value": 2 },
                      { "PropertyID": "p1", "Value": true }, { "PropertyID": "p3" }, { "Value": 9 }, [1], "x" ] })",
         3},
        {"single object", R"({ "ProjectProperties": { "PropertyID": "p1", "Value": true } })", 1},
        {"other type", R"({ "ProjectProperties": "p1" })", 0},
        {"no project", R"(null)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        // Every case also carries PropertyMappings of a number and a string; neither is kept, so
        // mappings stays empty.
        ASSERT_TRUE (Read (std::string (R"({ "PropertyMappings": [ 1, "x" ], "Project": )") + c.project + "}"));
        EXPECT_TRUE (mappings.IsEmpty ());
        EXPECT_EQ (projectValues.GetSize (), c.count);
    }
    // The array case is read again on its own, to inspect its values.
    ASSERT_TRUE (Read (std::string (R"({ "Project": )") + cases[0].project + "}"));
    const API_Variant* p1 = projectValues.GetPtr ("p1");
    ASSERT_NE (p1, nullptr);
    EXPECT_TRUE (p1->boolValue);  // the later entry wins, from a fresh value
    EXPECT_TRUE (p1->uniStringValue.IsEmpty ());
    // The earlier 12,5 of p1 leaves no trace in doubleValue.
    EXPECT_DOUBLE_EQ (p1->doubleValue, 0.0);
    EXPECT_EQ (projectValues.GetPtr ("p2")->intValue, 2);
    const API_Variant* p3 = projectValues.GetPtr ("p3");  // no "Value": stored with every field zero
    ASSERT_NE (p3, nullptr);
    EXPECT_EQ (p3->intValue, 0);
    EXPECT_FALSE (p3->boolValue);

    // Mappings: objects the mapping reader accepts are kept in order, the rest dropped.
    ASSERT_TRUE (Read (R"({ "PropertyMappings": [
        { "PropertyID": "m1", "UseTypeOlvanter": ["ObjectProperty"], "Property": { "PropertyOlvanter": { "OlvanterSetting": { "DisplayName": "One" } } } },
        { "PropertyID": "m2", "UseTypeOlvanter": ["Group"], "Property": {} },
        7,
        { "PropertyID": "m3", "UseTypeOlvanter": "ProjectProperty", "Property": {} } ] })"));
    // m1 (use type in an array) and m3 (use type as a string) are kept; m2, whose use type is
    // Group, and the number 7 are dropped.
    ASSERT_EQ (mappings.GetSize (), 2u);
    EXPECT_EQ (UTF8 (mappings[0].PropertyID), "m1");
    // DisplayName comes from Property, PropertyOlvanter, OlvanterSetting.
    EXPECT_EQ (UTF8 (mappings[0].DisplayName), "One");
    EXPECT_EQ (UTF8 (mappings[1].PropertyID), "m3");
    EXPECT_TRUE (projectValues.IsEmpty ());  // every call replaces all three outputs

    // An empty object is accepted and empties the mappings.
    ASSERT_TRUE (Read ("{}"));
    EXPECT_TRUE (mappings.IsEmpty ());
}

// A text that is not a JSON object is refused and leaves everything the caller held.
TEST_F (ImportReader, RefusedDocumentsLeaveTheOutputsAsTheyWere)
{
    // Each output first holds one entry, so every refusal below can be checked against the count
    // 1.
    ASSERT_TRUE (
        Read (R"({ "PropertyMappings": [ { "PropertyID": "m1", "UseTypeOlvanter": "ObjectProperty", "Property": {} } ],
                          "Project": { "ProjectProperties": { "PropertyID": "p", "Value": 1 } },
                          "ProductionResources": [ { "ProductionResourceID": "E", "Properties": { "PropertyID": "v", "Value": 1 } } ] })"));
    // Empty text, HTML, an array, a string, a cut-off object and null: none of them is a JSON
    // object.
    for (const char* text :
         {"", "<html><body>502 Bad Gateway</body></html>", "[1, 2]", "\"text\"", "{ \"Project\": ", "null"}) {
        SCOPED_TRACE (text);
        EXPECT_FALSE (Read (text));
        EXPECT_EQ (mappings.GetSize (), 1u);
        EXPECT_EQ (projectValues.GetSize (), 1u);
        EXPECT_EQ (resourceValues.GetSize (), 1u);
    }
    // A text beyond the package's limits is not parsed, and its trace names the limit it passes.
    std::string dense = "{\"ProductionResources\": [";
    // 3001 empty objects at three bytes each give many values for few bytes.
    for (int i = 0; i < 3000; ++i)
        dense += "{},";
    dense += "{}]}";
    // The log is cleared so the search below finds only this read's trace.
    HostTest::ClearDebugLog ();
    EXPECT_FALSE (Read (dense));
    EXPECT_NE (HostTest::DebugLog ().find ("beyond the package's limits (values per byte), not parsed"),
               std::string::npos)
        << HostTest::DebugLog ();
    // The refused read leaves the entry from the first read in place.
    EXPECT_EQ (resourceValues.GetSize (), 1u);
}

// The seed mappings of the add-on's resources become rows without an Archicad link; equal display names
// are taken once.
TEST_F (ImportReader, SeedMappingsFromTheResource)
{
    OlvanterLCA& c = Core ();
    // One local row goes in first; after the call there are 11 rows with it still first, so the
    // seed rows are appended after it.
    c.projectData.mappings.Clear ();
    c.projectData.mappings.Push (Mapping ("local", "Send"));
    c.InitializeCreateOlvanterMappings ();
    ASSERT_EQ (c.projectData.mappings.GetSize (), 11u);
    EXPECT_EQ (UTF8 (c.projectData.mappings[0].PropertyID), "local");
    // Every row from index 1 on is a seed row, checked for its empty Archicad link and a display
    // name.
    for (UIndex i = 1; i < c.projectData.mappings.GetSize (); ++i) {
        const OlvanterMapping& m = c.projectData.mappings[i];
        EXPECT_EQ (m.useType, OlvanterMapping::NoneType);
        EXPECT_TRUE (m.PropertySet.IsEmpty ());
        EXPECT_TRUE (m.PropertyName.IsEmpty ());
        EXPECT_EQ (m.SystemID, APINULLGuid);
        EXPECT_FALSE (m.DisplayName.IsEmpty ());
    }

    // A resource folder of our own: two seeds of the same display name, then a resource that is no package.
    HostTest::TempFolder resources;
    // The resource description names seed.json as a file resource of the add-on.
    WriteFile (resources.File ("seed.res"), "FILE 32500 @seed.json\n");
    const std::string seed = R"({ "PropertyMappings": [
        { "PropertyID": "a", "UseTypeOlvanter": "ObjectProperty", "Property": { "PropertySource": { "PropertySet": "S", "PropertyName": "N" },
          "PropertyOlvanter": { "Unit": "kg", "OlvanterSetting": { "DisplayName": "Mass" } } } },
        { "PropertyID": "b", "UseTypeOlvanter": "ObjectProperty", "Property": { "PropertyOlvanter": { "OlvanterSetting": { "DisplayName": "Mass" } } } },
        { "PropertyID": "c", "UseTypeOlvanter": "ProjectProperty", "Property": { "PropertyOlvanter": { "OlvanterSetting": { "DisplayName": "Area" } } } } ] })";
    WriteFile (resources.File ("seed.json"), seed);
    HostTest::SetResourceFolder (resources.Path ());
    c.projectData.mappings.Clear ();
    c.InitializeCreateOlvanterMappings ();
    // a and c are kept; b has the display name Mass, which a already took.
    ASSERT_EQ (c.projectData.mappings.GetSize (), 2u);
    EXPECT_EQ (UTF8 (c.projectData.mappings[0].PropertyID), "a");
    // The unit under PropertyOlvanter is stored in serviceUnit.
    EXPECT_EQ (UTF8 (c.projectData.mappings[0].serviceUnit), "kg");
    EXPECT_EQ (UTF8 (c.projectData.mappings[1].PropertyID), "c");

    // The rows are not cleared this time, and a seed that is no JSON adds nothing, so the two rows
    // from before stay.
    WriteFile (resources.File ("seed.json"), "not json");
    HostTest::SetResourceFolder (resources.Path ());
    c.InitializeCreateOlvanterMappings ();
    EXPECT_EQ (c.projectData.mappings.GetSize (), 2u);
    // The resource folder is reset so that later tests do not read this temp folder.
    HostTest::SetResourceFolder ("");
}

}  // namespace
