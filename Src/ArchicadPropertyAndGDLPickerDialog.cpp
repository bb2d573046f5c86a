/*
 * A popup modal dialog that lets the user pick one element property, or one parameter of a GDL
 * library part placed in the plan, from a tree or from a filtered result list. The constructor
 * appends the controls and copies the caller's captions and icons. PanelOpened fills offeredItems
 * from the property definitions, marks the already mapped ones and builds the tree. Tree leaves
 * and list rows both point back into offeredItems, and selectedIndex, set by either view, is the
 * shared choice that GetSelected returns. Clicking the state icon of the GDL node loads the GDL
 * parameters once, and the three buttons close the dialog with a result.
 */
#include "ArchicadPropertyAndGDLPickerDialog.hpp"

#include <cstring>

#include "HostOwners.hpp"
#include "OlvanterLCA.hpp"
#include "OlvanterLookups.hpp"
#include "OlvanterResources.hpp"
#include "PickerDialogGuid.hpp"
#include "UInterface.hpp"
#include "ZEVUzid.hpp"

namespace {

// Slots of the caption and icon arrays the opener hands over.
enum CaptionSlot {
    // Mapping modes label the take and second buttons with TakeText and SecondText; the other
    // modes label only the take button, with ChooseText.
    TakeText = 0,
    SecondText = 1,
    RemoveText = 2,
    ChooseText = 3,
    SearchHint = 4,
    NameHeader = 5,
    GroupHeader = 6,
    KindHeader = 7,
    StaticKindCaption = 8,
    DynamicKindCaption = 9,
    CustomKindCaption = 10,
    MappedLabel = 11,
    NothingMapped = 12
};
// GDLUnloadedState is the state icon of the not yet loaded GDL node, and its resource id is how a
// click on that node is recognised.
enum IconSlot {
    KindIcon = 0,
    GroupIcon = 1,
    GDLUnloadedState = 2,
    GDLIcon = 3,
    GDLClickedState = 4,
    ObjectPart = 5,
    WindowPart = 6,
    DoorPart = 7,
    SkylightPart = 8,
    IntegerValue = 9,
    LengthValue = 10,
    RealValue = 11,
    OtherValue = 12,
    VolumeValue = 13,
    AngleValue = 14,
    AreaValue = 15,
    BooleanValue = 16
};

// Used both as the GDL root node's text and as the typeCaption of every GDL item, so loaded GDL
// items fall under a kind node with the same title.
const char* const gdlCaption = "GDL";
// boldStyle goes to the font style setters; notTakeable is the item status given to mapped entries
// in GroupingLevel mode.
constexpr short boldStyle = 16;
constexpr short notTakeable = 2;

// The name field is a fixed-size char array that need not be terminated, so strnlen caps the copy
// at the array's size.
GS::UniString NameOf (const API_AddParType& parameter)
{
    return GS::UniString (std::string (parameter.name, strnlen (parameter.name, sizeof (parameter.name))).c_str ());
}

// Counts UTF-16 units up to the first zero or API_UAddParDescLen, whichever comes first, so an
// unterminated description never reads past the field.
GS::UniString DescriptionOf (const API_AddParType& parameter)
{
    const GS::uchar_t* text = parameter.uDescname;
    USize length = 0;
    while (length < API_UAddParDescLen && text[length] != 0)
        ++length;
    return GS::UniString (text, length);
}

}  // namespace

