// The palette's elements page: one row per main model element of the group chosen in the group tree that
// passes the type, story and classification filters, one column per mapping exported with the elements,
// the cells holding the elements' current values (shaded where the service sent another value).
#ifndef ELEMENTS_ROLLDOWNPAGE_HPP
#define ELEMENTS_ROLLDOWNPAGE_HPP

#include "ACAPinc.h"
#include "DG.hpp"
#include "DGPanelResizer.hpp"
#include "ElementFilterPopupDialog.hpp"
#include "GSRoot.hpp"
#include "OlvanterElementGrouping.hpp"
#include "OlvanterMapping.hpp"

class Elements_RollDownPage : public DG::TabPage,
                              public DG::PanelObserver,
                              private DG::ButtonItemObserver,
                              private DG::PopUpObserver,
                              private DG::SplitterObserver,
                              private DG::TreeViewObserver,
                              private DG::TextEditBaseObserver,
                              private DG::ListBoxObserver {
public:
    // The "All" value of its popups, and the bold font style.
    static constexpr Int32 AllValue = -10000;
    static constexpr short BoldStyle = 16;

    // One cell of the list while it is rebuilt.
    struct ValueData;

    explicit Elements_RollDownPage (const DG::TabControl& tabControl);
    ~Elements_RollDownPage ();

    // Takes the columns from the project's mapping list.
    void UpdateListColumns ();
    // skipCollect: an empty list (no rows collected); refreshGroupTree: the group tree is built anew first.
    void RefreshElementList (bool skipCollect, bool refreshGroupTree);
    // The columns now shown, in header order.
    void GetElemFilteredColumnsMappings (GS::Array<OlvanterMapping>& out);
    void RefreshFilterSumText ();

    // Nothing in the add-on calls these.
    void ResizeList (short dx, short dy);
    void DownloadElementData ();
    void DisableForTwReservation ();
    void EnableForTwReservation ();

private:
    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void PanelResized (const DG::PanelResizeEvent& ev) override;
    void PopUpChanged (const DG::PopUpChangeEvent& ev) override;
    void ButtonClicked (const DG::ButtonClickEvent& ev) override;
    void ListBoxHeaderItemResizeExited (const DG::ListBoxHeaderItemResizeEvent& ev) override;
    void ItemToolTipRequested (const DG::ItemHelpEvent& ev, GS::UniString* text) override;
    void SplitterDragStarted (const DG::SplitterDragEvent& ev) override;
    void SplitterDragged (const DG::SplitterDragEvent& ev) override;
    void SplitterDragExited (const DG::SplitterDragEvent& ev) override;
    void ListBoxHeaderItemDragged (const DG::ListBoxHeaderItemDragEvent& ev) override;
    void TreeViewSelectionChanged (const DG::TreeViewSelectionEvent& ev) override;

    // element list
    void RefreshTypePopup ();
    void GatherMappingListToShow (GS::Array<OlvanterMapping>& out, bool includeHidden);
    void FilterListColumns ();
    // The steps of RefreshElementList.
    void CollectRows (GS::Array<ValueData>& cells);
    void CollectCandidates (Int32 typeFilter, GS::Array<API_Elem_Head>& candidates);
    bool PassesFilters (const API_Elem_Head& head, const GS::Array<API_ClassificationSystem>& systems,
                        GS::HashTable<API_Guid, bool>& inFilterBranch, API_ClassificationItem& elementItem);
    void FindShownColumns (const GS::Array<ValueData>& cells);
    void FillList (const GS::Array<ValueData>& cells);
    // The mapping-list index of the column shown under a header item (from 1); -1 when there is none.
    Int32 MappingIndexOfHeader (short headerItem) const;

    // group tree, selection on the plan, pick-up, popups
    void RefreshGroupTree ();
    void AddTreeViewChildren (Int32 parentItem, OlvanterElementGroup& group, Int32 selectedId);
    void GetSelectedGroupElments (GS::Array<API_Guid>& out);
    void RefreshGroupsText ();
    bool isClassificationItemInChildren (API_Guid& parent, API_ClassificationItem& item);
    void GetListSelectedACElementsGuids (GS::Array<API_Guid>& out);
    void SelectElementsOnPlan ();
    void SelectElementsOnPlan2D ();
    void SelectElementsOnPlan3D ();
    void PickUpElementsFromPlan ();
    void GetPlanSelectedACElementsGuids (GS::Array<API_Guid>& out);
    bool IsElementsFoundInList_AndGetFiltersToChange (GS::Array<API_Guid> const& guids, bool& storyFilter,
                                                      bool& classificationFilter);
    void SelectElementsInList ();
    void OpenGroupingPopup ();
    void OpenColumnPopup ();
    void OpenFilterPopup ();

    DG::MultiSelListBox elementList;
    DG::Button selectOnPlanButton;
    DG::Button pickUpButton;
    DG::Button refreshButton;
    DG::IconButton filterButton;
    DG::IconButton groupingButton;
    DG::IconButton columnsButton;
    DG::PopUp typePopup;
    DG::TextEdit filterText;
    DG::TextEdit groupsText;
    DG::SingleSelTreeView groupTree;
    DG::Splitter splitter;

    GS::Array<GS::UniString> elemTypeNames;
    GS::Array<OlvanterMapping> columnMappings;
    GS::Array<GS::UniString> columnHeaders;
    GS::Array<int> shownColumns;
    GS::Array<API_Guid> rowElements;
    OlvanterElementGroup rootGroup;
    GS::Array<API_Guid> listSelection;
    GS::Array<API_Guid> planSelection;
    ElementFilterPopupDialog::FilterSettings filterSettings;
    DGPanelResizer panelResizer;
    short splitterPosition = 0;  // the splitter's position before the current drag step
};

#endif
