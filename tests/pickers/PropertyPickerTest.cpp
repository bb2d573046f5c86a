// The property and GDL parameter picker driven as a user drives it: the tree by flags, mapped items by
// mode, the buttons' enable rule, the lazy GDL branch, the search list and its selection.
#include "PickerFixture.hpp"

using namespace PickerTest;

namespace {

// Gets the small model from SetUp, including placed parts for the GDL branch.
class PropertyPickerTest : public PickerFixture {};

// The state icon id expected on mapped tree nodes and on mapped rows of the search list.
const short checkIconId = -9;

TEST_F (PropertyPickerTest, FlagsChooseTheGroups)
{
    struct Case {
        Int16 flags;
        std::string outline;  // kinds and groups
    };
    // Kind nodes with their groups, as Outline lists them at depth 2.
    const std::string builtIn =
        "Built-in properties[Classification Systems, General Parameters, ID and Categories, Project Info]";
    const std::string custom = "Custom properties[Olvanter, Project Info]";
    // Flags 6 keep only two built-in groups. Flags 10 show four. Flags 11 add a GDL root after the
    // custom kind. Flags 2 show no kind level, so the custom groups are the roots and their leaves
    // show. Both "Project Info" groups stay distinct.
    const Case cases[] = {
        {6, "Built-in properties[Classification Systems, Project Info], " + custom},
        {10, builtIn + ", " + custom},
        {11, builtIn + ", " + custom + ", GDL"},
        {2, "Olvanter[Carbon, Mass, Thickness, Net Volume, Slope, Layers, Reused, Supplier], Project Info[Phase]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.flags);
        std::string outline;
        std::string leaves;
        const PickerOutcome outcome = RunPicker (c.flags, Picker::Mode::Mapping, {}, [&] (short dialog) {
            outline = Outline (dialog, Tree, 2);
            // Depth 1 below the Olvanter node gives its leaves without brackets; the order must be
            // creation order for every flag value.
            leaves = Outline (dialog, Tree, 1, FindTreeNode (dialog, Tree, "Olvanter"));
            HostTest::PressCloseBox (dialog);
        });
        EXPECT_EQ (outline, c.outline);
        EXPECT_EQ (leaves, "Carbon, Mass, Thickness, Net Volume, Slope, Layers, Reused, Supplier");
        // The close box makes Invoke return false and leaves result 4.
        EXPECT_FALSE (outcome.invoked);
        EXPECT_EQ (outcome.result, 4);
    }
}

TEST_F (PropertyPickerTest, TheDynamicGroupsAreOfferedOnlyOutsideTheFixedList)
{
    // With flags 10 the five dynamic groups are left out; a custom one is not filtered.
    const API_Guid acoustics = HostTest::AddPropertyGroup (U ("Acoustics"), API_PropertyDynamicBuiltInGroupType);
    // Gives the dynamic group a leaf to show.
    AddProperty (acoustics, "Absorption", API_PropertyRealValueType);
    std::string outline;
    RunPicker (10, Picker::Mode::Mapping, {}, [&] (short dialog) {
        outline = Outline (dialog, Tree, 2);
        HostTest::PressCloseBox (dialog);
    });
    // Checks only that the kind and its group are present, not the rest of the outline.
    EXPECT_NE (outline.find ("Dynamic properties[Acoustics]"), std::string::npos) << outline;
}

// No page sets a value-type filter, so every type is offered; set, it keeps only those types.
TEST_F (PropertyPickerTest, ValueTypeFilter)
{
    std::string outline;
    RunPicker (
        2, Picker::Mode::Mapping, {},
        [&] (short dialog) {
            outline = Outline (dialog, Tree);
            HostTest::PressCloseBox (dialog);
        },
        [] (Picker& picker) {
            GS::Array<API_VariantType> types;
            types.Push (API_PropertyBooleanValueType);
            types.Push (API_PropertyIntegerValueType);
            picker.SetPropertyTypeFilter (types);
        });
    // Only the integer Layers and the boolean Reused remain. Project Info's string property is
    // filtered out and its group is not shown at all.
    EXPECT_EQ (outline, "Olvanter[Layers, Reused]");
}

TEST_F (PropertyPickerTest, MappedPropertyInMappingMode)
{
    const PickerOutcome outcome =
        RunPicker (11, Picker::Mode::Mapping, {MappedProperty (model.carbon)}, [&] (short dialog) {
            const std::string dump = HostTest::DumpDialog (dialog);
            // The mapped line shows caption 12, a colon and the mapped property's name.
            EXPECT_EQ (HostTest::ItemText (dialog, MappedLine), ResourceText (32552, 12) + ": Carbon") << dump;
            // Walks up from the leaf to its group and then to the kind node.
            const Int32 carbon = FindLeaf (dialog, Tree, "Olvanter", "Carbon");
            const HostTest::NodeInfo leaf = Node (dialog, Tree, carbon);
            const HostTest::NodeInfo group = Node (dialog, Tree, leaf.parent);
            const HostTest::NodeInfo kind = Node (dialog, Tree, group.parent);
            EXPECT_EQ (leaf.stateIcon.GetResourceId (), checkIconId) << dump;
            EXPECT_TRUE (leaf.stateIcon.IsHostIcon ());
            // The mapped leaf and both of its ancestors get style 16 and are expanded, so the
            // mapping is visible when the popup opens.
            for (const HostTest::NodeInfo& node : {leaf, group, kind}) {
                EXPECT_EQ (node.fontStyle, 16) << node.text;
                EXPECT_TRUE (node.expanded) << node.text;
            }
            // The kind node's text is caption 9.
            EXPECT_EQ (kind.text, ResourceText (32552, 9));
            const HostTest::NodeInfo other = Node (dialog, Tree, FindLeaf (dialog, Tree, "Olvanter", "Mass"));
            // Unmapped leaves stay plain, and groups without the mapped item stay collapsed.
            EXPECT_EQ (other.fontStyle, 0);
            EXPECT_TRUE (other.stateIcon.IsEmpty ());
            EXPECT_FALSE (Node (dialog, Tree, FindTreeNode (dialog, Tree, "General Parameters")).expanded);

            EXPECT_EQ (HostTest::ItemText (dialog, TakeButton), ResourceText (32552, 4));
            EXPECT_EQ (HostTest::ItemText (dialog, SecondButton), ResourceText (32552, 5));
            EXPECT_EQ (HostTest::ItemText (dialog, RemoveButton), ResourceText (32552, 6));
            // With an empty search field every item is visible except the result list.
            for (short id : {MappedLine, Search, Tree, TakeButton, SecondButton, RemoveButton})
                EXPECT_TRUE (HostTest::IsItemVisible (dialog, id)) << id;
            EXPECT_FALSE (HostTest::IsItemVisible (dialog, ResultList));
            EXPECT_EQ (HostTest::GetItem (dialog, MappedLine).fontStyle, 16);
            EXPECT_EQ (HostTest::GetItem (dialog, Search).hint, ResourceText (32552, 11));

            // Button 5 takes only an item that is not mapped; button 6 never; button 7 always.
            struct Step {
                Int32 node;
                bool take;
            };
            // Traces: the mapped Carbon and the non-leaf group and kind nodes disable Take, while
            // Mass and Supplier enable it. Supplier is selected last, so it is what Take returns.
            const Step steps[] = {{carbon, false},
                                  {FindLeaf (dialog, Tree, "Olvanter", "Mass"), true},
                                  {group.id, false},
                                  {kind.id, false},
                                  {FindLeaf (dialog, Tree, "Olvanter", "Supplier"), true}};
            for (const Step& step : steps) {
                SCOPED_TRACE (Node (dialog, Tree, step.node).text);
                EXPECT_TRUE (HostTest::SelectTreeNode (dialog, Tree, step.node));
                EXPECT_EQ (HostTest::IsItemEnabled (dialog, TakeButton), step.take);
                EXPECT_FALSE (HostTest::IsItemEnabled (dialog, SecondButton));
                EXPECT_TRUE (HostTest::IsItemEnabled (dialog, RemoveButton));
            }
            HostTest::Click (dialog, TakeButton);
        });
    EXPECT_TRUE (outcome.invoked);
    // Take ends the popup with result 1 and the selected item filled in.
    EXPECT_EQ (outcome.result, 1);
    EXPECT_FALSE (outcome.selected.isGDL);
    EXPECT_EQ (outcome.selected.guid, model.supplier);
    EXPECT_EQ (UTF8 (outcome.selected.name), "Supplier");
    EXPECT_EQ (UTF8 (outcome.selected.groupName), "Olvanter");
    // The item's type caption is the caption of its kind node.
    EXPECT_EQ (UTF8 (outcome.selected.typeCaption), ResourceText (32552, 9));
    EXPECT_EQ (outcome.selected.valueType, API_PropertyStringValueType);
}

TEST_F (PropertyPickerTest, ButtonsByMode)
{
    struct Case {
        Picker::Mode::ID mode;
        short takeText;  // item of string list 32552
        bool removeOffered;
        bool markedMapped;  // check icon and bold; otherwise status 2
    };
    // Choose and GroupingLevel use caption 14 on Take and hide the second and Remove buttons. Only
    // GroupingLevel shows the mapped item greyed (status 2) instead of marked.
    const Case cases[] = {{Picker::Mode::Mapping, 4, true, true},
                          {Picker::Mode::MappingAlike, 4, true, true},
                          {Picker::Mode::Choose, 14, false, true},
                          {Picker::Mode::GroupingLevel, 14, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE (c.mode);
        RunPicker (10, c.mode, {MappedProperty (model.mass)}, [&] (short dialog) {
            EXPECT_EQ (HostTest::ItemText (dialog, TakeButton), ResourceText (32552, c.takeText));
            // Nothing is selected when the popup opens, so Take starts disabled in every mode.
            EXPECT_FALSE (HostTest::IsItemEnabled (dialog, TakeButton));
            EXPECT_EQ (HostTest::IsItemVisible (dialog, SecondButton), c.removeOffered);
            EXPECT_EQ (HostTest::IsItemVisible (dialog, RemoveButton), c.removeOffered);
            const HostTest::NodeInfo mass = Node (dialog, Tree, FindLeaf (dialog, Tree, "Olvanter", "Mass"));
            // Marked and status 2 are exclusive: each mode shows exactly one of them.
            EXPECT_EQ (mass.fontStyle == 16 && mass.stateIcon.GetResourceId () == checkIconId, c.markedMapped);
            EXPECT_EQ (mass.status == 2, !c.markedMapped);
            HostTest::PressCloseBox (dialog);
        });
    }
}

TEST_F (PropertyPickerTest, ButtonSevenRemovesAndTheCloseBoxCancels)
{
    // Remove needs no selection: result 3 and a null GUID, although Carbon is mapped.
    PickerOutcome outcome = RunPicker (11, Picker::Mode::Mapping, {MappedProperty (model.carbon)},
                                       [&] (short dialog) { EXPECT_TRUE (HostTest::Click (dialog, RemoveButton)); });
    EXPECT_TRUE (outcome.invoked);
    EXPECT_EQ (outcome.result, 3);
    EXPECT_TRUE (IsNullGuid (outcome.selected.guid));

    outcome = RunPicker (11, Picker::Mode::Mapping, {}, [&] (short dialog) {
        HostTest::SelectTreeNode (dialog, Tree, FindLeaf (dialog, Tree, "Olvanter", "Mass"));
        // The second button stays disabled in Mapping mode, so the click is refused.
        EXPECT_FALSE (HostTest::Click (dialog, SecondButton));
        HostTest::PressCloseBox (dialog);
    });
    EXPECT_FALSE (outcome.invoked);
    EXPECT_EQ (outcome.result, 4);
    // The cancelled run still reports the last selected leaf.
    EXPECT_EQ (outcome.selected.guid, model.mass);
}

// A grouping level already in use cannot be taken again: grey, no mark, not opened.
TEST_F (PropertyPickerTest, MappedPropertyInGroupingMode)
{
    const PickerOutcome outcome =
        RunPicker (10, Picker::Mode::GroupingLevel, {MappedProperty (model.carbon)}, [&] (short dialog) {
            const Int32 carbon = FindLeaf (dialog, Tree, "Olvanter", "Carbon");
            const HostTest::NodeInfo leaf = Node (dialog, Tree, carbon);
            // The mapped leaf is greyed, has no state icon, keeps style 0, and its group stays
            // collapsed.
            EXPECT_EQ (leaf.status, 2);
            EXPECT_TRUE (leaf.stateIcon.IsEmpty ());
            EXPECT_EQ (leaf.fontStyle, 0);
            EXPECT_FALSE (Node (dialog, Tree, leaf.parent).expanded);
            HostTest::SelectTreeNode (dialog, Tree, carbon);
            EXPECT_FALSE (HostTest::IsItemEnabled (dialog, TakeButton));
            // The search list shows the same item greyed, and selecting it there does not enable
            // Take either.
            HostTest::TypeText (dialog, Search, "carb");
            const HostTest::ListInfo list = HostTest::GetList (dialog, ResultList);
            ASSERT_EQ (list.rows.size (), 1u) << HostTest::DumpDialog (dialog);
            EXPECT_EQ (list.rows[0].status, 2);
            EXPECT_EQ (list.rows[0].fontStyle, 0);
            HostTest::ClickListRow (dialog, ResultList, 1);
            EXPECT_FALSE (HostTest::IsItemEnabled (dialog, TakeButton));
            HostTest::ClearText (dialog, Search);
            // Any leaf not in use, here a built-in one, can be taken.
            HostTest::SelectTreeNode (dialog, Tree, FindLeaf (dialog, Tree, "General Parameters", "Layer"));
            EXPECT_TRUE (HostTest::IsItemEnabled (dialog, TakeButton));
            HostTest::Click (dialog, TakeButton);
        });
    EXPECT_EQ (outcome.result, 1);
    EXPECT_EQ (UTF8 (outcome.selected.name), "Layer");
    // Built-in properties get caption 7 as their type caption.
    EXPECT_EQ (UTF8 (outcome.selected.typeCaption), ResourceText (32552, 7));
}

TEST_F (PropertyPickerTest, ValueIcons)
{
    struct Case {
        const char* group;
        const char* leaf;
        short icon;
    };
    // One icon per value kind, shared by properties and GDL parameters. Thickness, Width and the
    // array Shelf Heights (all lengths) share 32553, Mass and Top Area share 32554, and Carbon's
    // area measure gets its own.
    const Case cases[] = {
        {"Olvanter", "Carbon", 32558},     {"Olvanter", "Mass", 32554},     {"Olvanter", "Thickness", 32553},
        {"Olvanter", "Net Volume", 32556}, {"Olvanter", "Slope", 32557},    {"Olvanter", "Layers", 32552},
        {"Olvanter", "Reused", 32559},     {"Olvanter", "Supplier", 32555}, {"Desk", "Width", 32553},
        {"Desk", "Top Area", 32554},       {"Desk", "finish", 32555},       {"Desk", "Legs", 32552},
        {"Desk", "Drawer", 32559},         {"Desk", "Tilt", 32557},         {"Desk", "Shelf Heights", 32553},
    };
    RunPicker (11, Picker::Mode::Mapping, {}, [&] (short dialog) {
        // GDL leaves exist only after the branch is loaded by clicking its state icon.
        HostTest::ClickTreeStateIcon (dialog, Tree, FindTreeNode (dialog, Tree, "GDL"));
        for (const Case& c : cases) {
            SCOPED_TRACE (c.leaf);
            const Int32 node = FindLeaf (dialog, Tree, c.group, c.leaf);
            ASSERT_NE (node, 0) << HostTest::DumpDialog (dialog);
            EXPECT_EQ (Node (dialog, Tree, node).normalIcon.GetResourceId (), c.icon);
        }
        HostTest::PressCloseBox (dialog);
    });
}

// The GDL branch is read when its state icon is clicked: one group per placed part, by element type.
TEST_F (PropertyPickerTest, GDLParametersLoadOnClick)
{
    const PickerOutcome outcome =
        RunPicker (11, Picker::Mode::Mapping, {MappedParameter (model.desk, "width")}, [&] (short dialog) {
            // Before loading, the mapped GDL parameter is shown with caption 13 instead of part
            // and description.
            EXPECT_EQ (HostTest::ItemText (dialog, MappedLine),
                       ResourceText (32552, 12) + ": " + ResourceText (32552, 13));
            const Int32 gdl = FindTreeNode (dialog, Tree, "GDL");
            const HostTest::NodeInfo unloaded = Node (dialog, Tree, gdl);
            // The unloaded GDL root carries icon slots 2 and 3 (32560 and 32565) from the core's
            // icon list.
            EXPECT_EQ (unloaded.stateIcon.GetResourceId (), 32560);
            EXPECT_EQ (unloaded.normalIcon.GetResourceId (), 32565);
            EXPECT_EQ (unloaded.depth, 0);
            // Nothing is read, and so nothing logged, until the branch is clicked.
            EXPECT_TRUE (HostTest::DebugLog ().empty ());

            EXPECT_TRUE (HostTest::ClickTreeStateIcon (dialog, Tree, gdl));
            const std::string dump = HostTest::DumpDialog (dialog);
            const Int32 kind = FindTreeNode (dialog, Tree, "GDL");
            // Once loaded the node loses its state icon.
            EXPECT_TRUE (Node (dialog, Tree, kind).stateIcon.IsEmpty ()) << dump;
            // Four parts, in the core's order; the lamp part Pendant is absent.
            EXPECT_EQ (Outline (dialog, Tree, 1, kind), "Desk, Casement, Entrance, Roof Light") << dump;
            // Leaves show descriptions. "finish" falls back to its name and "Share %s" is shown
            // literally.
            EXPECT_EQ (Outline (dialog, Tree, 1, FindTreeNode (dialog, Tree, "Desk")),
                       "Width, Top Area, finish, Legs, Drawer, Tilt, Share %s, Shelf Heights");
            // Icon slots 5 to 8 by element type: object, window, door, skylight. Roof Light, a
            // window-type part placed as a skylight, gets the skylight icon.
            const std::pair<const char*, short> partIcons[] = {
                {"Desk", 32561}, {"Casement", 32562}, {"Entrance", 32563}, {"Roof Light", 32564}};
            for (const auto& [part, icon] : partIcons)
                EXPECT_EQ (Node (dialog, Tree, FindTreeNode (dialog, Tree, part)).normalIcon.GetResourceId (), icon)
                    << part;

            // The mapped parameter is flagged and listed by part and description.
            EXPECT_EQ (HostTest::ItemText (dialog, MappedLine), ResourceText (32552, 12) + ": Desk:Width");
            // After loading, the mapped parameter's leaf carries the check icon.
            const HostTest::NodeInfo width = Node (dialog, Tree, FindLeaf (dialog, Tree, "Desk", "Width"));
            EXPECT_EQ (width.stateIcon.GetResourceId (), checkIconId);
            // The GDL node is expanded so the mapped leaf is visible.
            EXPECT_TRUE (Node (dialog, Tree, kind).expanded);

            // Each parameter name goes to the debug output as it is.
            const std::string log = HostTest::DebugLog ();
            // "share%s" must appear with its percent sign.
            for (const char* name : {"width\n", "share%s\n", "sillHeight\n", "leafWidth\n", "glazing\n"})
                EXPECT_NE (log.find (name), std::string::npos) << name << " in " << log;
            // Lamps are not collected, so Pendant's parameter is never logged.
            EXPECT_EQ (log.find ("power"), std::string::npos);

            // A second click loads nothing again.
            HostTest::ClickTreeStateIcon (dialog, Tree, kind);
            // An unchanged log shows that the second click read nothing.
            EXPECT_EQ (HostTest::DebugLog (), log);

            HostTest::SelectTreeNode (dialog, Tree, FindLeaf (dialog, Tree, "Entrance", "Leaf Width"));
            HostTest::Click (dialog, TakeButton);
        });
    EXPECT_EQ (outcome.result, 1);
    const PickerItem& chosen = outcome.selected;
    EXPECT_TRUE (chosen.isGDL);
    // The name is the parameter's name; its description is kept in a separate field.
    EXPECT_EQ (UTF8 (chosen.name), "leafWidth");
    EXPECT_EQ (UTF8 (chosen.parameterDescription), "Leaf Width");
    EXPECT_EQ (UTF8 (chosen.groupName), "Entrance");
    EXPECT_EQ (UTF8 (chosen.typeCaption), "GDL");
    // The element type is the door type, from the placed element, and the GUID is the part's
    // unique ID slice.
    EXPECT_EQ (chosen.elementType, API_DoorID);
    EXPECT_EQ (chosen.parameterType, APIParT_Length);
    EXPECT_EQ (APIGuidToString (chosen.guid).ToUTF8 (), HostTest::LibPartUnID (model.entrance).substr (1, 36));
}

TEST_F (PropertyPickerTest, GDLWithoutPlacedPartsRemovesTheNode)
{
    // Rebuilds the model without placements, replacing SetUp's model before the picker opens.
    BuildSmallModel (false);
    RunPicker (11, Picker::Mode::Mapping, {}, [&] (short dialog) {
        const std::string before = Outline (dialog, Tree, 2);
        // Before loading, the GDL node is last among the roots.
        ASSERT_NE (before.find (", GDL"), std::string::npos);
        HostTest::ClickTreeStateIcon (dialog, Tree, FindTreeNode (dialog, Tree, "GDL"));
        // With nothing to load the click removes the GDL node: the outline equals the earlier one
        // without its trailing ", GDL".
        EXPECT_EQ (Outline (dialog, Tree, 2), before.substr (0, before.size () - std::string (", GDL").size ()));
        HostTest::PressCloseBox (dialog);
    });
}

// The sample building's placed objects, windows, doors and skylights.
TEST_F (PropertyPickerTest, GDLBranchOfTheSampleBuilding)
{
    HostTest::BuildSampleModel ();
    GS::Array<Picker::LibPartParam> params;
    GS::Array<Picker::LibPartGroup> parts;
    // Reads the core's data directly to build the outline the tree must show.
    OlvanterLCA::GetGDLObjectDefinitions (params, parts);
    ASSERT_FALSE (parts.IsEmpty ());
    std::string expected;
    // Every collected part must be of one of the four offered element types; names are joined in
    // order for the later comparison.
    for (const Picker::LibPartGroup& part : parts) {
        EXPECT_TRUE (part.elementType == API_ObjectID || part.elementType == API_WindowID ||
                     part.elementType == API_DoorID || part.elementType == API_SkylightID)
            << UTF8 (part.name);
        expected += (expected.empty () ? "" : ", ") + UTF8 (part.name);
    }
    // The sample's placed parts must be present, while its lamp and zone parts must be absent.
    for (const char* placed :
         {"Window Casement 01", "Door Single 01", "Skylight Flat 01", "Chair Oak 01", "Table Oak 01"})
        EXPECT_NE (expected.find (placed), std::string::npos) << placed << " in " << expected;
    for (const char* other : {"Ceiling Lamp 01", "Zone Stamp 01"})
        EXPECT_EQ (expected.find (other), std::string::npos) << other << " in " << expected;
    RunPicker (11, Picker::Mode::Mapping, {}, [&] (short dialog) {
        HostTest::ClickTreeStateIcon (dialog, Tree, FindTreeNode (dialog, Tree, "GDL"));
        // The tree lists the parts in the same order as the core's groups.
        EXPECT_EQ (Outline (dialog, Tree, 1, FindTreeNode (dialog, Tree, "GDL")), expected);
        size_t leaves = 0;
        const HostTest::TreeInfo tree = HostTest::GetTree (dialog, Tree);
        for (const HostTest::NodeInfo& node : tree.nodes)
            leaves += node.depth == 2 && Node (dialog, Tree, Node (dialog, Tree, node.parent).parent).text == "GDL";
        EXPECT_EQ (leaves, params.GetSize ());
        HostTest::PressCloseBox (dialog);
    });
    // Loading must log each collected parameter name on its own line.
    for (const Picker::LibPartParam& param : params)
        EXPECT_NE (HostTest::DebugLog ().find (UTF8 (param.paramName) + "\n"), std::string::npos)
            << UTF8 (param.paramName);
}

TEST_F (PropertyPickerTest, SearchListsMatchesInAnyCase)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // Matching ignores case and uses the shown text: "width" finds the descriptions "Width" and
    // "Leaf Width", and "zzz" finds nothing.
    const Case cases[] = {
        {"carbon", {"Carbon"}},
        {"VOL", {"Net Volume"}},
        {"width", {"Width", "Leaf Width"}},  // the shown text, not the parameter name
        {"zzz", {}},
    };
    RunPicker (11, Picker::Mode::Mapping, {MappedParameter (model.desk, "width")}, [&] (short dialog) {
        // The GDL branch is loaded first so its parameters can be searched.
        HostTest::ClickTreeStateIcon (dialog, Tree, FindTreeNode (dialog, Tree, "GDL"));
        for (const Case& c : cases) {
            SCOPED_TRACE (c.text);
            HostTest::TypeText (dialog, Search, c.text);
            // Typing swaps the tree for the list, and clearing swaps it back.
            EXPECT_FALSE (HostTest::IsItemVisible (dialog, Tree));
            EXPECT_TRUE (HostTest::IsItemVisible (dialog, ResultList));
            EXPECT_EQ (ListColumn (dialog, 2), c.names) << HostTest::DumpDialog (dialog);
            HostTest::ClearText (dialog, Search);
            EXPECT_TRUE (HostTest::IsItemVisible (dialog, Tree));
            EXPECT_FALSE (HostTest::IsItemVisible (dialog, ResultList));
        }
        HostTest::TypeText (dialog, Search, "width");
        // Column 3 holds the part (the group) and column 4 the kind.
        EXPECT_EQ (ListColumn (dialog, 3), (std::vector<std::string> {"Desk", "Entrance"}));
        EXPECT_EQ (ListColumn (dialog, 4), (std::vector<std::string> {"GDL", "GDL"}));
        const HostTest::ListInfo list = HostTest::GetList (dialog, ResultList);
        // The mapped Desk width row carries the check icon and style 16; Entrance's row has
        // neither.
        EXPECT_EQ (list.rows[0].cells[0].icon.GetResourceId (), checkIconId);
        EXPECT_EQ (list.rows[0].fontStyle, 16);
        EXPECT_TRUE (list.rows[1].cells[0].icon.IsEmpty ());
        ASSERT_EQ (list.header.size (), 4u);
        // The first column has no title. The others use the same captions as caption slots 5 to 7.
        EXPECT_EQ (list.header[0].text, "");
        EXPECT_EQ (list.header[1].text, ResourceText (32566, 9));
        EXPECT_EQ (list.header[2].text, ResourceText (32566, 8));
        EXPECT_EQ (list.header[3].text, ResourceText (32566, 7));
        ASSERT_EQ (list.tabFields.size (), 4u);
        const short w = list.width;
        // The icon column spans 0 to 20. The last two fields are fixed widths from the right edge:
        // w - 170 to w - 70 (100 wide) and w - 70 to w (70 wide).
        EXPECT_EQ (list.tabFields[0].begin, 0);
        EXPECT_EQ (list.tabFields[0].end, 20);
        EXPECT_EQ (list.tabFields[1].end, w - 170);
        EXPECT_EQ (list.tabFields[2].end, w - 70);
        EXPECT_EQ (list.tabFields[3].begin, w - 70);
        EXPECT_EQ (list.tabFields[3].end, w);  // the last field reaches the list's right edge

        // After a header resize the fields still meet and the last one ends at the list's right edge.
        EXPECT_TRUE (HostTest::ResizeHeaderItem (dialog, ResultList, 3, 150));
        const HostTest::ListInfo resized = HostTest::GetList (dialog, ResultList);
        for (size_t k = 0; k + 1 < resized.tabFields.size (); ++k)
            EXPECT_EQ (resized.tabFields[k].end, resized.tabFields[k + 1].begin) << k;
        EXPECT_EQ (resized.tabFields[3].end, w);

        // Row 1 is the mapped Desk width, which Take refuses; row 2, Entrance's Leaf Width,
        // enables it.
        HostTest::ClickListRow (dialog, ResultList, 1);
        EXPECT_FALSE (HostTest::IsItemEnabled (dialog, TakeButton));
        HostTest::ClickListRow (dialog, ResultList, 2);
        EXPECT_TRUE (HostTest::IsItemEnabled (dialog, TakeButton));
        HostTest::PressCloseBox (dialog);
    });
}

// After each refill of the search list the chosen item is the row shown selected, or none.
TEST_F (PropertyPickerTest, SelectionFollowsTheRefilledList)
{
    struct Case {
        short row;           // clicked in the list of "la": Uniclass, Uniclass, Layer, Layers
        const char* more;    // typed then
        const char* chosen;  // what button 5 takes; empty: it is disabled
    };
    // Example traces: clicking row 2 (the second Uniclass) and typing "y" leaves Layers chosen.
    // Clicking row 3 (Layer) and typing "y" leaves nothing chosen. Clicking row 1 and typing
    // "yers" leaves Layers chosen.
    const Case cases[] = {{1, "y", "Layer"}, {2, "y", "Layers"}, {3, "y", ""}, {1, "yers", "Layers"}};
    for (const Case& c : cases) {
        SCOPED_TRACE (std::to_string (c.row) + c.more);
        bool enabled = false;
        const PickerOutcome outcome = RunPicker (11, Picker::Mode::Mapping, {}, [&] (short dialog) {
            HostTest::TypeText (dialog, Search, "la");
            ASSERT_EQ (ListColumn (dialog, 2), (std::vector<std::string> {"Uniclass", "Uniclass", "Layer", "Layers"}));
            HostTest::ClickListRow (dialog, ResultList, c.row);
            HostTest::TypeText (dialog, Search, c.more);
            // Read right after the refill, before the close box changes anything.
            enabled = HostTest::IsItemEnabled (dialog, TakeButton);
            const HostTest::ListInfo list = HostTest::GetList (dialog, ResultList);
            // Column 2 of the first selected row, or empty when no row is selected.
            const std::string shown = list.selected.empty () ? "" : CellText (dialog, ResultList, list.selected[0], 2);
            EXPECT_EQ (shown, c.chosen) << HostTest::DumpDialog (dialog);
            HostTest::PressCloseBox (dialog);
        });
        // Take is enabled exactly when an item is chosen.
        EXPECT_EQ (enabled, *c.chosen != '\0');
        // The cancelled run still reports the chosen item, or an empty name when none is chosen.
        EXPECT_EQ (UTF8 (outcome.selected.name), c.chosen);
    }
}

// The item chosen in the list stays chosen, and shown selected, when the tree comes back.
TEST_F (PropertyPickerTest, ClearingTheSearchShowsTheChosenItemInTheTree)
{
    const PickerOutcome outcome = RunPicker (11, Picker::Mode::Mapping, {}, [&] (short dialog) {
        HostTest::TypeText (dialog, Search, "thick");
        HostTest::ClickListRow (dialog, ResultList, 1);
        HostTest::ClearText (dialog, Search);
        const Int32 thickness = FindLeaf (dialog, Tree, "Olvanter", "Thickness");
        // The item chosen in the list becomes the tree's selection, with its group expanded and
        // Take enabled.
        EXPECT_EQ (HostTest::GetTree (dialog, Tree).selected, thickness) << HostTest::DumpDialog (dialog);
        EXPECT_TRUE (Node (dialog, Tree, Node (dialog, Tree, thickness).parent).expanded);
        EXPECT_TRUE (HostTest::IsItemEnabled (dialog, TakeButton));
        HostTest::Click (dialog, TakeButton);
    });
    EXPECT_EQ (outcome.selected.guid, model.thickness);
}

TEST_F (PropertyPickerTest, OpensBesideTheButtonThatOpenedIt)
{
    RunPicker (11, Picker::Mode::Mapping, {}, [&] (short dialog) {
        // The property picker opens at the anchor's right edge and top, unlike the item picker,
        // which opens below the anchor.
        ExpectPopup (dialog, 457, 700, anchor.GetRight (), anchor.GetTop ());
        // Take is 70 by 20 and sits 5 from the popup's right and bottom edges: 382, 675, 452, 695
        // for the 457 by 700 popup.
        EXPECT_EQ (HostTest::GetItem (dialog, TakeButton).rect, DG::NativeRect (457 - 75, 700 - 25, 457 - 5, 700 - 5));
        HostTest::PressCloseBox (dialog);
    });
}

}  // namespace
