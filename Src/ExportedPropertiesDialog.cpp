#include "ExportedPropertiesDialog.hpp"

#include "ExportListRows.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "RS.hpp"
#include "UInterface.hpp"

namespace {

constexpr short DialogResId = 32535;
constexpr short HeaderListId = 32566;
constexpr short OkItem = 1;
constexpr short CancelItem = 2;
constexpr short ListItem = 3;
constexpr short NoteItem = 4;
constexpr short DragHandleEnd = 13;
const char* const WidthsObjectName = "EXPORTDIALOG_LISTCOLS";

enum Column : short { DragColumn = 1, NameColumn = 2, SystemColumn = 3, ObjectTypeColumn = 4, CheckColumn = 5 };

struct ColumnSpec {
    const char* key;
    short minSize;
    bool sizeable;
    short headerText;  // 0: none
    UInt32 headerFlags;
};

const ColumnSpec Columns[] = {
    { "kTAB_Drag", 8, false, 0, 0x1100 },
    { "kTAB_Name", 20, true, 1, 0x1000 },
    { "kTAB_System", 20, true, 2, 0x1000 },
    { "kTAB_ObjectType", 20, true, 3, 0x1000 },
    { "kTAB_CheckBox", 40, false, 4, 0x1000 },
};

}  // namespace

ExportedPropertiesDialog::ExportedPropertiesDialog ()
    : CDialogBase (),
      uncheckedIcon (DG::HostIconModule, -4),
      checkedIcon (DG::HostIconModule, -3),
      emptyIcon (DG::HostIconModule, -1)
{
    dialogId = DialogResId;
}

ExportedPropertiesDialog::~ExportedPropertiesDialog () = default;

short ExportedPropertiesDialog::DialogHandler (short message, short dialog, short item, DGMessageData messageData)
{
    if (dialog != GetDialogID () && message != DG_MSG_INIT)
        return 0;
    switch (message) {
        case DG_MSG_INIT:
            Init ();
            return 0;
        case DG_MSG_CLOSE:
            StoreColumnWidths ();
            return 0;
        case DG_MSG_CLICK:
            if (item == ListItem) {
                SelectionCheckBoxHandler (reinterpret_cast<DG::ListBoxItemMouseEventArg*> (messageData));
                return 0;
            }
            if (item == CancelItem) {
                mappings.Clear ();
                return CancelItem;
            }
            return item == OkItem ? OkItem : 0;
        case DG_MSG_ITEMDRAGGED:
            if (item == ListItem)
                DragListItems (static_cast<long long> (messageData));
            return 0;
        case DG_MSG_DRAGAREA:
            if (item == ListItem)
                return Dragable (reinterpret_cast<const DG::ListBoxItemMouseEventArg*> (messageData)) ? 1 : 0;
            return 0;
        case DG_MSG_GROW:
            resizer.AdjustItems (false, nullptr, nullptr);
            UInterface::UpdateHeaderSizes (GetDialogID (), ListItem);
            RememberColumnWidths ();
            return 0;
        case DG_MSG_LISTHEADER: {
            const auto* arg = reinterpret_cast<const DG::ListBoxHeaderEventArg*> (messageData);
            if (arg != nullptr && arg->eventType == DG::ListBoxHeaderEventArg::Resized) {
                UInterface::UpdateHeaderSizes (GetDialogID (), ListItem);
                RememberColumnWidths ();
            }
            return 0;
        }
        default:
            return 0;
    }
}

bool ExportedPropertiesDialog::Dragable (const DG::ListBoxItemMouseEventArg* arg)
{
    return arg != nullptr && arg->xOffset < DragHandleEnd;
}

