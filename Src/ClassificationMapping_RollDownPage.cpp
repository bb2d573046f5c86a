/*
 * Is the classification-mapping tab page of the settings dialog. On open it loads the saved column
 * widths and offers the host's classification systems in a popup. It lists the object types that
 * have a name in the resources, each with the item it is mapped to in the dialog's copy of the
 * classification table. The picker button is embedded in the selected row and opens the item
 * picker; an accepted pick updates the table through SetMapping and redraws the item column.
 * Column widths are saved when the page closes.
 */
#include "ClassificationMapping_RollDownPage.hpp"

#include <memory>
#include <optional>

#include "ClassificationItemPickerDialog.hpp"
#include "OlvanterResources.hpp"
#include "SettingsDialog.hpp"
#include "UInterface.hpp"

namespace {

// Size of the item picker popup, in dialog units.
constexpr short PickerWidth = 365;
constexpr short PickerHeight = 466;
constexpr short OnTabMargin = 2;
// Name of the add-on object that holds the saved column widths.
const char* const WidthsObjectName = "CLASSOBJECT_LISTCOLS";

// Item ids within the page's layout resource.
enum : short { SystemPopupItem = 2, PickerButtonItem = 4, ListItem = 5 };

using ListCol = ClassificationMapping_RollDownPage::ListCol;

// Pairs a list column with the key its width is saved under.
struct Column {
    ListCol::ID id;
    const char* key;
};

const Column Columns[] = {
    {ListCol::ObjectType, "ObjectType"},
    {ListCol::ClassificationItem, "ClassificationItem"},
    {ListCol::ClassficationPicker, "ClassficationPicker"},
};

// This must give the same "name edition" text that ChooseSystem builds from the table, or a system
// can no longer be matched by name.
GS::UniString SystemText (const API_ClassificationSystem& system)
{
    return system.name + " " + system.editionVersion;
}

}  // namespace

ClassificationMapping_RollDownPage::ClassificationMapping_RollDownPage (const DG::TabControl& tabControl)
    : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), Res::Layout::ClassificationMappingPage),
      systemPopup (*this, SystemPopupItem), objectTypeList (*this, ListItem), pickerButton (*this, PickerButtonItem)
{
    Attach (static_cast<DG::PanelObserver&> (*this));
    systemPopup.Attach (static_cast<DG::PopUpObserver&> (*this));
    objectTypeList.Attach (static_cast<DG::ListBoxObserver&> (*this));
    pickerButton.Attach (static_cast<DG::ButtonItemObserver&> (*this));
    // The button stays hidden until a row is selected, when it is embedded in that row.
    pickerButton.Hide ();
}

ClassificationMapping_RollDownPage::~ClassificationMapping_RollDownPage ()
{
    // Observers are detached in the reverse order of attaching.
    pickerButton.Detach (static_cast<DG::ButtonItemObserver&> (*this));
    objectTypeList.Detach (static_cast<DG::ListBoxObserver&> (*this));
    systemPopup.Detach (static_cast<DG::PopUpObserver&> (*this));
    Detach (static_cast<DG::PanelObserver&> (*this));
}

OlvanterData* ClassificationMapping_RollDownPage::Data () const
{
    // The page reaches its data only through its parent SettingsDialog; any other parent yields
    // null, and callers then do nothing.
    SettingsDialog* dialog = dynamic_cast<SettingsDialog*> (GetParentDialog ());
    return dialog != nullptr ? &dialog->settingsData : nullptr;
}

void ClassificationMapping_RollDownPage::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    Init ();
}

// The system of the table: the one with its GUID, else the first; a system with the table's name
// and edition wins over both (the GUID may differ between projects).
void ClassificationMapping_RollDownPage::ChooseSystem (OlvanterData& data)
{
    ClassificationObjectTypeMappings& table = data.classificationMappings;
    // The list is refetched each time, so that popup entry i + 1 always matches systems[i], which
    // PopUpChanged relies on.
    systems.Clear ();
    ACAPI_Classification_GetClassificationSystems (systems);
    systemPopup.DeleteItem (DG::PopUp::AllItems);
    // With no systems, the popup stays empty and the table is left unchanged.
    if (systems.IsEmpty ())
        return;
    UIndex selected = 0;
    for (UIndex i = 0; i < systems.GetSize (); ++i) {
        if (systems[i].guid == table.systemGuid) {
            selected = i;
            break;
        }
    }
    const GS::UniString tableText = table.systemName + " " + table.editionVersion;
    for (UIndex i = 0; i < systems.GetSize (); ++i) {
        if (SystemText (systems[i]) == tableText) {
            selected = i;
            break;
        }
    }
    for (UIndex i = 0; i < systems.GetSize (); ++i) {
        systemPopup.AppendItem ();
        // Popup entries are 1-based, and the entry just appended is the last one.
        systemPopup.SetItemText (systemPopup.GetItemCount (), SystemText (systems[i]));
    }
    // The chosen system is written back into the table even when neither test matched. Example: a
    // table whose GUID and name are both unknown adopts the first system.
    table.systemName = systems[selected].name;
    table.editionVersion = systems[selected].editionVersion;
    table.systemGuid = systems[selected].guid;
    systemPopup.SelectItem (static_cast<short> (selected + 1));
}

