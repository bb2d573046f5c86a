/*
 * Shows the service's project-property mappings, those with use type ProjectProperty, one row
 * each, sorted by display name, and lets the user link each to an Archicad property and set its
 * conversion factor. RefreshPropertyList rebuilds the rows and records, per row, the mapping's
 * PropertyID and index. GetActualOlvanterMapping turns the selected row back into a mapping index,
 * and every action goes through it. Selecting a row places the map button on tab 4. The button
 * opens the picker, whose result is written back into the project data, saved, and then the list
 * is refilled.
 */
#include "ProjectProperties_RollDownPage.hpp"

#include <memory>
#include <optional>

#include "ArchicadPropertyAndGDLPickerDialog.hpp"
#include "MainPalette.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "OlvanterResources.hpp"
#include "UInterface.hpp"
#include "UploadUpdate_RollDownPage.hpp"
#include "ValueConversion.hpp"

namespace {

// Margin handed to UInterface::UpdateOnTabItems each time the on-tab map button is placed again.
constexpr short OnTabMargin = 2;

// Item ids in the page's layout resource; the constructor binds each member control to one of
// them.
enum : short { PageTextItem = 1, MapButtonItem = 2, FactorItem = 3, ListItem = 4 };

// Tab field numbers are 1-based and follow the order of the columns array in UpdateListColumns, so
// column i of that array is tab i + 1.
enum : short {
    NameTab = 1,
    ServiceUnitTab = 2,
    PropertyTab = 3,
    MapButtonTab = 4,
    SourceUnitTab = 5,
    EmptyTab = 6,
    DirectionTab = 7
};

}  // namespace

// Binds each control to its layout item and registers the page as observer of the list, the map
// button, the factor edit and the panel itself.
ProjectProperties_RollDownPage::ProjectProperties_RollDownPage (const DG::TabControl& tabControl)
    : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), Res::Layout::ProjectPropertiesPage),
      pageText (*this, PageTextItem), mapButton (*this, MapButtonItem), propertyList (*this, ListItem),
      factorEdit (*this, FactorItem)
{
    // The cast picks one observer base, because the page derives from several observer interfaces.
    propertyList.Attach (static_cast<DG::ListBoxObserver&> (*this));
    mapButton.Attach (static_cast<DG::ButtonItemObserver&> (*this));
    mapButton.SetIcon (DG::GetArrowImage (0, 1, true));
    factorEdit.Attach (static_cast<DG::RealEditObserver&> (*this));
    Attach (static_cast<DG::PanelObserver&> (*this));
}

// Detaches the same four observers, in reverse order of attaching.
ProjectProperties_RollDownPage::~ProjectProperties_RollDownPage ()
{
    Detach (static_cast<DG::PanelObserver&> (*this));
    factorEdit.Detach (static_cast<DG::RealEditObserver&> (*this));
    mapButton.Detach (static_cast<DG::ButtonItemObserver&> (*this));
    propertyList.Detach (static_cast<DG::ListBoxObserver&> (*this));
}

// The list is anchored to grow with the whole panel in both directions. The map button stays
// hidden until HandlePropertyRowSelectionEvent shows it for a selected row.
void ProjectProperties_RollDownPage::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    panelResizer.SetUpPage (*this, {{ListItem, 0.0, 0.0, 1.0, 1.0}});
    DGHideItem (GetId (), MapButtonItem);
    OlvanterLCA::GetDefaultPropertyDefinitions (propertyDefinitions, propertyGroups);
    UpdateListColumns ();
}

// After the list is resized, the header sizes and the on-tab button are updated so that the button
// follows its column.
void ProjectProperties_RollDownPage::PanelResized (const DG::PanelResizeEvent& ev)
{
    panelResizer.AdjustItems (ev.GetHorizontalChange (), ev.GetVerticalChange ());
    UInterface::UpdateHeaderSizes (GetId (), ListItem);
    UInterface::UpdateOnTabItems (GetId (), ListItem, OnTabMargin);
}

