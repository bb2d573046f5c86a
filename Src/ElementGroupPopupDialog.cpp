// The elements page's grouping popup.
#include "ElementGroupPopupDialog.hpp"

#include "API_Properties.h"
#include "ArchicadPropertyAndGDLPickerDialog.hpp"
#include "OlvanterLCA.hpp"
#include "OlvanterResources.hpp"

namespace {

// Tab field numbers: the drag handle, the level name, and the column that holds the replace
// button.
constexpr short HandleField = 1;
constexpr short NameField = 2;
constexpr short ReplaceField = 3;
// Built-in groups except the five fixed ones, custom groups, no GDL parameters.
constexpr Int16 PickerFlags = 10;
// Size handed to ArchicadPropertyAndGDLPickerDialog by PickLevel.
constexpr Int16 PickerWidth = 457;
constexpr Int16 PickerHeight = 700;

}  // namespace

ElementGroupPopupDialog::ElementGroupPopupDialog (DG::NativeRect rect)
    : DG::ModalDialog (ACAPI_GetOwnResModule (), Res::Layout::ElementGroupPopup, ACAPI_GetOwnResModule ()),
      anchorRect (rect), addButton (*this, AddButtonId), deleteButton (*this, DeleteButtonId),
      replaceButton (*this, ReplaceButtonId), levelList (*this, LevelListId)
{
    Attach (*this);
    addButton.Attach (*this);
    deleteButton.Attach (*this);
    replaceButton.Attach (*this);
    levelList.Attach (*this);
    replaceButton.SetIcon (DG::GetArrowImage (0, 1, true));
    // Mouse move events are what give ListBoxMouseMoved the chance to allow a drag.
    levelList.EnableMouseMoveEvent ();
    levelList.EnableDragAndDrop ();
    SetPopupStyle ();
}

ElementGroupPopupDialog::~ElementGroupPopupDialog ()
{
    levelList.Detach (*this);
    replaceButton.Detach (*this);
    deleteButton.Detach (*this);
    addButton.Detach (*this);
    Detach (*this);
}

void ElementGroupPopupDialog::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    if (!anchorRect.IsEmpty ())
        DG::Utils::PlaceDialogNextToNativeRect (*this, anchorRect, 3);

    // Example with width 200: handle 0–20, name 20–180, replace field 180–200.
    const short width = levelList.GetItemWidth ();
    levelList.SetTabFieldCount (3);
    levelList.SetTabFieldProperties (HandleField, 0, 20, DG::ListBox::CenterJust, DG::ListBox::NoTruncate);
    levelList.SetTabFieldProperties (NameField, 20, short (width - 20), DG::ListBox::DefaultJust,
                                     DG::ListBox::NoTruncate);
    levelList.SetTabFieldProperties (ReplaceField, short (width - 20), width, DG::ListBox::DefaultJust,
                                     DG::ListBox::NoTruncate);
    RefreshList ();
}

void ElementGroupPopupDialog::RefreshList ()
{
    // Scroll position and selection are saved so the rebuild does not lose them; the selection
    // comes back only if that row still exists.
    const short scroll = levelList.GetScrollPosition ();
    const short selected = levelList.GetSelectedItem ();

    levelList.DisableDraw ();
    levelList.DeleteItem (DG::ListBox::AllItems);
    // Row r shows grouping.levels[r − 1]; every edit changes the array first and then rebuilds the
    // rows from it.
    for (const API_PropertyDefinition& level : grouping.levels) {
        levelList.AppendItem ();
        const short row = levelList.GetItemCount ();
        levelList.SetTabItemIcon (row, HandleField, DG::Icon (DG::HostIconModule, Res::HostIcon::DragHandle));
        levelList.SetTabItemText (row, NameField, level.name);
    }
    levelList.SetScrollPosition (scroll);
    if (selected > 0 && selected <= levelList.GetItemCount ())
        levelList.SelectItem (selected);
    UpdateReplaceButton ();
    levelList.EnableDraw ();
    levelList.Redraw ();
}

void ElementGroupPopupDialog::UpdateReplaceButton ()
{
    // The replace button is attached to the Replace field and shown only while a row is selected.
    if (levelList.GetSelectedItem () > 0) {
        levelList.SetOnTabItem (ReplaceField, replaceButton);
        replaceButton.Show ();
    } else {
        levelList.RemoveOnTabItem (ReplaceField);
        replaceButton.Hide ();
    }
}

void ElementGroupPopupDialog::ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& /*ev*/)
{
    UpdateReplaceButton ();
}

void ElementGroupPopupDialog::ListBoxMouseMoved (const DG::ListBoxMouseMoveEvent& ev, bool* mayDrag)
{
    // Rows are dragged only by their handle.
    const short x = ev.GetMouseOffsetX ();
    // Drag permission is granted only over the handle field and never revoked here, so a drag
    // starting elsewhere is allowed only if something else grants it.
    if (mayDrag != nullptr && x >= levelList.GetTabFieldBeginPosition (HandleField) &&
        x <= levelList.GetTabFieldEndPosition (HandleField))
        *mayDrag = true;
}

