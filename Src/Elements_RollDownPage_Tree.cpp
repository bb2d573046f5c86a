// The elements page around its list: the group tree and grouping text, the grouping, column and filter
// popups, selecting the listed elements on the plan, picking the plan's selection up into the list, the
// tool tips of tree and list, and the splitter between them.
#include "Elements_RollDownPage.hpp"

#include "ColumnVisibilityPopupDialog.hpp"
#include "ElementGroupPopupDialog.hpp"
#include "MainPalette.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "OlvanterLookups.hpp"
#include "Properties_RollDownPage.hpp"
#include "OlvanterResources.hpp"
#include "ProjectProperties_RollDownPage.hpp"
#include "UInterface.hpp"
#include "ZEVUzid.hpp"

namespace {

using Res::Alert;

// The narrowest width SplitterDragged lets either the group tree or the element list shrink to.
constexpr short MinPaneWidth = 40;
// The one result of ACAPI_Selection_Select that SelectAndZoom answers with a report to the user;
// any other result passes without a report.
constexpr GSErrCode ElementMissing = -7001;
const char* const ElementMissingReport = "The Archicad element cannot be found, please refresh the list!";

// Builds a selection entry that names the element by its guid alone, with no neighbour kind set.
API_Neig NeigOf (const API_Guid& guid)
{
    API_Neig neig {};
    neig.neigID = APINeig_None;
    neig.guid = guid;
    return neig;
}

// Selects the given elements and then zooms to the selection. The zoom runs even when selecting
// failed.
void SelectAndZoom (const GS::Array<API_Neig>& neigs)
{
    if (ACAPI_Selection_Select (neigs, true) == ElementMissing)
        ACAPI_WriteReport (ElementMissingReport, true);
    ACAPI_View_ZoomToSelected ();
}

}  // namespace

// ---- group tree -------------------------------------------------------------------------------------

void Elements_RollDownPage::RefreshGroupTree ()
{
    // Remembers the selected group's id and the scroll position, rebuilds rootGroup from the model
    // elements and the grouping levels, refills the tree, then reselects the item carrying the
    // remembered id. -1 stands for no selection.
    const Int32 selectedItem = groupTree.GetSelectedItem ();
    const Int32 remembered =
        selectedItem != DG::TreeView::NoItem ? static_cast<Int32> (groupTree.GetItemValue (selectedItem)) : -1;
    const Int32 scroll = groupTree.GetScrollPosition ();

    GS::Array<API_Guid> elements;
    ZEVUzid::GetModelElementList (elements, true, static_cast<short> (OlvanterLookups::ShownElementsFilter ()));

    // The children are cleared even without an add-on, so the tree then holds only the "All
    // elements" root.
    rootGroup.children.Clear ();
    if (addOn != nullptr)
        rootGroup.BuildFromElemGuids (addOn->projectData.grouping, elements);

    // Drawing stays off while the items are deleted and added again, so the tree is painted once,
    // after EnableDraw and Redraw.
    groupTree.DisableDraw ();
    groupTree.DeleteItem (DG::TreeView::AllItems);
    const Int32 root = groupTree.AppendItem (DG::TreeView::RootItem, DG::TreeView::TopItem);
    groupTree.SetItemText (root, Res::Text (Alert::AllElements));
    groupTree.SetItemFontStyle (root, BoldStyle);
    // Each item's value is a group id. GetSelectedGroupElments and the tool tips map it back to a
    // group through rootGroup.
    groupTree.SetItemValue (root, rootGroup.id);
    if (remembered == rootGroup.id)
        groupTree.SelectItem (root);
    // AddTreeViewChildren reselects the remembered group wherever it still occurs below the root.
    AddTreeViewChildren (root, rootGroup, remembered);
    groupTree.ExpandItem (root);
    // The scroll position is restored only after every item has been appended and expanded.
    groupTree.SetScrollPosition (scroll);
    groupTree.EnableDraw ();
    groupTree.Redraw ();
}

void Elements_RollDownPage::AddTreeViewChildren (Int32 parentItem, OlvanterElementGroup& group, Int32 selectedId)
{
    // Depth-first, so each child is appended under its parent item in the group's order. Every
    // item is expanded, so the tree always opens fully.
    for (OlvanterElementGroup& child : group.children) {
        const Int32 item = groupTree.AppendItem (parentItem);
        groupTree.SetItemText (item, child.valueText);
        groupTree.SetItemValue (item, child.id);
        if (child.id == selectedId)
            groupTree.SelectItem (item);
        if (!child.children.IsEmpty ())
            AddTreeViewChildren (item, child, selectedId);
        groupTree.ExpandItem (item);
    }
}

