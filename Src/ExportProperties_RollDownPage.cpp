/*
 * Runs the settings dialog's export page. The list shows the mappings of the dialog's data; a drag
 * started on a row's handle moves its mapping, and a click in the check column switches export
 * flags, both through ExportList. After a move the rows are filled again, because each row's value
 * is a mapping index that the move shifts. Column widths are loaded when the page opens and saved
 * under the page's keys when it closes, in the same add-on object the exported-properties dialog
 * uses.
 */
#include "ExportProperties_RollDownPage.hpp"

#include "ACAPinc.h"
#include "ExportList.hpp"
#include "OlvanterResources.hpp"
#include "SettingsDialog.hpp"
#include "UInterface.hpp"

namespace {

constexpr short ListItem = 2;
constexpr short DragAreaMessage = 8;
const char* const WidthsObjectName = "EXPORTDIALOG_LISTCOLS";

}  // namespace

ExportProperties_RollDownPage::ExportProperties_RollDownPage (const DG::TabControl& tabControl)
    : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), Res::Layout::ExportPropertiesPage),
      uncheckedIcon (DG::HostIconModule, Res::HostIcon::Unchecked),
      checkedIcon (DG::HostIconModule, Res::HostIcon::Checked), emptyIcon (), exportList (*this, ListItem)
{
    // The destructor detaches both observers in the reverse order.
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
    // The page only finds data when its parent is a SettingsDialog; otherwise the list stays empty
    // and clicks and drops change nothing.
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
    // Drawing stays off while the columns are set up and the rows appended, so the list repaints
    // once.
    exportList.DisableDraw ();
    ExportList::SetUpColumns (GetId (), ListItem, namedWidths, ExportList::WidthKeys::Page);
    UInterface::UpdateHeaderSizes (GetId (), ListItem);
    // DragAreaMessage is switched off for the list; ListBoxMouseMoved decides whether a drag may
    // start.
    DGEnableMessage (GetId (), ListItem, DragAreaMessage, false);
    FillList ();
    exportList.EnableDraw ();
}

void ExportProperties_RollDownPage::FillList ()
{
    // All rows are removed first, so refilling after a drop never duplicates rows.
    exportList.DeleteItem (DG::ListBox::AllItems);
    if (const OlvanterData* data = Data ())
        ExportList::AppendRows (GetId (), ListItem, data->mappings, false, {checkedIcon, uncheckedIcon, emptyIcon});
}

void ExportProperties_RollDownPage::ListBoxMouseMoved (const DG::ListBoxMouseMoveEvent& ev, bool* mayDrag)
{
    if (ev.GetSource () != &exportList)
        return;
    const short x = ev.GetMouseOffsetX ();
    *mayDrag = x >= exportList.GetTabFieldBeginPosition (ExportList::DragColumn) &&
               x <= exportList.GetTabFieldEndPosition (ExportList::DragColumn);
}

void ExportProperties_RollDownPage::ListBoxItemDragged (const DG::ListBoxItemDragEvent& ev)
{
    OlvanterData* data = Data ();
    if (ev.GetSource () != &exportList || data == nullptr)
        return;
    // A false result means no mapping moved, and the page does not refill.
    if (!ExportList::Drop (GetId (), ListItem, ev.GetPreviousIndex (), ev.GetNewIndex (), data->mappings))
        return;
    // Each row's value is its mapping's index again.
    exportList.DisableDraw ();
    FillList ();
    exportList.EnableDraw ();
}

void ExportProperties_RollDownPage::ListBoxClicked (const DG::ListBoxClickEvent& ev)
{
    if (OlvanterData* data = Data (); data != nullptr && ev.GetSource () == &exportList)
        ExportList::ClickRows (GetId (), ListItem, data->mappings, ev.GetMouseOffsetX (),
                               {checkedIcon, uncheckedIcon, emptyIcon});
}

void ExportProperties_RollDownPage::PanelResized (const DG::PanelResizeEvent& ev)
{
    // The list follows the page's size change, then the header fields are fitted to its new width.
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
    for (short k = ExportList::DragColumn; k <= ExportList::CheckColumn; ++k)
        namedWidths.AddNamedWidth (ExportList::WidthKey (k, ExportList::WidthKeys::Page),
                                   exportList.GetHeaderItemSize (k));
    namedWidths.SaveToAddOnObject (WidthsObjectName);
}