// Created at (0, 0) because PanelOpened moves it next to anchorRect once it opens.
ArchicadPropertyAndGDLPickerDialog::ArchicadPropertyAndGDLPickerDialog (const DG::NativeRect& anchor, Int16 flagsIn,
                                                                        const GS::UniString* captionsIn,
                                                                        const DG::Icon* iconsIn, Mode::ID modeIn,
                                                                        Int16 width, Int16 height)
    : DG::ModalDialog (DG::NativePoint (0, 0), width, height, pickerDialogGuid, DG::Dialog::NoGrow,
                       DG::Dialog::NoCaption, DG::Dialog::NoFrame),
      flags (flagsIn), mode (modeIn), anchorRect (anchor)
{
    // Each DG wrapper is made right after its item is appended, using that item's id constant, so
    // the order of the appends must keep matching MappedLine, Search, ResultList, Tree and the
    // three button ids.
    const short dialog = GetId ();
    const short w = width;
    const short h = height;
    DGAppendDialogItem (dialog, 13, 0, 0, 10, 10, w - 5, 20);
    mappedLine = new DG::LeftText (*this, MappedLine);
    DGAppendDialogItem (dialog, 12, 1040, 0, 0, 30, w, 29);
    searchEdit = new DG::SearchEdit (*this, Search);
    // The result list and the tree share one rectangle; SearchChanged shows exactly one of them at
    // a time.
    DGAppendDialogItem (dialog, 4, 113, 20, 0, 60, w, h - 90);
    resultList = new DG::SingleSelListBox (*this, ResultList);
    DGAppendDialogItem (dialog, 20, 8, 0, 0, 60, w, h - 90);
    tree = new DG::SingleSelTreeView (*this, Tree);
    // The three buttons stand 75 pixels apart from the right edge: with a width of 400 the take,
    // second and remove buttons start at 325, 250 and 175.
    DGAppendDialogItem (dialog, 1, 7, 0, w - 75, h - 25, 70, 20);
    takeButton = new DG::Button (*this, TakeButton);
    DGAppendDialogItem (dialog, 1, 7, 0, w - 150, h - 25, 70, 20);
    secondButton = new DG::Button (*this, SecondButton);
    DGAppendDialogItem (dialog, 1, 7, 0, w - 225, h - 25, 70, 20);
    removeButton = new DG::Button (*this, RemoveButton);

    // Drawn as the state icon of mapped leaves and in the first column of mapped list rows.
    checkIcon = DG::Icon (DG::HostIconModule, Res::HostIcon::Tick);
    // iconsIn must hold IconCount entries and captionsIn CaptionCount; the copies mean the
    // caller's arrays need not outlive the dialog.
    for (Int32 i = 0; i < IconCount; ++i)
        icons[i] = iconsIn[i];
    for (Int32 i = 0; i < CaptionCount; ++i)
        captions[i] = captionsIn[i];

    // Depends on flags, which the initializer list has already set.
    InitializeProjectPropertyGroups ();

    // The dialog and each control are attached to the dialog as observer, so their selection,
    // search and click events reach the handlers below.
    SetPopupStyle ();
    Attach (*this);
    searchEdit->Attach (*this);
    resultList->Attach (*this);
    tree->Attach (*this);
    takeButton->Attach (*this);
    secondButton->Attach (*this);
    removeButton->Attach (*this);

    tree->SetNormalIconSize (17, 16);
    tree->SetStateIconSize (16, 16);
    // While false, RefreshTree adds the clickable GDL node when flags bit 1 is set.
    gdlLoaded = false;
    // Sets up the result list's columns now; RefreshList sets them again each time it fills the
    // list.
    RefreshListColumns ();
}

// The controls were made with new in the constructor and belong to the dialog; it stops observing
// itself before they are deleted.
ArchicadPropertyAndGDLPickerDialog::~ArchicadPropertyAndGDLPickerDialog ()
{
    Detach (*this);
    delete mappedLine;
    delete searchEdit;
    delete resultList;
    delete tree;
    delete takeButton;
    delete secondButton;
    delete removeButton;
}

// Fills fixedGroupGuids, which flags bits 4 and 8 use to keep or drop built-in groups: with flags
// exactly 6 it holds the two listed groups, for any other value the five others.
void ArchicadPropertyAndGDLPickerDialog::InitializeProjectPropertyGroups ()
{
    static const char* const classificationAndProjectInfo[] = {
        "93D478FF-6E0F-40AB-B898-44E6D15B52F7",
        "AD18DFB4-D519-48DF-9C4F-E31E6F6DF69B"};  // classification, project info
    static const char* const dynamicGroups[] = {
        "5063BA69-BE4B-4AA3-A3E9-AA6703BF0667", "443E5C0B-F6C2-4140-883C-7B64D5212CB1",
        "CA065647-E4F1-41F6-B17A-BE1BE01CB37D", "8423F49E-8C17-4039-BF01-59B00506FD12",
        "2677D262-95E5-41DE-AE41-707693E7F741"};
    fixedGroupGuids.Clear ();
    if (flags == 6) {
        for (const char* text : classificationAndProjectInfo)
            fixedGroupGuids.Push (APIGuidFromString (text));
    } else {
        for (const char* text : dynamicGroups)
            fixedGroupGuids.Push (APIGuidFromString (text));
    }
}

