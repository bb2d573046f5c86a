// The elements page: construction, the element list with its columns, the type popup, the filter summary
// and the list's header events. The group tree, the popups, the plan selection and the tool tips are in
// Elements_RollDownPage_Tree.cpp.
#include "Elements_RollDownPage.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "ElementKeys.hpp"
#include "HostOwners.hpp"
#include "MainPalette.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "OlvanterResources.hpp"
#include "ValueConversion.hpp"
#include "ZEVUzid.hpp"

struct Elements_RollDownPage::ValueData {
    GS::UniString text;
    bool differs = false;
    bool bold = false;
};

namespace {

constexpr short DefaultColumnWidth = 150;
constexpr short MinColumnWidth = 50;
constexpr double RealTolerance = 0.00001;
// The host's list numbers its rows with shorts: rows past this one cannot be added.
constexpr UIndex MaxListRows = 32767;

enum ItemIds : short {
    TypePopupId = 2,
    GroupsTextId = 4,
    GroupingButtonId = 5,
    ColumnsButtonId = 6,
    FilterTextId = 8,
    FilterButtonId = 9,
    ElementListId = 10,
    SplitterId = 11,
    GroupTreeId = 12,
    SelectOnPlanButtonId = 13,
    PickUpButtonId = 14,
    RefreshButtonId = 15
};

using ValueData = Elements_RollDownPage::ValueData;

// The text of a value that is empty while the service sent one.
const GS::UniString& EmptyValueText ()
{
    static const GS::UniString text ("-");
    return text;
}

// What the cells of one column need.
struct ColumnSource {
    const OlvanterMapping* mapping = nullptr;
    bool classification = false;
    bool restricted = false;  // the mapping belongs to an element type other than the type filter's
    bool bold = false;
    bool gdl = false;
    API_Guid definition = APINULLGuid;
    GS::Array<API_Guid> alternatives;  // definitions of the mappings with the same id and system, in list order
    Int32 libInd = 0;                  // GDL: index of the mapping's library part, 0 when it is not found
    std::string parameterName;
    bool received = false;  // the service sent values under the mapping's id
    // What the write-back divides the received values by: the factor of the project's first mapping with the
    // column's id, as it is now (a factor edited since the columns were made counts).
    double factor = 1.0;
};

// An element's value in the form it is compared with a received value: the kind says which field of the
// received value is read (the element side decides, not the received value's own type).
struct ElementValue {
    enum Kind { Text, Integer, Real, Boolean, Incomparable };
    Kind kind = Incomparable;
    GS::UniString text;
    Int64 integer = 0;
    double real = 0.0;
    bool boolean = false;
};

// Whether the element's value differs from the received one, both in the model's units; the element's kind
// says which field of the received value is read. Reals are equal within the tolerance.
bool DiffersFromReceived (const ElementValue& value, const ElementValue& received)
{
    switch (value.kind) {
        case ElementValue::Text:
            return !(value.text == received.text);
        case ElementValue::Integer:
            return value.integer != received.integer;
        case ElementValue::Real:
            return !(received.real > value.real - RealTolerance && received.real < value.real + RealTolerance);
        case ElementValue::Boolean:
            return value.boolean != received.boolean;
        case ElementValue::Incomparable:
            break;
    }
    return true;
}

// A cell the service sent a value for: shaded when it differs; an empty text shows "-", so the column holds a
// value.
void CompareWithReceived (ValueData& cell, const ElementValue& value, const ElementValue& received)
{
    cell.differs = DiffersFromReceived (value, received);
    if (cell.text.IsEmpty ())
        cell.text = EmptyValueText ();
}

// A property's value by its variant type; the text is the one the cell shows.
ElementValue PropertyValue (const API_Property& property, const GS::UniString& text)
{
    const API_Variant& variant = property.value.singleVariant.variant;
    ElementValue value;
    switch (variant.type) {
        case API_PropertyUndefinedValueType:
        case API_PropertyStringValueType:
        case API_PropertyGuidValueType:
            value.kind = ElementValue::Text;
            value.text = text;
            break;
        case API_PropertyIntegerValueType:
            value.kind = ElementValue::Integer;
            value.integer = variant.intValue;
            break;
        case API_PropertyRealValueType:
            value.kind = ElementValue::Real;
            value.real = variant.doubleValue;
            break;
        case API_PropertyBooleanValueType:
            value.kind = ElementValue::Boolean;
            value.boolean = variant.boolValue;
            break;
    }
    return value;
}

// The value the write-back gives a property from the received one.
ElementValue ReceivedPropertyValue (const API_Variant& received, double factor)
{
    const API_Variant converted = ValueConversion::ToModelUnits (received, factor);
    ElementValue value;
    value.text = converted.uniStringValue;
    value.integer = converted.intValue;
    value.real = converted.doubleValue;
    value.boolean = converted.boolValue;
    return value;
}

Int64 TruncToInt64 (double value)
{
    if (std::isnan (value))
        return 0;
    if (value >= 9223372036854775807.0)
        return INT64_MAX;
    if (value <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<Int64> (std::trunc (value));
}

// A GDL parameter's value by its parameter type: whole-number kinds compare their truncated value.
ElementValue ParameterValue (const API_AddParType& parameter)
{
    ElementValue value;
    switch (parameter.typeID) {
        case APIParT_Integer:
        case APIParT_ColRGB:
        case APIParT_Intens:
        case APIParT_LineTyp:
        case APIParT_Mater:
        case APIParT_FillPat:
        case APIParT_PenCol:
        case APIParT_BuildingMaterial:
        case APIParT_Profile:
            value.kind = ElementValue::Integer;
            value.integer = TruncToInt64 (parameter.value.real);
            break;
        case APIParT_Length:
        case APIParT_Angle:
        case APIParT_RealNum:
            value.kind = ElementValue::Real;
            value.real = parameter.value.real;
            break;
        case APIParT_LightSw:
        case APIParT_Boolean:
            value.kind = ElementValue::Boolean;
            value.boolean = TruncToInt64 (parameter.value.real) != 0;
            break;
        case APIParT_CString:
        case APIParT_Title:
            value.kind = ElementValue::Text;
            value.text = GS::UniString (parameter.value.uStr);
            break;
        default:
            break;
    }
    return value;
}

// The value the write-back gives a GDL parameter of this type from the received one; whole-number kinds
// compare it truncated toward zero. A real-number parameter is compared with the received real.
ElementValue ReceivedParameterValue (API_AddParID type, const API_Variant& received, double factor)
{
    const double number = ValueConversion::ParameterNumber (type, received, factor);
    ElementValue value;
    value.text = received.uniStringValue;
    value.integer = TruncToInt64 (number);
    value.real = type == APIParT_RealNum ? received.doubleValue : number;
    value.boolean = received.boolValue;
    return value;
}

// The library index of the element's part: openings, objects and lamps carry GDL parameters shown here.
Int32 LibraryIndexOf (API_Element& element)
{
    if (element.header.type.typeID == API_ZoneID)
        return 0;
    const int index = ZEVUzid::GetLibraryIndex (element);
    return index > 0 ? index : 0;
}

// The element and its actual parameters, read at most once per row whatever the number of GDL columns.
class RowParameters {
public:
    explicit RowParameters (const API_Guid& guid) : guid (guid) {}

    Int32 LibraryIndex ()
    {
        if (!elementRead) {
            elementRead = true;
            API_Element element {};
            element.header.guid = guid;
            ACAPI_Element_Get (&element);
            libInd = LibraryIndexOf (element);
        }
        return libInd;
    }

    const HostOwners::ParamList& Parameters ()
    {
        if (!paramsRead) {
            paramsRead = true;
            ZEVUzid::GetParameters (guid, params.Out ());
        }
        return params;
    }

private:
    API_Guid guid;
    bool elementRead = false;
    Int32 libInd = 0;
    bool paramsRead = false;
    HostOwners::ParamList params;
};

// What the cells of one column need, worked out once per rebuild instead of once per cell.
ColumnSource MakeColumnSource (const OlvanterMapping& mapping, Int32 typeFilter, const OlvanterMappingList& mappings)
{
    ColumnSource source;
    source.mapping = &mapping;
    source.classification = mapping.useType == OlvanterMapping::ClassificationSystem;
    if (source.classification)
        return source;
    const Int32 written = mappings.FindProperty (mapping.PropertyID);
    source.factor = written >= 0 ? mappings[static_cast<UIndex> (written)].ConversionFactor : mapping.ConversionFactor;
    OlvanterMapping::ObjectType objectType = static_cast<OlvanterMapping::ObjectType> (mapping.objectType);
    API_ElemTypeID mappedType = API_ZombieElemID;
    source.restricted = typeFilter != Elements_RollDownPage::AllValue &&
                        OlvanterLCA::GetArchicadTypeForOlvanterType (objectType, mappedType) &&
                        static_cast<Int32> (mappedType) != typeFilter;
    source.bold = mapping.IsReceiveDirection ();
    source.gdl = mapping.IsGDLParameter ();
    if (source.restricted)
        return source;
    if (source.gdl) {
        const GS::UniString unID =
            "{" + APIGuid2GSGuid (mapping.SystemID).ToUniString () + "}-{00000000-0000-0000-0000-000000000000}";
        HostOwners::LibPart libPart;
        const std::string unIDText = unID.ToCStr (CC_UTF8).Get ();
        std::snprintf (libPart->ownUnID, sizeof (libPart->ownUnID), "%s", unIDText.c_str ());
        if (ACAPI_LibraryPart_Search (libPart.Get (), false, true) == NoError)
            source.libInd = libPart->index;
        source.parameterName = mapping.PropertyName.ToCStr (CC_Default).Get ();
        return source;
    }
    API_PropertyDefinition definition;
    mapping.GetPropertyDefinition (definition);
    source.definition = definition.guid;
    for (const OlvanterMapping& other : mappings) {
        if (other.PropertyID != mapping.PropertyID || other.System != mapping.System)
            continue;
        API_PropertyDefinition otherDefinition;
        other.GetPropertyDefinition (otherDefinition);
        source.alternatives.Push (otherDefinition.guid);
    }
    return source;
}

// The element's value of a property column; when it is not available for the element, the first value of the
// mappings with the same id and system that has one.
void PropertyCell (const API_Guid& element, const ColumnSource& source, const API_Variant* received, ValueData& cell)
{
    API_Property property;
    ACAPI_Element_GetPropertyValue (element, source.definition, property);
    if (property.status == API_Property_NotAvailable) {
        for (const API_Guid& alternative : source.alternatives) {
            property = API_Property ();
            ACAPI_Element_GetPropertyValue (element, alternative, property);
            if (property.status == API_Property_HasValue)
                break;
        }
    }
    if (!property.isDefault && property.value.singleVariant.variant.type == API_PropertyUndefinedValueType)
        return;
    ZEVUzid::Property2UniString (property, cell.text);
    if (received != nullptr)
        CompareWithReceived (cell, PropertyValue (property, cell.text),
                             ReceivedPropertyValue (*received, source.factor));
}

GS::UniString FormatReal (double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.4f", value);
    return GS::UniString (text);
}

// The element's value of a GDL parameter column: only an element placed from the column's library part has one.
void ParameterCell (RowParameters& row, const ColumnSource& source, const API_Variant* received, ValueData& cell)
{
    if (source.libInd == 0 || row.LibraryIndex () != source.libInd)
        return;
    const HostOwners::ParamList& params = row.Parameters ();
    const int index = params.IsEmpty () ? -1 : ZEVUzid::GetParamIndex (source.parameterName.c_str (), params.Get ());
    if (index < 0)
        return;
    const API_AddParType& parameter = params[index];
    cell.text =
        parameter.typeID == APIParT_CString ? GS::UniString (parameter.value.uStr) : FormatReal (parameter.value.real);
    if (received != nullptr)
        CompareWithReceived (cell, ParameterValue (parameter),
                             ReceivedParameterValue (parameter.typeID, *received, source.factor));
}

// The columns' sources for one rebuild. Only the columns the service sent values for look received values up;
// withReceived tells whether it sent any.
GS::Array<ColumnSource> MakeColumnSources (const GS::Array<OlvanterMapping>& columns, Int32 typeFilter,
                                           const OlvanterData& data, bool& withReceived)
{
    GS::Array<ColumnSource> sources;
    for (const OlvanterMapping& mapping : columns)
        sources.Push (MakeColumnSource (mapping, typeFilter, data.mappings));
    GS::HashSet<GS::UniString> receivedIds;
    for (const auto& entry : data.resourceValues)
        receivedIds.Add (entry.first.second);
    for (ColumnSource& source : sources)
        source.received = receivedIds.Contains (source.mapping->PropertyID);
    withReceived = !receivedIds.IsEmpty ();
    return sources;
}

// One row's cells, one per column, appended to `cells`. The classification column shows elementItem's id, with
// all systems " - " for an element no system classifies; a mapping of another element type than the type
// filter's leaves its cell empty; key is the element's key among the received values.
void AppendRowCells (const API_Elem_Head& head, const API_ClassificationItem& elementItem, bool allSystems,
                     const GS::Array<ColumnSource>& sources, const OlvanterData& data, const GS::UniString& key,
                     GS::Array<ValueData>& cells)
{
    static const GS::UniString unclassified (" - ");
    static const GS::UniString undefinedValue ("<Undefined>");
    RowParameters rowParameters (head.guid);
    for (const ColumnSource& source : sources) {
        ValueData cell;
        if (source.classification) {
            if (!allSystems)
                cell.text = elementItem.id;
            else
                cell.text = elementItem.guid != APINULLGuid ? elementItem.id : unclassified;
        } else if (!source.restricted) {
            cell.bold = source.bold;
            const API_Variant* received = nullptr;
            if (source.received)
                received = data.resourceValues.GetPtr (
                    GS::Pair<GS::UniString, GS::UniString> (key, source.mapping->PropertyID));
            if (!source.gdl)
                PropertyCell (head.guid, source, received, cell);
            else
                ParameterCell (rowParameters, source, received, cell);
        }
        if (cell.text == undefinedValue)
            cell.text.Clear ();
        cells.Push (std::move (cell));
    }
}

}  // namespace

Elements_RollDownPage::Elements_RollDownPage (const DG::TabControl& tabControl)
    : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), Res::Layout::ElementsPage, ACAPI_GetOwnResModule ()),
      elementList (*this, ElementListId), selectOnPlanButton (*this, SelectOnPlanButtonId),
      pickUpButton (*this, PickUpButtonId), refreshButton (*this, RefreshButtonId),
      filterButton (*this, FilterButtonId), groupingButton (*this, GroupingButtonId),
      columnsButton (*this, ColumnsButtonId), typePopup (*this, TypePopupId), filterText (*this, FilterTextId),
      groupsText (*this, GroupsTextId), groupTree (*this, GroupTreeId), splitter (*this, SplitterId)
{
    filterText.Attach (*this);
    elementList.Attach (*this);
    selectOnPlanButton.Attach (*this);
    pickUpButton.Attach (*this);
    typePopup.Attach (*this);
    filterButton.Attach (*this);
    groupingButton.Attach (*this);
    groupTree.Attach (*this);
    splitter.Attach (*this);
    columnsButton.Attach (*this);
    filterButton.SetIcon (DG::GetArrowImage (0, 1, true));
    groupingButton.SetIcon (DG::GetArrowImage (0, 1, true));
    refreshButton.Attach (*this);
    Attach (*this);

    elementList.SetHelpStyle (1);
    elementList.SetHeaderDragableButtons (true);
    groupTree.SetHelpStyle (1);
}

