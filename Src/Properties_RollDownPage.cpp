// The palette's properties page.
#include "Properties_RollDownPage.hpp"

#include <algorithm>
#include <optional>

#include "API_Properties.h"
#include "ArchicadPropertyAndGDLPickerDialog.hpp"
#include "Elements_RollDownPage.hpp"
#include "MainPalette.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "OlvanterResources.hpp"
#include "UInterface.hpp"
#include "UploadUpdate_RollDownPage.hpp"
#include "ValueConversion.hpp"

namespace {

// Sizes the columns array and sets both the header item count and the tab field count.
constexpr short ColumnCount = 8;
// The tab field that holds the on-tab map button; the Field enum skips it for this reason.
constexpr short MapButtonField = 5;
constexpr short OnTabMargin = 2;
// Flags of the picker: built-in groups except the five fixed ones, custom groups and GDL parameters.
constexpr Int16 PickerFlags = 11;
// Picker size handed to the dialog together with its screen anchor.
constexpr Int16 PickerWidth = 457;
constexpr Int16 PickerHeight = 700;
// Values of picker.result: 1 takes the picked item, while 2 and 3 both clear the mapping's link.
constexpr Int32 PickerTakeResult = 1;
constexpr Int32 PickerRemoveResult = 2;
constexpr Int32 PickerRemoveOtherResult = 3;

// PropertySet written for mappings linked to a GDL parameter.
const char* const GDLParameterSet = "GDL_Library_Part_Parameter";

// Tab fields: 1 object type, 2 display name, 3 service unit, 4 Archicad source, 5 map button,
// 6 source unit, 7 empty, 8 direction.
enum Field : short {
    TypeField = 1,
    NameField = 2,
    ServiceUnitField = 3,
    SourceField = 4,
    SourceUnitField = 6,
    DirectionField = 8
};

// Null when there is no add-on object; every caller checks for that before reading mappings.
OlvanterData* ProjectData ()
{
    return addOn != nullptr ? &addOn->projectData : nullptr;
}

// Null when the page's parent dialog is not a MainPalette.
MainPalette* ParentPalette (const DG::TabPage& page)
{
    return dynamic_cast<MainPalette*> (page.GetParentDialog ());
}

// What tab 4 shows for a linked mapping.
GS::UniString SourceText (const OlvanterMapping& mapping)
{
    // A GDL link is shown as the library part name, a colon and the parameter's description. When
    // the description is empty, the parameter's internal name is used instead. When the lookup
    // fails, nothing follows the colon.
    if (mapping.IsGDLParameter ()) {
        GS::UniString parameterText;
        API_AddParType parameter {};
        if (OlvanterLCA::GetGDLParamDefinition (APIGuid2GSGuid (mapping.SystemID), mapping.PropertyName, parameter)) {
            parameterText = GS::UniString (parameter.uDescname);
            if (parameterText.IsEmpty ()) {
                // The buffer is one longer than API_NameLen and zero-filled, so the copied name
                // ends with a zero even when it uses all API_NameLen characters.
                char name[API_NameLen + 1] = {};
                std::copy (parameter.name, parameter.name + API_NameLen, name);
                parameterText = GS::UniString (name);
            }
        }
        return mapping.GetLibpartName () + ":" + parameterText;
    }
    // A stored PropertyName wins. Otherwise the name comes from the property definition for
    // SystemID, and if that lookup fails the text is empty.
    if (!mapping.PropertyName.IsEmpty ())
        return mapping.PropertyName;
    API_PropertyDefinition definition;
    definition.guid = mapping.SystemID;
    if (ACAPI_Property_GetPropertyDefinition (definition) == NoError)
        return definition.name;
    return GS::UniString ();
}

// Empty icon for mappings that do not receive; otherwise a tick when mapped and a no-tick when
// not.
DG::Icon DirectionIcon (const OlvanterMapping& mapping)
{
    if (!mapping.IsReceiveDirection ())
        return DG::Icon (DG::HostIconModule, Res::HostIcon::Empty);
    return DG::Icon (DG::HostIconModule, mapping.IsMapped () ? Res::HostIcon::Tick : Res::HostIcon::NoTick);
}

}  // namespace