void Elements_RollDownPage::GetSelectedGroupElments (GS::Array<API_Guid>& out)
{
    const Int32 selectedItem = groupTree.GetSelectedItem ();
    // The id is 0 when no item is selected. With no child groups, every element of rootGroup is
    // returned whatever the id; otherwise only the elements of the group with that id.
    const Int32 id =
        selectedItem != DG::TreeView::NoItem ? static_cast<Int32> (groupTree.GetItemValue (selectedItem)) : 0;
    if (rootGroup.children.IsEmpty ())
        rootGroup.GetElemList (out);
    else
        rootGroup.GetElemList (id, out);
}

void Elements_RollDownPage::RefreshGroupsText ()
{
    // Joins the grouping levels' names with ", ", so levels Story and Material give "Story,
    // Material". The text stays empty without an add-on or without levels.
    GS::UniString text;
    if (addOn != nullptr) {
        for (const API_PropertyDefinition& level : addOn->projectData.grouping.levels) {
            if (!text.IsEmpty ())
                text += ", ";
            text += level.name;
        }
    }
    groupsText.SetText (text);
}

bool Elements_RollDownPage::isClassificationItemInChildren (API_Guid& parent, API_ClassificationItem& item)
{
    // Searches the whole subtree below parent depth-first, one API call per visited item,
    // comparing items by guid only. The parent itself is never compared with item.
    GS::Array<API_ClassificationItem> children;
    ACAPI_Classification_GetClassificationItemChildren (parent, children);
    for (API_ClassificationItem& child : children) {
        if (child.guid == item.guid || isClassificationItemInChildren (child.guid, item))
            return true;
    }
    return false;
}

// ---- popups -----------------------------------------------------------------------------------------

void Elements_RollDownPage::OpenGroupingPopup ()
{
    if (addOn == nullptr)
        return;
    // The edited grouping is copied back and saved whatever Invoke returns, unlike in
    // OpenFilterPopup. The list is then rebuilt together with the tree, since the groups come from
    // the grouping.
    ElementGroupPopupDialog* popup = new ElementGroupPopupDialog (filterButton.GetNativeRectInScreenSpace ());
    popup->grouping = addOn->projectData.grouping;
    popup->Invoke ();
    addOn->projectData.grouping = popup->grouping;
    delete popup;
    addOn->projectData.SaveToAddOnObject ();
    RefreshElementList (false, true);
    RefreshGroupsText ();
}

void Elements_RollDownPage::OpenColumnPopup ()
{
    if (addOn == nullptr)
        return;
    ColumnVisibilityPopupDialog* popup = new ColumnVisibilityPopupDialog (columnsButton.GetNativeRectInScreenSpace ());
    // The popup receives the columns now shown. Each one is matched back to the project's mapping
    // list by PropertyID, and a column whose property is no longer found is ignored.
    GetElemFilteredColumnsMappings (popup->popupColumns);
    popup->Invoke ();
    OlvanterMappingList& mappings = addOn->projectData.mappings;
    for (const OlvanterMapping& column : popup->popupColumns) {
        const Int32 index = mappings.FindProperty (column.PropertyID);
        if (index >= 0)
            mappings[index].columnVisible = column.columnVisible;
    }
    delete popup;
    addOn->projectData.SaveToAddOnObject ();
    // The columns are taken anew before the rebuild, so the list is filled with the new
    // visibility.
    UpdateListColumns ();
    RefreshElementList (false, false);
}

void Elements_RollDownPage::OpenFilterPopup ()
{
    ElementFilterPopupDialog* popup = new ElementFilterPopupDialog (filterButton.GetNativeRectInScreenSpace ());
    // filterSettings changes only when Invoke returns true, but the list and tree are rebuilt and
    // the summary text refreshed in any case.
    popup->SetCurrentFilter (filterSettings);
    if (popup->Invoke ())
        filterSettings = popup->GetCurrentFilter ();
    delete popup;
    RefreshElementList (false, true);
    RefreshFilterSumText ();
}

// ---- selection on the plan ----------------------------------------------------------------------------

void Elements_RollDownPage::GetListSelectedACElementsGuids (GS::Array<API_Guid>& out)
{
    // List rows count from 1, and row n shows rowElements[n-1]. Selected rows outside rowElements
    // are skipped.
    out.Clear ();
    for (short row : elementList.GetSelectedItems ()) {
        if (row >= 1 && static_cast<UIndex> (row) <= rowElements.GetSize ())
            out.Push (rowElements[row - 1]);
    }
}