Elements_RollDownPage::~Elements_RollDownPage ()
{
    Detach (*this);
    filterText.Detach (*this);
    elementList.Detach (*this);
    selectOnPlanButton.Detach (*this);
    pickUpButton.Detach (*this);
    typePopup.Detach (*this);
    filterButton.Detach (*this);
    groupingButton.Detach (*this);
    groupTree.Detach (*this);
    splitter.Detach (*this);
    columnsButton.Detach (*this);
    refreshButton.Detach (*this);
}

void Elements_RollDownPage::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    panelResizer.SetUpPage (*this, {{GroupTreeId, 0, 0, 0, 1},
                                    {RefreshButtonId, 0, 1, 0, 0},
                                    {SelectOnPlanButtonId, 1, 1, 0, 0},
                                    {PickUpButtonId, 1, 1, 0, 0},
                                    {FilterTextId, 0, 0, 1, 0},
                                    {GroupsTextId, 0, 0, 1, 0},
                                    {FilterButtonId, 1, 0, 0, 0},
                                    {GroupingButtonId, 1, 0, 0, 0},
                                    {ColumnsButtonId, 1, 0, 0, 0},
                                    {SplitterId, 0, 0, 0, 1},
                                    {ElementListId, 0, 0, 1, 1}});

    RefreshTypePopup ();
    UpdateListColumns ();
    RefreshFilterSumText ();
    RefreshGroupsText ();
    RefreshElementList (true, true);
}