// Only read by CollectMappedItems, which runs when the panel opens or GDL parameters load, so it
// takes effect if set before those.
void ArchicadPropertyAndGDLPickerDialog::SetMappedItems (GS::Array<ElementPropertyOrGDLItem>& items)
{
    mappedItems = items;
}

// An empty filter offers every value type; otherwise a property is offered only when its value
// type is in the list.
void ArchicadPropertyAndGDLPickerDialog::SetPropertyTypeFilter (const GS::Array<API_VariantType>& types)
{
    typeFilter = types;
}

// Returns a default-constructed item when nothing is chosen or the index no longer fits
// offeredItems.
ArchicadPropertyAndGDLPickerDialog::ElementPropertyOrGDLItem ArchicadPropertyAndGDLPickerDialog::GetSelected () const
{
    if (selectedIndex < 0 || static_cast<UIndex> (selectedIndex) >= offeredItems.GetSize ())
        return ElementPropertyOrGDLItem ();
    return offeredItems[static_cast<UIndex> (selectedIndex)];
}

void ArchicadPropertyAndGDLPickerDialog::PanelOpened (const DG::PanelOpenEvent&)
{
    DG::Utils::PlaceDialogNextToNativeRect (*this, anchorRect, 3);

    mappedLine->Show ();
    searchEdit->Show ();
    tree->Show ();
    takeButton->Show ();
    resultList->Hide ();
    // Only the mapping modes offer the second and remove buttons next to the take button.
    const bool removeOffered = mode == Mode::Mapping || mode == Mode::MappingAlike;
    if (removeOffered) {
        secondButton->Show ();
        removeButton->Show ();
        takeButton->SetText (captions[TakeText]);
        secondButton->SetText (captions[SecondText]);
        removeButton->SetText (captions[RemoveText]);
    } else {
        // Only the take button: appended items are not relied on to start hidden.
        secondButton->Hide ();
        removeButton->Hide ();
        takeButton->SetText (captions[ChooseText]);
    }
    // Nothing is selected yet, so the take button starts disabled until SetEnableButtons sees a
    // valid choice.
    takeButton->Disable ();
    secondButton->Disable ();
    searchEdit->SetHintText (captions[SearchHint]);
    searchEdit->SetHintState (true);

    // The order matters: definitions are read, then offeredItems is rebuilt, then mapped indices
    // are found in it, and RefreshTree needs both those indices and selectedIndex.
    selectedIndex = -1;
    FillPropertyLists ();
    CollectTree ();
    CollectMappedItems ();
    RefreshTree ();

    DGSetItemFont (GetId (), MappedLine, boldStyle);
}

void ArchicadPropertyAndGDLPickerDialog::FillPropertyLists ()
{
    OlvanterLCA::GetElemPropertyDefinitions (definitions, groups);
}

// Clears offeredItems so indices restart at 0; tree leaf values and search results are these
// indices.
void ArchicadPropertyAndGDLPickerDialog::CollectTree ()
{
    tree->DeleteItem (DG::TreeView::AllItems);
    offeredItems.Clear ();
    CollectArchiCADPropertyElements ();
}

// With flags 2 only custom groups are offered; otherwise static, dynamic, then custom, and this
// order gives the kind nodes' order in the tree.
void ArchicadPropertyAndGDLPickerDialog::CollectArchiCADPropertyElements ()
{
    if (flags != 2) {
        CollectOneArchicadPropertyGroup (API_PropertyStaticBuiltInGroupType, captions[StaticKindCaption]);
        CollectOneArchicadPropertyGroup (API_PropertyDynamicBuiltInGroupType, captions[DynamicKindCaption]);
    }
    CollectOneArchicadPropertyGroup (API_PropertyCustomGroupType, captions[CustomKindCaption]);
}

bool ArchicadPropertyAndGDLPickerDialog::IsFixedGroup (const API_Guid& guid) const
{
    return fixedGroupGuids.Contains (guid);
}