// Runs the header and on-tab update once more when the resize ends.
void ProjectProperties_RollDownPage::PanelResizeExited (const DG::PanelResizeEvent& /*ev*/)
{
    UInterface::UpdateHeaderSizes (GetId (), ListItem);
    UInterface::UpdateOnTabItems (GetId (), ListItem, OnTabMargin);
}

// Sets up 7 columns with fixed pixel spans. Only column 6 depends on the list width w: it takes w
// minus 496, the sum of the other six widths. For example, with w = 700, column 6 spans 436 to 640
// and is 204 wide, and the direction column spans 640 to 700.
void ProjectProperties_RollDownPage::UpdateListColumns ()
{
    const short w = propertyList.GetItemWidth ();
    struct Column {
        short size;
        short minSize;
        bool sizeable;
        short begin;
        short end;
        short truncation;
        bool separator;
        std::optional<Res::PropertyHeader> headerText;
    };
    using Header = Res::PropertyHeader;
    const Column columns[] = {
        {140, 30, true, 0, 140, DG::ListBox::NoTruncate, false, Header::Property},
        {50, 30, true, 140, 190, DG::ListBox::EndTruncate, true, Header::Unit},
        {150, 10, true, 190, 340, DG::ListBox::NoTruncate, true, Header::ArchicadSource},
        {16, 16, false, 340, 356, DG::ListBox::NoTruncate, true, std::nullopt},
        {80, 30, false, 356, 436, DG::ListBox::NoTruncate, true, Header::Unit},
        {static_cast<short> (w - 496), 10, true, 436, static_cast<short> (w - 60), DG::ListBox::NoTruncate, true,
         Header::Value},
        {60, 60, false, static_cast<short> (w - 60), w, DG::ListBox::EndTruncate, true, Header::Direction},
    };
    const short count = static_cast<short> (sizeof (columns) / sizeof (columns[0]));
    propertyList.SetHeaderItemCount (count);
    propertyList.SetTabFieldCount (count);
    propertyList.SetHeaderSynchronState (true);
    for (short i = 0; i < count; ++i) {
        const Column& c = columns[i];
        const short tab = static_cast<short> (i + 1);
        propertyList.SetHeaderItemSize (tab, c.size);
        propertyList.SetHeaderItemMinSize (tab, c.minSize);
        propertyList.SetHeaderItemSizeableFlag (tab, c.sizeable);
        // Only the map-button column (tab 4) has no header text, so it gets an empty string.
        propertyList.SetHeaderItemText (tab, c.headerText.has_value () ? Res::Text (*c.headerText) : GS::UniString ());
        propertyList.SetTabFieldProperties (tab, c.begin, c.end, DG::ListBox::DefaultJust, c.truncation, c.separator,
                                            true);
    }
    UInterface::UpdateHeaderSizes (GetId (), ListItem);
    UInterface::UpdateOnTabItems (GetId (), ListItem, OnTabMargin);
}