void Elements_RollDownPage::PanelResized (const DG::PanelResizeEvent& ev)
{
    panelResizer.AdjustItems (ev.GetHorizontalChange (), ev.GetVerticalChange ());
}

void Elements_RollDownPage::RefreshTypePopup ()
{
    elemTypeNames.Clear ();
    for (Int32 i = 0; i < OlvanterLCA::elemNum; ++i)
        elemTypeNames.Push (ZEVUzid::ElemType_To_ElemName (OlvanterLCA::elemTypes[i]));

    typePopup.DisableDraw ();
    typePopup.DeleteItem (DG::PopUp::AllItems);
    typePopup.AppendItem ();
    typePopup.SetItemText (typePopup.GetItemCount (), "All");
    typePopup.SetItemValue (typePopup.GetItemCount (), AllValue);
    for (Int32 i = 0; i < OlvanterLCA::elemNum; ++i) {
        typePopup.AppendItem ();
        typePopup.SetItemText (typePopup.GetItemCount (), elemTypeNames[i]);
        typePopup.SetItemValue (typePopup.GetItemCount (), static_cast<DGUserData> (OlvanterLCA::elemTypes[i]));
    }
    typePopup.EnableDraw ();
    typePopup.Redraw ();
}

void Elements_RollDownPage::GatherMappingListToShow (GS::Array<OlvanterMapping>& out, bool includeHidden)
{
    out.Clear ();
    if (addOn == nullptr)
        return;
    for (const OlvanterMapping& mapping : addOn->projectData.mappings) {
        if (!mapping.IsMapped () || (!includeHidden && !mapping.columnVisible) || mapping.useType < 2)
            continue;
        if ((mapping.IsElemProperty () && mapping.exportSelected) ||
            mapping.useType == OlvanterMapping::ArchicadProperty ||
            mapping.useType == OlvanterMapping::ClassificationSystem)
            out.Push (mapping);
    }
}

