// The core's picker data: custom property definitions, the sorted property list, placed library parts
// and their parameters, the library index rule, and the picker's captions and icons.
#include "HostTest/Resources.hpp"
#include "PickerFixture.hpp"

using namespace PickerTest;

namespace {

// Resource type passed to HostTest::HasResource to check that each icon id exists in the
// resources.
constexpr GSType IconType = 0x49434F4E;  // 'ICON'

// Gets the small model from SetUp; some tests reset or rebuild it before reading.
class PickerDataTest : public PickerFixture {};

// Group names as UTF-8 in array order, so the expectations also check the order.
std::vector<std::string> Names (const GS::Array<API_PropertyGroup>& groups)
{
    std::vector<std::string> names;
    for (const API_PropertyGroup& group : groups)
        names.push_back (UTF8 (group.name));
    return names;
}

// Definition names as UTF-8 in array order, for the same order checks.
std::vector<std::string> Names (const GS::Array<API_PropertyDefinition>& definitions)
{
    std::vector<std::string> names;
    for (const API_PropertyDefinition& definition : definitions)
        names.push_back (UTF8 (definition.name));
    return names;
}

TEST_F (PickerDataTest, DefaultDefinitionsAreTheCustomGroupsInHostOrder)
{
    // Leaves a model with no custom groups, so the first call has nothing to return.
    HostTest::ResetModel ();
    GS::Array<API_PropertyDefinition> definitions;
    GS::Array<API_PropertyGroup> groups;
    // One dummy entry in each output proves the call clears what it is given rather than only
    // appending.
    definitions.Push (API_PropertyDefinition ());
    groups.Push (API_PropertyGroup ());
    OlvanterLCA::GetDefaultPropertyDefinitions (definitions, groups);
    EXPECT_TRUE (definitions.IsEmpty ());
    EXPECT_TRUE (groups.IsEmpty ());

    const API_Guid zeta = HostTest::AddPropertyGroup (U ("Zeta"));
    AddProperty (zeta, "Z2", API_PropertyStringValueType);
    AddProperty (zeta, "Z1", API_PropertyStringValueType);
    const API_Guid alpha = HostTest::AddPropertyGroup (U ("Alpha"));
    AddProperty (alpha, "A1", API_PropertyIntegerValueType);
    HostTest::AddPropertyGroup (U ("Empty"));
    // Groups come back in creation order, not sorted: Zeta before Alpha. A group without
    // definitions is still listed. Definitions follow their group and their creation order, so Z2
    // comes before Z1.
    OlvanterLCA::GetDefaultPropertyDefinitions (definitions, groups);
    EXPECT_EQ (Names (groups), (std::vector<std::string> {"Zeta", "Alpha", "Empty"}));
    EXPECT_EQ (Names (definitions), (std::vector<std::string> {"Z2", "Z1", "A1"}));
}

// The picker's list of every group: sorted by name (equal names in host order), definitions in the
// host's group order.
TEST_F (PickerDataTest, ElementDefinitionsSortTheGroupsButNotTheDefinitions)
{
    HostTest::ResetModel ();
    const API_Guid zeta = HostTest::AddPropertyGroup (U ("Zeta"));
    AddProperty (zeta, "Z1", API_PropertyStringValueType);
    const API_Guid first = HostTest::AddPropertyGroup (U ("Acoustics"));
    AddProperty (first, "First", API_PropertyStringValueType);
    // A second group with the same name checks that sorting keeps host order among equal names.
    const API_Guid second = HostTest::AddPropertyGroup (U ("Acoustics"));
    AddProperty (second, "Second", API_PropertyStringValueType);

    GS::Array<API_PropertyDefinition> definitions;
    GS::Array<API_PropertyGroup> groups;
    OlvanterLCA::GetElemPropertyDefinitions (definitions, groups);
    // The custom groups are mixed with the built-in ones and sorted by name, so Zeta comes last
    // and the two Acoustics groups come first.
    EXPECT_EQ (Names (groups),
               (std::vector<std::string> {"Acoustics", "Acoustics", "Classification Systems", "Dimensions",
                                          "General Parameters", "ID and Categories", "Model View", "Positioning",
                                          "Project Info", "Rendering", "Structural", "Zeta"}));
    // The GUIDs show that the equal names kept creation order: the first Acoustics group created
    // stays first.
    EXPECT_EQ (groups[0].guid, first);
    EXPECT_EQ (groups[1].guid, second);
    const std::vector<std::string> names = Names (definitions);
    // Guards the end () - 3 below against a list shorter than three.
    ASSERT_GE (names.size (), 3u);
    // The last three definitions follow the host's group order. Zeta's Z1 precedes both Acoustics
    // definitions although Zeta sorts last among the groups.
    EXPECT_EQ (std::vector<std::string> (names.end () - 3, names.end ()),
               (std::vector<std::string> {"Z1", "First", "Second"}));
}

TEST_F (PickerDataTest, LibraryIndexOfWindowsDoorsSkylightsAndObjectsOnly)
{
    struct Case {
        API_ElemTypeID type;
        Int32 expected;
    };
    // Only windows, doors, skylights and objects yield an index. Lamps and zones answer -1
    // although their libInd is set below, and so do walls.
    const Case cases[] = {{API_WindowID, 11}, {API_DoorID, 12}, {API_SkylightID, 13}, {API_ObjectID, 14},
                          {API_LampID, -1},   {API_ZoneID, -1}, {API_WallID, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE (c.type);
        API_Element element {};
        element.header.type = API_ElemType (c.type);
        element.window.openingBase.libInd = 11;
        element.door.openingBase.libInd = 12;
        element.skylight.openingBase.libInd = 13;
        element.object.libInd = 14;
        element.lamp.libInd = 15;
        element.zone.libInd = 16;
        // A window must answer 11, a door 12, a skylight 13, an object 14.
        EXPECT_EQ (OlvanterLCA::GetObjectLibIndex (element), c.expected);
    }
}

// One group per placed part however often it is placed; lamps are not offered; a parameter without a
// description is shown by its name.
TEST_F (PickerDataTest, PlacedLibraryPartsAndTheirParameters)
{
    // Counting live handles before and after checks that the collection frees every handle it
    // allocates.
    const Int64 handles = HostTest::LiveHandleCount ();
    GS::Array<Picker::LibPartParam> params;
    GS::Array<Picker::LibPartGroup> groups;
    OlvanterLCA::GetGDLObjectDefinitions (params, groups);
    EXPECT_EQ (HostTest::LiveHandleCount (), handles);

    std::vector<std::string> parts;
    for (const Picker::LibPartGroup& group : groups)
        parts.push_back (UTF8 (group.name) + "/" + std::to_string (group.elementType));
    // Desk is placed twice but listed once, and the lamp part Pendant is absent. The remaining
    // parts follow the placement order of BuildSmallModel: object, window, door, skylight.
    EXPECT_EQ (parts, (std::vector<std::string> {"Desk/6", "Casement/4", "Entrance/5", "Roof Light/44"}));
    // The group GUID is the part's unique ID without its first character, 36 characters long;
    // MappedParameter uses the same slice.
    EXPECT_EQ (APIGuidToString (groups[0].guid).ToUTF8 (), HostTest::LibPartUnID (model.desk).substr (1, 36));

    std::vector<std::string> deskParams;
    // Parameters of all parts come in one array; only the Desk's are kept here, matched by group
    // GUID.
    for (const Picker::LibPartParam& param : params) {
        if (param.guid != groups[0].guid)
            continue;
        EXPECT_EQ (UTF8 (param.libPartName), "Desk");
        deskParams.push_back (UTF8 (param.paramName) + "=" + UTF8 (param.description) + "/" +
                              std::to_string (param.paramType));
    }
    // "finish" has an empty description, so its name is used. "share%s" keeps its percent sign in
    // both name and description. The array parameter shelfHeights gives one entry.
    EXPECT_EQ (deskParams, (std::vector<std::string> {"width=Width/2", "topArea=Top Area/4", "finish=finish/12",
                                                      "legs=Legs/1", "drawer=Drawer/13", "tilt=Tilt/3",
                                                      "share%s=Share %s/4", "shelfHeights=Shelf Heights/2"}));
    // 8 Desk parameters plus one each for Casement, Entrance and Roof Light make 11; Pendant's
    // "power" is not counted.
    EXPECT_EQ (params.GetSize (), 11u);
    // The description query answers nothing whatever it is asked.
    EXPECT_TRUE (OlvanterLCA::GetGDLParamDescription (APIGuid2GSGuid (groups[0].guid), U ("width")).IsEmpty ());
}

TEST_F (PickerDataTest, WithoutPlacedPartsNothingIsCollected)
{
    // Rebuilds the model with library parts but no placed elements, replacing what SetUp built.
    BuildSmallModel (false);
    GS::Array<Picker::LibPartParam> params;
    GS::Array<Picker::LibPartGroup> groups;
    OlvanterLCA::GetGDLObjectDefinitions (params, groups);
    EXPECT_TRUE (params.IsEmpty ());
    EXPECT_TRUE (groups.IsEmpty ());
}

TEST_F (PickerDataTest, CaptionsAndIconsBySlot)
{
    // A resource that failed to load would make the comparisons below meaningless.
    EXPECT_TRUE (HostTest::ResourceLoadErrors ().empty ());
    GS::UniString captions[Picker::CaptionCount];
    DG::Icon icons[Picker::IconCount];
    OlvanterLCA::GetPickerIconsAndStrings (captions, icons);

    // The expected string list and item for each caption slot, in slot order. The loop indexes it
    // up to CaptionCount, so it needs one entry per slot.
    const std::pair<short, short> texts[] = {{32552, 4}, {32552, 5},  {32552, 6}, {32552, 14}, {32552, 11},
                                             {32566, 9}, {32566, 8},  {32566, 7}, {32552, 7},  {32552, 8},
                                             {32552, 9}, {32552, 12}, {32552, 13}};
    for (Int32 i = 0; i < Picker::CaptionCount; ++i) {
        SCOPED_TRACE (i);
        EXPECT_FALSE (captions[i].IsEmpty ());
        EXPECT_EQ (UTF8 (captions[i]), ResourceText (texts[i].first, texts[i].second));
    }
    // Expected icon resource id per icon slot, indexed up to IconCount.
    const short ids[] = {32550, 32551, 32560, 32565, 32566, 32561, 32562, 32563, 32564,
                         32552, 32553, 32554, 32555, 32556, 32557, 32558, 32559, 32677};
    for (Int32 i = 0; i < Picker::IconCount; ++i) {
        SCOPED_TRACE (i);
        EXPECT_EQ (icons[i].GetResourceId (), ids[i]);
        // Every icon must come from the add-on's own resource module.
        EXPECT_EQ (icons[i].GetResourceModule (), ACAPI_GetOwnResModule ());
        EXPECT_TRUE (HostTest::HasResource (IconType, ids[i]));
    }
    // The classification picker's two icons are not in the slot list, so their existence is
    // checked separately.
    EXPECT_TRUE (HostTest::HasResource (IconType, 32601));
    EXPECT_TRUE (HostTest::HasResource (IconType, 32602));
}

}  // namespace