// Does nothing when there is no add-on object. The selection is restored by row number, not by
// mapping, so after a re-sort the same row number can show a different mapping.
void ProjectProperties_RollDownPage::RefreshPropertyList ()
{
    if (addOn == nullptr)
        return;
    const OlvanterMappingList& mappings = addOn->projectData.mappings;

    GS::Array<UIndex> order;
    for (UIndex i = 0; i < mappings.GetSize (); ++i) {
        if (mappings[i].useType == OlvanterMapping::ProjectProperty)
            order.Push (i);
    }
    // Bubble sort by display name; the last swap bounds the next pass.
    UIndex bound = order.GetSize ();
    // The strict greater-than leaves equal names in their original order. For example, with names
    // C, A, B the first pass swaps twice and gives A, B, C with lastSwap 2. The second pass swaps
    // nothing, bound becomes 0 and the loop ends.
    while (bound > 1) {
        UIndex lastSwap = 0;
        for (UIndex k = 1; k < bound; ++k) {
            if (mappings[order[k - 1]].GetOlvanterDisplayName () > mappings[order[k]].GetOlvanterDisplayName ()) {
                const UIndex t = order[k - 1];
                order[k - 1] = order[k];
                order[k] = t;
                lastSwap = k;
            }
        }
        bound = lastSwap;
    }

    // Scroll position and selection are read before the list is emptied, since deleting all items
    // loses them.
    const short scroll = propertyList.GetScrollPosition ();
    const short selected = propertyList.GetSelectedItem ();
    rowPropertyIds.Clear ();
    rowMappingIndices.Clear ();
    // Drawing stays off until every row is filled, and EnableDraw and Redraw then show the list
    // once.
    propertyList.DisableDraw ();
    propertyList.DeleteItem (DG::ListBox::AllItems);
    for (UIndex index : order) {
        const OlvanterMapping& m = mappings[index];
        propertyList.AppendItem ();
        // Rows are 1-based, so the new row's number is the item count after the append.
        const short row = propertyList.GetItemCount ();
        propertyList.SetTabItemText (row, NameTab, m.GetOlvanterDisplayName ());
        propertyList.SetTabItemText (row, ServiceUnitTab, m.serviceUnit);
        const bool mapped = m.IsMapped ();
        // The linked property and its unit are written only for mapped rows; unmapped rows leave
        // those tabs blank.
        if (mapped) {
            propertyList.SetTabItemText (row, PropertyTab, m.GetPropertiesDisplayName ());
            propertyList.SetTabItemText (row, SourceUnitTab, m.sourceUnit);
        }
        // Direction icon: empty when the mapping does not receive, a tick when it receives and is
        // mapped, a no-tick when it receives but is unmapped.
        short icon = Res::HostIcon::Empty;
        if (m.IsReceiveDirection ())
            icon = mapped ? Res::HostIcon::Tick : Res::HostIcon::NoTick;
        propertyList.SetTabItemIcon (row, DirectionTab, DG::Icon (DG::HostIconModule, icon));
        propertyList.SetItemStatus (row, m.Preliminary ? 0 : 1);
        // Both arrays grow in row order, so row r is described by entry r - 1 of each.
        rowPropertyIds.Push (m.PropertyID);
        rowMappingIndices.Push (index);
    }
    propertyList.SetScrollPosition (scroll);
    // Row numbers beyond the new count are dropped. For example, if row 5 was selected and 3 rows
    // remain, nothing is selected.
    if (selected > 0 && selected <= propertyList.GetItemCount ())
        propertyList.SelectItem (selected);
    propertyList.EnableDraw ();
    propertyList.Redraw ();
}

int ProjectProperties_RollDownPage::GetActualOlvanterMapping ()
{
    const short row = propertyList.GetSelectedItem ();
    // Fails when no row is selected, when there is no add-on, or when the row lies past the
    // recorded rows.
    if (row <= 0 || addOn == nullptr || static_cast<UIndex> (row) > rowMappingIndices.GetSize ())
        return -1;
    const UIndex index = rowMappingIndices[row - 1];
    const GS::UniString& id = rowPropertyIds[row - 1];
    const OlvanterMappingList& mappings = addOn->projectData.mappings;
    // A mapping belongs to the row only if it is still a project property and still carries the
    // row's PropertyID.
    const auto isRowMapping = [&] (UIndex i) {
        return mappings[i].useType == OlvanterMapping::ProjectProperty && mappings[i].PropertyID == id;
    };
    // Fast path: the index recorded at fill time still points at the row's own mapping.
    if (index < mappings.GetSize () && isRowMapping (index))
        return static_cast<int> (index);
    // The mappings moved since the list was filled: the row's mapping is still found by its id when
    // no other project property shares it; otherwise nothing is guessed at.
    int found = -1;
    for (UIndex i = 0; i < mappings.GetSize (); ++i) {
        if (!isRowMapping (i))
            continue;
        if (found >= 0)
            return -1;
        found = static_cast<int> (i);
    }
    return found;
}

