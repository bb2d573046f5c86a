// Model element queries: element lists, stories, project and Teamwork status, property texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZEVUzid.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

namespace {

// Main and revision GUIDs, as text, of the library part the element list is expected to leave out.
const char* ExcludedMain = "103E8D2C-8230-42E1-9597-46F84CCE28C0";
const char* ExcludedRev = "46FC8D90-ADBA-4874-BA3F-E5034FA8C64C";

std::string Utf8 (const GS::UniString& s)
{
    return s.ToUTF8 ();
}

// Adds one element of the given type on the given layer, optionally placed in an owner element and
// using a library part; other ElementDesc fields keep their defaults.
API_Guid Add (API_ElemTypeID type, Int32 layer = 1, const API_Guid& ownerElem = APINULLGuid, Int32 libInd = 0)
{
    HostTest::ElementDesc desc;
    desc.type = type;
    desc.layer = layer;
    desc.ownerElem = ownerElem;
    desc.libInd = libInd;
    return HostTest::AddElement (desc);
}

// Copies into a std::vector so EXPECT_EQ can compare and print the lists.
std::vector<API_Guid> ToVector (const GS::Array<API_Guid>& a)
{
    return std::vector<API_Guid> (a.begin (), a.end ());
}

// Each test starts with a new project and an empty model.
class ZEVUzidModelTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        HostTest::NewProject ();
        HostTest::ResetModel ();
    }
};

// A model that exercises every rule of the element list.
class ElementListTest : public ZEVUzidModelTest {
protected:
    void SetUp () override
    {
        ZEVUzidModelTest::SetUp ();
        // Elements on this hidden layer, and elements placed in them, are expected to be filtered
        // out.
        const Int32 hidden = HostTest::AddLayer ("Hidden", APILay_Hidden);

        HostTest::LibPartDesc chair;
        chair.name = "Chair";
        const Int32 chairPart = HostTest::AddLibPart (chair);
        HostTest::LibPartDesc excluded;
        excluded.name = "Excluded";
        // The excluded part gets the fixed GUIDs; the derived part lists the excluded main GUID
        // among its ancestors, which makes it a subtype.
        excluded.mainGuid = APIGuidFromString (ExcludedMain);
        excluded.revGuid = APIGuidFromString (ExcludedRev);
        const Int32 excludedPart = HostTest::AddLibPart (excluded);
        HostTest::LibPartDesc derived;
        derived.name = "Derived";
        derived.ancestors.push_back (APIGuidFromString (ExcludedMain));
        const Int32 derivedPart = HostTest::AddLibPart (derived);
        HostTest::LibPartDesc window;
        window.name = "Window";
        window.type = APILib_WindowID;
        const Int32 windowPart = HostTest::AddLibPart (window);

        wall = Add (API_WallID);
        hiddenWall = Add (API_WallID, hidden);
        window1 = Add (API_WindowID, 1, wall, windowPart);
        Add (API_WindowID, 1, hiddenWall, windowPart);  // passes itself, its wall does not
        door = Add (API_DoorID, 1, wall, windowPart);
        freeObject = Add (API_ObjectID, 1, APINULLGuid, chairPart);
        Add (API_ObjectID, 1, APINULLGuid, excludedPart);  // the excluded part itself
        Add (API_ObjectID, 1, wall, derivedPart);          // a subtype of it, whatever its owner
        Add (API_ObjectID, 1, hiddenWall, chairPart);      // placed in a filtered-out element
        placedObject = Add (API_ObjectID, 1, wall, chairPart);
        lamp = Add (API_LampID, 1, APINULLGuid, derivedPart);  // lamps are never tested for the subtype
        Add (API_TextID);                                      // not a 3D element
        Add (API_ChangeMarkerID);                              // never listed
        column = Add (API_ColumnID);
        // Sub-elements, a column segment and a railing post, are expected only when not asking for
        // main elements alone.
        segment = HostTest::AddSubElement (column, API_ColumnSegmentID);
        railing = Add (API_RailingID);
        post = HostTest::AddSubElement (railing, API_RailingPostID);
    }

    // Guids of the elements the tests expect in the lists; elements added without one are expected
    // to be left out.
    API_Guid wall, hiddenWall, window1, door, freeObject, placedObject, lamp, column, segment, railing, post;
};

}  // namespace