// Adds one item per definition of each group of the given kind. For built-in kinds flags bit 8
// drops the fixed groups and bit 4 keeps only them, so with both set no built-in group is offered.
// With flags 6, bit 4 is set, so only the classification and project info groups appear among the
// built-in ones, while custom groups are never filtered by these bits.
void ArchicadPropertyAndGDLPickerDialog::CollectOneArchicadPropertyGroup (API_PropertyGroupType kind,
                                                                          const GS::UniString& caption)
{
    for (const API_PropertyGroup& group : groups) {
        if (group.groupType != kind)
            continue;
        if (kind != API_PropertyCustomGroupType && (flags & (4 | 8)) != 0) {
            const bool fixed = IsFixedGroup (group.guid);
            if (((flags & 8) != 0 && fixed) || ((flags & 4) != 0 && !fixed))
                continue;
        }
        // Items of one group are pushed together, which lets RefreshTree make one group node per
        // run of equal group names.
        for (const API_PropertyDefinition& definition : definitions) {
            if (definition.groupGuid != group.guid)
                continue;
            if (!typeFilter.IsEmpty () && !typeFilter.Contains (definition.valueType))
                continue;
            ElementPropertyOrGDLItem item;
            item.guid = definition.guid;
            item.typeCaption = caption;
            item.groupName = group.name;
            item.name = definition.name;
            item.valueType = definition.valueType;
            item.measureType = definition.measureType;
            offeredItems.Push (item);
        }
    }
}

// Marks each offered item that matches a mapped item by guid. A GDL item's guid is its library
// part's and is shared by all of that part's parameters, so GDL matches also need the same name.
// Then the mapped line is built as the label, ": ", and the matched names joined by ", ", or
// NothingMapped when none match: a property "Area" and a parameter "Height" of part "Door 1" give
// label + ": Area, Door 1:Height".
void ArchicadPropertyAndGDLPickerDialog::CollectMappedItems ()
{
    mappedIndices.Clear ();
    for (UIndex i = 0; i < offeredItems.GetSize (); ++i) {
        const ElementPropertyOrGDLItem& offered = offeredItems[i];
        for (const ElementPropertyOrGDLItem& mapped : mappedItems) {
            if (mapped.guid != offered.guid)
                continue;
            if (mapped.isGDL && mapped.name != offered.name)
                continue;
            mappedIndices.Push (i);
        }
    }

    GS::UniString text = captions[MappedLabel] + ": ";
    if (mappedIndices.IsEmpty ()) {
        text += captions[NothingMapped];
    } else {
        for (UIndex k = 0; k < mappedIndices.GetSize (); ++k) {
            const ElementPropertyOrGDLItem& item = offeredItems[mappedIndices[k]];
            if (k > 0)
                text += ", ";
            if (item.isGDL)
                text += item.groupName + ":" + item.parameterDescription;
            else
                text += item.name;
        }
    }
    mappedLine->SetText (text);
}

// Header nodes carry -1 and no selection is -1, so negative indices never count as mapped.
bool ArchicadPropertyAndGDLPickerDialog::IsMapped (Int32 index) const
{
    return index >= 0 && mappedIndices.Contains (static_cast<unsigned int> (index));
}

// The same text is shown in the tree and the list, and it is what the search matches against.
GS::UniString ArchicadPropertyAndGDLPickerDialog::ShownText (const ElementPropertyOrGDLItem& item)
{
    return item.isGDL ? item.parameterDescription : item.name;
}

// GDL items get an icon from their parameter type; properties from their value type, and real
// values further by measure type (length, area, volume, angle, else plain real).
const DG::Icon& ArchicadPropertyAndGDLPickerDialog::ValueIcon (const ElementPropertyOrGDLItem& item) const
{
    if (item.isGDL) {
        switch (item.parameterType) {
            case APIParT_Integer:
                return icons[IntegerValue];
            case APIParT_Length:
                return icons[LengthValue];
            case APIParT_Angle:
                return icons[AngleValue];
            case APIParT_RealNum:
                return icons[RealValue];
            case APIParT_Boolean:
                return icons[BooleanValue];
            default:
                return icons[OtherValue];
        }
    }
    switch (item.valueType) {
        case API_PropertyBooleanValueType:
            return icons[BooleanValue];
        case API_PropertyIntegerValueType:
            return icons[IntegerValue];
        case API_PropertyRealValueType:
            switch (item.measureType) {
                case API_PropertyLengthMeasureType:
                    return icons[LengthValue];
                case API_PropertyAreaMeasureType:
                    return icons[AreaValue];
                case API_PropertyVolumeMeasureType:
                    return icons[VolumeValue];
                case API_PropertyAngleMeasureType:
                    return icons[AngleValue];
                default:
                    return icons[RealValue];
            }
        default:
            return icons[OtherValue];
    }
}

