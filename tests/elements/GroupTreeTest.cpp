// Around the element list: the group tree, selecting the listed elements on the plan, picking the plan's
// selection up into the list, the tool tips and the splitter.
#include "ElementsFixture.hpp"

#include "API_Selection.h"

namespace ElementsTest {
namespace {

// The definition is filled from the host by GUID, and the call's error code is ignored. Grouping
// levels take whole definitions, not GUIDs.
API_PropertyDefinition Definition (const API_Guid& guid)
{
    API_PropertyDefinition definition;
    definition.guid = guid;
    ACAPI_Property_GetPropertyDefinition (definition);
    return definition;
}

void SelectOnPlan (const std::vector<API_Guid>& elements)
{
    // Deselecting first makes the plan selection exactly the given elements, so an earlier
    // SelectOnPlan does not carry over.
    ACAPI_Selection_DeselectAll ();
    GS::Array<API_Neig> neigs;
    for (const API_Guid& guid : elements)
        neigs.Push (API_Neig (guid));
    ACAPI_Selection_Select (neigs, true);
}

class GroupTree : public ElementsPage {
protected:
    API_Guid zone = APINULLGuid;

    void SetUp () override
    {
        ElementsPage::SetUp ();
        // "Zone" is never mapped as a column. The tests group by pushing its definition into the
        // grouping levels.
        zone = AddProperty ("Zone");
        MapNames ();
    }

    API_Guid Zoned (const char* name, const char* zoneText)
    {
        // Every zoned element is a wall on story 0, layer 1, so only the zone value sets them
        // apart.
        const API_Guid guid = Named (API_WallID, name);
        HostTest::SetElementProperty (guid, zone, String (zoneText));
        return guid;
    }

    Int32 Node (const char* text) const { return HostTest::FindTreeNode (page, Tree, text); }
};

// Groups keep the order in which their values first appear. W1 brings "B" before W2 brings "A", so
// with no node selected the root lists B's elements W1, W3, then A's element W2. Group nodes sit
// one level below the root. GroupsText names the grouping property.
TEST_F (GroupTree, LevelsGroupTheListAndTheSelectionFollowsTheGroupId)
{
    Zoned ("W1", "B");
    Zoned ("W2", "A");
    Zoned ("W3", "B");
    Data ().grouping.levels.Push (Definition (zone));
    OpenAndRefresh ();
    EXPECT_EQ (HostTest::ItemText (page, GroupsText), "Zone");

    const HostTest::TreeInfo tree = HostTest::GetTree (page, Tree);
    ASSERT_EQ (tree.nodes.size (), 3u) << Dump ();
    EXPECT_EQ (tree.nodes[0].text, Text (36));
    EXPECT_EQ (tree.nodes[0].fontStyle, 16);
    EXPECT_TRUE (tree.nodes[0].expanded);
    EXPECT_EQ (tree.nodes[1].text, "B");
    EXPECT_EQ (tree.nodes[2].text, "A");
    EXPECT_EQ (tree.nodes[1].depth, 1);
    EXPECT_EQ (Column (1), std::vector<std::string> ({"W1", "W3", "W2"})) << "no node selected: the root's groups";

    ASSERT_TRUE (HostTest::SelectTreeNode (page, Tree, Node ("A")));
    EXPECT_EQ (Column (1), std::vector<std::string> ({"W2"})) << Dump ();

    // A new element of a new group before "A": the group ids are given anew, the selection follows "A".
    Zoned ("W4", "C");
    // The refresh rebuilds the tree with the new group "C", giving the root plus three groups.
    ASSERT_TRUE (HostTest::Click (page, RefreshButton));
    const HostTest::TreeInfo after = HostTest::GetTree (page, Tree);
    EXPECT_EQ (after.nodes.size (), 4u);
    // Node looks "A" up again after the refresh. The check is therefore against A's new id, not
    // the id it had when it was selected.
    EXPECT_EQ (after.selected, Node ("A"));
    EXPECT_EQ (Column (1), std::vector<std::string> ({"W2"}));

    // A group node's tool tip names its level's property, and the root's tool tip is empty.
    EXPECT_EQ (HostTest::RequestToolTip (page, Tree, 0, Node ("A")), "Zone");
    EXPECT_EQ (HostTest::RequestToolTip (page, Tree, 0, Node (Text (36).c_str ())), "");
}

TEST_F (GroupTree, WithoutLevelsTheRootListsEveryElement)
{
    Zoned ("W1", "B");
    Zoned ("W2", "A");
    OpenAndRefresh ();
    // With no levels the tree holds only the root. Selecting it lists every element in one group.
    ASSERT_EQ (HostTest::GetTree (page, Tree).nodes.size (), 1u);
    ASSERT_TRUE (HostTest::SelectTreeNode (page, Tree, Node (Text (36).c_str ())));
    EXPECT_EQ (Column (1), std::vector<std::string> ({"W1", "W2"})) << Dump ();
    EXPECT_EQ (HostTest::ItemText (page, GroupsText), "");
}

class PlanSelection : public ElementsPage {
protected:
    void SetUp () override
    {
        ElementsPage::SetUp ();
        MapNames ();
        // The rows span stories 2 and -1. The lowest story, -1, is where the floor plan must
        // switch.
        first = Named (API_WallID, "on 2", 2);
        basement = Named (API_SlabID, "on -1", -1);
        second = Named (API_ColumnID, "also on 2", 2);
        OpenAndRefresh ();
    }