TEST_F (ElementListTest, MainElementsPassingTheFilter)
{
    GS::Array<API_Guid> list;
    list.Push (APINULLGuid);  // the list is appended to, not cleared
    // true asks for main elements only; 0x402 is passed as given.
    ZEVUzid::GetModelElementList (list, true, 0x402);
    // Not the order of adding: column comes right after wall, ahead of elements added before it.
    const std::vector<API_Guid> expected = {APINULLGuid, wall,         column, window1, door,
                                            freeObject,  placedObject, lamp,   railing};
    EXPECT_EQ (ToVector (list), expected);
    EXPECT_EQ (HostTest::DatabaseSwitchCount (), 0);  // the floor plan was current: nothing switched
}

TEST_F (ElementListTest, SubElementsWhenNotMainOnly)
{
    GS::Array<API_Guid> list;
    // false adds the sub-elements after the main ones, the post before the segment although the
    // segment was added first.
    ZEVUzid::GetModelElementList (list, false, 0x402);
    const std::vector<API_Guid> expected = {wall,         column, window1, door, freeObject,
                                            placedObject, lamp,   railing, post, segment};
    EXPECT_EQ (ToVector (list), expected);
}

TEST_F (ElementListTest, ObjectsAreCheckedInTheFloorPlanAndTheDatabaseIsRestored)
{
    // With a section view current, the objects are still checked in the floor plan, the section is
    // current again afterwards, and that takes two switches.
    HostTest::SetCurrentDatabase (APIDb_SectionID);
    GS::Array<API_Guid> list;
    ZEVUzid::GetModelElementList (list, true, 0x402);
    const std::vector<API_Guid> expected = {wall, column, window1, door, freeObject, placedObject, lamp, railing};
    EXPECT_EQ (ToVector (list), expected);
    EXPECT_EQ (HostTest::CurrentDatabase (), APIDb_SectionID);
    EXPECT_EQ (HostTest::DatabaseSwitchCount (), 2);
}

TEST_F (ElementListTest, LibPartUnIDIsBoundedAndReadInTheFloorPlan)
{
    HostTest::SetCurrentDatabase (APIDb_ElevationID);
    API_Elem_Head head = {};
    head.type = API_ElemType (API_ObjectID);
    head.guid = freeObject;
    char full[128] = {};
    // The buffer is large enough for the whole 77 characters, and the elevation is current again
    // afterwards.
    ZEVUzid::GetLibPartUnID (&head, full, sizeof (full));
    EXPECT_EQ (std::string (full).size (), 77u);
    EXPECT_EQ (HostTest::CurrentDatabase (), APIDb_ElevationID);

    char small[12];
    std::memset (small, '#', sizeof (small));
    // With size 10 the text is cut to 9 characters plus the terminator, and nothing from index 10
    // on is written.
    ZEVUzid::GetLibPartUnID (&head, small, 10);
    EXPECT_EQ (std::string (small), std::string (full, 9));
    EXPECT_EQ (small[10], '#');
    EXPECT_EQ (small[11], '#');
}

// The numeric type tables are checked as given; values outside them, 73 and 99, map to 0.
TEST (ZEVUzidTypes, TypeTables)
{
    for (int t : {0, 1, 37, 43, 47, 51, 72})
        EXPECT_TRUE (ZEVUzid::IsMainElement (static_cast<API_ElemTypeID> (t))) << t;
    for (int t : {38, 42, 48, 50, 52, 71})
        EXPECT_FALSE (ZEVUzid::IsMainElement (static_cast<API_ElemTypeID> (t))) << t;
    for (int t : {1, 10, 37, 45, 47, 71})
        EXPECT_TRUE (ZEVUzid::Is3DElement (static_cast<API_ElemTypeID> (t))) << t;
    for (int t : {0, 11, 36, 46, 72})
        EXPECT_FALSE (ZEVUzid::Is3DElement (static_cast<API_ElemTypeID> (t))) << t;
    EXPECT_EQ (ZEVUzid::GetDefaultDrawIndex (API_ZoneID), 5);
    EXPECT_EQ (ZEVUzid::GetDefaultDrawIndex (API_StairID), 8);
    EXPECT_EQ (ZEVUzid::GetDefaultDrawIndex (static_cast<API_ElemTypeID> (73)), 0);
    EXPECT_EQ (ZEVUzid::ElemID_To_NeigID (API_WindowID), 9);
    EXPECT_EQ (ZEVUzid::ElemID_To_NeigID (API_PolyLineID), 0);
    EXPECT_EQ (ZEVUzid::ConvertElemType (14), 13);
    EXPECT_EQ (ZEVUzid::ConvertElemType (3), 29);
    EXPECT_EQ (ZEVUzid::ConvertElemType (99), 0);
    EXPECT_EQ (ZEVUzid::GetLibType (API_ZoneID), 6);
}

