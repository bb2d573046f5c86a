#include "ExportProperties_RollDownPage.hpp"

#include "ACAPinc.h"
#include "ExportListRows.hpp"
#include "RS.hpp"
#include "SettingsDialog.hpp"
#include "UInterface.hpp"

namespace {

constexpr short PageResId = 32536;
constexpr short HeaderListId = 32566;
constexpr short ListItem = 2;
constexpr short DragAreaMessage = 8;
const char* const WidthsObjectName = "EXPORTDIALOG_LISTCOLS";

using ListCol = ExportProperties_RollDownPage::ListCol;

struct Column {
    ListCol::ID id;
    const char* key;
    short minSize;
    bool sizeable;
    short headerText;  // 0: none
    UInt32 headerFlags;
};

const Column Columns[] = {
    { ListCol::Drag, "Drag", 8, false, 0, 0x1100 },
    { ListCol::Name, "Name", 20, true, 1, 0x1000 },
    { ListCol::System, "System", 20, true, 2, 0x1000 },
    { ListCol::ObjectType, "ObjectType", 20, true, 3, 0x1000 },
    { ListCol::CheckBox, "CheckBox", 40, false, 4, 0x1000 },
};

}  // namespace

ExportProperties_RollDownPage::ExportProperties_RollDownPage (const DG::TabControl& tabControl)
    : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), PageResId),
      uncheckedIcon (DG::HostIconModule, -4),
      checkedIcon (DG::HostIconModule, -3),
      emptyIcon (),
      exportList (*this, ListItem)
{
    Attach (static_cast<DG::PanelObserver&> (*this));
    exportList.Attach (static_cast<DG::ListBoxObserver&> (*this));
    // Rows are dragged by their handle only (ListBoxMouseMoved).
    exportList.EnableMouseMoveEvent ();
    exportList.EnableDragAndDrop ();
}

ExportProperties_RollDownPage::~ExportProperties_RollDownPage ()
{
    exportList.Detach (static_cast<DG::ListBoxObserver&> (*this));
    Detach (static_cast<DG::PanelObserver&> (*this));
}

OlvanterData* ExportProperties_RollDownPage::Data () const
{
    SettingsDialog* dialog = dynamic_cast<SettingsDialog*> (GetParentDialog ());
    return dialog != nullptr ? &dialog->settingsData : nullptr;
}

void ExportProperties_RollDownPage::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    Init ();
}

void ExportProperties_RollDownPage::Init ()
{
    namedWidths.LoadFromAddOnObject (WidthsObjectName);

    exportList.DisableDraw ();
    const short width = exportList.GetItemWidth ();
    short sizes[] = { 8, 182, 82, static_cast<short> (width - 314), 40 };
    for (const Column& c : Columns) {
        if (c.sizeable)
            namedWidths.GetNamedWidth (c.key, sizes[c.id - 1]);
    }
    exportList.SetHeaderItemCount (5);
    exportList.SetTabFieldCount (5);
    exportList.SetHeaderSynchronState (true);
    exportList.SetHeaderPushableButtons (false);
    exportList.SetHeaderDragableButtons (false);
    short begin = 10;
    for (const Column& c : Columns) {
        const short size = sizes[c.id - 1];
        exportList.SetHeaderItemSize (c.id, size);
        exportList.SetHeaderItemMinSize (c.id, c.minSize);
        exportList.SetHeaderItemSizeableFlag (c.id, c.sizeable);
        exportList.SetHeaderItemFlags (c.id, c.headerFlags);
        exportList.SetHeaderItemText (c.id, c.headerText != 0 ? RSGetIndString (HeaderListId, c.headerText, ACAPI_GetOwnResModule ())
                                                              : GS::UniString ());
        short fieldBegin = begin;
        short fieldEnd = static_cast<short> (begin + size);
        if (c.id == ListCol::Drag) {
            fieldBegin = 2;
            fieldEnd = 10;
        } else if (c.id == ListCol::CheckBox) {
            fieldBegin = static_cast<short> (width - 40);
            fieldEnd = width;
        } else {
            begin = fieldEnd;
        }
        exportList.SetTabFieldProperties (c.id, fieldBegin, fieldEnd, DG::ListBox::DefaultJust, DG::ListBox::EndTruncate,
                                          true, true);
    }
    UInterface::UpdateHeaderSizes (GetId (), ListItem);
    DGEnableMessage (GetId (), ListItem, DragAreaMessage, false);
    FillList ();
    exportList.EnableDraw ();
}