void Elements_RollDownPage::UpdateListColumns ()
{
    GatherMappingListToShow (columnMappings, false);
    columnHeaders.Clear ();
    for (const OlvanterMapping& mapping : columnMappings) {
        GS::UniString header;
        if (mapping.useType == OlvanterMapping::ArchicadProperty) {
            header = mapping.PropertyName;
        } else if (mapping.IsElemProperty ()) {
            header = mapping.DisplayName;
            if (!mapping.PropertyName.IsEmpty ())
                header += "    (" + mapping.PropertyName + ")";
        } else if (mapping.useType == OlvanterMapping::ClassificationSystem) {
            header = filterSettings.allSystems ? GS::UniString ("Classification") : filterSettings.system.name;
        }
        columnHeaders.Push (header);
    }
}

void Elements_RollDownPage::GetElemFilteredColumnsMappings (GS::Array<OlvanterMapping>& out)
{
    out.Clear ();
    for (int column : shownColumns)
        out.Push (columnMappings[column]);
}

void Elements_RollDownPage::RefreshElementList (bool skipCollect, bool refreshGroupTree)
{
    if (refreshGroupTree)
        RefreshGroupTree ();
    GS::Array<ValueData> cells;  // row by row, one cell per column
    rowElements.Clear ();
    if (!skipCollect && addOn != nullptr)
        CollectRows (cells);
    FindShownColumns (cells);
    FillList (cells);
}