void ElementGroupPopupDialog::ListBoxItemDragged (const DG::ListBoxItemDragEvent& ev)
{
    const short from = ev.GetPreviousIndex ();
    const short to = ev.GetNewIndex ();
    const short count = static_cast<short> (grouping.levels.GetSize ());
    // Indexes are 1-based row numbers; a move to the same row or out of range changes nothing.
    if (from == to || from < 1 || to < 1 || from > count || to > count)
        return;
    // Copies before Delete, e.g. levels A B C moved from 1 to 3: deleting A leaves B C, and
    // inserting at index 2 gives B C A.
    const API_PropertyDefinition moved = grouping.levels[from - 1];
    grouping.levels.Delete (from - 1);
    grouping.levels.Insert (to - 1, moved);
    RefreshList ();
}

bool ElementGroupPopupDialog::PickLevel (API_PropertyDefinition& definition)
{
    GS::UniString captions[13];
    DG::Icon icons[18];
    // Fills the caption and icon buffers that the picker constructor takes.
    OlvanterLCA::GetPickerIconsAndStrings (captions, icons);

    // Properties already used as levels cannot be taken again.
    GS::Array<ArchicadPropertyAndGDLPickerDialog::ElementPropertyOrGDLItem> mappedItems;
    for (const API_PropertyDefinition& level : grouping.levels) {
        ArchicadPropertyAndGDLPickerDialog::ElementPropertyOrGDLItem item;
        item.guid = level.guid;
        item.name = level.name;
        API_PropertyGroup group;
        group.guid = level.groupGuid;
        // If the group cannot be found, the item keeps an empty group name.
        if (ACAPI_Property_GetPropertyGroup (group) == NoError)
            item.groupName = group.name;
        mappedItems.Push (item);
    }

    ArchicadPropertyAndGDLPickerDialog picker (addButton.GetNativeRectInScreenSpace (), PickerFlags, captions, icons,
                                               ArchicadPropertyAndGDLPickerDialog::Mode::GroupingLevel, PickerWidth,
                                               PickerHeight);
    picker.SetMappedItems (mappedItems);
    if (!picker.Invoke ())
        return false;
    // Only the guid comes from the picker; the rest of the definition is filled by the host
    // lookup, whose result is not checked.
    definition = API_PropertyDefinition ();
    definition.guid = picker.GetSelected ().guid;
    ACAPI_Property_GetPropertyDefinition (definition);
    return true;
}

void ElementGroupPopupDialog::AddLevel ()
{
    API_PropertyDefinition definition;
    if (!PickLevel (definition))
        return;
    const short selected = levelList.GetSelectedItem ();
    // A selected row r gives index r, so the new level goes after it; e.g. three levels with row 2
    // selected inserts at index 2, which becomes row 3. With no selection, or the last row
    // selected, it is appended.
    const UInt32 index = selected > 0 ? static_cast<UInt32> (selected) : grouping.levels.GetSize ();
    if (index >= grouping.levels.GetSize ())
        grouping.levels.Push (definition);
    else
        grouping.levels.Insert (index, definition);
    RefreshList ();
    // Selection is set after RefreshList, which would otherwise restore the old row.
    levelList.SelectItem (static_cast<short> (index + 1));
    UpdateReplaceButton ();
}

void ElementGroupPopupDialog::ReplaceLevel ()
{
    const short selected = levelList.GetSelectedItem ();
    // Needs a selected row that still maps to a level.
    if (selected < 1 || selected > static_cast<short> (grouping.levels.GetSize ()))
        return;
    API_PropertyDefinition definition;
    if (!PickLevel (definition))
        return;
    // Replaced in place; RefreshList keeps the same row selected.
    grouping.levels[selected - 1] = definition;
    RefreshList ();
}

void ElementGroupPopupDialog::DeleteLevel ()
{
    const short selected = levelList.GetSelectedItem ();
    const short count = static_cast<short> (grouping.levels.GetSize ());
    if (selected < 1 || selected > count)
        return;
    grouping.levels.Delete (selected - 1);
    // The row that moved up stays selected; after the last row its predecessor.
    if (selected == count && selected > 1)
        levelList.SelectItem (short (selected - 1));
    else
        levelList.SelectItem (selected);
    RefreshList ();
}

void ElementGroupPopupDialog::ButtonClicked (const DG::ButtonClickEvent& ev)
{
    if (ev.GetSource () == nullptr)
        return;
    // Only the add, replace and delete buttons act; any other button id is ignored.
    switch (ev.GetSource ()->GetId ()) {
        case AddButtonId:
            AddLevel ();
            break;
        case ReplaceButtonId:
            ReplaceLevel ();
            break;
        case DeleteButtonId:
            DeleteLevel ();
            break;
        default:
            break;
    }
}