// Rebuilds the whole tree from offeredItems: a kind node whenever typeCaption changes from the
// previous item, and a group node whenever the group name changes or a kind node was just started.
// Header nodes carry -1 as their value and leaves carry their offeredItems index. With flags 2
// there are no kind nodes and groups sit at the root.
void ArchicadPropertyAndGDLPickerDialog::RefreshTree ()
{
    tree->DisableDraw ();
    tree->DeleteItem (DG::TreeView::AllItems);

    GS::UniString lastCaption;
    GS::UniString lastGroup;
    Int32 kindNode = DG::TreeView::RootItem;
    Int32 groupNode = DG::TreeView::RootItem;
    // 0 stands for no leaf, as in TreeViewSelectionChanged, where only positive node ids count as
    // items.
    Int32 selectedLeaf = 0;
    for (UIndex i = 0; i < offeredItems.GetSize (); ++i) {
        const ElementPropertyOrGDLItem& item = offeredItems[i];
        bool kindStarted = false;
        if (item.typeCaption != lastCaption) {
            if (flags != 2) {
                kindNode = tree->AppendItem (DG::TreeView::RootItem);
                tree->SetItemText (kindNode, item.typeCaption);
                tree->SetItemValue (kindNode, -1);
                tree->SetItemNormalIcon (kindNode, icons[item.isGDL ? GDLIcon : KindIcon]);
                kindStarted = true;
            }
            lastCaption = item.typeCaption;
        }
        // kindStarted forces a fresh group node, so a group never spans two kind nodes even when
        // consecutive kinds have equal group names.
        if (item.groupName != lastGroup || kindStarted) {
            groupNode = tree->AppendItem (flags == 2 ? DG::TreeView::RootItem : kindNode);
            tree->SetItemText (groupNode, item.groupName);
            tree->SetItemValue (groupNode, -1);
            IconSlot groupIcon = GroupIcon;
            if (item.isGDL) {
                switch (item.elementType) {
                    case API_ObjectID:
                        groupIcon = ObjectPart;
                        break;
                    case API_WindowID:
                        groupIcon = WindowPart;
                        break;
                    case API_DoorID:
                        groupIcon = DoorPart;
                        break;
                    case API_SkylightID:
                        groupIcon = SkylightPart;
                        break;
                    default:
                        break;
                }
            }
            tree->SetItemNormalIcon (groupNode, icons[groupIcon]);
            lastGroup = item.groupName;
        }
        const Int32 leaf = tree->AppendItem (groupNode);
        tree->SetItemText (leaf, ShownText (item));
        tree->SetItemNormalIcon (leaf, ValueIcon (item));
        tree->SetItemValue (leaf, static_cast<Int32> (i));

        // In GroupingLevel mode a mapped leaf only gets the notTakeable status; other modes tick
        // it, make it and its ancestors bold, and expand them so it is seen.
        const bool hasKindNode = flags != 2;
        if (IsMapped (static_cast<Int32> (i))) {
            if (mode == Mode::GroupingLevel) {
                tree->SetItemStatus (leaf, notTakeable);
            } else {
                tree->SetItemStateIcon (leaf, checkIcon);
                tree->SetItemFontStyle (leaf, boldStyle);
                tree->SetItemFontStyle (groupNode, boldStyle);
                if (hasKindNode)
                    tree->SetItemFontStyle (kindNode, boldStyle);
                if (hasKindNode)
                    tree->ExpandItem (kindNode);
                tree->ExpandItem (groupNode);
                tree->ExpandItem (leaf);
            }
        } else if (static_cast<Int32> (i) == selectedIndex && mode != Mode::GroupingLevel) {
            if (hasKindNode)
                tree->ExpandItem (kindNode);
            tree->ExpandItem (groupNode);
            tree->ExpandItem (leaf);
        }
        if (static_cast<Int32> (i) == selectedIndex)
            selectedLeaf = leaf;
    }

    // The GDL node is appended last, and only while GDL is unloaded; after loading, GDL items
    // appear under their own kind node titled the same.
    if ((flags & 1) != 0 && !gdlLoaded) {
        const Int32 gdlNode = tree->AppendItem (DG::TreeView::RootItem);
        tree->SetItemText (gdlNode, gdlCaption);
        tree->SetItemValue (gdlNode, -1);
        tree->SetItemStateIcon (gdlNode, icons[GDLUnloadedState]);
        tree->SetItemNormalIcon (gdlNode, icons[GDLIcon]);
    }

    // The rebuilt tree shows the chosen item selected, so what button 5 would take is what is seen.
    if (selectedLeaf != 0)
        tree->SelectItem (selectedLeaf);

    tree->EnableDraw ();
    tree->Redraw ();
}