// Each control has a single observer interface on this page, so Attach (*this) resolves without a
// cast.
Properties_RollDownPage::Properties_RollDownPage (const DG::TabControl& tabControl)
    : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), Res::Layout::PropertiesPage, ACAPI_GetOwnResModule ()),
      propertyList (*this, PropertyListId), mapButton (*this, MapButtonId), factorEdit (*this, FactorEditId)
{
    propertyList.Attach (*this);
    mapButton.Attach (*this);
    factorEdit.Attach (*this);
    Attach (*this);
    mapButton.SetIcon (DG::GetArrowImage (0, 1, true));
    // Nothing is selected yet: the map button and the factor have no row to act on.
    mapButton.Disable ();
    factorEdit.Disable ();
}

Properties_RollDownPage::~Properties_RollDownPage ()
{
    Detach (*this);
    factorEdit.Detach (*this);
    mapButton.Detach (*this);
    propertyList.Detach (*this);
}

// The list is anchored to grow with the panel. Columns are laid out before the first fill, so rows
// land in the right tab fields.
void Properties_RollDownPage::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    panelResizer.SetUpPage (*this, {{PropertyListId, 0.0, 0.0, 1.0, 1.0}});
    UpdateListColumns ();
    RefreshPropertyList ();
}

// After the list is resized, headers and the on-tab button are realigned with the new width.
void Properties_RollDownPage::PanelResized (const DG::PanelResizeEvent& ev)
{
    panelResizer.AdjustItems (ev.GetHorizontalChange (), ev.GetVerticalChange ());
    UInterface::UpdateHeaderSizes (GetId (), PropertyListId);
    UInterface::UpdateOnTabItems (GetId (), PropertyListId, OnTabMargin);
}

// Columns 4 to 7 are placed relative to the list width w. Column 4 takes w minus 426, the sum of
// the other fixed header widths apart from the last column's. For example, with w = 700, column 4
// spans 230 to 504, the map button 504 to 520, the source unit 520 to 600 and the comment 600 to
// 700.
void Properties_RollDownPage::UpdateListColumns ()
{
    struct Column {
        short headerSize;
        short minSize;
        bool sizeable;
        short begin;  // from the left; negative: W minus the value
        short end;
        short truncation;
        bool separator;
        std::optional<Res::PropertyHeader> headerText;
    };
    using Header = Res::PropertyHeader;
    const short w = propertyList.GetItemWidth ();
    const Column columns[ColumnCount] = {
        {50, 30, true, 0, 50, DG::ListBox::NoTruncate, false, Header::Type},
        {150, 30, true, 50, 200, DG::ListBox::NoTruncate, false, Header::Property},
        {30, 30, true, 200, 230, DG::ListBox::EndTruncate, true, Header::Unit},
        {short (w - 426), 10, true, 230, short (w - 196), DG::ListBox::NoTruncate, true, Header::ArchicadSource},
        {16, 16, false, short (w - 196), short (w - 180), DG::ListBox::NoTruncate, true, std::nullopt},
        {80, 30, true, short (w - 180), short (w - 100), DG::ListBox::NoTruncate, true, Header::Unit},
        {100, 30, true, short (w - 100), w, DG::ListBox::EndTruncate, true, Header::Comment},
        {60, 60, true, w, short (w + 60), DG::ListBox::EndTruncate, true, Header::Direction},
    };

    propertyList.SetHeaderItemCount (ColumnCount);
    propertyList.SetTabFieldCount (ColumnCount);
    propertyList.SetHeaderSynchronState (true);
    for (short i = 0; i < ColumnCount; ++i) {
        const Column& column = columns[i];
        const short field = short (i + 1);
        propertyList.SetHeaderItemSize (field, column.headerSize);
        propertyList.SetHeaderItemMinSize (field, column.minSize);
        propertyList.SetHeaderItemSizeableFlag (field, column.sizeable);
        // Columns without a header text keep whatever text the header item already had.
        if (column.headerText.has_value ())
            propertyList.SetHeaderItemText (field, Res::Text (*column.headerText));
        propertyList.SetTabFieldProperties (field, column.begin, column.end, DG::ListBox::DefaultJust,
                                            column.truncation, column.separator, true);
    }
    UInterface::UpdateOnTabItems (GetId (), PropertyListId, OnTabMargin);
}

