// The elements page's filter popup: one story, one classification system and, within it, one
// classification item (with its descendants) to show in the element list.
#ifndef ELEMENTFILTERPOPUPDIALOG_HPP
#define ELEMENTFILTERPOPUPDIALOG_HPP

#include "ACAPinc.h"
#include "API_Classification.h"
#include "DG.hpp"
#include "GSRoot.hpp"

class ElementFilterPopupDialog : public DG::ModalDialog,
                                 public DG::PanelObserver,
                                 private DG::ButtonItemObserver,
                                 private DG::PopUpObserver,
                                 private DG::TextEditBaseObserver,
                                 private DG::ListBoxObserver,
                                 private DG::CheckItemObserver {
public:
    // Item value of the "all" entry of the story and system popups.
    static constexpr short AllEntryValue = -10000;

    // The element list's story and classification filter.
    class FilterSettings {
    public:
        short story = AllEntryValue;  // meaningful only when allStories is false
        bool allStories = true;
        API_ClassificationSystem system;  // the whole host record of the chosen system
        bool allSystems = true;
        API_ClassificationItem item;  // the chosen item (its descendants count too)
        bool allItems = true;
        bool checkBox = false;  // stored and copied, read by nothing else

        FilterSettings () = default;
        FilterSettings (const FilterSettings& other) = default;
        FilterSettings& operator= (const FilterSettings& other) = default;
    };

    explicit ElementFilterPopupDialog (DG::NativeRect rect);
    ~ElementFilterPopupDialog () override;

    void SetCurrentFilter (FilterSettings& settings);
    FilterSettings GetCurrentFilter () const;

    // The one-line summary of the settings the elements page shows, e.g.
    // "Story: All, Classification: Uniclass 2015 - Pr_20".
    static GS::UniString GetSummaryText (const FilterSettings& settings);

private:
    enum ItemIds : short {
        StoryPopUpId = 3,
        SystemPopUpId = 5,
        ItemChoicePopUpId = 6,
        ItemIdTextId = 7,
        PickItemButtonId = 8,
        CheckBoxId = 9,
        OkButtonId = 10
    };

    DG::PopUp storyPopUp;
    DG::PopUp systemPopUp;
    DG::PopUp itemChoicePopUp;
    DG::LeftText itemIdText;
    DG::IconButton pickItemButton;
    DG::CheckBox checkBox;
    DG::Button okButton;
    DG::NativeRect anchorRect;
    FilterSettings settings;
    // The project's systems as the system popup lists them: entry k + 1 is system k.
    GS::Array<API_ClassificationSystem> systems;

    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void PopUpChanged (const DG::PopUpChangeEvent& ev) override;
    void ButtonClicked (const DG::ButtonClickEvent& ev) override;
    void CheckItemChanged (const DG::CheckItemChangeEvent& ev) override;

    void FillStoryPopUp ();
    void FillSystemPopUp ();
    void SetAllOrItemPopup ();
    void RefreshClassItems ();
    void SelectClassificationItem ();
    void RefreshStoredFilterSettings ();
    // The system of the selected entry, found by its place in the list (names may repeat).
    bool GetActualClassSystem (API_ClassificationSystem& system) const;
};

#endif
