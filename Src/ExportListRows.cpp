/*
 * Decides which mappings the export lists show and what their name, system and object-type columns
 * read, and turns a list drag into a move within the mapping list. Rows carry mapping indices, so
 * DropMove converts row positions into indices and leaves the moving itself to its caller.
 */
#include "ExportListRows.hpp"

namespace ExportListRows {

namespace {

bool IsPropertyGroupRow (const OlvanterMapping& mapping)
{
    return mapping.useType == OlvanterMapping::ArchicadProperty || mapping.useType == OlvanterMapping::ClassificationSystem;
}

}  // namespace

bool HasExportFlag (const OlvanterMapping& mapping)
{
    return mapping.useType == OlvanterMapping::ProjectProperty || mapping.IsElemProperty ();
}

bool IsListed (const OlvanterMapping& mapping)
{
    // Unused (NoneType) and unmapped mappings are never listed, whatever their use type.
    if (mapping.useType == OlvanterMapping::NoneType || !mapping.IsMapped ())
        return false;
    return IsPropertyGroupRow (mapping) || HasExportFlag (mapping);
}

GS::UniString NameText (const OlvanterMapping& mapping, const GS::UniString& title)
{
    if (IsPropertyGroupRow (mapping))
        return mapping.PropertyName;
    GS::UniString text = title;
    if (!mapping.PropertyName.IsEmpty ())
        text += "    (" + mapping.PropertyName + ")";
    return text;
}

GS::UniString SystemText (const OlvanterMapping& mapping)
{
    return IsPropertyGroupRow (mapping) ? mapping.PropertySet : mapping.System;
}

GS::UniString ObjectTypeText (const OlvanterMapping& mapping)
{
    return mapping.IsElemProperty () ? mapping.GetObjectType () : GS::UniString ();
}

bool DropMove (const GS::Array<UIndex>& rowValues, short from, short to, UIndex mappingCount, UIndex& moveFrom,
               UIndex& moveTo)
{
    const UIndex rows = rowValues.GetSize ();
    if (from == to || from < 1 || to < 1 || static_cast<UIndex> (from) > rows || static_cast<UIndex> (to) > rows)
        return false;
    moveFrom = rowValues[from - 1];
    if (moveFrom >= mappingCount || mappingCount == 0)
        return false;
    // The row that follows the dropped one: dragged up, the row that stood at the new position;
    // dragged down, the row below it.
    const UIndex followingRow = from > to ? static_cast<UIndex> (to - 1) : static_cast<UIndex> (to);
    if (followingRow >= rows) {
        // Nothing follows the dropped row, so the mapping goes to the end of the whole mapping
        // list, which can lie past mappings that are not listed.
        moveTo = mappingCount - 1;
        return true;
    }
    const UIndex target = rowValues[followingRow];
    // Taking the dragged mapping out first shifts every later index down by one. Example: rows
    // [0,1,2,3] with row 1 dropped at 3: row 4 follows, and target 3 > 0 gives moveTo 2, so the
    // order becomes 1,2,0,3.
    moveTo = target > moveFrom ? target - 1 : target;
    return true;
}

}  // namespace ExportListRows