// True when A may stay before B: a smaller type, or an equal type with a name that is not greater,
// both compared ignoring case. Equal pairs return true and are never swapped, which keeps the sort
// stable. For example, ("Wall", "b") against ("wall", "A") has equal types, and "b" is greater
// than "A", so the result is false and the pair is swapped.
bool Properties_RollDownPage::CompareTwoMappings (GS::UniString& typeA, GS::UniString& nameA, GS::UniString& typeB,
                                                  GS::UniString& nameB)
{
    const GS::CompareResult byType = typeA.Compare (typeB, GS::CaseInsensitive);
    if (byType == GS::Less)
        return true;
    if (byType == GS::Equal)
        return nameA.Compare (nameB, GS::CaseInsensitive) != GS::Greater;
    return false;
}

// Collects the indices of every mapping with a non-empty DisplayName, of any use type. With no
// project data it leaves sortedMappings empty.
void Properties_RollDownPage::SortPropertyList ()
{
    sortedMappings.Clear ();
    const OlvanterData* data = ProjectData ();
    if (data == nullptr)
        return;
    const OlvanterMappingList& mappings = data->mappings;
    for (UInt32 i = 0; i < mappings.GetSize (); ++i) {
        if (!mappings[i].DisplayName.IsEmpty ())
            sortedMappings.Push (static_cast<int> (i));
    }

    // Bubble sort with a shrinking bound: a stable order by object type text, then display name.
    Int32 last = static_cast<Int32> (sortedMappings.GetSize ()) - 1;
    // last is signed, so an empty list gives -1 and the loop never runs. newLast is the left index
    // of the final swap, so a pass whose only swap was at j = 0 ends the sort.
    while (last > 0) {
        Int32 newLast = 0;
        for (Int32 j = 0; j < last; ++j) {
            const OlvanterMapping& a = mappings[static_cast<UInt32> (sortedMappings[j])];
            const OlvanterMapping& b = mappings[static_cast<UInt32> (sortedMappings[j + 1])];
            // The strings are copied into locals because CompareTwoMappings takes non-const
            // references.
            GS::UniString typeA = a.GetObjectType ();
            GS::UniString nameA = a.GetOlvanterDisplayName ();
            GS::UniString typeB = b.GetObjectType ();
            GS::UniString nameB = b.GetOlvanterDisplayName ();
            if (!CompareTwoMappings (typeA, nameA, typeB, nameB)) {
                std::swap (sortedMappings[j], sortedMappings[j + 1]);
                newLast = j;
            }
        }
        last = newLast;
    }
}