// Puts the map button on tab 4 for a resolvable row and takes it off otherwise. The button's
// status follows the mapping's Preliminary flag. The factor is shown only for a mapped row with a
// service unit, so other rows leave the edit showing its previous value.
void ProjectProperties_RollDownPage::HandlePropertyRowSelectionEvent ()
{
    const int index = GetActualOlvanterMapping ();
    mapButton.Show ();
    if (index >= 0) {
        const OlvanterMapping& m = addOn->projectData.mappings[index];
        propertyList.SetOnTabItem (MapButtonTab, mapButton);
        mapButton.SetStatus (m.Preliminary);
        if (m.IsMapped () && !m.serviceUnit.IsEmpty ())
            factorEdit.SetValue (m.ConversionFactor);
    } else {
        propertyList.RemoveOnTabItem (MapButtonTab);
    }
    UInterface::UpdateOnTabItems (GetId (), ListItem, OnTabMargin);
}

// Reacts only to selection changes of the property list.
void ProjectProperties_RollDownPage::ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& ev)
{
    if (ev.GetSource () == &propertyList)
        HandlePropertyRowSelectionEvent ();
}

// On-tab items are hidden while a header is being dragged.
void ProjectProperties_RollDownPage::ListBoxHeaderItemResizeEntered (const DG::ListBoxHeaderItemResizeEvent& ev)
{
    if (ev.GetSource () == &propertyList)
        UInterface::HideOnTabs (GetId (), ListItem);
}

// Header sizes follow the drag while it goes on.
void ProjectProperties_RollDownPage::ListBoxHeaderItemResized (const DG::ListBoxHeaderItemResizeEvent& ev)
{
    if (ev.GetSource () == &propertyList)
        UInterface::UpdateHeaderSizes (GetId (), ListItem);
}

// When the drag ends, the selection handler places the map button again at the new column
// position.
void ProjectProperties_RollDownPage::ListBoxHeaderItemResizeExited (const DG::ListBoxHeaderItemResizeEvent& ev)
{
    if (ev.GetSource () == &propertyList)
        HandlePropertyRowSelectionEvent ();
}

// Applies the edited factor to the selected row's mapping. A factor that
// ValueConversion::IsUsableFactor rejects puts the stored factor back into the edit and changes
// nothing. A usable one is stored, saved and shown by refilling the list.
void ProjectProperties_RollDownPage::RealEditChanged (const DG::RealEditChangeEvent& ev)
{
    if (ev.GetSource () != &factorEdit)
        return;
    const int index = GetActualOlvanterMapping ();
    if (index < 0)
        return;
    OlvanterMapping& mapping = addOn->projectData.mappings[index];
    const double factor = factorEdit.GetValue ();
    if (!ValueConversion::IsUsableFactor (factor)) {
        factorEdit.SetValue (mapping.ConversionFactor);
        return;
    }
    mapping.ConversionFactor = factor;
    addOn->projectData.SaveToAddOnObject ();
    RefreshPropertyList ();
}

// Handles only changes coming from the map button's item. It updates the row's controls again and
// saves the project data.
void ProjectProperties_RollDownPage::UserControlChanged (const DG::UserControlChangeEvent& ev)
{
    if (ev.GetSource () == nullptr || ev.GetSource ()->GetId () != MapButtonItem || addOn == nullptr)
        return;
    HandlePropertyRowSelectionEvent ();
    addOn->projectData.SaveToAddOnObject ();
}

// Only mapButton is attached as a button observer in the constructor, so the event is not filtered
// by source.
void ProjectProperties_RollDownPage::ButtonClicked (const DG::ButtonClickEvent& /*ev*/)
{
    ChangeArchicadPropertyMapping ();
}

