// The popup that shows the items of one classification system as a tree and lets the user choose one.
#ifndef CLASSIFICATIONITEMPICKERDIALOG_HPP
#define CLASSIFICATIONITEMPICKERDIALOG_HPP

#include "ACAPinc.h"
#include "API_Classification.h"
#include "DG.hpp"
#include "GSRoot.hpp"

class ClassificationItemPickerDialog : public DG::ModalDialog,
                                       public DG::PanelObserver,
                                       public DG::TreeViewObserver,
                                       public DG::ButtonItemObserver {
public:
    ClassificationItemPickerDialog (const DG::NativeRect& anchor, const API_Guid& system,
                                    const GS::UniString& buttonText, const DG::Icon& branchIcon,
                                    const DG::Icon& leafIcon, Int16 width, Int16 height);
    ~ClassificationItemPickerDialog () override;

    // Fills the tree with the items of the system, depth first.
    void RefreshClassifications (const API_Guid& system);

    // In: the item to preselect. Out, when Invoke returned true: the chosen item.
    API_Guid selectedItemGuid = APINULLGuid;

protected:
    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void ButtonClicked (const DG::ButtonClickEvent& ev) override;

private:
    enum ItemId : short { ItemTree = 1, SelectButton = 2 };

    DG::NativeRect anchorRect;
    DG::Icon leafIcon;
    DG::Icon branchIcon;
    DG::SingleSelTreeView* tree = nullptr;
    DG::Button* button = nullptr;
    GS::Array<API_Guid> itemGuids;
    API_Guid systemGuid;
    GS::UniString buttonText;

    Int32 AddNode (Int32 parent, const API_ClassificationItem& item);
    void AddClassificationChildren (Int32 node, const API_Guid& itemGuid);
};

#endif