// The list is rebuilt from sortedMappings. Only object-property mappings with both a PropertyID
// and a DisplayName get a row. Without project data, sortedMappings is empty and the loop never
// reads data.
void Properties_RollDownPage::RefreshPropertyList ()
{
    const short selectedRow = propertyList.GetSelectedItem ();
    const short scroll = propertyList.GetScrollPosition ();

    SortPropertyList ();
    rowPropertyIds.Clear ();
    propertyList.DisableDraw ();
    propertyList.DeleteItem (DG::ListBox::AllItems);

    const OlvanterData* data = ProjectData ();
    for (int index : sortedMappings) {
        const OlvanterMapping& mapping = data->mappings[static_cast<UInt32> (index)];
        if (mapping.useType != OlvanterMapping::ObjectProperty || mapping.PropertyID.IsEmpty () ||
            mapping.DisplayName.IsEmpty ())
            continue;
        // The id is pushed in row order, so row r is found at rowPropertyIds[r - 1].
        rowPropertyIds.Push (mapping.PropertyID);
        propertyList.AppendItem ();
        const short row = propertyList.GetItemCount ();
        propertyList.SetTabItemText (row, TypeField, mapping.GetObjectType ());
        propertyList.SetTabItemText (row, NameField, mapping.GetOlvanterDisplayName ());
        propertyList.SetTabItemText (row, ServiceUnitField, mapping.serviceUnit);
        // The source and source unit are shown only for linked mappings, that is, those with a
        // non-null SystemID.
        if (mapping.SystemID != APINULLGuid) {
            propertyList.SetTabItemText (row, SourceField, SourceText (mapping));
            propertyList.SetTabItemText (row, SourceUnitField, mapping.sourceUnit);
        }
        propertyList.SetTabItemIcon (row, DirectionField, DirectionIcon (mapping));
        propertyList.SetItemStatus (row, mapping.Preliminary ? 0 : 1);
    }

    propertyList.SetScrollPosition (scroll);
    // A previous row number is restored only if that row still exists.
    if (selectedRow > 0 && selectedRow <= propertyList.GetItemCount ())
        propertyList.SelectItem (selectedRow);
    if (propertyList.GetItemCount () >= scroll)
        propertyList.SetScrollPosition (scroll);
    propertyList.EnableDraw ();
    propertyList.Redraw ();
    // Called last, so the map button and the factor reflect the restored selection.
    HandlePropertyRowSelectionEvent ();
}

// Looks the row's PropertyID up among all mappings of any use type and returns the first match.
// Rows never have an empty id, because RefreshPropertyList skips those.
int Properties_RollDownPage::GetActualOlvanterMapping ()
{
    const short row = propertyList.GetSelectedItem ();
    const OlvanterData* data = ProjectData ();
    if (row < 1 || data == nullptr || static_cast<UInt32> (row) > rowPropertyIds.GetSize ())
        return -1;
    const GS::UniString& propertyId = rowPropertyIds[static_cast<UInt32> (row - 1)];
    for (UInt32 i = 0; i < data->mappings.GetSize (); ++i) {
        if (data->mappings[i].PropertyID == propertyId)
            return static_cast<int> (i);
    }
    return -1;
}

// The button and the factor are enabled only while the mapping is Preliminary. The factor is
// filled in only for a mapped row that has a service unit.
void Properties_RollDownPage::HandlePropertyRowSelectionEvent ()
{
    const int index = GetActualOlvanterMapping ();
    if (index >= 0) {
        const OlvanterMapping& mapping = ProjectData ()->mappings[static_cast<UInt32> (index)];
        propertyList.SetOnTabItem (MapButtonField, mapButton);
        mapButton.SetStatus (mapping.Preliminary);
        factorEdit.SetStatus (mapping.Preliminary);
        if (mapping.IsMapped () && !mapping.serviceUnit.IsEmpty ())
            factorEdit.SetValue (mapping.ConversionFactor);
    } else {
        // No row to act on: neither the button nor the factor may reach a mapping.
        propertyList.RemoveOnTabItem (MapButtonField);
        mapButton.Disable ();
        factorEdit.Disable ();
    }
    UInterface::UpdateOnTabItems (GetId (), PropertyListId, OnTabMargin);
}

// Refreshes the elements page's list and, when uploadPageToo is set, enables the upload page.
// Without a MainPalette parent it does nothing.
void Properties_RollDownPage::NotifyMappingChanged (bool uploadPageToo)
{
    MainPalette* palette = ParentPalette (*this);
    if (palette == nullptr)
        return;
    if (palette->elementsPage != nullptr)
        palette->elementsPage->RefreshElementList (false, true);
    if (uploadPageToo && palette->uploadUpdatePage != nullptr)
        palette->uploadUpdatePage->SetEnableForMappingsAndTwReservation (true);
}