// Acts once: it returns when GDL is already loaded or the unloaded icon has no resource id, and it
// reacts only on the node whose state icon carries that id. It then collects the GDL parameters,
// re-marks the mapped items against the longer list and rebuilds the tree.
void ArchicadPropertyAndGDLPickerDialog::TreeViewStateIconClicked (const DG::TreeViewStateIconClickEvent& ev)
{
    const short unloaded = icons[GDLUnloadedState].GetResourceId ();
    if (unloaded <= 0 || gdlLoaded)
        return;
    const Int32 node = ev.GetTreeItem ();
    if (tree->GetItemStateIcon (node).GetResourceId () != unloaded)
        return;
    gdlLoaded = true;
    tree->SetItemStateIcon (node, icons[GDLClickedState]);
    CollectGDLParamElements ();
    CollectMappedItems ();
    RefreshTree ();
}

// Turns each parameter into an item under its library part, found by guid; a parameter whose part
// is missing is skipped. Items are appended after the property items, so existing indices stay
// valid.
void ArchicadPropertyAndGDLPickerDialog::CollectGDLParamElements ()
{
    GS::Array<LibPartParam> params;
    GS::Array<LibPartGroup> parts;
    GetGDLObjectDefinitions (params, parts);
    for (const LibPartParam& param : params) {
        const LibPartGroup* part = nullptr;
        for (const LibPartGroup& candidate : parts) {
            if (candidate.guid == param.guid) {
                part = &candidate;
                break;
            }
        }
        if (part == nullptr)
            continue;
        ElementPropertyOrGDLItem item;
        item.isGDL = true;
        item.guid = part->guid;
        item.typeCaption = gdlCaption;
        item.groupName = part->name;
        item.elementType = static_cast<API_ElemTypeID> (part->elementType);
        item.name = param.paramName;
        item.parameterDescription = param.description;
        item.parameterType = param.paramType;
        offeredItems.Push (item);
        // The name is an argument: a parameter name may hold '%'.
        DBPrintf ("%s\n", param.paramName.ToUTF8 ().c_str ());
    }
}

// Asks for elements in the floor plan that are on visible layers and shown by the renovation
// filter.
bool ArchicadPropertyAndGDLPickerDialog::GetPlacedGDLObjectList (GS::Array<API_Guid>& guids)
{
    // Elements on visible layers, shown by the renovation filter, in the floor plan; any window.
    return OlvanterLookups::GetPlacedGDLObjectList (guids, APIFilt_FromFloorplan | APIFilt_IsVisibleByRenovation |
                                                               APIFilt_OnVisLayer);
}

// When no element list can be got, params and parts are left as they came.
void ArchicadPropertyAndGDLPickerDialog::GetGDLObjectDefinitions (GS::Array<LibPartParam>& params,
                                                                  GS::Array<LibPartGroup>& parts)
{
    GS::Array<API_Guid> elements;
    if (!GetPlacedGDLObjectList (elements))
        return;
    CollectLibPartParameters (
        elements, [] (API_Element& element) -> Int32 { return ZEVUzid::GetLibraryIndex (element); }, params, parts);
}