void ClassificationMapping_RollDownPage::Init ()
{
    namedWidths.LoadFromAddOnObject (WidthsObjectName);
    pickerButton.SetIcon (DG::GetArrowImage (1, 1, true));
    OlvanterData* data = Data ();
    if (data == nullptr)
        return;
    // The table's system is settled before the item column is filled from it.
    ChooseSystem (*data);

    // The picker column takes the last 16 pixels of this width.
    const short width = objectTypeList.GetItemWidth ();
    // Saved widths override only the first two columns; the picker column keeps a fixed 16.
    short sizes[] = {80, 80, 16};
    namedWidths.GetNamedWidth (Columns[0].key, sizes[0]);
    namedWidths.GetNamedWidth (Columns[1].key, sizes[1]);
    objectTypeList.SetHeaderItemCount (3);
    objectTypeList.SetTabFieldCount (3);
    objectTypeList.SetHeaderSynchronState (true);
    objectTypeList.SetHeaderPushableButtons (false);
    objectTypeList.SetHeaderDragableButtons (false);
    const short minSizes[] = {30, 30, 14};
    const std::optional<Res::ListHeader> headerTexts[] = {Res::ListHeader::ClassificationObjectType,
                                                          Res::ListHeader::ClassificationItem, std::nullopt};
    for (short k = 0; k < 3; ++k) {
        const short column = static_cast<short> (k + 1);
        objectTypeList.SetHeaderItemSize (column, sizes[k]);
        objectTypeList.SetHeaderItemMinSize (column, minSizes[k]);
        // Only the picker column cannot be resized.
        objectTypeList.SetHeaderItemSizeableFlag (column, column != ListCol::ClassficationPicker);
        objectTypeList.SetHeaderItemText (column,
                                          headerTexts[k].has_value () ? Res::Text (*headerTexts[k]) : GS::UniString ());
    }
    // Tab fields lie side by side from x = 2. Example: with widths 80 and 80, the object type
    // spans 2 to 82 and the item spans 82 to 162.
    const short end1 = static_cast<short> (2 + sizes[0]);
    objectTypeList.SetTabFieldProperties (ListCol::ObjectType, 2, end1, DG::ListBox::DefaultJust,
                                          DG::ListBox::EndTruncate, true, true);
    objectTypeList.SetTabFieldProperties (ListCol::ClassificationItem, end1, static_cast<short> (end1 + sizes[1]),
                                          DG::ListBox::DefaultJust, DG::ListBox::EndTruncate, true, true);
    objectTypeList.SetTabFieldProperties (ListCol::ClassficationPicker, static_cast<short> (width - 16), width,
                                          DG::ListBox::DefaultJust, DG::ListBox::NoTruncate, false, true);
    objectTypeList.DeleteItem (DG::ListBox::AllItems);

    // Object types without a name in the resources are left out.
    for (Int32 objectType = 0; objectType < Res::ObjectTypeNameCount; ++objectType) {
        const GS::UniString name = Res::Text (Res::ObjectTypeNameOf (objectType));
        if (name.IsEmpty ())
            continue;
        objectTypeList.AppendItem ();
        const short row = objectTypeList.GetItemCount ();
        objectTypeList.SetTabItemText (row, ListCol::ObjectType, name);
        // The row keeps its object type number as its value, because skipped types make row
        // numbers differ from type numbers.
        objectTypeList.SetItemValue (row, objectType);
    }
    FillItemColumn ();
    UInterface::UpdateHeaderSizes (GetId (), ListItem);
}