    API_Guid first, basement, second;
};

// All three rows are selected from the floor plan. The expected plan selection is first, second,
// basement, and the current story becomes -1, the lowest of the rows' stories. The zoom to the
// selection runs once.
TEST_F (PlanSelection, FloorPlanSelectsRowsOnTheirLowestStory)
{
    HostTest::SetCurrentWindow (APIWind_FloorPlanID);
    ASSERT_TRUE (HostTest::SelectListRows (page, List, {1, 2, 3}));
    ASSERT_TRUE (HostTest::Click (page, SelectButton));
    EXPECT_EQ (HostTest::Selection (), std::vector<API_Guid> ({first, second, basement}));
    EXPECT_EQ (HostTest::CurrentStory (), -1);
    EXPECT_EQ (HostTest::ZoomToSelectedCount (), 1);
}

TEST_F (PlanSelection, WindowsAndEmptyRowSelections)
{
    SelectOnPlan ({first});
    // Floor plan without a selected row: the plan's selection stays.
    HostTest::SetCurrentWindow (APIWind_FloorPlanID);
    ASSERT_TRUE (HostTest::Click (page, SelectButton));
    EXPECT_EQ (HostTest::Selection (), std::vector<API_Guid> ({first}));
    // A section: nothing happens.
    HostTest::SetCurrentWindow (APIWind_SectionID);
    // This row selection is left in place, so the 3D step below uses row 2 without selecting it
    // again.
    ASSERT_TRUE (HostTest::SelectListRows (page, List, {2}));
    ASSERT_TRUE (HostTest::Click (page, SelectButton));
    EXPECT_EQ (HostTest::Selection (), std::vector<API_Guid> ({first}));
    // 3D: the rows' elements, and with no row the plan's selection is cleared.
    HostTest::SetCurrentWindow (APIWind_3DModelID);
    ASSERT_TRUE (HostTest::Click (page, SelectButton));
    EXPECT_EQ (HostTest::Selection (), std::vector<API_Guid> ({second}));
    EXPECT_EQ (HostTest::ZoomToSelectedCount (), 1);
    // An empty row list clears the list's selection. The next press in 3D then empties the plan
    // selection.
    ASSERT_TRUE (HostTest::SelectListRows (page, List, {}));
    ASSERT_TRUE (HostTest::Click (page, SelectButton));
    EXPECT_TRUE (HostTest::Selection ().empty ());
}

TEST_F (PlanSelection, AnElementGoneSinceTheRefreshIsReported)
{
    HostTest::SetCurrentWindow (APIWind_3DModelID);
    GS::Array<API_Guid> gone;
    gone.Push (second);
    // The element is deleted after the refresh, so its row is still listed when the select button
    // is pressed.
    ASSERT_EQ (ACAPI_Element_Delete (gone), NoError);
    ASSERT_TRUE (HostTest::SelectListRows (page, List, {1, 2}));
    ASSERT_TRUE (HostTest::Click (page, SelectButton));
    const std::vector<HostTest::ReportRecord> reports = HostTest::ReportLog ();
    // Exactly one report is expected for the missing element, and the zoom still runs once.
    ASSERT_EQ (reports.size (), 1u);
    EXPECT_EQ (reports[0].text, "The Archicad element cannot be found, please refresh the list!");
    EXPECT_EQ (HostTest::ZoomToSelectedCount (), 1);
}

class PickUp : public ElementsPage {
protected:
    void SetUp () override
    {
        ElementsPage::SetUp ();
        MapNames ();
        // Two walls on stories 0 and 1 and a slab on story 0. A story filter on the ground floor
        // therefore hides the first-floor wall, and a Wall type filter hides the slab.
        groundWall = Named (API_WallID, "ground wall", 0);
        firstWall = Named (API_WallID, "first wall", 1);
        slab = Named (API_SlabID, "slab", 0);
        OpenAndRefresh ();
    }