void ExportProperties_RollDownPage::FillList ()
{
    exportList.DeleteItem (DG::ListBox::AllItems);
    const OlvanterData* data = Data ();
    if (data == nullptr)
        return;
    const OlvanterMappingList& mappings = data->mappings;
    for (UIndex i = 0; i < mappings.GetSize (); ++i) {
        const OlvanterMapping& m = mappings[i];
        if (!ExportListRows::IsListed (m))
            continue;
        exportList.AppendItem ();
        const short row = exportList.GetItemCount ();
        exportList.SetItemValue (row, static_cast<DGUserData> (i));
        exportList.SetTabItemIcon (row, ListCol::Drag, DG::Icon (DG::HostIconModule, -2));
        exportList.SetTabItemText (row, ListCol::Name, ExportListRows::NameText (m, m.DisplayName));
        exportList.SetTabItemText (row, ListCol::System, ExportListRows::SystemText (m));
        exportList.SetTabItemText (row, ListCol::ObjectType, ExportListRows::ObjectTypeText (m));
        if (ExportListRows::HasExportFlag (m))
            exportList.SetTabItemIcon (row, ListCol::CheckBox, m.exportSelected ? checkedIcon : uncheckedIcon);
        else
            exportList.SetTabItemIcon (row, ListCol::CheckBox, emptyIcon);
    }
}

void ExportProperties_RollDownPage::ListBoxMouseMoved (const DG::ListBoxMouseMoveEvent& ev, bool* mayDrag)
{
    if (ev.GetSource () != &exportList)
        return;
    const short x = ev.GetMouseOffsetX ();
    *mayDrag = x >= exportList.GetTabFieldBeginPosition (ListCol::Drag) &&
               x <= exportList.GetTabFieldEndPosition (ListCol::Drag);
}

void ExportProperties_RollDownPage::ListBoxItemDragged (const DG::ListBoxItemDragEvent& ev)
{
    OlvanterData* data = Data ();
    if (ev.GetSource () != &exportList || data == nullptr)
        return;
    GS::Array<UIndex> rowValues;
    for (short row = 1; row <= exportList.GetItemCount (); ++row)
        rowValues.Push (static_cast<UIndex> (exportList.GetItemValue (row)));
    UIndex from = 0;
    UIndex to = 0;
    if (!ExportListRows::DropMove (rowValues, ev.GetPreviousIndex (), ev.GetNewIndex (), data->mappings.GetSize (), from, to))
        return;
    data->mappings.MoveTo (from, to);
    // Each row's value is its mapping's index again.
    exportList.DisableDraw ();
    FillList ();
    exportList.EnableDraw ();
}

void ExportProperties_RollDownPage::ListBoxClicked (const DG::ListBoxClickEvent& ev)
{
    OlvanterData* data = Data ();
    if (ev.GetSource () != &exportList || data == nullptr)
        return;
    const GS::Array<short> selected = exportList.GetSelectedItems ();
    if (selected.IsEmpty ())
        return;
    OlvanterMappingList& mappings = data->mappings;
    const auto mappingOf = [&] (short row) -> OlvanterMapping* {
        const UIndex index = static_cast<UIndex> (exportList.GetItemValue (row));
        return index < mappings.GetSize () ? &mappings[index] : nullptr;
    };
    OlvanterMapping* first = mappingOf (selected[0]);
    if (first == nullptr)
        return;
    const bool newValue = !first->exportSelected;
    const short x = ev.GetMouseOffsetX ();
    const bool inCheckColumn = x >= exportList.GetTabFieldBeginPosition (ListCol::CheckBox) &&
                               x <= exportList.GetTabFieldEndPosition (ListCol::CheckBox);
    for (short row : selected) {
        OlvanterMapping* m = mappingOf (row);
        if (m == nullptr)
            continue;
        if (ExportListRows::HasExportFlag (*m)) {
            if (inCheckColumn)
                m->exportSelected = newValue;
            exportList.SetTabItemIcon (row, ListCol::CheckBox, m->exportSelected ? checkedIcon : uncheckedIcon);
        } else {
            exportList.SetTabItemIcon (row, ListCol::CheckBox, emptyIcon);
        }
    }
}

void ExportProperties_RollDownPage::PanelResized (const DG::PanelResizeEvent& ev)
{
    exportList.Resize (ev.GetHorizontalChange (), ev.GetVerticalChange ());
    UInterface::UpdateHeaderSizes (GetId (), ListItem);
}

void ExportProperties_RollDownPage::PanelResizeExited (const DG::PanelResizeEvent& /*ev*/)
{
    UInterface::UpdateHeaderSizes (GetId (), ListItem);
}

void ExportProperties_RollDownPage::PanelClosed (const DG::PanelCloseEvent& /*ev*/)
{
    // Accepted or not.
    for (const Column& c : Columns)
        namedWidths.AddNamedWidth (c.key, exportList.GetHeaderItemSize (c.id));
    namedWidths.SaveToAddOnObject (WidthsObjectName);
}
