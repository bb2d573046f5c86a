// Parts of the data model that read the open project: link look-ups, the classification table and
// its item tree, element grouping, and object type names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../fixtures/StoredRecords.hpp"
#include "ClassItemTree.hpp"
#include "ClassificationObjectTypeMappings.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "LibPartGuidCache.hpp"
#include "OlvanterData.hpp"
#include "OlvanterElementGrouping.hpp"
#include "OlvanterLCA.hpp"
#include "OlvanterMapping.hpp"
#include "ZEVUzid.hpp"

namespace {

API_Guid G (const char* text)
{
    return APIGuidFromString (text);
}

// A string-typed value, the form SetElementProperty takes in the grouping tests.
API_Variant Text (const char* s)
{
    API_Variant v;
    v.type = API_PropertyStringValueType;
    v.uniStringValue = GS::UniString (s);
    return v;
}

// Registers a named property definition in the given group. Callers keep the GUID it returns.
API_Guid AddProperty (const API_Guid& group, const char* name, const API_Guid& guid = APINULLGuid)
{
    HostTest::PropertyDesc desc;
    desc.group = group;
    desc.guid = guid;
    desc.name = name;
    return HostTest::AddPropertyDefinition (desc);
}

GS::Ref<JSON::ObjectValue> ParseObject (const std::string& utf8)
{
    JSON::JDOMStringParser parser;
    return GS::DynamicCast<JSON::ObjectValue> (parser.Parse (GS::UniString (utf8.c_str (), CC_UTF8)));
}

// The chair's main GUID. A mapping row links to a GDL parameter through it as its SystemID.
const API_Guid PartGuid = G ("5A5A5A5A-1111-4222-8333-444444444444");

// Registers a part named Chair with a real parameter "A" of 0.45 and a text parameter "maker".
// Returns its library index, which placed objects and the GUID cache refer to.
Int32 AddChair ()
{
    HostTest::LibPartDesc desc;
    desc.name = "Chair";
    desc.mainGuid = PartGuid;
    HostTest::ParamDesc width;
    width.name = "A";
    width.real = 0.45;
    HostTest::ParamDesc maker;
    maker.name = "maker";
    maker.type = APIParT_CString;
    maker.text = "Nordwood";
    desc.params = {width, maker};
    return HostTest::AddLibPart (desc);
}

class ModelTest : public ::testing::Test {
protected:
    // Each test starts with a new project and an empty model, so groups, parts, elements and
    // classifications from earlier tests are gone.
    void SetUp () override
    {
        HostTest::NewProject ();
        HostTest::ResetModel ();
    }
};

}  // namespace

TEST_F (ModelTest, PropertyLookUpByGuidThenByNames)
{
    // Two groups share a name and each holds a "Carbon", so a look-up by names alone has two
    // candidates.
    const API_Guid groupA = HostTest::AddPropertyGroup ("Sustainability");
    const API_Guid groupB = HostTest::AddPropertyGroup ("Sustainability");
    const API_Guid first = AddProperty (groupA, "Carbon");
    const API_Guid second = AddProperty (groupB, "Carbon");
    const API_Guid other = AddProperty (groupA, "Other");

    API_PropertyDefinition definition;
    // A GUID that resolves decides on its own, and the wrong names are ignored.
    ASSERT_TRUE (OlvanterLCA::GetPropertyDefinition (other, "wrong", "names", definition));
    EXPECT_TRUE (definition.guid == other);

    // A GUID that no longer resolves: the names decide, the later group of the same name wins.
    API_PropertyDefinition byName;
    ASSERT_TRUE (OlvanterLCA::GetPropertyDefinition (G ("00000000-0000-0000-0000-00000000DEAD"), "Sustainability",
                                                     "Carbon", byName));
    EXPECT_TRUE (byName.guid == second);
    EXPECT_FALSE (byName.guid == first);

    // Without a GUID, a missing property name or an empty group name finds nothing.
    API_PropertyDefinition none;
    EXPECT_FALSE (OlvanterLCA::GetPropertyDefinition (APINULLGuid, "Sustainability", "Missing", none));
    EXPECT_FALSE (OlvanterLCA::GetPropertyDefinition (APINULLGuid, "", "Carbon", none));

    // The mapping's link check and the JSON reader: a property that exists keeps the link.
    OlvanterMapping row;
    row.PropertySet = "Sustainability";
    row.PropertyName = "Carbon";
    row.SystemID = G ("00000000-0000-0000-0000-00000000DEAD");
    EXPECT_TRUE (row.IsValidArchicadLink ());
    row.PropertyName = "Gone";
    EXPECT_FALSE (row.IsValidArchicadLink ());

    auto object = ParseObject (
        std::string (
            R"({"UseTypeOlvanter":"ObjectProperty","Property":{"PropertySource":{"PropertySet":"Sustainability",)") +
        R"("PropertyName":"Other","SystemID":")" + APIGuidToString (other).ToUTF8 () + R"("}}})");
    OlvanterMapping read;
    ASSERT_TRUE (read.LoadFromJSONObject (object));
    EXPECT_TRUE (read.IsMapped ());
    EXPECT_TRUE (read.SystemID == other);
}