// ---- Stories ---------------------------------------------------------------------------------------

TEST_F (ZEVUzidModelTest, StoryLabels)
{
    // Stories -1, 0 and 1, with story 1 current and the last argument false.
    HostTest::SetStories ({{-1, -3.0, "Basement"}, {0, 0.0, "Ground"}, {1, 3.0, "First"}}, 1, false);
    // The full name is the story index, a dot, a space and the name; true gives the name alone, an
    // unknown story the empty string.
    EXPECT_EQ (Utf8 (ZEVUzid::GetFloorFullName (-1, false)), "-1. Basement");
    EXPECT_EQ (Utf8 (ZEVUzid::GetFloorFullName (0, false)), "0. Ground");
    EXPECT_EQ (Utf8 (ZEVUzid::GetFloorFullName (1, false)), "1. First");
    EXPECT_EQ (Utf8 (ZEVUzid::GetFloorFullName (1, true)), "First");
    EXPECT_EQ (Utf8 (ZEVUzid::GetFloorFullName (2, false)), "");

    // The same stories with the last argument true: non-negative indices are shown one higher, 0
    // as 1 and 1 as 2.
    HostTest::SetStories ({{-1, -3.0, "Basement"}, {0, 0.0, "Ground"}, {1, 3.0, "First"}}, 1, true);
    EXPECT_EQ (Utf8 (ZEVUzid::GetFloorFullName (-1, false)), "-1. Basement");  // negative stories never shift
    EXPECT_EQ (Utf8 (ZEVUzid::GetFloorFullName (0, false)), "1. Ground");
    EXPECT_EQ (Utf8 (ZEVUzid::GetFloorFullName (1, false)), "2. First");

    char label[32];
    // The char overload writes the same label into the caller's buffer.
    ZEVUzid::GetFloorFullName (0, label, sizeof (label));
    EXPECT_STREQ (label, "1. Ground");
    char small[8];
    std::memset (small, '#', sizeof (small));
    // Size 6 keeps 5 characters plus the terminator; byte 6 is left as it was.
    ZEVUzid::GetFloorFullName (-1, small, 6);
    EXPECT_STREQ (small, "-1. B");
    EXPECT_EQ (small[6], '#');
    std::memset (small, '#', sizeof (small));
    // GetFloorName writes the name alone, here cut to 4 characters in 5 bytes.
    ZEVUzid::GetFloorName (-1, small, 5);
    EXPECT_STREQ (small, "Base");
    EXPECT_EQ (small[5], '#');
    // "Caf" followed by one character written as two UTF-8 bytes.
    HostTest::SetStories ({{0, 0.0, "Caf\xC3\xA9"}}, 0, false);
    // 5 bytes leave room for only one of its two bytes, so the cut falls before the character; 6
    // bytes fit both and the terminator.
    ZEVUzid::GetFloorName (0, small, 5);
    EXPECT_STREQ (small, "Caf");  // cut before a whole character, not inside it
    ZEVUzid::GetFloorName (0, small, 6);
    EXPECT_STREQ (small, "Caf\xC3\xA9");
    std::strcpy (label, "untouched");
    // An unknown story leaves the buffer as it was.
    ZEVUzid::GetFloorName (4, label, sizeof (label));
    EXPECT_STREQ (label, "untouched");

    HostTest::SetStories ({{-1, -3.0, "Basement"}, {0, 0.0, "Ground"}, {1, 3.0, "First"}}, 1, true);
    // The height of story -1 is its level -3; the unknown story 3 gives 0.
    EXPECT_DOUBLE_EQ (ZEVUzid::GetFloorHeight (-1), -3.0);
    EXPECT_DOUBLE_EQ (ZEVUzid::GetFloorHeight (3), 0.0);
    // The distances for stories 0 to 3 are checked under these two reference levels as given.
    HostTest::SetReferenceLevels (1.0, 2.5);
    EXPECT_DOUBLE_EQ (ZEVUzid::GetLevelToReference (0), 3.0);
    EXPECT_DOUBLE_EQ (ZEVUzid::GetLevelToReference (1), 2.0);
    EXPECT_DOUBLE_EQ (ZEVUzid::GetLevelToReference (2), 0.5);
    EXPECT_DOUBLE_EQ (ZEVUzid::GetLevelToReference (3), 0.0);
}