// Each candidate that passes the filters becomes a row with its cells. The host's process window shows the
// progress; a cancel keeps the rows collected so far.
void Elements_RollDownPage::CollectRows (GS::Array<ValueData>& cells)
{
    const Int32 typeFilter = static_cast<Int32> (typePopup.GetItemValue (typePopup.GetSelectedItem ()));
    GS::Array<API_ClassificationSystem> systems;
    ACAPI_Classification_GetClassificationSystems (systems);
    GS::Array<API_Elem_Head> candidates;
    CollectCandidates (typeFilter, candidates);

    const OlvanterData& data = addOn->projectData;
    bool withReceived = false;
    const GS::Array<ColumnSource> sources = MakeColumnSources (columnMappings, typeFilter, data, withReceived);
    // Whether an element's item lies in the filter item's branch, asked once per distinct item.
    GS::HashTable<API_Guid, bool> inFilterBranch;
    ElementKeys keys;

    const GS::UniString phase = Res::Text (Res::Alert::ReadingElements);
    HostOwners::ProcessWindow processWindow (Res::Text (Res::Alert::ProcessTitle), 1);
    const Int32 n = static_cast<Int32> (candidates.GetSize ());
    ACAPI_ProcessWindow_SetNextProcessPhase (&phase, n, true);
    const Int32 step = n / 100 > 1 ? n / 100 : 1;
    for (Int32 i = 0; i < n; ++i) {
        if (i % step == 0)
            ACAPI_ProcessWindow_SetProcessValue (i + 1);
        if (ACAPI_ProcessWindow_IsProcessCanceled ())
            break;
        // A full list ends the collection as a cancel would, so that every row shows its own element.
        if (rowElements.GetSize () >= MaxListRows)
            break;
        const API_Elem_Head& head = candidates[i];
        API_ClassificationItem elementItem;
        if (!PassesFilters (head, systems, inFilterBranch, elementItem))
            continue;
        rowElements.Push (head.guid);
        const GS::UniString key = withReceived ? keys.KeyOf (head) : GS::UniString ();
        AppendRowCells (head, elementItem, filterSettings.allSystems, sources, data, key, cells);
    }
}