TEST_F (ModelTest, LibraryPartAndParameterLookUps)
{
    const Int32 index = AddChair ();
    API_LibPart part {};
    // The part is found by its main GUID, with the index it was added under. Parameter names are
    // case-sensitive, and an unknown part has no parameters.
    ASSERT_TRUE (OlvanterLCA::GetLibpart (APIGuid2GSGuid (PartGuid), part));
    EXPECT_EQ (index, part.index);
    EXPECT_TRUE (OlvanterLCA::IsLibpartNameValid (APIGuid2GSGuid (PartGuid), "maker"));
    EXPECT_FALSE (OlvanterLCA::IsLibpartNameValid (APIGuid2GSGuid (PartGuid), "Maker"));
    EXPECT_FALSE (
        OlvanterLCA::IsLibpartNameValid (APIGuid2GSGuid (G ("00000000-0000-0000-0000-0000000000AB")), "maker"));

    API_AddParType parameter {};
    ASSERT_TRUE (OlvanterLCA::GetGDLParamDefinition (APIGuid2GSGuid (PartGuid), "A", parameter));
    EXPECT_DOUBLE_EQ (0.45, parameter.value.real);
    EXPECT_FALSE (OlvanterLCA::GetGDLParamDefinition (APIGuid2GSGuid (PartGuid), "gone", parameter));

    // In the GDL parameter set, SystemID names the library part and PropertyName its parameter.
    // The link is valid only while the part has that parameter, and the part's name is read
    // through the same GUID.
    OlvanterMapping row;
    row.PropertySet = "GDL_Library_Part_Parameter";
    row.PropertyName = "maker";
    row.SystemID = PartGuid;
    EXPECT_TRUE (row.IsValidArchicadLink ());
    EXPECT_EQ ("Chair", row.GetLibpartName ().ToUTF8 ());
    row.PropertyName = "gone";
    EXPECT_FALSE (row.IsValidArchicadLink ());

    // Placed objects of the part; a wall and an object of another part are not.
    HostTest::ElementDesc object;
    // Adds two chairs, one hidden in 3D, plus a default element. The list starts with a foreign
    // GUID, to show that results are appended after it.
    object.type = API_ObjectID;
    object.libInd = index;
    const API_Guid placed = HostTest::AddElement (object);
    HostTest::ElementDesc hidden3D = object;
    hidden3D.in3D = false;
    const API_Guid notIn3D = HostTest::AddElement (hidden3D);
    HostTest::AddElement (HostTest::ElementDesc ());
    GS::Array<API_Guid> elements;
    elements.Push (G ("00000000-0000-0000-0000-000000000001"));
    ASSERT_TRUE (OlvanterLCA::GetPlacedGDLObjectsOfLibpart (APIGuid2GSGuid (PartGuid), "A", elements));
    ASSERT_EQ (3u, elements.GetSize ());  // appended to what was there
    EXPECT_TRUE (elements[1] == placed);
    EXPECT_TRUE (elements[2] == notIn3D);
    // A parameter the part lacks makes the call fail.
    EXPECT_FALSE (OlvanterLCA::GetPlacedGDLObjectsOfLibpart (APIGuid2GSGuid (PartGuid), "gone", elements));

    // In a 3D window the list is limited to elements shown in 3D.
    GS::Array<API_Guid> list;
    // This call replaces the list rather than appending: the second call leaves one GUID where the
    // first left two, since in a 3D window only the chair shown in 3D counts.
    ASSERT_TRUE (OlvanterLCA::GetPlacedGDLObjectList (list));
    EXPECT_EQ (2u, list.GetSize ());
    HostTest::SetCurrentWindow (APIWind_3DModelID);
    ASSERT_TRUE (OlvanterLCA::GetPlacedGDLObjectList (list));
    ASSERT_EQ (1u, list.GetSize ());
    EXPECT_TRUE (list[0] == placed);
}