void Elements_RollDownPage::SelectElementsOnPlan ()
{
    // Only the 3D window and the floor plan are handled; from any other window nothing is
    // selected. Both paths select listSelection, not the rows selected at this moment.
    API_WindowInfo window {};
    ACAPI_Window_GetCurrentWindow (&window);
    if (window.typeID == APIWind_3DModelID)
        SelectElementsOnPlan3D ();
    else if (window.typeID == APIWind_FloorPlanID)
        SelectElementsOnPlan2D ();
}

void Elements_RollDownPage::SelectElementsOnPlan3D ()
{
    // The plan selection is emptied first, so an empty listSelection leaves nothing selected.
    ACAPI_Selection_DeselectAll ();
    if (listSelection.IsEmpty ())
        return;
    GS::Array<API_Neig> neigs;
    for (const API_Guid& guid : listSelection) {
        API_Element element {};
        element.header.guid = guid;
        ACAPI_Element_Get (&element);
        neigs.Push (NeigOf (guid));
    }
    ACAPI_Selection_DeselectAll ();
    SelectAndZoom (neigs);
}

void Elements_RollDownPage::SelectElementsOnPlan2D ()
{
    // The elements by story, stories in the order they first occur.
    GS::Array<GS::Pair<API_StoryCmdType, GS::Array<API_Elem_Head>>> stories;
    // Headers are grouped by floorInd with a linear search, so the stories keep the order of their
    // first occurrence.
    for (const API_Guid& guid : listSelection) {
        API_Elem_Head head {};
        head.guid = guid;
        ACAPI_Element_GetHeader (&head);
        bool placed = false;
        for (auto& story : stories) {
            if (story.first.index == head.floorInd) {
                story.second.Push (head);
                placed = true;
                break;
            }
        }
        if (!placed) {
            API_StoryCmdType cmd {};
            cmd.index = head.floorInd;
            GS::Array<API_Elem_Head> heads;
            heads.Push (head);
            stories.Push (GS::Pair<API_StoryCmdType, GS::Array<API_Elem_Head>> (cmd, heads));
        }
    }
    // The lowest floor index becomes the story shown, while neigs collects the elements of every
    // story in story order. For example, elements on stories 2, 0 and 2 give stories [2, 0] and
    // lowest 0.
    short lowest = 32767;
    GS::Array<API_Neig> neigs;
    for (const auto& story : stories) {
        if (story.first.index < lowest)
            lowest = story.first.index;
        for (const API_Elem_Head& head : story.second)
            neigs.Push (NeigOf (head.guid));
    }
    // With nothing to select, the window, the story and the selection are all left unchanged.
    if (neigs.IsEmpty ())
        return;
    // Switches to the floor plan and to the lowest story before selecting, so the zoom happens
    // there.
    ACAPI_Selection_DeselectAll ();
    API_WindowInfo floorPlan {};
    floorPlan.typeID = APIWind_FloorPlanID;
    ACAPI_Window_ChangeWindow (&floorPlan);
    API_StoryCmdType cmd {};
    cmd.action = API_StoryCmdID (0);
    cmd.index = lowest;
    ACAPI_ProjectSetting_ChangeStorySettings (&cmd);
    SelectAndZoom (neigs);
}

// ---- pick-up ------------------------------------------------------------------------------------------

void Elements_RollDownPage::PickUpElementsFromPlan ()
{
    // Copies the plan selection into planSelection. When some of the picked elements of the shown
    // type are missing from the list, the story and classification filters that may hide them are
    // widened, and the list is rebuilt. The rows are selected last in either case.
    GetPlanSelectedACElementsGuids (planSelection);
    bool storyFilter = false;
    bool classificationFilter = false;
    if (!IsElementsFoundInList_AndGetFiltersToChange (planSelection, storyFilter, classificationFilter)) {
        if (storyFilter) {
            filterSettings.allStories = true;
            filterSettings.story = AllValue;
        }
        if (classificationFilter) {
            filterSettings.allSystems = true;
            // Without it an item filter left from the old system would drop every picked element.
            filterSettings.allItems = true;
        }
        // The type popup is left unchanged; only the flagged filters are widened.
        UpdateListColumns ();
        RefreshElementList (false, true);
        RefreshFilterSumText ();
    }
    SelectElementsInList ();
}

