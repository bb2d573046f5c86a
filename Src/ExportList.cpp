/*
 * Lays out and drives a list box of the project's mappings for export. SetUpColumns sets up five
 * columns (drag handle, name, system, object type, export check), with saved widths from
 * NamedWidths. AppendRows adds one row per listed mapping and stores the mapping's index as the
 * row's user data. ClickRows toggles the export flag of the selected rows. Drop moves a dragged
 * mapping within the mapping list. Rows find their mappings only through that stored index, so
 * after a Drop or any change to the mapping list the rows must be appended anew before the next
 * click or drop.
 */
#include "ExportList.hpp"

#include <optional>

#include "ACAPinc.h"
#include "DGDialog.h"
#include "NamedWidths.hpp"
#include "OlvanterMapping.hpp"
#include "OlvanterResources.hpp"

namespace ExportList {

namespace {

// One entry per column, read as Columns[column - 1]. pageKey and dialogKey are the NamedWidths
// keys for the page and for the dialog. headerFlags are passed unchanged to
// DGListSetHeaderItemFlags.
struct ColumnSpec {
    const char* pageKey;
    const char* dialogKey;
    short defaultWidth;  // 0: what the other columns leave of the list's width
    short minSize;
    bool sizeable;
    std::optional<Res::ListHeader> headerText;
    UInt32 headerFlags;
};

const ColumnSpec Columns[ColumnCount] = {
    {"Drag", "kTAB_Drag", 8, 8, false, std::nullopt, 0x1100},
    {"Name", "kTAB_Name", 182, 20, true, Res::ListHeader::Name, 0x1000},
    {"System", "kTAB_System", 82, 20, true, Res::ListHeader::SystemOrGroup, 0x1000},
    {"ObjectType", "kTAB_ObjectType", 0, 20, true, Res::ListHeader::ObjectType, 0x1000},
    {"CheckBox", "kTAB_CheckBox", 40, 40, false, Res::ListHeader::Export, 0x1000},
};

// Subtracted from the list's width to give the ObjectType column, which has no default width; a
// 600-wide list gives it 286.
constexpr short OtherColumnsWidth = 314;

// These rows show the property name and set; every other listed row shows the code or display name
// and the system.
bool IsPropertyGroupRow (const OlvanterMapping& mapping)
{
    return mapping.useType == OlvanterMapping::ArchicadProperty ||
           mapping.useType == OlvanterMapping::ClassificationSystem;
}

OlvanterMapping* MappingOf (short dialogId, short listId, short row, OlvanterMappingList& mappings)
{
    // The index stored as the row's user data leads back to the mapping. The result is null when
    // that index lies past the end of the mapping list.
    const UIndex index = static_cast<UIndex> (DGListGetItemUserData (dialogId, listId, row));
    return index < mappings.GetSize () ? &mappings[index] : nullptr;
}

const DG::Icon& CheckIcon (const OlvanterMapping& mapping, const Icons& icons)
{
    // Rows without an export flag show the empty icon whatever exportSelected holds.
    if (!HasExportFlag (mapping))
        return icons.empty;
    return mapping.exportSelected ? icons.checked : icons.unchecked;
}

}  // namespace

const char* WidthKey (short column, WidthKeys keys)
{
    // Columns count from 1, the drag column first.
    const ColumnSpec& c = Columns[column - 1];
    return keys == WidthKeys::Page ? c.pageKey : c.dialogKey;
}

bool HasExportFlag (const OlvanterMapping& mapping)
{
    return mapping.useType == OlvanterMapping::ProjectProperty || mapping.IsElemProperty ();
}

bool IsListed (const OlvanterMapping& mapping)
{
    // Only mapped mappings of some type are listed, and of those only property group rows and rows
    // with an export flag.
    if (mapping.useType == OlvanterMapping::NoneType || !mapping.IsMapped ())
        return false;
    return IsPropertyGroupRow (mapping) || HasExportFlag (mapping);
}

void SetUpColumns (short dialogId, short listId, const NamedWidths& widths, WidthKeys keys)
{
    const short listWidth = DGListGetItemWidth (dialogId, listId);
    DGListSetHeaderFlags (dialogId, listId, true, false, false);
    DGListSetHeaderItemCount (dialogId, listId, ColumnCount);
    DGListSetTabFieldCount (dialogId, listId, ColumnCount);
    // The drag field is fixed at 2 to 10, and the check field ends at the list's right edge. The
    // middle columns follow one another from 10: with widths 182 and 82, Name spans 10 to 192,
    // System 192 to 274, and ObjectType starts at 274.
    short begin = 10;
    for (short k = DragColumn; k <= CheckColumn; ++k) {
        const ColumnSpec& c = Columns[k - 1];
        short width = c.defaultWidth != 0 ? c.defaultWidth : static_cast<short> (listWidth - OtherColumnsWidth);
        // Only sizeable columns take a saved width, and only when GetNamedWidth has one; the
        // others keep their default.
        if (c.sizeable)
            widths.GetNamedWidth (WidthKey (k, keys), width);
        DGListSetHeaderItemSize (dialogId, listId, k, width);
        DGListSetHeaderItemMinSize (dialogId, listId, k, c.minSize);
        DGListSetHeaderItemSizeableFlag (dialogId, listId, k, c.sizeable);
        DGListSetHeaderItemFlags (dialogId, listId, k, c.headerFlags);
        DGListSetHeaderItemText (dialogId, listId, k,
                                 c.headerText.has_value () ? Res::Text (*c.headerText) : GS::UniString ());
        short fieldBegin = begin;
        short fieldEnd = static_cast<short> (begin + width);
        if (k == DragColumn) {
            fieldBegin = 2;
            fieldEnd = 10;
        } else if (k == CheckColumn) {
            fieldBegin = static_cast<short> (listWidth - c.defaultWidth);
            fieldEnd = listWidth;
        } else {
            begin = fieldEnd;
        }
        DGListSetTabFieldData (dialogId, listId, k, fieldBegin, fieldEnd, 0, DG::ListBox::EndTruncate, true, true);
    }
}

void AppendRows (short dialogId, short listId, const OlvanterMappingList& mappings, bool codeAsTitle,
                 const Icons& icons)
{
    // k, the index in the whole mapping list, is stored as user data, since skipped mappings leave
    // row numbers and indices apart. With code "EW1" and property "Thickness", the name reads "EW1
    // (Thickness)".
    for (UIndex k = 0; k < mappings.GetSize (); ++k) {
        const OlvanterMapping& m = mappings[k];
        if (!IsListed (m))
            continue;
        GS::UniString name = m.PropertyName;
        GS::UniString system = m.PropertySet;
        if (!IsPropertyGroupRow (m)) {
            name = codeAsTitle ? m.Code : m.DisplayName;
            if (!m.PropertyName.IsEmpty ())
                name += "    (" + m.PropertyName + ")";
            system = m.System;
        }
        DGListInsertItem (dialogId, listId, -2);
        // The row just inserted is the last one, so its number is the item count.
        const short row = DGListGetItemCount (dialogId, listId);
        DGListSetItemUserData (dialogId, listId, row, static_cast<DGUserData> (k));
        DGListSetTabItemIcon (dialogId, listId, row, DragColumn,
                              DG::Icon (DG::HostIconModule, Res::HostIcon::DragHandle));
        DGListSetTabItemText (dialogId, listId, row, NameColumn, name);
        DGListSetTabItemText (dialogId, listId, row, SystemColumn, system);
        DGListSetTabItemText (dialogId, listId, row, ObjectTypeColumn,
                              m.IsElemProperty () ? m.GetObjectType () : GS::UniString ());
        DGListSetTabItemIcon (dialogId, listId, row, CheckColumn, CheckIcon (m, icons));
    }
}

void ClickRows (short dialogId, short listId, OlvanterMappingList& mappings, short xOffset, const Icons& icons)
{
    // The new value is the negation of the first selected row's flag, and it goes to every
    // selected row with an export flag, so a mixed selection ends uniform. Flags change only when
    // the click lies within the check column's field; otherwise the icons are only set again.
    const short first = DGListGetSelected (dialogId, listId, 0);
    const OlvanterMapping* firstMapping = first != 0 ? MappingOf (dialogId, listId, first, mappings) : nullptr;
    if (firstMapping == nullptr)
        return;
    const bool newValue = !firstMapping->exportSelected;
    short begin = 0;
    short end = 0;
    DGListGetTabFieldData (dialogId, listId, CheckColumn, &begin, &end, nullptr, nullptr, nullptr, nullptr);
    const bool inCheckColumn = xOffset >= begin && xOffset <= end;
    for (short row = first; row != 0; row = DGListGetSelected (dialogId, listId, row)) {
        OlvanterMapping* m = MappingOf (dialogId, listId, row, mappings);
        if (m == nullptr)
            continue;
        if (inCheckColumn && HasExportFlag (*m))
            m->exportSelected = newValue;
        DGListSetTabItemIcon (dialogId, listId, row, CheckColumn, CheckIcon (*m, icons));
    }
}

bool Drop (short dialogId, short listId, short from, short to, OlvanterMappingList& mappings)
{
    const short rows = DGListGetItemCount (dialogId, listId);
    // Rows count from 1, and moveFrom is the dragged row's mapping index.
    if (from == to || from < 1 || to < 1 || from > rows || to > rows || mappings.IsEmpty ())
        return false;
    const UIndex moveFrom = static_cast<UIndex> (DGListGetItemUserData (dialogId, listId, from));
    if (moveFrom >= mappings.GetSize ())
        return false;
    // The row that follows the dropped one: dragged up, the row that stood at the new position;
    // dragged down, the row below it.
    const short following = from > to ? to : static_cast<short> (to + 1);
    // The dragged mapping is placed before the mapping of the following row, or at the end when no
    // row follows. The target is lowered by one when it lies after moveFrom. Rows showing mappings
    // 0 to 3, row 1 dragged to row 3: following is row 4 (mapping 3), and moveTo is 3 - 1 = 2.
    UIndex moveTo = mappings.GetSize () - 1;
    if (following <= rows) {
        const UIndex target = static_cast<UIndex> (DGListGetItemUserData (dialogId, listId, following));
        moveTo = target > moveFrom ? target - 1 : target;
    }
    return mappings.MoveTo (moveFrom, moveTo);
}

}  // namespace ExportList
