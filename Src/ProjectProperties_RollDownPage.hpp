// The palette page on which the service's project properties (mappings of use type 1) are linked to
// Archicad properties of the project: one row per such mapping, sorted by display name, with the
// service unit, the linked property, the source unit and the direction. The map button on the
// selected row opens the property picker while the mapping is preliminary; the factor edit changes
// the selected row's conversion factor. Built only when the configuration asks for it.
#ifndef PROJECTPROPERTIES_ROLLDOWNPAGE_HPP
#define PROJECTPROPERTIES_ROLLDOWNPAGE_HPP

#include "ACAPinc.h"
#include "API_Properties.h"
#include "DG.hpp"
#include "DGPanelResizer.hpp"
#include "GSRoot.hpp"

class ProjectProperties_RollDownPage : public DG::TabPage,
                                       public DG::PanelObserver,
                                       private DG::RealEditObserver,
                                       private DG::UserControlObserver,
                                       private DG::ListBoxObserver,
                                       private DG::ButtonItemObserver {
public:
    explicit ProjectProperties_RollDownPage (const DG::TabControl& tabControl);
    ~ProjectProperties_RollDownPage () override;

    // Fills the list again from the project's mappings, keeping the selected row number.
    void RefreshPropertyList ();
    void UpdateListColumns ();
    // The index in the project's mapping list of the selected row's mapping; -1 when no row is
    // selected or the row's mapping can no longer be told apart.
    int GetActualOlvanterMapping ();
    void HandlePropertyRowSelectionEvent ();
    void ChangeArchicadPropertyMapping ();

    void Refresh () {}
    void ResizeList (short, short) {}
    void HandlePropertyMappingChange () {}
    void DisableForTwReservation ();
    void EnableForTwReservation ();

private:
    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void PanelResized (const DG::PanelResizeEvent& ev) override;
    void PanelResizeExited (const DG::PanelResizeEvent& ev) override;
    void ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& ev) override;
    void UserControlChanged (const DG::UserControlChangeEvent& ev) override;
    void ListBoxHeaderItemResizeEntered (const DG::ListBoxHeaderItemResizeEvent& ev) override;
    void ListBoxHeaderItemResized (const DG::ListBoxHeaderItemResizeEvent& ev) override;
    void ListBoxHeaderItemResizeExited (const DG::ListBoxHeaderItemResizeEvent& ev) override;
    void RealEditChanged (const DG::RealEditChangeEvent& ev) override;
    void ListBoxClicked (const DG::ListBoxClickEvent&) override {}
    void ButtonClicked (const DG::ButtonClickEvent& ev) override;

    DG::LeftText pageText;
    DG::IconButton mapButton;
    DG::SingleSelListBox propertyList;
    DG::RealEdit factorEdit;

    GS::Array<API_PropertyDefinition> propertyDefinitions;
    GS::Array<API_PropertyGroup> propertyGroups;
    // Per row (row r at r - 1): its mapping's PropertyID and its index in the mapping list, so that
    // rows with an empty or repeated id still reach their own mapping.
    GS::Array<GS::UniString> rowPropertyIds;
    GS::Array<UIndex> rowMappingIndices;
    DGPanelResizer panelResizer;
};

#endif