void Elements_RollDownPage::GetPlanSelectedACElementsGuids (GS::Array<API_Guid>& out)
{
    out.Clear ();
    API_SelectionInfo info {};
    GS::Array<API_Neig> neigs;
    ACAPI_Selection_Get (&info, &neigs, false, false, 0);
    for (const API_Neig& neig : neigs)
        out.Push (neig.guid);
}

bool Elements_RollDownPage::IsElementsFoundInList_AndGetFiltersToChange (GS::Array<API_Guid> const& guids,
                                                                         bool& storyFilter, bool& classificationFilter)
{
    storyFilter = false;
    classificationFilter = false;
    // The value of the type popup's selected item. An empty selection counts as found and leaves
    // both flags false.
    const Int32 type = static_cast<Int32> (typePopup.GetItemValue (typePopup.GetSelectedItem ()));
    if (guids.IsEmpty ())
        return true;

    GS::Array<API_Elem_Head> kept;
    bool otherTypes = false;
    for (const API_Guid& guid : guids) {
        API_Elem_Head head {};
        head.guid = guid;
        ACAPI_Element_GetHeader (&head);
        // Only elements of the shown type are checked against the list; the others can only raise
        // the alert below.
        if (static_cast<Int32> (head.type.typeID) == type)
            kept.Push (head);
        else
            otherTypes = true;
    }

    // The listed guids go into a hash set, so each picked element is looked up without a search
    // through rowElements.
    GS::HashSet<API_Guid> listed;
    for (const API_Guid& guid : rowElements)
        listed.Add (guid);
    bool found = true;
    for (const API_Elem_Head& head : kept) {
        if (listed.Contains (head.guid))
            continue;
        found = false;
        // For each missing element, the story flag is set when the filter names another story. The
        // classification flag is set when the element has no item in the filter's system while a
        // single system is chosen. Different elements may set different flags.
        if (!filterSettings.allStories && head.floorInd != filterSettings.story)
            storyFilter = true;
        API_ClassificationItem item;
        ACAPI_Element_GetClassificationInSystem (head.guid, filterSettings.system.guid, item);
        if (item.guid == APINULLGuid && !filterSettings.allSystems)
            classificationFilter = true;
    }

    if (otherTypes && type != AllValue)
        DGAlert (DG_INFORMATION, Res::Text (Alert::SuccessTitle), Res::Text (Alert::PickedNotShown),
                 Res::Text (Alert::PickedOfOtherType), Res::Text (Alert::Ok), GS::UniString (), GS::UniString ());
    return found;
}

void Elements_RollDownPage::SelectElementsInList ()
{
    // Row i+1 shows rowElements[i]. The rows whose element is in planSelection are selected, and
    // the list stays deselected when none is.
    elementList.DeselectItem (DG::ListBox::AllItems);
    GS::HashSet<API_Guid> picked;
    for (const API_Guid& guid : planSelection)
        picked.Add (guid);
    GS::Array<short> rows;
    for (UIndex i = 0; i < rowElements.GetSize (); ++i) {
        if (picked.Contains (rowElements[i]))
            rows.Push (static_cast<short> (i + 1));
    }
    if (rows.IsEmpty ())
        elementList.DeselectItem (DG::ListBox::AllItems);
    else
        elementList.SelectItems (rows);
}

// ---- tool tips and splitter ---------------------------------------------------------------------------