// The main elements of the group chosen in the tree that are of the type filter's type, in the group's order.
void Elements_RollDownPage::CollectCandidates (Int32 typeFilter, GS::Array<API_Elem_Head>& candidates)
{
    GS::Array<API_Guid> groupElements;
    GetSelectedGroupElments (groupElements);
    for (const API_Guid& guid : groupElements) {
        API_Elem_Head head {};
        head.guid = guid;
        ACAPI_Element_GetHeader (&head);
        if (ZEVUzid::IsMainElement (head.type.typeID) &&
            (typeFilter == AllValue || static_cast<Int32> (head.type.typeID) == typeFilter))
            candidates.Push (head);
    }
}

// The classification and story filters. With a filter system an element it does not classify is dropped, and
// elementItem is its item there; with all systems elementItem is its item in the first system that classifies it
// and never matches a filter item.
bool Elements_RollDownPage::PassesFilters (const API_Elem_Head& head,
                                           const GS::Array<API_ClassificationSystem>& systems,
                                           GS::HashTable<API_Guid, bool>& inFilterBranch,
                                           API_ClassificationItem& elementItem)
{
    const API_ClassificationItem& filterItem = filterSettings.item;
    bool matchesItem = false;
    if (!filterSettings.allSystems) {
        ACAPI_Element_GetClassificationInSystem (head.guid, filterSettings.system.guid, elementItem);
        if (elementItem.guid == APINULLGuid)
            return false;
        if (elementItem.guid == filterItem.guid) {
            matchesItem = true;
        } else if (const bool* known = inFilterBranch.GetPtr (elementItem.guid)) {
            matchesItem = *known;
        } else {
            API_Guid parent = filterItem.guid;
            matchesItem = isClassificationItemInChildren (parent, elementItem);
            inFilterBranch.Add (elementItem.guid, matchesItem);
        }
    } else {
        for (const API_ClassificationSystem& system : systems) {
            API_ClassificationItem item;
            ACAPI_Element_GetClassificationInSystem (head.guid, system.guid, item);
            if (item.guid != APINULLGuid) {
                elementItem = item;
                break;
            }
        }
    }
    if (!filterSettings.allStories && head.floorInd != filterSettings.story)
        return false;
    return filterSettings.allItems || matchesItem || filterItem.id.IsEmpty ();
}