// Each library part is handled once, by its library index, whichever element led to it; elements
// or parts that cannot be read are skipped. A part is listed even when it has no parameters. The
// outputs are replaced only at the end, with everything gathered.
void ArchicadPropertyAndGDLPickerDialog::CollectLibPartParameters (const GS::Array<API_Guid>& elements,
                                                                   Int32 (*libIndexOf) (API_Element&),
                                                                   GS::Array<LibPartParam>& params,
                                                                   GS::Array<LibPartGroup>& parts)
{
    GS::Array<LibPartParam> collectedParams;
    GS::Array<LibPartGroup> collectedParts;
    GS::Array<Int32> handled;
    for (const API_Guid& guid : elements) {
        API_Element element {};
        element.header.guid = guid;
        if (ACAPI_Element_Get (&element) != NoError)
            continue;
        const Int32 libIndex = libIndexOf (element);
        HostOwners::LibPart libPart;
        libPart->index = libIndex;
        // The duplicate check comes after reading the part, so each new index is recorded only for
        // parts that could be read.
        if (ACAPI_LibraryPart_Get (libPart.Get ()) != NoError || handled.Contains (libIndex))
            continue;
        handled.Push (libIndex);

        LibPartGroup part;
        part.elementType = element.header.type.typeID;
        part.guid = OlvanterLookups::LibPartMainGuid (*libPart);
        part.name = GS::UniString (libPart->docu_UName);
        collectedParts.Push (part);

        if (ZEVUzid::GetParamsNum (libIndex) <= 0)
            continue;
        API_ParamOwnerType owner {};
        owner.libInd = libIndex;
        // Actual parameters are read while the session for this owner is open; when it does not
        // open, the part stays listed with no parameters.
        HostOwners::ParamSession session (owner);
        if (!session.IsOpen ())
            continue;
        API_GetParamsType actual {};
        const GSErrCode err = ACAPI_LibraryPart_GetActParameters (&actual);
        const HostOwners::ParamList list (actual.params);
        if (err != NoError)
            continue;
        for (Int32 k = 0; k < list.RecordCount (); ++k) {
            const API_AddParType& parameter = list[k];
            LibPartParam param;
            param.guid = part.guid;
            param.libPartName = part.name;
            param.paramName = NameOf (parameter);
            param.description = DescriptionOf (parameter);
            // An empty description falls back to the parameter name, so the tree, the list and the
            // search always have text for it.
            if (param.description.IsEmpty ())
                param.description = param.paramName;
            param.paramType = parameter.typeID;
            collectedParams.Push (param);
        }
    }
    params = collectedParams;
    parts = collectedParts;
}

void ArchicadPropertyAndGDLPickerDialog::SearchStarted (const DG::SearchEditEvent&)
{
    SearchChanged ();
}

void ArchicadPropertyAndGDLPickerDialog::SearchTextChanged (const DG::SearchEditEvent&)
{
    SearchChanged ();
}

void ArchicadPropertyAndGDLPickerDialog::SearchEnded (const DG::SearchEditEvent&)
{
    SearchChanged ();
}

// Empty search text shows the rebuilt tree; other text shows the filtered list. Buttons are
// updated afterwards because RefreshList may have changed selectedIndex.
void ArchicadPropertyAndGDLPickerDialog::SearchChanged ()
{
    const GS::UniString text = searchEdit->GetText ();
    if (text.IsEmpty ()) {
        RefreshTree ();
        tree->Show ();
        resultList->Hide ();
    } else {
        RefreshSearchResult (text);
        RefreshList ();
        tree->Hide ();
        resultList->Show ();
    }
    SetEnableButtons ();
}

// Case-insensitive substring match on each item's shown text; stores offeredItems indices in
// display order.
void ArchicadPropertyAndGDLPickerDialog::RefreshSearchResult (const GS::UniString& text)
{
    searchResults.Clear ();
    const GS::UniString wanted = text.ToLowerCase ();
    for (UIndex i = 0; i < offeredItems.GetSize (); ++i) {
        if (ShownText (offeredItems[i]).ToLowerCase ().Contains (wanted))
            searchResults.Push (i);
    }
}

// Four columns: a tick icon, then name, group and kind, laid out from the list width w. With w =
// 400, the name column spans 20 to 230 (210 wide), group 230 to 330, and kind 330 to 380.
void ArchicadPropertyAndGDLPickerDialog::RefreshListColumns ()
{
    const short w = static_cast<short> (resultList->GetItemWidth ());
    resultList->SetHeaderSynchronState (true);
    resultList->SetHeaderItemCount (4);
    resultList->SetTabFieldCount (4);

    struct Column {
        const GS::UniString* header;
        bool sizeable;
        short width;
        short begin;
        short end;
        short justification;
        short truncation;
    };
    const GS::UniString empty;
    const Column columns[] = {
        {&empty, false, 20, 0, 20, 0x100, 0x1000},
        {&captions[NameHeader], true, static_cast<short> (w - 190), 20, static_cast<short> (w - 170), 0, 0},
        {&captions[GroupHeader], true, 100, static_cast<short> (w - 170), static_cast<short> (w - 70), 0, 0},
        {&captions[KindHeader], true, 50, static_cast<short> (w - 70), static_cast<short> (w - 20), 0, 0},
    };
    // Header and tab field indices start at 1, so column k comes from columns[k - 1].
    for (short k = 1; k <= 4; ++k) {
        const Column& c = columns[k - 1];
        resultList->SetHeaderItemText (k, *c.header);
        resultList->SetHeaderItemSizeableFlag (k, c.sizeable);
        resultList->SetHeaderItemMinSize (k, k == 1 ? 20 : 30);
        resultList->SetHeaderItemSize (k, c.width);
        resultList->SetTabFieldProperties (k, c.begin, c.end, c.justification, c.truncation, true, true);
    }
    UInterface::UpdateHeaderSizes (GetId (), ResultList);
    UInterface::UpdateOnTabItems (GetId (), ResultList, 2);
}

