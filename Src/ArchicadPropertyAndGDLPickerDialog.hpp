// The popup in which the user chooses the Archicad source of a mapping or of a grouping level: a property
// definition (through its group) or a parameter of a library part placed in the model. A tree of group
// kinds, groups and items, and a search field whose matches replace the tree by a flat list. Items the
// caller already uses are flagged and cannot be taken again.
#ifndef ARCHICADPROPERTYANDGDLPICKERDIALOG_HPP
#define ARCHICADPROPERTYANDGDLPICKERDIALOG_HPP

#include "ACAPinc.h"
#include "API_Elements.h"
#include "API_Properties.h"
#include "DG.hpp"
#include "GSRoot.hpp"
#include "PickerItems.hpp"

class ArchicadPropertyAndGDLPickerDialog : public DG::ModalDialog,
                                           public DG::PanelObserver,
                                           public DG::TreeViewObserver,
                                           public DG::ButtonItemObserver,
                                           public DG::SearchEditObserver,
                                           public DG::ListBoxObserver,
                                           public DG::StaticTextObserver {
public:
    // What the buttons do and how mapped items look: 0 and 1 take, (2,) remove; 2 and 3 only take.
    // In mode 3 a mapped item cannot be chosen at all (a grouping level already in use).
    struct Mode {
        enum ID : Int32 { Mapping = 0, MappingAlike = 1, Choose = 2, GroupingLevel = 3 };
    };

    // The picker's item records (PickerItems.hpp).
    using ElementPropertyOrGDLItem = PickerItems::ElementPropertyOrGDLItem;
    using LibPartGroup = PickerItems::LibPartGroup;
    using LibPartParam = PickerItems::LibPartParam;

    static constexpr Int32 CaptionCount = 13;
    static constexpr Int32 IconCount = 18;

    ArchicadPropertyAndGDLPickerDialog (const DG::NativeRect& anchor, Int16 flags, const GS::UniString* captions,
                                        const DG::Icon* icons, Mode::ID mode, Int16 width, Int16 height);
    ~ArchicadPropertyAndGDLPickerDialog () override;

    void SetMappedItems (GS::Array<ElementPropertyOrGDLItem>& items);
    void SetPropertyTypeFilter (const GS::Array<API_VariantType>& types);
    ElementPropertyOrGDLItem GetSelected () const;

    // The parts placed through the given elements and their parameters; libIndexOf gives an element's
    // library index (-1: none). Shared with the core object's query of the same data.
    static void CollectLibPartParameters (const GS::Array<API_Guid>& elements, Int32 (*libIndexOf) (API_Element&),
                                          GS::Array<LibPartParam>& params, GS::Array<LibPartGroup>& groups);

    Int32 result = 4;

protected:
    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void ButtonClicked (const DG::ButtonClickEvent& ev) override;
    void SearchStarted (const DG::SearchEditEvent& ev) override;
    void SearchTextChanged (const DG::SearchEditEvent& ev) override;
    void SearchEnded (const DG::SearchEditEvent& ev) override;
    void ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& ev) override;
    void TreeViewSelectionChanged (const DG::TreeViewSelectionEvent& ev) override;
    void TreeViewStateIconClicked (const DG::TreeViewStateIconClickEvent& ev) override;
    void ListBoxHeaderItemResized (const DG::ListBoxHeaderItemResizeEvent& ev) override;

private:
    enum ItemId : short {
        MappedLine = 1,
        Search = 2,
        ResultList = 3,
        Tree = 4,
        TakeButton = 5,
        SecondButton = 6,
        RemoveButton = 7
    };

    DG::Icon icons[IconCount];
    GS::UniString captions[CaptionCount];
    GS::Array<API_Guid> fixedGroupGuids;
    Int16 flags;
    Mode::ID mode;
    DG::NativeRect anchorRect;
    DG::Icon checkIcon;
    bool gdlLoaded = false;
    DG::LeftText* mappedLine = nullptr;
    DG::SearchEdit* searchEdit = nullptr;
    DG::SingleSelListBox* resultList = nullptr;
    DG::SingleSelTreeView* tree = nullptr;
    DG::Button* takeButton = nullptr;
    DG::Button* secondButton = nullptr;
    DG::Button* removeButton = nullptr;
    GS::Array<API_PropertyDefinition> definitions;
    GS::Array<API_PropertyGroup> groups;
    Int32 selectedIndex = -1;
    GS::Array<ElementPropertyOrGDLItem> mappedItems;
    GS::Array<unsigned int> mappedIndices;
    GS::Array<ElementPropertyOrGDLItem> offeredItems;
    GS::Array<unsigned int> searchResults;
    GS::Array<API_VariantType> typeFilter;

    void InitializeProjectPropertyGroups ();
    void FillPropertyLists ();
    void CollectTree ();
    void CollectArchiCADPropertyElements ();
    void CollectOneArchicadPropertyGroup (API_PropertyGroupType kind, const GS::UniString& caption);
    void CollectMappedItems ();
    void CollectGDLParamElements ();
    void RefreshTree ();
    void RefreshSearchResult (const GS::UniString& text);
    void RefreshList ();
    void RefreshListColumns ();
    void SetEnableButtons ();
    void SearchChanged ();
    bool IsMapped (Int32 index) const;
    bool IsFixedGroup (const API_Guid& guid) const;
    const DG::Icon& ValueIcon (const ElementPropertyOrGDLItem& item) const;
    static GS::UniString ShownText (const ElementPropertyOrGDLItem& item);

    static void GetGDLObjectDefinitions (GS::Array<LibPartParam>& params, GS::Array<LibPartGroup>& groups);
    static bool GetPlacedGDLObjectList (GS::Array<API_Guid>& guids);
};

#endif