// ---- Project and add-on ----------------------------------------------------------------------------

TEST_F (ZEVUzidModelTest, AddOnObjectTeamworkStatus)
{
    API_Guid normal = APINULLGuid;
    API_Guid unique = APINULLGuid;
    ASSERT_EQ (ACAPI_AddOnObject_CreateObject ("NORMAL", nullptr, &normal), NoError);
    ASSERT_EQ (ACAPI_AddOnObject_CreateUniqueObject ("UNIQUE", &unique), NoError);

    // Teamwork on, with 5 as the current user.
    HostTest::SetTeamwork (true, 5);
    struct Case {
        short owner;
        short status;
    };
    // Owner id and expected status, the same for both objects: the current user 5 gives 3, 0 gives
    // 2, another member 7 gives 1, and -1, -2 and -3 give 4, 5 and 0.
    const Case cases[] = {{5, 3}, {0, 2}, {7, 1}, {-1, 4}, {-2, 5}, {-3, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE (HostTest::SetAddOnObjectOwner (normal, c.owner));
        ASSERT_TRUE (HostTest::SetAddOnObjectOwner (unique, c.owner));
        EXPECT_EQ (ZEVUzid::GetAddOnObjectTWStatus ("NORMAL", nullptr, false), c.status) << "owner " << c.owner;
        EXPECT_EQ (ZEVUzid::GetAddOnObjectTWStatus ("UNIQUE", nullptr, true), c.status) << "owner " << c.owner;
    }
    // An unknown name gives 0, and so does the unique object looked up with false, which searches
    // normal objects only.
    EXPECT_EQ (ZEVUzid::GetAddOnObjectTWStatus ("MISSING", nullptr, false), 0);
    EXPECT_EQ (ZEVUzid::GetAddOnObjectTWStatus ("UNIQUE", nullptr, false), 0);  // looked up among normal objects

    // From here the object belongs to 7, which is not the current user 5.
    HostTest::SetAddOnObjectOwner (normal, 7);
    short given = 7;
    EXPECT_EQ (ZEVUzid::GetAddOnObjectTWStatus ("NORMAL", &given, false), 3);  // the given id is "mine"
    given = 0;
    EXPECT_EQ (ZEVUzid::GetAddOnObjectTWStatus ("NORMAL", &given, false), 3);  // no Teamwork user
    // With Teamwork off the object owned by 7 also gives 3.
    HostTest::SetTeamwork (false, 0);
    EXPECT_EQ (ZEVUzid::GetAddOnObjectTWStatus ("NORMAL", nullptr, false), 3);
}

TEST_F (ZEVUzidModelTest, ProjectInfoAndAddOnPath)
{
    HostTest::TempFolder folder;
    const std::string addOn = folder.File ("OlvanterLCA.bundle");
    // The add-on's own location is a file inside the temporary folder.
    HostTest::SetOwnLocation (addOn);
    char path[512];
    // false gives the file's path, true the folder that holds it.
    ZEVUzid::GetAddOnPath (path, sizeof (path), false);
    EXPECT_EQ (std::string (path), addOn);
    ZEVUzid::GetAddOnPath (path, sizeof (path), true);
    EXPECT_EQ (std::string (path), folder.Path ());
    char small[8];
    std::memset (small, '#', sizeof (small));
    // Size 5 keeps 4 characters plus the terminator; byte 5 is left as it was.
    ZEVUzid::GetAddOnPath (small, 5, false);
    EXPECT_EQ (std::string (small), addOn.substr (0, 4));
    EXPECT_EQ (small[5], '#');

    HostTest::SetTeamwork (true, 4);
    API_ProjectInfo info = {};
    // With true the location fields come back null, while teamwork and userId are filled in.
    ZEVUzid::GetProjectInfo (&info, true);
    EXPECT_TRUE (info.teamwork);
    EXPECT_EQ (info.userId, 4);
    EXPECT_EQ (info.location, nullptr);
    EXPECT_EQ (info.location_team, nullptr);
}

// ---- Property and classification texts -------------------------------------------------------------

class ClassificationTest : public ZEVUzidModelTest {
protected:
    void SetUp () override
    {
        ZEVUzidModelTest::SetUp ();
        // A tree: root "A" with child "a1" and grandchild "A1.1", and a second root "B".
        system = HostTest::AddClassificationSystem ("System", "1.0");
        root = HostTest::AddClassificationItem (system, APINULLGuid, "A", "Walls");
        child = HostTest::AddClassificationItem (system, root, "a1", "Outer");
        grandChild = HostTest::AddClassificationItem (system, child, "A1.1", "Bearing");
        other = HostTest::AddClassificationItem (system, APINULLGuid, "B", "Roofs");
    }

    // Builds a property with a GUID value holding the given item, in the fixed group whose GUID
    // values Property2UniString is expected to turn into classification text.
    API_Property ClassificationProperty (const API_Guid& item)
    {
        API_Property property;
        property.definition.valueType = API_PropertyGuidValueType;
        property.definition.groupGuid = APIGuidFromString ("93D478FF-6E0F-40AB-B898-44E6D15B52F7");
        property.status = API_Property_HasValue;
        property.isDefault = false;
        property.value.variantStatus = API_VariantStatusNormal;
        property.value.singleVariant.variant.type = API_PropertyGuidValueType;
        property.value.singleVariant.variant.guidValue = item;
        return property;
    }

    API_Guid system, root, child, grandChild, other;
};

TEST_F (ClassificationTest, Property2UniStringOfClassificationValues)
{
    struct Case {
        const char* id;
        const char* name;
        const char* text;  // null: the host's value text
    };
    // Expected texts: id and name joined by one space, either alone when the other is empty, and
    // the host's own value text when both are empty.
    const Case cases[] = {
        {"X1", "Both", "X1 Both"}, {"X2", "", "X2"}, {"", "Name only", "Name only"}, {"", "", nullptr}};
    for (const Case& c : cases) {
        const API_Guid item = HostTest::AddClassificationItem (system, APINULLGuid, c.id, c.name);
        API_Property property = ClassificationProperty (item);
        GS::UniString text;
        ZEVUzid::Property2UniString (property, text);
        if (c.text != nullptr) {
            EXPECT_EQ (Utf8 (text), c.text);
        } else {
            GS::UniString hostText;
            ACAPI_Property_GetPropertyValueString (property, &hostText);
            // A non-empty host text makes the comparison below meaningful.
            EXPECT_FALSE (hostText.IsEmpty ());
            EXPECT_EQ (Utf8 (text), Utf8 (hostText));
        }
    }

    // A GUID value of another group, and a text value, are the host's text.
    API_Property notClassification = ClassificationProperty (root);
    // Same item, another group: the host's text is expected, not the item's id and name.
    notClassification.definition.groupGuid = APIGuidFromString ("11111111-2222-3333-4444-555555555555");
    GS::UniString text, hostText;
    ZEVUzid::Property2UniString (notClassification, text);
    ACAPI_Property_GetPropertyValueString (notClassification, &hostText);
    EXPECT_EQ (Utf8 (text), Utf8 (hostText));
    EXPECT_NE (Utf8 (text), "A Walls");

    API_Property plain;
    plain.definition.valueType = API_PropertyStringValueType;
    plain.status = API_Property_HasValue;
    plain.value.variantStatus = API_VariantStatusNormal;
    // A string property is expected to give its own text.
    plain.value.singleVariant.variant.uniStringValue = "Concrete";
    text.Clear ();
    ZEVUzid::Property2UniString (plain, text);
    EXPECT_EQ (Utf8 (text), "Concrete");
}

TEST_F (ClassificationTest, FindClassificationItemByIdIgnoringCase)
{
    // Ids match ignoring case at any depth: "A1" finds "a1", "a1.1" finds "A1.1", "b" finds "B".
    EXPECT_EQ (ZEVUzid::FindClassificationItem (system, "A1"), child);
    EXPECT_EQ (ZEVUzid::FindClassificationItem (system, "a1.1"), grandChild);
    EXPECT_EQ (ZEVUzid::FindClassificationItem (system, "b"), other);
    EXPECT_EQ (ZEVUzid::FindClassificationItem (system, "Outer"), APINULLGuid);  // never by name
    EXPECT_EQ (ZEVUzid::FindClassificationItem (system, "A2"), APINULLGuid);

    API_ClassificationItem start;
    start.guid = root;
    ASSERT_EQ (ACAPI_Classification_GetClassificationItem (start), NoError);
    // Starting from an item searches only its subtree, so the second root "B" is not found.
    EXPECT_EQ (ZEVUzid::FindClassificationItem (start, "A1.1"), grandChild);
    EXPECT_EQ (ZEVUzid::FindClassificationItem (start, "B"), APINULLGuid);  // outside the subtree
}

TEST_F (ZEVUzidModelTest, FindPropertyGroupAndDefinitionByExactName)
{
    const API_Guid group = HostTest::AddPropertyGroup ("Costs");
    HostTest::AddPropertyGroup ("Costs");  // a duplicate name: the first one counts
    HostTest::PropertyDesc desc;
    desc.group = group;
    desc.name = "Price";
    const API_Guid price = HostTest::AddPropertyDefinition (desc);
    // The first group named "Costs" is returned; names of groups and definitions match only with
    // the same case.
    EXPECT_EQ (ZEVUzid::FindPropertyGroup ("Costs"), group);
    EXPECT_EQ (ZEVUzid::FindPropertyGroup ("costs"), APINULLGuid);
    EXPECT_EQ (ZEVUzid::FindPropertyDefinition (group, "Price"), price);
    EXPECT_EQ (ZEVUzid::FindPropertyDefinition (group, "price"), APINULLGuid);
}

// ---- Selection ---------------------------------------------------------------------------------------

TEST_F (ZEVUzidModelTest, SelectAndZoomGoesToTheLowestStory)
{
    // Stories -1, 0 and 2, with story 0 current.
    HostTest::SetStories ({{-1, -3.0, "Basement"}, {0, 0.0, "Ground"}, {2, 6.0, "Second"}}, 0, false);
    std::vector<API_Guid> guids;
    // Slabs on stories 2, -1 and 2, each with x from its story number to ten more and y from 0 to
    // 20.
    for (short story : {2, -1, 2}) {
        HostTest::ElementDesc desc;
        desc.type = API_SlabID;
        desc.story = story;
        desc.bounds = {static_cast<double> (story), 0.0, 0.0, static_cast<double> (story) + 10.0, 20.0, 1.0};
        guids.push_back (HostTest::AddElement (desc));
    }
    TypVektor<API_Guid> vektor;
    for (const API_Guid& g : guids)
        vektor.Append (g);
    ZEVUzid::SelectAndZoom (vektor, true, true);
    // The view goes to story -1, the lowest story among the slabs, and all three are selected in
    // the given order.
    EXPECT_EQ (HostTest::CurrentStory (), -1);
    EXPECT_EQ (HostTest::Selection (), guids);
    // API_ZombieElemID with 0 asks whether anything at all is selected.
    EXPECT_TRUE (ZEVUzid::IsAnySelected (API_ZombieElemID, 0));
    const std::vector<API_Box> zooms = HostTest::ZoomLog ();
    ASSERT_EQ (zooms.size (), 1u);
    // x from -1 to 12 (width 13), y from 0 to 20, widened by 5 % on each side.
    EXPECT_DOUBLE_EQ (zooms[0].xMin, -1.0 - 0.65);
    EXPECT_DOUBLE_EQ (zooms[0].xMax, 12.0 + 0.65);
    EXPECT_DOUBLE_EQ (zooms[0].yMin, -1.0);
    EXPECT_DOUBLE_EQ (zooms[0].yMax, 21.0);
}

TEST_F (ZEVUzidModelTest, IsAnySelectedByNeighbourKind)
{
    EXPECT_FALSE (ZEVUzid::IsAnySelected (API_ZombieElemID, 0));
    HostTest::ElementDesc desc;
    desc.type = API_SlabID;
    // The variation 3 is what the second argument of IsAnySelected is checked against below.
    desc.variation = 3;
    API_Neig neig (HostTest::AddElement (desc));
    neig.neigID = APINeig_Ceil;
    GS::Array<API_Neig> neigs;
    neigs.Push (neig);
    ASSERT_EQ (ACAPI_Selection_Select (neigs, true), NoError);
    // A selected slab passes for any type with 0 and for its own type with 0 or its variation 3,
    // but not with variation 4 or for another type.
    EXPECT_TRUE (ZEVUzid::IsAnySelected (API_ZombieElemID, 0));
    EXPECT_TRUE (ZEVUzid::IsAnySelected (API_SlabID, 0));
    EXPECT_TRUE (ZEVUzid::IsAnySelected (API_SlabID, 3));
    EXPECT_FALSE (ZEVUzid::IsAnySelected (API_SlabID, 4));
    EXPECT_FALSE (ZEVUzid::IsAnySelected (API_WallID, 0));
}