void ExportedPropertiesDialog::Init ()
{
    widths.LoadFromAddOnObject (WidthsObjectName);

    // The rows in use first, then a classification-system row when there is none, then the unused rows.
    mappings.Clear ();
    if (addOn != nullptr) {
        const OlvanterMappingList& project = addOn->projectData.mappings;
        bool hasSystemRow = false;
        for (const OlvanterMapping& m : project) {
            if (m.useType == OlvanterMapping::NoneType)
                continue;
            mappings.Push (m);
            hasSystemRow = hasSystemRow || m.useType == OlvanterMapping::ClassificationSystem;
        }
        if (!hasSystemRow) {
            OlvanterMapping systemRow;
            systemRow.useType = OlvanterMapping::ClassificationSystem;
            systemRow.PropertySet = "Classification Systems";
            systemRow.PropertyName = "Classification System";
            mappings.Push (systemRow);
        }
        for (const OlvanterMapping& m : project) {
            if (m.useType == OlvanterMapping::NoneType)
                mappings.Push (m);
        }
    }

    InitResizer ();

    const short d = GetDialogID ();
    DGListDisableDraw (d, ListItem);
    const short width = DGListGetItemWidth (d, ListItem);
    short sizes[] = { 8, 182, 82, static_cast<short> (width - 314), 40 };
    for (short k = NameColumn; k <= ObjectTypeColumn; ++k)
        widths.GetNamedWidth (Columns[k - 1].key, sizes[k - 1]);
    DGListSetHeaderFlags (d, ListItem, true, false, false);
    DGListSetHeaderItemCount (d, ListItem, 5);
    DGListSetTabFieldCount (d, ListItem, 5);
    short begin = 10;
    for (short k = DragColumn; k <= CheckColumn; ++k) {
        const ColumnSpec& c = Columns[k - 1];
        DGListSetHeaderItemSize (d, ListItem, k, sizes[k - 1]);
        DGListSetHeaderItemMinSize (d, ListItem, k, c.minSize);
        DGListSetHeaderItemSizeableFlag (d, ListItem, k, c.sizeable);
        DGListSetHeaderItemFlags (d, ListItem, k, c.headerFlags);
        DGListSetHeaderItemText (d, ListItem, k,
                                 c.headerText != 0 ? RSGetIndString (HeaderListId, c.headerText, ACAPI_GetOwnResModule ())
                                                   : GS::UniString ());
        short fieldBegin = begin;
        short fieldEnd = static_cast<short> (begin + sizes[k - 1]);
        if (k == DragColumn) {
            fieldBegin = 2;
            fieldEnd = 10;
        } else if (k == CheckColumn) {
            fieldBegin = static_cast<short> (width - 40);
            fieldEnd = width;
        } else {
            begin = fieldEnd;
        }
        DGListSetTabFieldData (d, ListItem, k, fieldBegin, fieldEnd, 0, DG::ListBox::EndTruncate, true, true);
    }
    DGEnableMessage (d, ListItem, DG_MSG_DRAGAREA, false);
    DrawPropertiesAndColumnsListBox ();
    DGListEnableDraw (d, ListItem);
    RememberColumnWidths ();
}

void ExportedPropertiesDialog::InitResizer ()
{
    resizer.Initialize ();
    resizer.SetDialogId (GetDialogID (), true);
    resizer.AddMoveableItem (OkItem, true, true);
    resizer.AddMoveableItem (CancelItem, true, true);
    resizer.AddASizeableItem (ListItem, true, true);
    resizer.AddAdjustableItem (GetDialogID (), NoteItem, 0.0, 1.0, 1.0, 0.0, false);
}

void ExportedPropertiesDialog::DrawPropertiesAndColumnsListBox ()
{
    if (mappings.IsEmpty ())
        return;
    const short d = GetDialogID ();
    for (UIndex k = 0; k < mappings.GetSize (); ++k) {
        const OlvanterMapping& m = mappings[k];
        if (!ExportListRows::IsListed (m))
            continue;
        DGListInsertItem (d, ListItem, -2);
        const short row = DGListGetItemCount (d, ListItem);
        DGListSetTabItemIcon (d, ListItem, row, DragColumn, DG::Icon (DG::HostIconModule, -2));
        DGListSetTabItemText (d, ListItem, row, NameColumn, ExportListRows::NameText (m, m.Code));
        DGListSetTabItemText (d, ListItem, row, SystemColumn, ExportListRows::SystemText (m));
        DGListSetItemUserData (d, ListItem, row, static_cast<DGUserData> (k));
        DGListSetTabItemText (d, ListItem, row, ObjectTypeColumn, ExportListRows::ObjectTypeText (m));
        if (ExportListRows::HasExportFlag (m))
            DGListSetTabItemIcon (d, ListItem, row, CheckColumn, m.exportSelected ? checkedIcon : uncheckedIcon);
        else
            DGListSetTabItemIcon (d, ListItem, row, CheckColumn, emptyIcon);
    }
}

