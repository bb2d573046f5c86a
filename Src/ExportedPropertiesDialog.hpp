// A modal C dialog that lists the project's mappings for the export: rows are reordered by dragging
// and switched for export by clicking their check column. It edits its own copy of the mapping list
// and writes nothing back itself. Column widths are kept per user.
#ifndef EXPORTEDPROPERTIESDIALOG_HPP
#define EXPORTEDPROPERTIESDIALOG_HPP

#include "CDialogBase.hpp"
#include "CDialogResizer.hpp"
#include "DG.hpp"
#include "DGDialog.h"
#include "NamedWidths.hpp"
#include "OlvanterMapping.hpp"

class ExportedPropertiesDialog : public CDialogBase {
public:
    ExportedPropertiesDialog ();
    ~ExportedPropertiesDialog () override;

    short DialogHandler (short message, short dialogId, short item, DGMessageData messageData) override;

    void Init ();
    void InitResizer ();
    void DrawPropertiesAndColumnsListBox ();
    void SelectionCheckBoxHandler (DG::ListBoxItemMouseEventArg* arg);
    void DragListItems (long long data);
    void StoreColumnWidths ();
    // Keeps the header widths while the list can be read: the host answers 0 once the dialog closes.
    void RememberColumnWidths ();
    // True when the row's horizontal offset is on the drag handle.
    static bool Dragable (const DG::ListBoxItemMouseEventArg* arg);

    // The edited copy of the project's mappings.
    const OlvanterMappingList& GetEditedMappingsForTesting () const { return mappings; }

private:
    CDialogResizer resizer;
    DG::Icon uncheckedIcon;
    DG::Icon checkedIcon;
    DG::Icon emptyIcon;
    OlvanterMappingList mappings;
    NamedWidths widths;
    short shownWidths[5] = {0, 0, 0, 0, 0};
};

#endif
