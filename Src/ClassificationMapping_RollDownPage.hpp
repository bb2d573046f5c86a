// The settings dialog's second page: the classification system of the classification table and,
// per object type, its classification item, chosen with the classification item picker. The edits
// go to the dialog's copy of the project data. Column widths are kept per user.
#ifndef CLASSIFICATIONMAPPING_ROLLDOWNPAGE_HPP
#define CLASSIFICATIONMAPPING_ROLLDOWNPAGE_HPP

#include "ACAPinc.h"
#include "API_Classification.h"
#include "DG.hpp"
#include "NamedWidths.hpp"

class OlvanterData;

class ClassificationMapping_RollDownPage : public DG::TabPage,
                                           public DG::PanelObserver,
                                           public DG::CompoundItemObserver,
                                           private DG::ButtonItemObserver,
                                           private DG::PopUpObserver,
                                           private DG::ListBoxObserver,
                                           private DG::TextEditBaseObserver,
                                           private DG::CheckItemObserver,
                                           private DG::DateTimeObserver {
public:
    struct ListCol {
        enum ID : short { ObjectType = 1, ClassificationItem = 2, ClassficationPicker = 3 };
    };

    explicit ClassificationMapping_RollDownPage (const DG::TabControl& tabControl);
    ~ClassificationMapping_RollDownPage () override;

private:
    void PanelResized (const DG::PanelResizeEvent& ev) override;
    void PanelResizeExited (const DG::PanelResizeEvent& ev) override;
    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void PanelClosed (const DG::PanelCloseEvent& ev) override;
    void ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& ev) override;
    void ButtonClicked (const DG::ButtonClickEvent& ev) override;
    void PopUpChanged (const DG::PopUpChangeEvent& ev) override;

    // The dialog's copy of the project data; null outside a settings dialog.
    OlvanterData* Data () const;
    void Init ();
    void ChooseSystem (OlvanterData& data);
    void FillItemColumn ();

    NamedWidths namedWidths;
    DG::PopUp systemPopup;
    GS::Array<API_ClassificationSystem> systems;
    DG::SingleSelListBox objectTypeList;
    DG::IconButton pickerButton;
};

#endif
