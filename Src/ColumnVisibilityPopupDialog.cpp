// The elements page's column popup.
#include "ColumnVisibilityPopupDialog.hpp"

#include "OlvanterResources.hpp"

namespace {

// Font style passed to SetItemFontStyle for the group title rows only; mapping rows keep the
// list's default style.
constexpr short BoldStyle = 16;
// The icon takes the first pixels of a row; only a click there toggles the column.
constexpr short IconAreaWidth = 20;
// Item value for every title, separator and blank row; ListBoxClicked ignores negative values, so
// clicking these rows changes nothing, while mapping rows store their index into popupColumns.
constexpr DGUserData NotAMappingRow = -1;

// A visible column shows the host's tick icon; a hidden one shows the add-on's own hidden-column
// icon.
DG::Icon VisibilityIcon (bool visible)
{
    if (visible)
        return DG::Icon (DG::HostIconModule, Res::HostIcon::Tick);
    return DG::Icon (ACAPI_GetOwnResModule (), Res::Icon::ColumnHidden);
}

}  // namespace

ColumnVisibilityPopupDialog::ColumnVisibilityPopupDialog (DG::NativeRect rect)
    : DG::ModalDialog (ACAPI_GetOwnResModule (), Res::Layout::ColumnVisibilityPopup, ACAPI_GetOwnResModule ()),
      columnList (*this, ColumnListId), anchorRect (rect)
{
    AttachToAllItems (*this);
    Attach (*this);
    columnList.Attach (*this);
    SetPopupStyle ();
}

ColumnVisibilityPopupDialog::~ColumnVisibilityPopupDialog ()
{
    columnList.Detach (*this);
    DetachFromAllItems (*this);
    Detach (*this);
}

void ColumnVisibilityPopupDialog::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    // An empty anchor rect leaves the popup where its layout places it.
    if (!anchorRect.IsEmpty ())
        DG::Utils::PlaceDialogNextToNativeRect (*this, anchorRect, 3);
    // One column over the whole row: the icon, then the name.
    columnList.SetTabFieldCount (1);
    // The single field runs from 0 to the full item width and end-truncates long names, so the
    // icon always sits at the row's left edge where IconAreaWidth measures from.
    columnList.SetTabFieldProperties (1, 0, columnList.GetItemWidth (), DG::ListBox::DefaultJust,
                                      DG::ListBox::EndTruncate);
    RefreshList ();
}

void ColumnVisibilityPopupDialog::AppendGroupTitle (Res::Alert title)
{
    // List rows are numbered from 1, so the row just appended is the new item count.
    columnList.AppendItem ();
    const short row = columnList.GetItemCount ();
    columnList.SetTabItemText (row, 1, Res::Text (title));
    columnList.SetItemFontStyle (row, BoldStyle);
    columnList.SetItemValue (row, NotAMappingRow);
    columnList.AppendSeparator ();
    // The separator also gets NotAMappingRow so a click on it cannot be taken for a mapping.
    columnList.SetItemValue (columnList.GetItemCount (), NotAMappingRow);
}

void ColumnVisibilityPopupDialog::AppendMappingRows (bool received)
{
    // Rows follow popupColumns order, keeping only mappings of the requested direction.
    for (UInt32 i = 0; i < popupColumns.GetSize (); ++i) {
        const OlvanterMapping& mapping = popupColumns[i];
        if (mapping.IsReceiveDirection () != received)
            continue;
        columnList.AppendItem ();
        const short row = columnList.GetItemCount ();
        // Falls back to the property name when the mapping has no display name.
        const GS::UniString& name = mapping.DisplayName.IsEmpty () ? mapping.PropertyName : mapping.DisplayName;
        columnList.SetTabItemText (row, 1, name);
        columnList.SetTabItemIcon (row, 1, VisibilityIcon (mapping.columnVisible));
        // The row stores the index into popupColumns because title and separator rows interleave,
        // so row numbers do not line up with mapping positions.
        columnList.SetItemValue (row, static_cast<DGUserData> (i));
    }
}

void ColumnVisibilityPopupDialog::RefreshList ()
{
    // Rebuilds from nothing, e.g. two sent and one received mapping give rows 1 title, 2
    // separator, 3–4 sent, 5 blank, 6 title, 7 separator, 8 received.
    columnList.DisableDraw ();
    columnList.DeleteItem (DG::ListBox::AllItems);

    AppendGroupTitle (Res::Alert::ValuesSent);
    AppendMappingRows (false);

    columnList.AppendItem ();
    columnList.SetItemValue (columnList.GetItemCount (), NotAMappingRow);
    AppendGroupTitle (Res::Alert::ValuesReceived);
    AppendMappingRows (true);

    columnList.EnableDraw ();
    columnList.Redraw ();
}

// Selecting a row does nothing; visibility changes only through ListBoxClicked.
void ColumnVisibilityPopupDialog::ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& /*ev*/) {}

void ColumnVisibilityPopupDialog::ListBoxClicked (const DG::ListBoxClickEvent& ev)
{
    if (ev.GetSource () == nullptr || ev.GetSource ()->GetId () != ColumnListId)
        return;
    const short row = ev.GetListItem ();
    if (row < 1 || row > columnList.GetItemCount ())
        return;
    const DGUserData value = columnList.GetItemValue (row);
    // Rejects title, separator and blank rows (negative values) and any index past the end of
    // popupColumns.
    if (value < 0 || value >= static_cast<DGUserData> (popupColumns.GetSize ()))
        return;
    // A click on the name part of a row selects it but does not toggle the column.
    if (ev.GetMouseOffsetX () >= IconAreaWidth)
        return;

    OlvanterMapping& mapping = popupColumns[static_cast<UInt32> (value)];
    mapping.columnVisible = !mapping.columnVisible;
    // Only the clicked row's icon is redrawn; the list is not rebuilt.
    columnList.SetTabItemIcon (row, 1, VisibilityIcon (mapping.columnVisible));
}