// Opens the picker next to the map button, showing the current link. A result of 2 or 3 clears the
// link; a result of 1 takes the picked property. Any accepted result clears Preliminary, marks the
// mapping changed, saves it and enables the upload page. The list is refilled after the picker
// closes, whether or not it was accepted.
void ProjectProperties_RollDownPage::ChangeArchicadPropertyMapping ()
{
    // Without a row there is no mapping to show in the picker or to change.
    const int index = GetActualOlvanterMapping ();
    if (index < 0)
        return;
    // Work is done on a copy, so a cancelled picker leaves the stored mapping untouched.
    OlvanterMapping copy = addOn->projectData.mappings[index];

    GS::UniString captions[ArchicadPropertyAndGDLPickerDialog::CaptionCount];
    DG::Icon icons[ArchicadPropertyAndGDLPickerDialog::IconCount];
    OlvanterLCA::GetPickerIconsAndStrings (captions, icons);
    auto picker = std::make_unique<ArchicadPropertyAndGDLPickerDialog> (
        mapButton.GetNativeRectInScreenSpace (), 6, captions, icons, ArchicadPropertyAndGDLPickerDialog::Mode::Mapping,
        457, 700);

    API_PropertyDefinition definition;
    copy.GetPropertyDefinition (definition);
    ArchicadPropertyAndGDLPickerDialog::ElementPropertyOrGDLItem current;
    current.isGDL = false;
    current.guid = APINULLGuid;
    // The type caption is set only for dynamic built-in and custom definitions; any other type
    // leaves it empty.
    if (definition.definitionType == API_PropertyDynamicBuiltInDefinitionType)
        current.typeCaption = Res::Text (Res::Caption::DynamicProperties);
    else if (definition.definitionType == API_PropertyCustomDefinitionType)
        current.typeCaption = Res::Text (Res::Caption::CustomProperties);
    API_PropertyGroup group;
    group.guid = definition.groupGuid;
    // The group name is filled only when the group lookup succeeds.
    if (ACAPI_Property_GetPropertyGroup (group) == NoError)
        current.groupName = group.name;
    current.name = definition.name;
    current.valueType = definition.valueType;
    current.measureType = definition.measureType;
    GS::Array<ArchicadPropertyAndGDLPickerDialog::ElementPropertyOrGDLItem> mapped;
    mapped.Push (current);
    picker->SetMappedItems (mapped);

    if (picker->Invoke ()) {
        // Set for every accepted result, so afterwards the map button's status, which follows
        // Preliminary, changes on the next selection update.
        copy.Preliminary = false;
        if (picker->result == 2 || picker->result == 3) {
            copy.SystemID = APINULLGuid;
            copy.PropertySet.Clear ();
            copy.PropertyName.Clear ();
        } else if (picker->result == 1) {
            const ArchicadPropertyAndGDLPickerDialog::ElementPropertyOrGDLItem chosen = picker->GetSelected ();
            copy.PropertySet = chosen.groupName;
            copy.PropertyName = chosen.name;
            copy.SystemID = chosen.guid;
        }
        addOn->projectData.mappings[index] = copy;
        addOn->projectData.mappings[index].changed = true;
        addOn->projectData.SaveToAddOnObject ();
        // The upload page is reached only when the parent dialog is a MainPalette and that page
        // exists.
        if (MainPalette* palette = dynamic_cast<MainPalette*> (GetParentDialog ())) {
            if (palette->uploadUpdatePage != nullptr)
                palette->uploadUpdatePage->SetEnableForMappingsAndTwReservation (true);
        }
        RefreshPropertyList ();
    }
    // The dialog is destroyed before the final refill.
    picker.reset ();
    RefreshPropertyList ();
}

// Disables the whole property list item; EnableForTwReservation enables it again.
void ProjectProperties_RollDownPage::DisableForTwReservation ()
{
    DGDisableItem (GetId (), ListItem);
}

void ProjectProperties_RollDownPage::EnableForTwReservation ()
{
    DGEnableItem (GetId (), ListItem);
}
