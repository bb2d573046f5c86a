// The elements page's grouping popup: the ordered properties by whose values the element list is
// grouped. Levels are added, replaced, deleted and dragged into another order.
#ifndef ELEMENTGROUPPOPUPDIALOG_HPP
#define ELEMENTGROUPPOPUPDIALOG_HPP

#include "DG.hpp"
#include "GSRoot.hpp"
#include "OlvanterElementGrouping.hpp"

class ArchicadPropertyAndGDLPickerDialog;

class ElementGroupPopupDialog : public DG::ModalDialog,
                                public DG::CompoundItemObserver,
                                public DG::PanelObserver,
                                public DG::ButtonItemObserver,
                                public DG::PopUpObserver,
                                public DG::TextEditBaseObserver,
                                public DG::ListBoxObserver,
                                public DG::CheckItemObserver {
public:
    DG::NativeRect anchorRect;

private:
    enum ItemIds : short { AddButtonId = 3, DeleteButtonId = 4, ReplaceButtonId = 5, LevelListId = 6 };

    DG::IconButton addButton;
    DG::IconButton deleteButton;
    DG::IconButton replaceButton;
    DG::SingleSelListBox levelList;

public:
    // The levels being edited: set by the caller before Invoke, read by it afterwards.
    OlvanterElementGrouping grouping;

    explicit ElementGroupPopupDialog (DG::NativeRect rect);
    ~ElementGroupPopupDialog () override;

    void ButtonClicked (const DG::ButtonClickEvent& ev) override;
    void ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& ev) override;
    void ListBoxItemDragged (const DG::ListBoxItemDragEvent& ev) override;
    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void ListBoxMouseMoved (const DG::ListBoxMouseMoveEvent& ev, bool* mayDrag) override;

private:
    void RefreshList ();
    // The replace button follows the selected row; without a selected row it is hidden.
    void UpdateReplaceButton ();
    // Opens the property picker next to the add button; true with the chosen definition.
    bool PickLevel (API_PropertyDefinition& definition);
    void AddLevel ();
    void ReplaceLevel ();
    void DeleteLevel ();
};

#endif
