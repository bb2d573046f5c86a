// What the two export lists (the settings dialog's page and the exported-properties dialog) share:
// which mappings they list, the texts of a row, and where a dragged row's mapping moves to.
#ifndef EXPORTLISTROWS_HPP
#define EXPORTLISTROWS_HPP

#include "GSRoot.hpp"
#include "OlvanterMapping.hpp"

namespace ExportListRows {

// Listed: mapped rows of use type 1, 3, 4 and the element properties.
bool IsListed (const OlvanterMapping& mapping);
// Has an export flag to switch: use type 1 and the element properties.
bool HasExportFlag (const OlvanterMapping& mapping);
// Column 2: the property's name for use types 3 and 4; otherwise `title` followed by the Archicad
// property's name in brackets.
GS::UniString NameText (const OlvanterMapping& mapping, const GS::UniString& title);
// Column 3: the group for use types 3 and 4, the system otherwise.
GS::UniString SystemText (const OlvanterMapping& mapping);
// Column 4: the object type of element properties.
GS::UniString ObjectTypeText (const OlvanterMapping& mapping);

// Row `from` (from 1) dropped at position `to`; rowValues holds each row's mapping index in the
// order before the drop. The dragged mapping goes right before the mapping of the row that follows
// it after the drop, or to the end of the list when nothing follows. False when nothing moves.
bool DropMove (const GS::Array<UIndex>& rowValues, short from, short to, UIndex mappingCount, UIndex& moveFrom,
               UIndex& moveTo);

}  // namespace ExportListRows

#endif