// The columns that hold a value in some row, ascending.
void Elements_RollDownPage::FindShownColumns (const GS::Array<ValueData>& cells)
{
    shownColumns.Clear ();
    const UIndex columnCount = columnMappings.GetSize ();
    const UIndex rowCount = rowElements.GetSize ();
    for (UIndex c = 0; c < columnCount; ++c) {
        for (UIndex r = 0; r < rowCount; ++r) {
            if (!cells[r * columnCount + c].text.IsEmpty ()) {
                shownColumns.Push (static_cast<int> (c));
                break;
            }
        }
    }
}

// The rows into the list under the shown columns' headers: the texts, the shading of values that differ from the
// received ones, bold cells of received mappings, and the system colour of rows whose element cannot be edited.
// The horizontal scroll position stays.
void Elements_RollDownPage::FillList (const GS::Array<ValueData>& cells)
{
    const UIndex columnCount = columnMappings.GetSize ();
    const UIndex rowCount = rowElements.GetSize ();
    const short hScroll = elementList.GetHScrollPosition ();
    FilterListColumns ();
    elementList.DisableDraw ();
    elementList.DeleteItem (DG::ListBox::AllItems);
    const Gfx::Color differsColor (255, 150, 150, 128);
    const Gfx::Color notEditableColor = DG::Utils::GetSystemColor (5);
    for (UIndex r = 0; r < rowCount; ++r) {
        elementList.AppendItem ();
        const short row = static_cast<short> (elementList.GetItemCount ());
        for (UIndex k = 0; k < shownColumns.GetSize (); ++k) {
            const ValueData& cell = cells[r * columnCount + shownColumns[k]];
            const short field = static_cast<short> (k + 1);
            elementList.SetTabItemText (row, field, cell.text);
            if (cell.differs)
                elementList.SetTabItemBackgroundColor (row, field, differsColor);
            if (cell.bold)
                elementList.SetTabItemFontStyle (row, field, BoldStyle);
        }
        if (!ACAPI_Element_Filter (rowElements[r], APIFilt_IsEditable, APIVarId_Generic, APINULLGuid))
            elementList.SetItemColor (row, notEditableColor);
    }
    elementList.EnableDraw ();
    elementList.SetHScrollPosition (hScroll);
    elementList.Redraw ();
}

void Elements_RollDownPage::FilterListColumns ()
{
    const short n = static_cast<short> (shownColumns.GetSize ());
    elementList.SetHeaderItemCount (n);
    elementList.SetTabFieldCount (n);
    elementList.SetHeaderSynchronState (true);
    short begin = 0;
    for (short k = 0; k < n; ++k) {
        const int c = shownColumns[k];
        const OlvanterMapping& mapping = columnMappings[c];
        const short width = mapping.columnWidth != 0 ? mapping.columnWidth : DefaultColumnWidth;
        const short item = static_cast<short> (k + 1);
        elementList.SetHeaderItemSizeableFlag (item, true);
        elementList.SetHeaderItemSize (item, width);
        elementList.SetHeaderItemMinSize (item, MinColumnWidth);
        elementList.SetTabFieldProperties (item, begin, static_cast<short> (begin + width), DG::ListBox::DefaultJust,
                                           DG::ListBox::EndTruncate, true, true);
        begin = static_cast<short> (begin + width);
        elementList.SetHeaderItemText (item, columnHeaders[c]);
        if (mapping.IsReceiveDirection ())
            elementList.SetHeaderItemStyle (item, BoldStyle);
    }
}

