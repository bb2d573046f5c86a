// The settings dialog's first page: the mapped properties in the order of the mapping list. Rows are
// reordered by dragging their handle and switched for export by clicking their check column; the
// edits go to the dialog's copy of the project data. Column widths are kept per user.
#ifndef EXPORTPROPERTIES_ROLLDOWNPAGE_HPP
#define EXPORTPROPERTIES_ROLLDOWNPAGE_HPP

#include "DG.hpp"
#include "NamedWidths.hpp"

class OlvanterData;

class ExportProperties_RollDownPage : public DG::TabPage,
                                      public DG::PanelObserver,
                                      public DG::CompoundItemObserver,
                                      private DG::ButtonItemObserver,
                                      private DG::ListBoxObserver,
                                      private DG::TextEditBaseObserver,
                                      private DG::CheckItemObserver,
                                      private DG::DateTimeObserver {
public:
    struct ListCol {
        enum ID : short { Drag = 1, Name = 2, System = 3, ObjectType = 4, CheckBox = 5 };
    };

    explicit ExportProperties_RollDownPage (const DG::TabControl& tabControl);
    ~ExportProperties_RollDownPage () override;

private:
    void ListBoxMouseMoved (const DG::ListBoxMouseMoveEvent& ev, bool* mayDrag) override;
    void PanelResized (const DG::PanelResizeEvent& ev) override;
    void PanelResizeExited (const DG::PanelResizeEvent& ev) override;
    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void PanelClosed (const DG::PanelCloseEvent& ev) override;
    void ListBoxSelectionChanged (const DG::ListBoxSelectionEvent&) override {}
    void ListBoxItemDragged (const DG::ListBoxItemDragEvent& ev) override;
    void ListBoxClicked (const DG::ListBoxClickEvent& ev) override;

    // The dialog's copy of the project data; null outside a settings dialog.
    OlvanterData* Data () const;
    void Init ();
    void FillList ();

    DG::Icon uncheckedIcon;
    DG::Icon checkedIcon;
    DG::Icon emptyIcon;
    DG::MultiSelListBox exportList;
    NamedWidths namedWidths;
};

#endif