    // The filter popup, as a user sets the story filter in it.
    void FilterStory (short storyEntry)
    {
        // The script is registered before the click because the filter dialog runs as a modal
        // inside that click.
        HostTest::ScriptModal (32538, [storyEntry] (short dialog) {
            HostTest::ChoosePopupEntry (dialog, 3, storyEntry);
            HostTest::Click (dialog, 10);
        });
        ASSERT_TRUE (HostTest::Click (page, FilterButton));
    }

    API_Guid groundWall, firstWall, slab;
};

TEST_F (PickUp, ResetsTheStoryFilterAndWarnsOfOtherTypes)
{
    ASSERT_TRUE (HostTest::ChoosePopupEntry (page, TypePopup, WallEntry));
    // The type popup narrows to walls and the story filter to the ground floor, leaving only
    // "ground wall".
    FilterStory (3);  // "All", Basement, Ground Floor
    ASSERT_EQ (Column (1), std::vector<std::string> ({"ground wall"})) << Dump ();
    // rfind with position 0 is a prefix check; the filter text continues after the story part.
    ASSERT_EQ (HostTest::ItemText (page, FilterText).rfind ("Story: 0. Ground Floor", 0), 0u);

    SelectOnPlan ({firstWall, slab});
    // "first wall" is on story 1, outside the filter, so the pick-up resets the story filter to
    // show it and selects its row, row 2. The slab is not a wall. It gives exactly one alert, with
    // the type, title and texts checked below, and the Wall type filter is left as it was.
    ASSERT_TRUE (HostTest::Click (page, PickUpButton));
    EXPECT_EQ (HostTest::ItemText (page, FilterText), "Story: All, Classification: All");
    EXPECT_EQ (Column (1), std::vector<std::string> ({"ground wall", "first wall"})) << Dump ();
    EXPECT_EQ (ListState ().selected, std::vector<short> ({2}));
    const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
    ASSERT_EQ (alerts.size (), 1u);
    EXPECT_EQ (alerts[0].type, -3);
    EXPECT_EQ (alerts[0].title, Text (6));
    EXPECT_EQ (alerts[0].largeText, Text (8));
    EXPECT_EQ (alerts[0].smallText, Text (9));
    EXPECT_EQ (HostTest::GetItem (page, TypePopup).selectedEntry, WallEntry) << "the type filter stays";
}

// With all types shown, the slab is already listed as row 2. The pick-up keeps the ground-floor
// filter, selects only that row, ignores "first wall" and raises no alert. With only "first wall"
// picked up, no row is selected.
TEST_F (PickUp, WithAllTypesNothingIsResetAndOnlyListedRowsAreSelected)
{
    FilterStory (3);
    ASSERT_EQ (Column (1), std::vector<std::string> ({"ground wall", "slab"})) << Dump ();
    SelectOnPlan ({firstWall, slab});
    ASSERT_TRUE (HostTest::Click (page, PickUpButton));
    EXPECT_EQ (HostTest::ItemText (page, FilterText).rfind ("Story: 0. Ground Floor", 0), 0u);
    EXPECT_EQ (ListState ().selected, std::vector<short> ({2}));
    EXPECT_TRUE (HostTest::AlertLog ().empty ());

    SelectOnPlan ({firstWall});
    ASSERT_TRUE (HostTest::Click (page, PickUpButton));
    EXPECT_TRUE (ListState ().selected.empty ());
}

TEST_F (ElementsPage, ToolTipsTellHotlinkOwnerAndLockedLayer)
{
    MapNames ();
    const Int32 lockedLayer = HostTest::AddLayer ("Locked", APILay_Locked);
    const API_Guid node = HostTest::AddHotlinkNode ("/Modules/core.mod");
    const API_Guid instance = HostTest::PlaceHotlink (node);
    Named (API_WallID, "plain");
    HostTest::ElementDesc hotlinked;
    hotlinked.hotlinkInstance = instance;
    // One element combines a hotlink instance, owner 3 and a locked layer. "mine" has owner 1 and
    // "plain" has no owner set.
    hotlinked.owner = 3;
    hotlinked.layer = lockedLayer;
    HostTest::SetElementProperty (HostTest::AddElement (hotlinked), nameDefinition, String ("all three"));
    HostTest::SetElementOwner (Named (API_WallID, "mine"), 1);
    OpenAndRefresh ();
    ASSERT_EQ (Column (1), std::vector<std::string> ({"plain", "all three", "mine"})) << Dump ();

    EXPECT_EQ (HostTest::RequestToolTip (page, List, 1), "");
    // The tool tip joins several strings with ", " in a fixed order.
    EXPECT_EQ (HostTest::RequestToolTip (page, List, 2), Text (30) + ", " + Text (31) + ", " + Text (33));
    EXPECT_EQ (HostTest::RequestToolTip (page, List, 3), Text (31));

    // With teamwork on and user 1, "plain" now shows string 32 and "mine" shows nothing. Outside
    // teamwork it was the other way round: "mine" showed string 31 and "plain" nothing.
    HostTest::SetTeamwork (true, 1);
    EXPECT_EQ (HostTest::RequestToolTip (page, List, 1), Text (32));
    EXPECT_EQ (HostTest::RequestToolTip (page, List, 2), Text (30) + ", " + Text (32) + ", " + Text (33));
    EXPECT_EQ (HostTest::RequestToolTip (page, List, 3), "");
}

TEST_F (ElementsPage, SplitterKeepsTreeAndListAtLeast40Wide)
{
    OpenPalette ();
    const HostTest::ItemInfo tree = HostTest::GetItem (page, Tree);
    const HostTest::ItemInfo list = HostTest::GetItem (page, List);
    const short splitterX = HostTest::GetItem (page, SplitterItem).rect.GetLeft ();

    // Dragging to 10 past the tree's left edge would make the tree narrower than 40, so it stops
    // at 40. The splitter and the list's left edge shift by `moved` = 40 minus the old tree width;
    // for a 150-wide tree that is -110. The list's right edge stays put.
    ASSERT_TRUE (HostTest::DragSplitter (page, SplitterItem, static_cast<short> (tree.rect.GetLeft () + 10)));
    EXPECT_EQ (HostTest::GetItem (page, Tree).rect.GetWidth (), 40);
    const short moved = static_cast<short> (40 - tree.rect.GetWidth ());
    EXPECT_EQ (HostTest::GetItem (page, SplitterItem).rect.GetLeft (), splitterX + moved);
    EXPECT_EQ (HostTest::GetItem (page, List).rect.GetLeft (), list.rect.GetLeft () + moved);
    EXPECT_EQ (HostTest::GetItem (page, List).rect.GetRight (), list.rect.GetRight ());

    // Dragging onto the list's right edge likewise leaves the list 40 wide with its right edge
    // unchanged.
    ASSERT_TRUE (HostTest::DragSplitter (page, SplitterItem, list.rect.GetRight ()));
    EXPECT_EQ (HostTest::GetItem (page, List).rect.GetWidth (), 40);
    EXPECT_EQ (HostTest::GetItem (page, List).rect.GetRight (), list.rect.GetRight ());
}

}  // namespace
}  // namespace ElementsTest

