// The elements page's column popup: the mapped properties shown as columns of the element list,
// grouped by direction, each with an icon that shows and toggles whether its column is visible.
#ifndef COLUMNVISIBILITYPOPUPDIALOG_HPP
#define COLUMNVISIBILITYPOPUPDIALOG_HPP

#include "DG.hpp"
#include "GSRoot.hpp"
#include "OlvanterMapping.hpp"
#include "OlvanterResources.hpp"

class ColumnVisibilityPopupDialog : public DG::ModalDialog,
                                    public DG::CompoundItemObserver,
                                    public DG::PanelObserver,
                                    private DG::ButtonItemObserver,
                                    private DG::PopUpObserver,
                                    private DG::TextEditBaseObserver,
                                    private DG::ListBoxObserver,
                                    private DG::CheckItemObserver {
public:
    // Copies of the mappings to list, filled by the caller before Invoke; only their
    // columnVisible flags change.
    GS::Array<OlvanterMapping> popupColumns;

    explicit ColumnVisibilityPopupDialog (DG::NativeRect rect);
    ~ColumnVisibilityPopupDialog () override;

private:
    enum ItemIds : short { ColumnListId = 2 };

    DG::SingleSelListBox columnList;
    DG::NativeRect anchorRect;

    void ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& ev) override;
    void ListBoxClicked (const DG::ListBoxClickEvent& ev) override;
    void PanelOpened (const DG::PanelOpenEvent& ev) override;

    void RefreshList ();
    void AppendGroupTitle (Res::Alert title);
    void AppendMappingRows (bool received);
};

#endif