// Refills the list from searchResults, where row k + 1 shows searchResults[k], then takes
// selectedIndex from whatever row ends up selected.
void ArchicadPropertyAndGDLPickerDialog::RefreshList ()
{
    RefreshListColumns ();
    const short remembered = resultList->GetSelectedItem ();
    resultList->DisableDraw ();
    resultList->DeleteItem (DG::ListBox::AllItems);
    for (UIndex k = 0; k < searchResults.GetSize (); ++k) {
        const Int32 index = static_cast<Int32> (searchResults[k]);
        const ElementPropertyOrGDLItem& item = offeredItems[searchResults[k]];
        resultList->AppendItem ();
        const short row = static_cast<short> (k + 1);
        if (IsMapped (index)) {
            if (mode == Mode::GroupingLevel) {
                resultList->SetItemStatus (row, DG::ListBox::ItemStatus (notTakeable));
            } else {
                resultList->SetTabItemIcon (row, 1, checkIcon);
                resultList->SetItemFontStyle (row, boldStyle);
            }
        }
        resultList->SetTabItemText (row, 2, ShownText (item));
        resultList->SetTabItemText (row, 3, item.groupName);
        resultList->SetTabItemText (row, 4, item.typeCaption);
    }
    // The earlier selection is kept by row number, not by item, so after the text changes it may
    // land on a different item, and it is dropped when the list grew shorter.
    if (remembered > 0 && remembered <= static_cast<short> (searchResults.GetSize ()))
        resultList->SelectItem (remembered);

    // The chosen item is the one the list now shows selected, or none.
    const short row = resultList->GetSelectedItem ();
    selectedIndex = row > 0 ? static_cast<Int32> (searchResults[static_cast<UIndex> (row - 1)]) : -1;

    resultList->EnableDraw ();
    resultList->Redraw ();
}

// Rows start at 1, so row r maps to searchResults[r - 1]; no row or a row past the results gives
// -1.
void ArchicadPropertyAndGDLPickerDialog::ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& ev)
{
    if (ev.GetSource () != resultList)
        return;
    const short row = resultList->GetSelectedItem ();
    selectedIndex = row > 0 && static_cast<UIndex> (row) <= searchResults.GetSize ()
                        ? static_cast<Int32> (searchResults[static_cast<UIndex> (row - 1)])
                        : -1;
    SetEnableButtons ();
}

// Header nodes hold -1, so selecting one clears the choice; a leaf gives its offeredItems index.
void ArchicadPropertyAndGDLPickerDialog::TreeViewSelectionChanged (const DG::TreeViewSelectionEvent& ev)
{
    if (ev.GetSource () != tree)
        return;
    const Int32 node = tree->GetSelectedItem ();
    selectedIndex = node > 0 ? tree->GetItemValue (node) : -1;
    SetEnableButtons ();
}

// Only an unmapped chosen item can be taken.
void ArchicadPropertyAndGDLPickerDialog::SetEnableButtons ()
{
    if (selectedIndex >= 0 && !IsMapped (selectedIndex))
        takeButton->Enable ();
    else
        takeButton->Disable ();
}

// Any of the three buttons closes the dialog with Accept; the caller tells them apart by result,
// which is the button's id less 4. Other ids are ignored.
void ArchicadPropertyAndGDLPickerDialog::ButtonClicked (const DG::ButtonClickEvent& ev)
{
    const short id = ev.GetSource ()->GetId ();
    if (id < TakeButton || id > RemoveButton)
        return;
    result = id - 4;
    PostCloseRequest (DG::ModalDialog::Accept);
}

// Keeps the tab fields in step with the header after the user resizes a column.
void ArchicadPropertyAndGDLPickerDialog::ListBoxHeaderItemResized (const DG::ListBoxHeaderItemResizeEvent&)
{
    UInterface::UpdateHeaderSizes (GetId (), ResultList);
    UInterface::UpdateOnTabItems (GetId (), ResultList, 2);
}
