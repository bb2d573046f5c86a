// The palette page on which the service's element properties are linked to Archicad sources
// (properties or GDL parameters), with their units, conversion factors and directions.
#ifndef PROPERTIES_ROLLDOWNPAGE_HPP
#define PROPERTIES_ROLLDOWNPAGE_HPP

#include "DG.hpp"
#include "DGPanelResizer.hpp"
#include "GSRoot.hpp"
#include "OlvanterMapping.hpp"

class Properties_RollDownPage : public DG::TabPage,
                                public DG::CompoundItemObserver,
                                public DG::PanelObserver,
                                private DG::ButtonItemObserver,
                                private DG::PopUpObserver,
                                private DG::RealEditObserver,
                                private DG::TextEditBaseObserver,
                                private DG::ListBoxObserver,
                                private DG::UserControlObserver {
public:
    explicit Properties_RollDownPage (const DG::TabControl& tabControl);
    ~Properties_RollDownPage () override;

    // Refills the list from the project's mappings; the selected row number and the scroll
    // position survive.
    void RefreshPropertyList ();
    void UpdateListColumns ();
    // Index in the project's mapping list of the selected row's mapping; -1 when none.
    int GetActualOlvanterMapping ();

    void SortPropertyList ();
    bool CompareTwoMappings (GS::UniString& typeA, GS::UniString& nameA, GS::UniString& typeB, GS::UniString& nameB);
    void HandlePropertyRowSelectionEvent ();

    // Kept for the page's interface; nothing calls them.
    void ResizeList (short dx, short dy);
    void HandlePropertyMappingChange ();
    void SetSelectedOlvanterObjectType (OlvanterMapping::ObjectType objectType);
    OlvanterMapping::ObjectType GetSelectedOlvanterObjectType ();
    void DisableForTwReservation ();
    void EnableForTwReservation ();

private:
    enum ItemIds : short { MapButtonId = 2, FactorEditId = 3, PropertyListId = 4 };

    DG::SingleSelListBox propertyList;
    DG::IconButton mapButton;
    DG::RealEdit factorEdit;

    GS::Array<int> sortedMappings;
    GS::Array<GS::UniString> rowPropertyIds;
    DGPanelResizer panelResizer;

    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void PanelResized (const DG::PanelResizeEvent& ev) override;
    void PopUpChanged (const DG::PopUpChangeEvent& ev) override;
    void ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& ev) override;
    void UserControlChanged (const DG::UserControlChangeEvent& ev) override;
    void ListBoxHeaderItemResizeEntered (const DG::ListBoxHeaderItemResizeEvent& ev) override;
    void ListBoxHeaderItemResized (const DG::ListBoxHeaderItemResizeEvent& ev) override;
    void ListBoxHeaderItemResizeExited (const DG::ListBoxHeaderItemResizeEvent& ev) override;
    void RealEditChanged (const DG::RealEditChangeEvent& ev) override;
    void ListBoxClicked (const DG::ListBoxClickEvent& ev) override;
    void ButtonClicked (const DG::ButtonClickEvent& ev) override;

    void MapSelectedProperty ();
    // Tells the element list and the upload page that the mappings changed.
    void NotifyMappingChanged (bool uploadPageToo);
};

#endif