void ExportedPropertiesDialog::SelectionCheckBoxHandler (DG::ListBoxItemMouseEventArg* arg)
{
    const short d = GetDialogID ();
    const short first = DGListGetSelected (d, ListItem, 0);
    if (first == 0 || arg == nullptr)
        return;
    const auto mappingOf = [&] (short row) -> OlvanterMapping* {
        const UIndex index = static_cast<UIndex> (DGListGetItemUserData (d, ListItem, row));
        return index < mappings.GetSize () ? &mappings[index] : nullptr;
    };
    const OlvanterMapping* firstMapping = mappingOf (first);
    if (firstMapping == nullptr)
        return;
    const bool newValue = !firstMapping->exportSelected;
    short begin = 0;
    short end = 0;
    DGListGetTabFieldData (d, ListItem, CheckColumn, &begin, &end, nullptr, nullptr, nullptr, nullptr);
    const bool inCheckColumn = arg->xOffset >= begin && arg->xOffset <= end;
    for (short row = first; row != 0; row = DGListGetSelected (d, ListItem, row)) {
        OlvanterMapping* m = mappingOf (row);
        if (m == nullptr)
            continue;
        if (ExportListRows::HasExportFlag (*m)) {
            if (inCheckColumn)
                m->exportSelected = newValue;
            DGListSetTabItemIcon (d, ListItem, row, CheckColumn, m->exportSelected ? checkedIcon : uncheckedIcon);
        } else {
            DGListSetTabItemIcon (d, ListItem, row, CheckColumn, emptyIcon);
        }
    }
}

void ExportedPropertiesDialog::DragListItems (long long data)
{
    if (data == 0)
        return;
    const short from = static_cast<short> (data & 0xFFFF);
    const short to = static_cast<short> ((data >> 16) & 0xFFFF);
    const short d = GetDialogID ();
    GS::Array<UIndex> rowValues;
    const short rows = DGListGetItemCount (d, ListItem);
    for (short row = 1; row <= rows; ++row)
        rowValues.Push (static_cast<UIndex> (DGListGetItemUserData (d, ListItem, row)));
    UIndex moveFrom = 0;
    UIndex moveTo = 0;
    if (!ExportListRows::DropMove (rowValues, from, to, mappings.GetSize (), moveFrom, moveTo))
        return;
    mappings.MoveTo (moveFrom, moveTo);
    // Each row's value is its mapping's position again.
    DGListDisableDraw (d, ListItem);
    DGListDeleteItem (d, ListItem, 0);
    DrawPropertiesAndColumnsListBox ();
    DGListEnableDraw (d, ListItem);
    RememberColumnWidths ();
}

void ExportedPropertiesDialog::RememberColumnWidths ()
{
    for (short k = DragColumn; k <= CheckColumn; ++k) {
        const short size = DGListGetHeaderItemSize (GetDialogID (), ListItem, k);
        if (size > 0)
            shownWidths[k - 1] = size;
    }
}

void ExportedPropertiesDialog::StoreColumnWidths ()
{
    // Closing, the list may no longer be readable: the widths last seen stand in for it.
    RememberColumnWidths ();
    for (short k = DragColumn; k <= CheckColumn; ++k) {
        if (shownWidths[k - 1] > 0)
            widths.AddNamedWidth (Columns[k - 1].key, shownWidths[k - 1]);
    }
    widths.SaveToAddOnObject (WidthsObjectName);
}