// Opens the picker pre-selected with the current link. A SystemID that is not a property
// definition is passed as a GDL item with the stored name. Take copies the guid and name. For GDL,
// the parameter set name is used and length parameters get the unit m. For properties, the group
// name is used and length, area or volume get m, m2 or m3. Remove clears the link. Any accepted
// result marks the mapping changed, saves it and notifies both pages.
void Properties_RollDownPage::MapSelectedProperty ()
{
    const int index = GetActualOlvanterMapping ();
    OlvanterData* data = ProjectData ();
    if (index < 0 || data == nullptr)
        return;
    const OlvanterMapping& mapping = data->mappings[static_cast<UInt32> (index)];

    GS::Array<ArchicadPropertyAndGDLPickerDialog::ElementPropertyOrGDLItem> mappedItems;
    if (mapping.SystemID != APINULLGuid) {
        ArchicadPropertyAndGDLPickerDialog::ElementPropertyOrGDLItem item;
        item.guid = mapping.SystemID;
        API_PropertyDefinition definition;
        definition.guid = mapping.SystemID;
        if (ACAPI_Property_GetPropertyDefinition (definition) != NoError) {
            item.isGDL = true;
            item.name = mapping.PropertyName;
        }
        mappedItems.Push (item);
    }

    // Array sizes filled by OlvanterLCA::GetPickerIconsAndStrings.
    GS::UniString captions[13];
    DG::Icon icons[18];
    OlvanterLCA::GetPickerIconsAndStrings (captions, icons);
    ArchicadPropertyAndGDLPickerDialog picker (mapButton.GetNativeRectInScreenSpace (), PickerFlags, captions, icons,
                                               ArchicadPropertyAndGDLPickerDialog::Mode::Mapping, PickerWidth,
                                               PickerHeight);
    picker.SetMappedItems (mappedItems);
    // A cancelled picker changes nothing and skips the refill.
    if (!picker.Invoke ())
        return;

    // The index is checked again after the dialog closes, so a shorter mapping list is never
    // written past its end.
    if (static_cast<UInt32> (index) >= data->mappings.GetSize ())
        return;
    OlvanterMapping copy = data->mappings[static_cast<UInt32> (index)];
    // Read for every result but used only when the result is take.
    const ArchicadPropertyAndGDLPickerDialog::ElementPropertyOrGDLItem chosen = picker.GetSelected ();
    if (picker.result == PickerRemoveResult || picker.result == PickerRemoveOtherResult) {
        copy.SystemID = APINULLGuid;
        copy.PropertySet.Clear ();
        copy.PropertyName.Clear ();
    } else if (picker.result == PickerTakeResult) {
        copy.SystemID = chosen.guid;
        copy.PropertyName = chosen.name;
        if (chosen.isGDL) {
            copy.PropertySet = GDLParameterSet;
            if (chosen.parameterType == APIParT_Length)
                copy.sourceUnit = "m";
        } else {
            copy.PropertySet = chosen.groupName;
            // Other measures keep the unit the mapping had.
            if (chosen.measureType == API_PropertyLengthMeasureType)
                copy.sourceUnit = "m";
            else if (chosen.measureType == API_PropertyAreaMeasureType)
                copy.sourceUnit = "m2";
            else if (chosen.measureType == API_PropertyVolumeMeasureType)
                copy.sourceUnit = "m3";
        }
    }

    OlvanterMapping& target = data->mappings[static_cast<UInt32> (index)];
    target = copy;
    target.changed = true;
    data->SaveToAddOnObject ();
    NotifyMappingChanged (true);
    RefreshPropertyList ();
}

// Only the map button's clicks start the mapping.
void Properties_RollDownPage::ButtonClicked (const DG::ButtonClickEvent& ev)
{
    if (ev.GetSource () != nullptr && ev.GetSource ()->GetId () == MapButtonId)
        MapSelectedProperty ();
}