TEST_F (ModelTest, ModelFactsOfTheLookUps)
{
    // The element types that carry GDL parameters for the mappings (lamps and zones do not).
    for (API_ElemTypeID type : {API_ObjectID, API_WindowID, API_DoorID, API_SkylightID})
        EXPECT_TRUE (OlvanterLookups::IsGDLElemType (type)) << type;
    for (API_ElemTypeID type : {API_WallID, API_LampID, API_ZoneID, API_ZombieElemID})
        EXPECT_FALSE (OlvanterLookups::IsGDLElemType (type)) << type;

    // A library part's main GUID is read from the braced first 38 characters of its unique id.
    const struct {
        const char* unID;
        const char* main;  // empty: null
    } cases[] = {
        {"{0A1B2C3D-0000-4000-8000-00000000002A}-{11111111-2222-3333-4444-555555555555}",
         "0A1B2C3D-0000-4000-8000-00000000002A"},
        {"{0a1b2c3d-0000-4000-8000-00000000002a}-{00000000-0000-0000-0000-000000000000}",
         "0A1B2C3D-0000-4000-8000-00000000002A"},
        {"{0A1B2C3D-0000-4000-8000-00000000002A}", "0A1B2C3D-0000-4000-8000-00000000002A"},
        {"0A1B2C3D-0000-4000-8000-00000000002A-{11111111-2222-3333-4444-555555555555}", ""},
        {"{not a guid}", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        API_LibPart part {};
        // The part was zero-initialised and the copy stops one byte short, so the id text stays
        // terminated.
        std::strncpy (part.ownUnID, c.unID, sizeof (part.ownUnID) - 1);
        const API_Guid main = OlvanterLookups::LibPartMainGuid (part);
        EXPECT_EQ (std::string (c.main), main == APINULLGuid ? std::string () : APIGuidToString (main).ToUTF8 ())
            << c.unID;
    }

    // The chair's index gives its GUID, once asked of the host.
    const Int32 index = AddChair ();
    // The cache maps a library index to its part's main GUID. Index 0, or one past the chair, has
    // no part and gives the null GUID.
    LibPartGuidCache cache;
    EXPECT_TRUE (cache.MainGuid (index) == PartGuid);
    EXPECT_TRUE (cache.MainGuid (index + 1) == APINULLGuid);
    EXPECT_TRUE (cache.MainGuid (0) == APINULLGuid);
}

TEST_F (ModelTest, ClassificationTableResolvesByGuidThenByNameAndEdition)
{
    // The default system by its GUID: names and item texts are filled in from the project.
    const API_Guid system =
        HostTest::AddClassificationSystem ("Standard", "", G ("632C30E5-2B82-4A75-BFAD-D52FEBCE9A4A"));
    HostTest::AddClassificationItem (system, APINULLGuid, "W", "Walls", "", G ("1AEB79EB-8D88-4F2E-9EA5-3432D006AB4F"));
    const API_Guid unnamed = HostTest::AddClassificationItem (system, APINULLGuid, "", "Unnamed");
    // Initialize builds the default table of 13 rows. The update then fills in the system name
    // and, for the first row, the item id and name from the project.
    ClassificationObjectTypeMappings table;
    table.Initialize ();
    ASSERT_EQ (13u, table.rows.GetSize ());
    table.UpdateClassificationsInMappings ();
    EXPECT_EQ ("Standard", table.systemName.ToUTF8 ());
    EXPECT_EQ ("W", table.rows[0].itemId.ToUTF8 ());
    EXPECT_EQ ("Walls", table.rows[0].itemName.ToUTF8 ());
    // Rows whose GUID is unknown and whose id is empty take the first item with an empty id.
    EXPECT_TRUE (table.rows[1].itemGuid == unnamed);
    EXPECT_EQ ("Unnamed", table.rows[1].itemName.ToUTF8 ());

    // A system stored under another GUID: found by name and edition version.
    HostTest::NewProject ();
    HostTest::ResetModel ();
    const API_Guid moved = HostTest::AddClassificationSystem ("Standard", "");
    const API_Guid item = HostTest::AddClassificationItem (moved, APINULLGuid, "W", "Walls (new)");
    // The stored system GUID is not in the project. The update finds the system by name and
    // edition and takes its GUID. Row 1 matches by its id "W" and gets the new item's GUID and
    // name. Row 2's id has no item, so its stored name stays.
    ClassificationObjectTypeMappings stored;
    stored.systemName = "Standard";
    stored.systemGuid = G ("632C30E5-2B82-4A75-BFAD-D52FEBCE9A4A");
    stored.rows.Push (
        ClassificationObjectTypeMapping (1, "W", "old", GS::Guid ("00000000-0000-0000-0000-0000000000EE")));
    stored.rows.Push (
        ClassificationObjectTypeMapping (2, "X", "kept", GS::Guid ("00000000-0000-0000-0000-0000000000EF")));
    stored.UpdateClassificationsInMappings ();
    EXPECT_TRUE (stored.systemGuid == moved);
    EXPECT_TRUE (stored.rows[0].itemGuid == item);
    EXPECT_EQ ("Walls (new)", stored.rows[0].itemName.ToUTF8 ());
    EXPECT_EQ ("kept", stored.rows[1].itemName.ToUTF8 ());

    // Full names.
    EXPECT_EQ ("W Walls (new)", stored.GetClassificationItemFullName (1).ToUTF8 ());
    EXPECT_EQ ("X kept", stored.GetClassificationItemFullName (2).ToUTF8 ());
    EXPECT_EQ ("", stored.GetClassificationItemFullName (3).ToUTF8 ());
    const API_Guid nameOnly = HostTest::AddClassificationItem (moved, APINULLGuid, "", "X");
    const API_Guid idOnly = HostTest::AddClassificationItem (moved, APINULLGuid, "Y", "");
    stored.SetMapping (ClassificationObjectTypeMapping (5, "", "", APIGuid2GSGuid (nameOnly)));
    stored.SetMapping (ClassificationObjectTypeMapping (6, "", "", APIGuid2GSGuid (idOnly)));
    EXPECT_EQ (" X", stored.GetClassificationItemFullName (5).ToUTF8 ());
    EXPECT_EQ ("Y", stored.GetClassificationItemFullName (6).ToUTF8 ());

    // An item belongs to one object type at most.
    stored.SetMapping (ClassificationObjectTypeMapping (2, "W", "", APIGuid2GSGuid (item)));
    EXPECT_TRUE (stored.rows[0].itemGuid == APINULLGuid);
    EXPECT_TRUE (stored.rows[0].itemId.IsEmpty ());
    EXPECT_TRUE (stored.rows[1].itemGuid == item);
    EXPECT_EQ (1, stored.GetMappingIndex (2));
    EXPECT_EQ (-1, stored.GetMappingIndex (19));
}

TEST_F (ModelTest, ObjectTypeFromTheItemTree)
{
    const API_Guid system = HostTest::AddClassificationSystem ("S", "1");
    const API_Guid building = HostTest::AddClassificationItem (system, APINULLGuid, "1", "Building");
    const API_Guid structure = HostTest::AddClassificationItem (system, building, "1.1", "Structure");
    const API_Guid walls = HostTest::AddClassificationItem (system, structure, "1.1.1", "Walls");
    const API_Guid other = HostTest::AddClassificationItem (system, APINULLGuid, "2", "Other");

    ClassItemTree tree;
    // The tree's roots are the system's two top items, and 1.1 is found below its root.
    tree.GenerateClassItemTree (system);
    ASSERT_EQ (2u, tree.GetSize ());
    ClassItemTreeElem found;
    ASSERT_TRUE (tree.FindClassItemTreeElem (structure, found));
    EXPECT_EQ ("1.1", found.item.id.ToUTF8 ());
    // FindChild sets depth to the item's level below the node, 2 for a grandchild. It resets depth
    // to 0 when the item is absent, whatever it held before.
    int depth = 7;
    EXPECT_TRUE (tree[0].FindChild (walls, depth));
    EXPECT_EQ (2, depth);
    EXPECT_FALSE (tree[0].FindChild (other, depth));
    EXPECT_EQ (0, depth);
    EXPECT_FALSE (tree[0].FindClassItemTreeElem (building, found));  // the node itself is not searched

    GS::Array<API_ClassificationItem> flat;
    ClassificationObjectTypeMappings table;
    table.systemGuid = system;
    // UpdateClassItems flattens the items level by level: both top items, then 1.1, then 1.1.1.
    table.UpdateClassItems (flat);
    std::string ids;
    for (const auto& i : flat)
        ids += i.id.ToUTF8 () + " ";
    EXPECT_EQ ("1 2 1.1 1.1.1 ", ids);

    HostTest::ElementDesc desc;
    const API_Guid wall = HostTest::AddElement (desc);
    const API_Guid unclassified = HostTest::AddElement (desc);
    HostTest::ClassifyElement (wall, walls);

    // No row names the wall's own item, so GetObjectType walks up its ancestors. The building and
    // structure rows both qualify, and the later row, 6, is taken.
    table.SetMapping (ClassificationObjectTypeMapping (19, "", "", APIGuid2GSGuid (building)));
    table.SetMapping (ClassificationObjectTypeMapping (6, "", "", APIGuid2GSGuid (structure)));
    Int32 type = -5;
    ASSERT_TRUE (table.GetObjectType (wall, tree, type));
    EXPECT_EQ (6, type);  // the later ancestor row wins
    // The walls row moves to the front, and a second building row, 11, is pushed directly,
    // bypassing SetMapping's one-type rule. The row for the element's own item still gives 1.
    table.SetMapping (ClassificationObjectTypeMapping (1, "", "", APIGuid2GSGuid (walls)));
    table.rows.Insert (0, table.rows.GetLast ());
    table.rows.DeleteLast ();
    table.rows.Push (ClassificationObjectTypeMapping (11, "", "", APIGuid2GSGuid (building)));
    ASSERT_TRUE (table.GetObjectType (wall, tree, type));
    EXPECT_EQ (1, type);  // the exact item decides at once
    // An unclassified element returns false and leaves type untouched.
    type = -5;
    EXPECT_FALSE (table.GetObjectType (unclassified, tree, type));
    EXPECT_EQ (-5, type);
}

TEST_F (ModelTest, GroupingTree)
{
    const API_Guid group = HostTest::AddPropertyGroup ("G");
    const API_Guid level1 = AddProperty (group, "L1");
    const API_Guid level2 = AddProperty (group, "L2");
    // Level 1 splits the four elements B, A, B, B, and level 2 splits the B group x, y, x.
    const char* values[][2] = {{"B", "x"}, {"A", "y"}, {"B", "y"}, {"B", "x"}};
    GS::Array<API_Guid> elements;
    for (const auto& v : values) {
        const API_Guid e = HostTest::AddElement (HostTest::ElementDesc ());
        HostTest::SetElementProperty (e, level1, Text (v[0]));
        HostTest::SetElementProperty (e, level2, Text (v[1]));
        elements.Push (e);
    }

    // With no levels the root has no children and lists every element in input order.
    OlvanterElementGrouping grouping;
    OlvanterElementGroup root;
    root.BuildFromElemGuids (grouping, elements);
    EXPECT_TRUE (root.children.IsEmpty ());
    GS::Array<API_Guid> all;
    root.GetElemList (all);
    EXPECT_TRUE (all == elements);

    API_PropertyDefinition d1;
    d1.guid = level1;
    grouping.levels.Push (d1);
    // Groups appear in first-seen order, so B comes first. Ids 1 and 2 follow that order, and each
    // child records the property it was split on.
    root.BuildFromElemGuids (grouping, elements);
    ASSERT_EQ (2u, root.children.GetSize ());
    EXPECT_EQ ("B", root.children[0].valueText.ToUTF8 ());
    EXPECT_EQ (1, root.children[0].id);
    EXPECT_EQ (2, root.children[1].id);
    EXPECT_EQ (3u, root.children[0].elementGuids.GetSize ());
    EXPECT_TRUE (root.children[0].propertyGuid == level1);

    API_PropertyDefinition d2;
    d2.guid = level2;
    grouping.levels.Push (d2);
    // With two levels the elements move down to the leaves, and level-one groups hold none
    // directly. Group 1 lists x before y, giving elements 0, 3, 2. Id 0 stands for the root and
    // lists all four; an unknown id lists nothing.
    root.BuildFromElemGuids (grouping, elements);
    ASSERT_EQ (2u, root.children.GetSize ());
    EXPECT_TRUE (root.children[0].elementGuids.IsEmpty ());
    GS::Array<API_Guid> groupB;
    root.GetElemList (1, groupB);
    ASSERT_EQ (3u, groupB.GetSize ());
    EXPECT_TRUE (groupB[0] == elements[0] && groupB[1] == elements[3] && groupB[2] == elements[2]);
    GS::Array<API_Guid> every;
    root.GetElemList (0, every);
    EXPECT_EQ (4u, every.GetSize ());
    GS::Array<API_Guid> nothing;
    root.GetElemList (99, nothing);
    EXPECT_TRUE (nothing.IsEmpty ());
    // The root's property GUID is null, and a second-level group gives the level 2 property. An
    // unknown id returns false.
    API_Guid guid = level1;
    EXPECT_TRUE (root.GetPropertyGuid (0, guid));
    EXPECT_TRUE (guid == APINULLGuid);
    EXPECT_TRUE (root.GetPropertyGuid (root.children[0].children[0].id, guid));
    EXPECT_TRUE (guid == level2);
    EXPECT_FALSE (root.GetPropertyGuid (99, guid));
}

TEST_F (ModelTest, GroupingTheSampleProjectByCarbonClass)
{
    HostTest::BuildSampleModel ();
    API_PropertyDefinition carbon;
    ASSERT_TRUE (OlvanterLCA::GetPropertyDefinition (APINULLGuid, "Olvanter LCA", "Carbon Class", carbon));
    GS::Array<API_Guid> walls;
    ASSERT_EQ (NoError, ACAPI_Element_GetElemList (API_ElemType (API_WallID), &walls));
    ASSERT_GE (walls.GetSize (), 2u);

    OlvanterElementGrouping grouping;
    grouping.levels.Push (carbon);
    OlvanterElementGroup root;
    // Each wall must land in the group whose value text equals its Carbon Class value, and the
    // group sizes must add up to the wall count.
    root.BuildFromElemGuids (grouping, walls);
    ASSERT_GE (root.children.GetSize (), 2u);
    USize total = 0;
    for (const OlvanterElementGroup& child : root.children) {
        for (const API_Guid& wall : child.elementGuids) {
            API_Property property;
            ACAPI_Element_GetPropertyValue (wall, carbon.guid, property);
            GS::UniString text;
            ZEVUzid::Property2UniString (property, text);
            EXPECT_EQ (child.valueText, text);
        }
        total += child.elementGuids.GetSize ();
    }
    EXPECT_EQ (walls.GetSize (), total);
}

TEST_F (ModelTest, OlderRecordsGetTheResolvedDefaultTable)
{
    HostTest::BuildSampleModel ();
    OlvanterData data;
    const std::string bytes = Fixtures::BuildRecord (Fixtures::SampleRecord (8)).Bytes ();
    // The bytes are copied into a writable buffer for the recorder, which reads them from memory.
    // Loading against the sample model gives the default table resolved there: its system name,
    // its edition and 13 rows.
    std::string buffer = bytes;
    CDataRecorder recorder (CDataRecorder::EightBitText);
    recorder.SetRecordType (CDataRecorder::MemoryBlock);
    recorder.SetDataStream (&buffer[0], static_cast<unsigned int> (buffer.size ()));
    ASSERT_TRUE (data.Load (recorder));
    EXPECT_EQ ("Olvanter Classification", data.classificationMappings.systemName.ToUTF8 ());
    EXPECT_EQ ("2024", data.classificationMappings.editionVersion.ToUTF8 ());
    ASSERT_EQ (13u, data.classificationMappings.rows.GetSize ());
}

TEST_F (ModelTest, ObjectTypeNamesComeFromTheResources)
{
    // Type names come from the resources. Type 0 has a name and type 21 has none.
    OlvanterMapping row;
    const std::pair<Int32, const char*> names[] = {{1, "Wall"}, {2, "Window"}, {19, "Object"}, {20, "Railing"}};
    for (const auto& n : names) {
        row.objectType = n.first;
        EXPECT_EQ (n.second, row.GetObjectType ().ToUTF8 ());
    }
    row.objectType = 0;
    EXPECT_FALSE (row.GetObjectType ().IsEmpty ());
    row.objectType = 21;
    EXPECT_TRUE (row.GetObjectType ().IsEmpty ());
}