void ClassificationMapping_RollDownPage::FillItemColumn ()
{
    const OlvanterData* data = Data ();
    if (data == nullptr)
        return;
    // Rows with no mapping get empty text, since the full-name lookup returns an empty string for
    // them.
    const ClassificationObjectTypeMappings table = data->classificationMappings;
    for (short row = 1; row <= objectTypeList.GetItemCount (); ++row) {
        const Int32 objectType = static_cast<Int32> (objectTypeList.GetItemValue (row));
        objectTypeList.SetTabItemText (row, ListCol::ClassificationItem,
                                       table.GetClassificationItemFullName (objectType));
    }
}

void ClassificationMapping_RollDownPage::ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& ev)
{
    if (ev.GetSource () != &objectTypeList)
        return;
    // The button is shown here because the constructor hid it.
    if (objectTypeList.GetSelectedItem () > 0) {
        pickerButton.Show ();
        objectTypeList.SetOnTabItem (ListCol::ClassficationPicker, pickerButton);
    } else {
        objectTypeList.RemoveOnTabItem (ListCol::ClassficationPicker);
    }
    UInterface::UpdateOnTabItems (GetId (), ListItem, OnTabMargin);
}

void ClassificationMapping_RollDownPage::ButtonClicked (const DG::ButtonClickEvent& ev)
{
    OlvanterData* data = Data ();
    if (ev.GetSource () != &pickerButton || data == nullptr)
        return;
    const short row = objectTypeList.GetSelectedItem ();
    if (row <= 0)
        return;
    ClassificationObjectTypeMappings& table = data->classificationMappings;
    const Int32 objectType = static_cast<Int32> (objectTypeList.GetItemValue (row));

    // The picker is destroyed when this handler returns; it is anchored to the button and lists
    // the table's current system.
    auto picker = std::make_unique<ClassificationItemPickerDialog> (
        pickerButton.GetNativeRectInScreenSpace (), table.systemGuid, Res::Text (Res::Alert::PickItemButton),
        DG::Icon (ACAPI_GetOwnResModule (), Res::Icon::ClassificationBranch),
        DG::Icon (ACAPI_GetOwnResModule (), Res::Icon::ClassificationLeaf), PickerWidth, PickerHeight);
    // The current mapping, if there is one, is preselected in the picker.
    const Int32 index = table.GetMappingIndex (objectType);
    if (index >= 0)
        picker->selectedItemGuid = table.rows[static_cast<UIndex> (index)].itemGuid;
    if (picker->Invoke ()) {
        API_ClassificationItem item;
        item.guid = picker->selectedItemGuid;
        // The chosen GUID is resolved through the host to get the item's id and name for the new
        // row.
        ACAPI_Classification_GetClassificationItem (item);
        // SetMapping also clears any other object type that was mapped to the same item.
        table.SetMapping (ClassificationObjectTypeMapping (objectType, item.id, item.name, APIGuid2GSGuid (item.guid)));
        FillItemColumn ();
    }
}

void ClassificationMapping_RollDownPage::PopUpChanged (const DG::PopUpChangeEvent& ev)
{
    OlvanterData* data = Data ();
    if (ev.GetSource () != &systemPopup || data == nullptr)
        return;
    // Popup entries are 1-based, so entry n stands for systems[n - 1].
    const short entry = systemPopup.GetSelectedItem ();
    // Name, edition and rows stay: the next load of the record resolves them.
    if (entry >= 1 && static_cast<UIndex> (entry) <= systems.GetSize ())
        data->classificationMappings.systemGuid = systems[entry - 1].guid;
}

void ClassificationMapping_RollDownPage::PanelResized (const DG::PanelResizeEvent& ev)
{
    // Only the list grows with the page; its headers and the embedded button are then laid out
    // again.
    objectTypeList.Resize (ev.GetHorizontalChange (), ev.GetVerticalChange ());
    UInterface::UpdateHeaderSizes (GetId (), ListItem);
    UInterface::UpdateOnTabItems (GetId (), ListItem, OnTabMargin);
}

void ClassificationMapping_RollDownPage::PanelResizeExited (const DG::PanelResizeEvent& /*ev*/)
{
    UInterface::UpdateHeaderSizes (GetId (), ListItem);
}

// The widths of all three columns are saved, although Init reads back only the first two.
void ClassificationMapping_RollDownPage::PanelClosed (const DG::PanelCloseEvent& /*ev*/)
{
    // Accepted or not.
    for (const Column& c : Columns)
        namedWidths.AddNamedWidth (c.key, objectTypeList.GetHeaderItemSize (c.id));
    namedWidths.SaveToAddOnObject (WidthsObjectName);
}