// Same rule as for the factor elsewhere: a factor that IsUsableFactor rejects puts the stored
// factor back, while a usable one is stored, saved and shown through a refill.
void Properties_RollDownPage::RealEditChanged (const DG::RealEditChangeEvent& ev)
{
    if (ev.GetSource () == nullptr || ev.GetSource ()->GetId () != FactorEditId)
        return;
    const int index = GetActualOlvanterMapping ();
    if (index < 0)
        return;
    OlvanterData* data = ProjectData ();
    OlvanterMapping& mapping = data->mappings[static_cast<UInt32> (index)];
    const double factor = factorEdit.GetValue ();
    if (!ValueConversion::IsUsableFactor (factor)) {
        factorEdit.SetValue (mapping.ConversionFactor);
        return;
    }
    mapping.ConversionFactor = factor;
    data->SaveToAddOnObject ();
    RefreshPropertyList ();
}

// A change of the map button updates the row's controls, refreshes the elements page without
// touching the upload page, and saves when project data exists.
void Properties_RollDownPage::UserControlChanged (const DG::UserControlChangeEvent& ev)
{
    if (ev.GetSource () == nullptr || ev.GetSource ()->GetId () != MapButtonId)
        return;
    HandlePropertyRowSelectionEvent ();
    NotifyMappingChanged (false);
    if (ProjectData () != nullptr)
        ProjectData ()->SaveToAddOnObject ();
}

void Properties_RollDownPage::ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& ev)
{
    if (ev.GetSource () != nullptr && ev.GetSource ()->GetId () == PropertyListId)
        HandlePropertyRowSelectionEvent ();
}

// On-tab items are hidden while a header is being dragged.
void Properties_RollDownPage::ListBoxHeaderItemResizeEntered (const DG::ListBoxHeaderItemResizeEvent& ev)
{
    if (ev.GetSource () != nullptr && ev.GetSource ()->GetId () == PropertyListId)
        UInterface::HideOnTabs (GetId (), PropertyListId);
}

// The on-tab items follow the header while it is dragged.
void Properties_RollDownPage::ListBoxHeaderItemResized (const DG::ListBoxHeaderItemResizeEvent& ev)
{
    if (ev.GetSource () != nullptr && ev.GetSource ()->GetId () == PropertyListId)
        UInterface::UpdateOnTabItems (GetId (), PropertyListId, OnTabMargin);
}

// When the drag ends, the selection handler places the map button again and restores its state.
void Properties_RollDownPage::ListBoxHeaderItemResizeExited (const DG::ListBoxHeaderItemResizeEvent& ev)
{
    if (ev.GetSource () != nullptr && ev.GetSource ()->GetId () == PropertyListId)
        HandlePropertyRowSelectionEvent ();
}

// Required observer overrides that do nothing on this page.
void Properties_RollDownPage::ListBoxClicked (const DG::ListBoxClickEvent& /*ev*/) {}

void Properties_RollDownPage::PopUpChanged (const DG::PopUpChangeEvent& /*ev*/) {}

// Resizes the list by the given deltas, then realigns headers and on-tab items to the new size.
void Properties_RollDownPage::ResizeList (short dx, short dy)
{
    propertyList.Resize (dx, dy);
    UInterface::UpdateHeaderSizes (GetId (), PropertyListId);
    UInterface::UpdateOnTabItems (GetId (), PropertyListId, OnTabMargin);
}

void Properties_RollDownPage::HandlePropertyMappingChange () {}

// The object type argument is ignored, and GetSelectedOlvanterObjectType always returns
// NoObjectType.
void Properties_RollDownPage::SetSelectedOlvanterObjectType (OlvanterMapping::ObjectType /*objectType*/) {}

OlvanterMapping::ObjectType Properties_RollDownPage::GetSelectedOlvanterObjectType ()
{
    return OlvanterMapping::NoObjectType;
}

// No-ops on this page: the list stays enabled whatever the reservation state.
void Properties_RollDownPage::DisableForTwReservation () {}

void Properties_RollDownPage::EnableForTwReservation () {}