namespace ElementsTest {
namespace {

TEST_F (ElementsPage, ResizingThePaletteGrowsTreeAndListAndMovesTheButtons)
{
    OpenPalette ();
    const auto rect = [this] (short item) { return HostTest::GetItem (page, item).rect; };
    const DG::NativeRect list = rect (List), tree = rect (Tree), refresh = rect (RefreshButton),
                         pickUp = rect (PickUpButton), filter = rect (FilterButton), text = rect (FilterText);
    // The resize goes to the parent palette, because the page is a dialog inside it. Growing it by
    // 60 by 40 must widen and heighten the list, only heighten the tree, and move the refresh
    // button down only. The pick-up button moves both ways, the filter button moves right, and the
    // filter text widens.
    ASSERT_TRUE (HostTest::ResizeDialog (HostTest::ParentDialog (page), 60, 40));
    EXPECT_EQ (rect (List).GetWidth (), list.GetWidth () + 60) << Dump ();
    EXPECT_EQ (rect (List).GetHeight (), list.GetHeight () + 40);
    EXPECT_EQ (rect (Tree).GetWidth (), tree.GetWidth ());
    EXPECT_EQ (rect (Tree).GetHeight (), tree.GetHeight () + 40);
    EXPECT_EQ (rect (RefreshButton).GetTopLeft (),
               DG::NativePoint (refresh.GetLeft (), static_cast<short> (refresh.GetTop () + 40)));
    EXPECT_EQ (rect (PickUpButton).GetTopLeft (), DG::NativePoint (static_cast<short> (pickUp.GetLeft () + 60),
                                                                   static_cast<short> (pickUp.GetTop () + 40)));
    EXPECT_EQ (rect (FilterButton).GetLeft (), filter.GetLeft () + 60);
    EXPECT_EQ (rect (FilterText).GetWidth (), text.GetWidth () + 60);
}

}  // namespace
}  // namespace ElementsTest