void Elements_RollDownPage::RefreshFilterSumText ()
{
    filterText.SetText (ElementFilterPopupDialog::GetSummaryText (filterSettings));
}

Int32 Elements_RollDownPage::MappingIndexOfHeader (short headerItem) const
{
    if (addOn == nullptr || headerItem < 1 || static_cast<UIndex> (headerItem) > shownColumns.GetSize ())
        return -1;
    return addOn->projectData.mappings.FindProperty (columnMappings[shownColumns[headerItem - 1]].PropertyID);
}

void Elements_RollDownPage::ListBoxHeaderItemResizeExited (const DG::ListBoxHeaderItemResizeEvent& ev)
{
    const short h = ev.GetHeaderItem ();
    if (addOn == nullptr || h < 1 || static_cast<UIndex> (h) > shownColumns.GetSize ())
        return;
    // Read through the page's own dialog: the literal resource id names no open dialog.
    const short width = DGListGetHeaderItemSize (GetId (), ElementListId, h);
    OlvanterMapping& column = columnMappings[shownColumns[h - 1]];
    column.columnWidth = width;
    for (OlvanterMapping& mapping : addOn->projectData.mappings) {
        if (mapping.useType == column.useType && mapping.PropertyID == column.PropertyID &&
            mapping.PropertySet == column.PropertySet && mapping.PropertyName == column.PropertyName &&
            mapping.SystemID == column.SystemID) {
            mapping.columnWidth = width;
            break;
        }
    }
    addOn->projectData.SaveToAddOnObject ();
}

void Elements_RollDownPage::ListBoxHeaderItemDragged (const DG::ListBoxHeaderItemDragEvent& ev)
{
    const short oldPos = ev.GetOldPos ();
    const short newPos = ev.GetNewPos ();
    if (addOn != nullptr && oldPos != newPos) {
        OlvanterMappingList& mappings = addOn->projectData.mappings;
        const Int32 from = MappingIndexOfHeader (oldPos);
        const Int32 to = newPos < elementList.GetHeaderItemCount () ? MappingIndexOfHeader (newPos)
                                                                    : static_cast<Int32> (mappings.GetSize ()) - 1;
        if (from >= 0 && to >= 0)
            mappings.MoveTo (static_cast<UInt32> (from), static_cast<UInt32> (to));
    }
    // Saved with the next save of the project data.
    UpdateListColumns ();
    RefreshElementList (false, true);
}

void Elements_RollDownPage::PopUpChanged (const DG::PopUpChangeEvent& ev)
{
    if (ev.GetSource () == &typePopup)
        RefreshElementList (false, true);
}

void Elements_RollDownPage::ButtonClicked (const DG::ButtonClickEvent& ev)
{
    const DG::ButtonItem* source = ev.GetSource ();
    if (source == &refreshButton)
        RefreshElementList (false, true);
    else if (source == &groupingButton)
        OpenGroupingPopup ();
    else if (source == &columnsButton)
        OpenColumnPopup ();
    else if (source == &filterButton)
        OpenFilterPopup ();
    else if (source == &selectOnPlanButton) {
        GetListSelectedACElementsGuids (listSelection);
        SelectElementsOnPlan ();
    } else if (source == &pickUpButton)
        PickUpElementsFromPlan ();
}

void Elements_RollDownPage::TreeViewSelectionChanged (const DG::TreeViewSelectionEvent& /*ev*/)
{
    RefreshElementList (false, false);
}