void Elements_RollDownPage::ItemToolTipRequested (const DG::ItemHelpEvent& ev, GS::UniString* text)
{
    if (text == nullptr)
        return;
    // For a tree item, the tip is the name of the grouping level whose property the item's group
    // is grouped by. When no level matches, text is left untouched.
    if (ev.GetSource () == &groupTree) {
        const Int32 id = static_cast<Int32> (groupTree.GetItemValue (ev.GetTreeItem ()));
        API_Guid propertyGuid = APINULLGuid;
        rootGroup.GetPropertyGuid (id, propertyGuid);
        if (addOn == nullptr)
            return;
        for (const API_PropertyDefinition& level : addOn->projectData.grouping.levels) {
            if (level.guid == propertyGuid) {
                *text = level.name;
                return;
            }
        }
    } else if (ev.GetSource () == &elementList) {
        // For a list row, the tip joins with ", " the notes that apply to the row's element: from
        // a hotlink, another owner or reserving member, a locked layer. The text is empty when
        // none applies.
        const Int32 row = ev.GetSubItem ();
        if (row <= 0 || static_cast<UIndex> (row) > rowElements.GetSize ())
            return;
        API_ProjectInfo info {};
        ZEVUzid::GetProjectInfo (&info, true);
        API_Elem_Head head {};
        head.guid = rowElements[row - 1];
        ACAPI_Element_GetHeader (&head);
        text->Clear ();
        const auto append = [text] (Alert item) {
            if (!text->IsEmpty ())
                *text += ", ";
            *text += Res::Text (item);
        };
        if (head.hotlinkGuid != APINULLGuid)
            append (Alert::TipFromHotlink);
        // The element's owner id is compared with the current user's id from the project info; the
        // Teamwork flag only picks the wording.
        if (head.userId != info.userId)
            append (info.teamwork ? Alert::TipReservedByOtherMember : Alert::TipOwnedByOtherUser);
        API_Attribute layer {};
        layer.header.typeID = API_LayerID;
        layer.header.index = head.layer;
        ACAPI_Attribute_Get (&layer);
        if ((layer.header.flags & APILay_Locked) != 0)
            append (Alert::TipOnLockedLayer);
    }
}

void Elements_RollDownPage::SplitterDragStarted (const DG::SplitterDragEvent& /*ev*/)
{
    // Where the splitter stood before the drag: the host may already have moved it when it reports the drag.
    splitterPosition = splitter.GetPosition ();
}

void Elements_RollDownPage::SplitterDragged (const DG::SplitterDragEvent& ev)
{
    // The delta runs from the last recorded position and is clamped so that neither pane gets
    // narrower than MinPaneWidth. The splitter, list and tree then move by that same delta.
    // Example: tree 100 wide, drag by -80. 100 - 80 = 20 < 40, so delta becomes 40 - 100 = -60;
    // the tree ends 40 wide, and the list moves left by 60 and widens by 60.
    GetParentDialog ()->BeginMoveResizeItems ();
    const short x0 = splitterPosition;
    short delta = static_cast<short> (ev.GetPosition () - x0);
    if (groupTree.GetWidth () + delta >= MinPaneWidth) {
        if (elementList.GetWidth () - delta < MinPaneWidth)
            delta = static_cast<short> (elementList.GetWidth () - MinPaneWidth);
    } else {
        delta = static_cast<short> (MinPaneWidth - groupTree.GetWidth ());
    }
    // Recording the clamped position makes the next step measure its delta from where the splitter
    // actually stands.
    splitterPosition = static_cast<short> (x0 + delta);
    splitter.SetPosition (splitterPosition);
    elementList.MoveAndResize (delta, 0, static_cast<short> (-delta), 0);
    groupTree.Resize (delta, 0);
    GetParentDialog ()->EndMoveResizeItems ();
}

// Nothing is left for the end of a drag, since each drag step has already moved the items.
void Elements_RollDownPage::SplitterDragExited (const DG::SplitterDragEvent& /*ev*/) {}

// ---- operations without a caller ------------------------------------------------------------------------

void Elements_RollDownPage::ResizeList (short dx, short dy)
{
    // Resizes only the list, then has UInterface update the page's tab items.
    elementList.Resize (dx, dy);
    UInterface::UpdateOnTabItems (GetId (), 10, 2);
}

void Elements_RollDownPage::DownloadElementData ()
{
    if (addOn == nullptr)
        return;
    GS::UniString errorText;
    // Downloads the selected project and then rebuilds this list with its tree. Afterwards it
    // refreshes whichever of the palette's two property pages exist.
    addOn->DownloadProject (addOn->projectData.selectedProjectId, errorText, true, false);
    RefreshElementList (false, true);
    MainPalette* palette = DGPaletteSingleton<MainPalette>::instance;
    if (palette != nullptr && palette->propertiesPage != nullptr)
        palette->propertiesPage->RefreshPropertyList ();
    if (palette != nullptr && palette->projectPropertiesPage != nullptr)
        palette->projectPropertiesPage->RefreshPropertyList ();
}

void Elements_RollDownPage::DisableForTwReservation ()
{
    // Through the page's own dialog id: the layout's resource id names no open dialog.
    for (short item : {short (2), short (13), short (14), short (10)})
        DGDisableItem (GetId (), item);
}

// Enables again, through the page's own dialog id, the same four items that
// DisableForTwReservation disables.
void Elements_RollDownPage::EnableForTwReservation ()
{
    for (short item : {short (2), short (13), short (14), short (10)})
        DGEnableItem (GetId (), item);
}
