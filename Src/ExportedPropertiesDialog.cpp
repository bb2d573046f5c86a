/*
 * Runs the exported-properties dialog through its C message handler. On init it copies the
 * project's mappings into its own list, used rows first, and fills the list through ExportList.
 * Clicks switch export flags, drags move mappings through Drop and refill the rows, and Cancel
 * empties the copy. Header widths are remembered on every grow and header resize, because the host
 * reports 0 once the dialog closes; on close they are saved under the dialog's keys.
 */
#include "ExportedPropertiesDialog.hpp"

#include "ExportList.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "OlvanterResources.hpp"
#include "UInterface.hpp"

namespace {

constexpr short OkItem = 1;
constexpr short CancelItem = 2;
constexpr short ListItem = 3;
constexpr short NoteItem = 4;
constexpr short DragHandleEnd = 13;
const char* const WidthsObjectName = "EXPORTDIALOG_LISTCOLS";

}  // namespace

using namespace ExportList;

ExportedPropertiesDialog::ExportedPropertiesDialog ()
    : CDialogBase (), uncheckedIcon (DG::HostIconModule, Res::HostIcon::Unchecked),
      checkedIcon (DG::HostIconModule, Res::HostIcon::Checked), emptyIcon (DG::HostIconModule, Res::HostIcon::Empty)
{
    dialogId = Res::Layout::ExportedPropertiesDialog;
}

ExportedPropertiesDialog::~ExportedPropertiesDialog () = default;

short ExportedPropertiesDialog::DialogHandler (short message, short dialog, short item, DGMessageData messageData)
{
    // Messages for other dialogs are ignored, but init is handled whatever dialog id it carries.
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
                // A caller reading the edited copy after Cancel finds it empty.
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
    // Offsets from 0 up to DragHandleEnd - 1 count: xOffset 12 drags, 13 does not. A missing
    // argument never drags.
    return arg != nullptr && arg->xOffset < DragHandleEnd;
}

void ExportedPropertiesDialog::Init ()
{
    widths.LoadFromAddOnObject (WidthsObjectName);

    // The rows in use first, then a classification-system row when there is none, then the unused rows.
    mappings.Clear ();
    // Without an add-on the copy stays empty and the list gets no rows. Example: project A
    // (ProjectProperty), B (NoneType), C (ArchicadProperty) becomes A, C, a new
    // classification-system row, B.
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
            // Apart from its use type, set and name, the added row keeps a default-constructed
            // mapping's values.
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
    SetUpColumns (d, ListItem, widths, WidthKeys::Dialog);
    DGEnableMessage (d, ListItem, DG_MSG_DRAGAREA, false);
    DrawPropertiesAndColumnsListBox ();
    DGListEnableDraw (d, ListItem);
    // Takes the widths as they were set up, so closing without any resize still has widths to
    // store.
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
    if (!mappings.IsEmpty ())
        AppendRows (GetDialogID (), ListItem, mappings, true, {checkedIcon, uncheckedIcon, emptyIcon});
}

void ExportedPropertiesDialog::SelectionCheckBoxHandler (DG::ListBoxItemMouseEventArg* arg)
{
    if (arg != nullptr)
        ClickRows (GetDialogID (), ListItem, mappings, arg->xOffset, {checkedIcon, uncheckedIcon, emptyIcon});
}

void ExportedPropertiesDialog::DragListItems (long long data)
{
    // A zero message carries no drag.
    if (data == 0)
        return;
    // The low 16 bits hold the old position and the next 16 the new one: 0x00030001 gives from 1,
    // to 3.
    const short from = static_cast<short> (data & 0xFFFF);
    const short to = static_cast<short> ((data >> 16) & 0xFFFF);
    const short d = GetDialogID ();
    // Drop has already moved the mapping in the copy; a false result leaves the rows as they are.
    if (!Drop (d, ListItem, from, to, mappings))
        return;
    // Each row's value is its mapping's position again.
    DGListDisableDraw (d, ListItem);
    DGListDeleteItem (d, ListItem, 0);
    DrawPropertiesAndColumnsListBox ();
    DGListEnableDraw (d, ListItem);
}

void ExportedPropertiesDialog::RememberColumnWidths ()
{
    for (short k = DragColumn; k <= CheckColumn; ++k) {
        const short size = DGListGetHeaderItemSize (GetDialogID (), ListItem, k);
        // Only positive sizes count, so a 0 answered while closing keeps the last width seen.
        if (size > 0)
            shownWidths[k - 1] = size;
    }
}

void ExportedPropertiesDialog::StoreColumnWidths ()
{
    // Closing, the list may no longer be readable: the widths last seen stand in for it.
    RememberColumnWidths ();
    for (short k = DragColumn; k <= CheckColumn; ++k) {
        // A column never seen with a positive width keeps the width loaded at init.
        if (shownWidths[k - 1] > 0)
            widths.AddNamedWidth (WidthKey (k, WidthKeys::Dialog), shownWidths[k - 1]);
    }
    // The widths go to the same add-on object as the settings page's, under the dialog's own keys.
    widths.SaveToAddOnObject (WidthsObjectName);
}
