// What the two export lists share (the settings dialog's page and the exported-properties dialog):
// which mappings they list and how, their five columns, the check column and where a dragged row's
// mapping goes. Lists are addressed by (dialog id, item id).
#ifndef EXPORTLIST_HPP
#define EXPORTLIST_HPP

#include "DG.hpp"
#include "GSRoot.hpp"

class NamedWidths;
class OlvanterMapping;
class OlvanterMappingList;

namespace ExportList {

enum Column : short { DragColumn = 1, NameColumn = 2, SystemColumn = 3, ObjectTypeColumn = 4, CheckColumn = 5 };
constexpr short ColumnCount = 5;

// The names the columns' widths are stored under: the settings page's or the dialog's.
enum class WidthKeys { Page, Dialog };
const char* WidthKey (short column, WidthKeys keys);

struct Icons {
    DG::Icon checked;
    DG::Icon unchecked;
    DG::Icon empty;
};

// Listed: mapped rows of use type 1, 3, 4 and the element properties.
bool IsListed (const OlvanterMapping& mapping);
// Has an export flag to switch: use type 1 and the element properties.
bool HasExportFlag (const OlvanterMapping& mapping);

// The header and tab fields: resizable columns take their stored width, the others their default.
void SetUpColumns (short dialogId, short listId, const NamedWidths& widths, WidthKeys keys);
// Appends a row per listed mapping (its value: the mapping's index). Column 2 starts with the display
// name, or with the code when `codeAsTitle`.
void AppendRows (short dialogId, short listId, const OlvanterMappingList& mappings, bool codeAsTitle,
                 const Icons& icons);
// A click at `xOffset` in a row: inside the check column every selected row that has an export flag
// takes the opposite of the first selected row's flag; the check icons are set again.
void ClickRows (short dialogId, short listId, OlvanterMappingList& mappings, short xOffset, const Icons& icons);
// Row `from` dropped at `to` (from 1): its mapping goes right before the mapping of the row that follows
// it after the drop, or to the end of the list when nothing follows. False when nothing moved; the
// caller fills the rows again.
bool Drop (short dialogId, short listId, short from, short to, OlvanterMappingList& mappings);

}  // namespace ExportList

#endif
