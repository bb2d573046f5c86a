// The package writer: the open project's changed mappings, project identification, project-property values
// and one record per exported model element, as the exchange document the service reads.
#include "OlvanterLCA.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "ClassItemTree.hpp"
#include "ElementKeys.hpp"
#include "ExchangePackage.hpp"
#include "HostOwners.hpp"
#include "LibPartGuidCache.hpp"
#include "OlvanterResources.hpp"
#include "ZEVUzid.hpp"

namespace EP = ExchangePackage;

namespace {

// The document's keys, each text made once rather than on every member added.
struct PackageKeys {
    const GS::UniString CreateDate {EP::CreateDate};
    const GS::UniString Name {EP::Name};
    const GS::UniString PropertyMappings {EP::PropertyMappings};
    const GS::UniString Project {EP::Project};
    const GS::UniString ProductionResources {EP::ProductionResources};
    const GS::UniString ProjectID {EP::ProjectID};
    const GS::UniString ProjectNo {EP::ProjectNo};
    const GS::UniString ProjectName {EP::ProjectName};
    const GS::UniString GroupSecondary {EP::GroupSecondary};
    const GS::UniString ProjectProperties {EP::ProjectProperties};
    const GS::UniString ProductionResourceID {EP::ProductionResourceID};
    const GS::UniString SecondaryID {EP::SecondaryID};
    const GS::UniString ObjectType {EP::ObjectType};
    const GS::UniString ResourceName {EP::ResourceName};
    const GS::UniString Properties {EP::Properties};
    const GS::UniString PropertyID {EP::PropertyID};
    const GS::UniString Value {EP::Value};
};

// Built on the first call and shared by every later one; the language makes that first
// construction happen once even under concurrent calls.
const PackageKeys& Key ()
{
    static const PackageKeys keys;
    return keys;
}

// Truncation toward zero that stays defined for every double (out of range saturates, NaN gives 0).
Int64 TruncToInt64 (double value)
{
    // Examples: 2.9 gives 2, -2.9 gives -2, 1e19 gives the maximum and NaN gives 0.
    if (std::isnan (value))
        return 0;
    // The constant rounds to 2^63 as a double, so this test catches exactly the values an Int64
    // cannot hold.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<Int64>::max ();
    // -2^63 itself is representable, so equality yields the same minimum a cast would.
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<Int64>::min ();
    return static_cast<Int64> (std::trunc (value));
}

GS::UniString CreateDateText ()
{
    GSTimeRecord record;
    TIGetTimeRecord (TIGetTime (), &record, 0);
    char text[64];
    // Three millisecond digits: the text is a valid timestamp (".007", not ".7").
    std::snprintf (text, sizeof (text), "%04u-%02u-%02uT%02u:%02u:%02u.%03u", unsigned (record.year),
                   unsigned (record.month), unsigned (record.day), unsigned (record.hour), unsigned (record.minute),
                   unsigned (record.second), unsigned (record.millisecond));
    // The text carries no time-zone suffix.
    return GS::UniString (text);
}

// Groups sharing a name resolve to the first in the list; no match gives APINULLGuid.
API_Guid FirstGroupNamed (const GS::Array<API_PropertyGroup>& groups, const GS::UniString& name)
{
    for (const API_PropertyGroup& group : groups)
        if (group.name == name)
            return group.guid;
    return APINULLGuid;
}

// A value object holding the given "PropertyID" text. Values are counted and never changed once added, so the
// element pass gives every value of a mapping the one text value it made for it.
GS::Ref<JSON::ObjectValue> AppendValueObject (GS::Ref<JSON::ArrayValue>& array, const JSON::ValueRef& propertyID)
{
    // Added to the array before it is filled: the array holds this same object, so the Value the
    // caller adds afterwards appears in the document.
    GS::Ref<JSON::ObjectValue> value (new JSON::ObjectValue ());
    array->Add (value);
    value->Add (Key ().PropertyID, propertyID);
    return value;
}

JSON::ValueRef TextValue (const GS::UniString& text)
{
    return JSON::ValueRef (new JSON::StringValue (text));
}

GS::UniString GuidText (const API_Guid& guid)
{
    return APIGuid2GSGuid (guid).ToUniString ();
}

// What the element pass needs of one mapping, worked out once per export instead of once per element.
struct ExportedMapping {
    // Points into the project's mapping list, which must stay unchanged while the element pass
    // runs.
    const OlvanterMapping* mapping = nullptr;
    // One text value object per mapping, given to every element value object of that mapping.
    JSON::ValueRef propertyID;  // the mapping's "PropertyID", made once
    API_Guid groupGuid = APINULLGuid;
    bool gdl = false;
    API_Guid libPartGuid = APINULLGuid;  // GDL mappings: the library part's main GUID
    std::string parameterName;           // GDL mappings: the name in the host's default character code
};

void AddGDLValue (GS::Ref<JSON::ArrayValue>& properties, const ExportedMapping& exported, const API_Guid& elementGuid,
                  API_ElementMemo& memo, LibPartGuidCache& libParts)
{
    // Non-GDL elements never have their memo read, so they stop here.
    if (memo.params == nullptr)
        return;
    API_Element element {};
    element.header.guid = elementGuid;
    // The element is read again only for its library index.
    if (ACAPI_Element_Get (&element) != NoError)
        return;
    const API_Guid mainGuid = libParts.MainGuid (ZEVUzid::GetLibraryIndex (element));
    // An element made from another library part gives no value for this mapping.
    if (mainGuid == APINULLGuid || mainGuid != exported.libPartGuid)
        return;
    const int index = ZEVUzid::GetParamIndex (exported.parameterName.c_str (), memo);
    if (index < 0)
        return;
    // index is checked non-negative above but not against the handle's size; GetParamIndex is
    // relied on for that bound.
    const API_AddParType& parameter = (*memo.params)[index];
    // An array parameter keeps its cells in a handle; its value member holds no single number or text.
    if (parameter.typeMod == API_ParArray)
        return;
    const OlvanterMapping& mapping = *exported.mapping;
    GS::Ref<JSON::ObjectValue> value = AppendValueObject (properties, exported.propertyID);
    const double real = parameter.value.real;
    switch (parameter.typeID) {
        case APIParT_Integer:
        case APIParT_Intens:
            // Scaled, then truncated: a value of 3 with a factor of 2.5 gives 7.5, written as 7.
            value->Add (Key ().Value, TruncToInt64 (real * mapping.ConversionFactor));
            break;
        case APIParT_Length:
        case APIParT_Angle:
            // Scaled but not truncated: 0.3 with a factor of 1000 gives 300.0.
            value->Add (Key ().Value, real * mapping.ConversionFactor);
            break;
        case APIParT_CString:
        case APIParT_Title: {
            // The last cell is forced to zero, so a buffer filled to the end still gives a
            // terminated text.
            GS::uchar_t text[API_UAddParStrLen + 1];
            for (int i = 0; i < API_UAddParStrLen; ++i)
                text[i] = parameter.value.uStr[i];
            text[API_UAddParStrLen] = 0;
            value->Add (Key ().Value, GS::UniString (text));
            break;
        }
        case APIParT_Boolean:
            // Neither scaled nor rounded: 0.4 truncates to 0 and gives false.
            value->Add (Key ().Value, TruncToInt64 (real) != 0);
            break;
        default:
            // Any other parameter type is truncated without the conversion factor.
            value->Add (Key ().Value, TruncToInt64 (real));
            break;
    }
}

void AddPropertyValue (GS::Ref<JSON::ArrayValue>& properties, const ExportedMapping& exported,
                       const API_Guid& elementGuid)
{
    const OlvanterMapping& mapping = *exported.mapping;
    API_Property property;
    property.definition.guid = mapping.SystemID;
    property.definition.name = mapping.PropertyName;
    property.definition.groupGuid = exported.groupGuid;
    // A definition the element does not have, or a value that cannot be read, adds no value
    // object, so that PropertyID is simply absent from the element's Properties.
    if (!ACAPI_Element_IsPropertyDefinitionAvailable (elementGuid, mapping.SystemID) ||
        ACAPI_Element_GetPropertyValue (elementGuid, mapping.SystemID, property) != NoError)
        return;
    GS::Ref<JSON::ObjectValue> value = AppendValueObject (properties, exported.propertyID);
    const API_Variant& variant = property.value.singleVariant.variant;
    switch (property.definition.valueType) {
        case API_PropertyIntegerValueType:
            // Scaled, then truncated: 5 with a factor of 0.5 gives 2.5, written as 2.
            value->Add (Key ().Value, TruncToInt64 (variant.intValue * mapping.ConversionFactor));
            break;
        case API_PropertyRealValueType:
            value->Add (Key ().Value, variant.doubleValue * mapping.ConversionFactor);
            break;
        case API_PropertyBooleanValueType:
            // Booleans ignore the conversion factor.
            value->Add (Key ().Value, variant.boolValue);
            break;
        default: {
            GS::UniString text;
            // Strings, enumerations and every other type are written as the host's text for the
            // value.
            ZEVUzid::Property2UniString (property, text);
            value->Add (Key ().Value, text);
            break;
        }
    }
}

// The project pass: one value per project-property mapping, the default value of its definition.
// Progress runs from 1 to the number of mappings; false when the user cancels.
bool AddProjectPropertyValues (const OlvanterMappingList& mappings, const GS::Array<API_PropertyGroup>& groups,
                               GS::Ref<JSON::ArrayValue>& projectProperties)
{
    // Every mapping advances the progress, even one that is skipped because it is not a project
    // property.
    const Int32 n = static_cast<Int32> (mappings.GetSize ());
    for (Int32 i = 0; i < n; ++i) {
        ACAPI_ProcessWindow_SetProcessValue (i + 1);
        if (ACAPI_ProcessWindow_IsProcessCanceled ())
            return false;
        const OlvanterMapping& mapping = mappings[i];
        if (mapping.useType != OlvanterMapping::ProjectProperty)
            continue;
        API_PropertyDefinition definition;
        definition.guid = mapping.SystemID;
        definition.name = mapping.PropertyName;
        definition.groupGuid = FirstGroupNamed (groups, mapping.PropertySet);
        ACAPI_Property_GetPropertyDefinition (definition);

        // Unlike the element pass, the PropertyID text value is made afresh for each mapping.
        GS::Ref<JSON::ObjectValue> value = AppendValueObject (projectProperties, TextValue (mapping.PropertyID));
        const API_Variant& variant = definition.defaultValue.basicValue.singleVariant.variant;
        switch (definition.valueType) {
            case API_PropertyIntegerValueType:
                // Project values are written without the mapping's conversion factor.
                value->Add (Key ().Value, static_cast<Int64> (variant.intValue));
                break;
            case API_PropertyRealValueType:
                value->Add (Key ().Value, variant.doubleValue);
                break;
            case API_PropertyBooleanValueType:
                value->Add (Key ().Value, variant.boolValue);
                break;
            default: {
                // The definition's default value, as the host shows a property at its default: a property
                // the host formats must say that it has a value.
                API_Property property;
                property.definition = definition;
                property.status = API_Property_HasValue;
                property.isDefault = true;
                property.value = definition.defaultValue.basicValue;
                GS::UniString text;
                ZEVUzid::Property2UniString (property, text);
                value->Add (Key ().Value, text);
                break;
            }
        }
    }
    return true;
}

// The mappings that give element values, with their group and parameter name worked out once.
GS::Array<ExportedMapping> ExportedMappings (const OlvanterMappingList& mappings,
                                             const GS::Array<API_PropertyGroup>& groups)
{
    GS::Array<ExportedMapping> exported;
    for (const OlvanterMapping& mapping : mappings) {
        // Only mappings selected for export, mapped, and taken from an element property or
        // parameter give values.
        if (!mapping.exportSelected || !mapping.IsMapped () || !mapping.IsElemProperty ())
            continue;
        ExportedMapping item;
        item.mapping = &mapping;
        item.propertyID = TextValue (mapping.PropertyID);
        item.gdl = mapping.IsGDLParameter ();
        if (item.gdl) {
            item.libPartGuid = mapping.SystemID;
            // Converted once here because the parameter look-up takes a character string.
            item.parameterName = mapping.PropertyName.ToCStr (CC_Default).Get ();
        } else {
            item.groupGuid = FirstGroupNamed (groups, mapping.PropertySet);
        }
        exported.Push (item);
    }
    return exported;
}

bool IsElementIdLinked (const OlvanterMappingList& mappings)
{
    // Any mapped mapping that is not an Archicad property and links the element ID makes every
    // resource carry the element's info string as its ResourceName.
    for (const OlvanterMapping& mapping : mappings)
        if (mapping.useType != OlvanterMapping::ArchicadProperty && mapping.IsMapped () &&
            mapping.SystemID == APIProperty_ElementID)
            return true;
    return false;
}

// The element pass: one production resource per main element, with its values. Progress continues from
// firstValue; false when the user cancels.
class ElementPass {
public:
    ElementPass (const OlvanterData& data, const ClassItemTree& tree, const GS::Array<ExportedMapping>& exported,
                 bool elementIdLinked)
        : data (data), tree (tree), exported (exported), elementIdLinked (elementIdLinked)
    {
    }

    bool Run (const GS::Array<API_Guid>& elements, Int32 firstValue, GS::Ref<JSON::ArrayValue>& resources)
    {
        const Int32 m = static_cast<Int32> (elements.GetSize ());
        for (Int32 j = 0; j < m; ++j) {
            // With n mappings the pass starts at 2n+1, so its last value is 2n+m, the phase's
            // maximum: for n = 3 and m = 10 the project pass shows 1 to 3 and this pass 7 to 16.
            ACAPI_ProcessWindow_SetProcessValue (firstValue + j);
            if (ACAPI_ProcessWindow_IsProcessCanceled ())
                return false;
            AddResource (elements[j], resources);
        }
        return true;
    }

private:
    void AddResource (const API_Guid& guid, GS::Ref<JSON::ArrayValue>& resources)
    {
        API_Elem_Head head {};
        head.guid = guid;
        ACAPI_Element_GetHeader (&head);
        // Elements that are not main elements get no resource but still advance the progress.
        if (!ZEVUzid::IsMainElement (head.type.typeID))
            return;

        GS::Ref<JSON::ObjectValue> resource (new JSON::ObjectValue ());
        resources->Add (resource);
        resource->Add (Key ().ProductionResourceID, GuidText (guid));
        resource->Add (Key ().SecondaryID, SecondaryId (head));

        Int32 objectType = 0;
        // An object type from the classification mappings wins; otherwise the element type gives
        // it.
        if (!data.classificationMappings.GetObjectType (guid, tree, objectType))
            objectType = OlvanterMapping::GetObjectType (head.type.typeID);
        resource->Add (Key ().ObjectType, static_cast<Int64> (objectType));

        if (elementIdLinked) {
            GS::UniString info;
            ACAPI_Element_GetElementInfoString (&guid, &info);
            resource->Add (Key ().ResourceName, info);
        }

        GS::Ref<JSON::ArrayValue> properties (new JSON::ArrayValue ());
        resource->Add (Key ().Properties, properties);

        HostOwners::ElemMemo memo;
        // Only GDL-type elements have their memo read; every other element reaches AddGDLValue
        // without parameters and gives no GDL value.
        if (OlvanterLookups::IsGDLElemType (head.type.typeID))
            ACAPI_Element_GetMemo (guid, memo.Get (), APIMemoMask_All);
        // Values follow the order of the exported mappings, one object for each mapping that
        // yields a value.
        for (const ExportedMapping& item : exported) {
            if (item.gdl)
                AddGDLValue (properties, item, guid, *memo, libParts);
            else
                AddPropertyValue (properties, item, guid);
        }
    }

    // The element's GUID in its hotlink's source file; empty for an element that is not hotlinked.
    GS::UniString SecondaryId (const API_Elem_Head& head) { return keys.SecondaryOf (head); }

    // Held by reference: the pass must not outlive the project data, tree or mapping table it was
    // built from.
    const OlvanterData& data;
    const ClassItemTree& tree;
    const GS::Array<ExportedMapping>& exported;
    const bool elementIdLinked;
    // Kept for the whole pass, so look-ups made for one element are reused by the next.
    ElementKeys keys;
    LibPartGuidCache libParts;
};

}  // namespace

bool ExchangePackage::WriteDocument (const IO::Location& location, const GS::UniString& text)
{
    IO::File file (location, IO::File::Create);
    // An existing file is emptied before writing.
    if (file.GetStatus () != NoError || file.Open (IO::File::WriteEmptyMode) != NoError)
        return false;
    // Converted and written a slice at a time, so the document never has a second whole copy; a slice never
    // ends between the two halves of a surrogate pair.
    constexpr USize SliceUnits = 1u << 20;
    // For example, 2,500,000 units are written as slices of 1,048,576, 1,048,576 and 402,848
    // units; when unit 1,048,575 is a high surrogate the first slice takes one unit less and the
    // pair goes whole into the next.
    const USize length = text.GetLength ();
    bool ok = true;
    for (USize done = 0; ok && done < length;) {
        USize count = std::min (length - done, SliceUnits);
        // done stays below length, so count is at least 1 and the index is in range.
        const GS::uchar_t last = text[done + count - 1];
        // Only a slice with text after it is shortened; a high surrogate that ends the whole text
        // is written as it is.
        if (done + count < length && last >= 0xD800 && last <= 0xDBFF)
            --count;
        const std::string bytes = text.GetSubstring (done, count).ToUTF8 ();
        // The first failed write ends the loop; the file is still closed.
        ok = file.WriteBin (bytes.data (), static_cast<USize> (bytes.size ())) == NoError;
        done += count;
    }
    return (file.Close () == NoError) && ok;
}

bool OlvanterLCA::CreateProjectJSON (const IO::Location& file, OlvanterLCA::UploadType::ID type, bool* written)
{
    // Cleared first, so every early return leaves it false.
    if (written != nullptr)
        *written = false;
    // Changes the project's own mapping list, not only what is written.
    projectData.mappings.RemoveDuplicatedMappings ();

    GS::Ref<JSON::ObjectValue> root (new JSON::ObjectValue ());
    root->Add (Key ().CreateDate, CreateDateText ());
    root->Add (Key ().Name, projectData.packageName);
    // A CAD file gets both mappings and production resources; a mapping upload gets only mappings,
    // and a production-resource upload only resources.
    if (type == UploadType::CadFile || type == UploadType::Mapping)
        AddMappingsToJSON (root);
    if (type == UploadType::CadFile || type == UploadType::ProductionResource) {
        // A cancel during either pass returns before anything is written, leaving the file
        // untouched.
        if (!AddProductionResourcesToJSON (root))
            return false;
    }

    GS::UniString text;
    JSON::JDOMStringWriter (root, text, EP::WriterFormatted, EP::WriterRealDigits);
    // The document tree is released before writing, so only the text stays held through the write.
    root = GS::Ref<JSON::ObjectValue> ();
    // A file that cannot be written is not reported in the result; `written` tells those who care.
    const bool ok = EP::WriteDocument (file, text);
    if (written != nullptr)
        *written = ok;
    return true;
}

void OlvanterLCA::AddMappingsToJSON (GS::Ref<JSON::ObjectValue>& root)
{
    GS::Ref<JSON::ArrayValue> array (new JSON::ArrayValue ());
    root->Add (Key ().PropertyMappings, array);
    for (const OlvanterMapping& mapping : projectData.mappings) {
        // Only changed mappings are written, and never Archicad-property or classification-system
        // ones.
        if (mapping.useType == OlvanterMapping::ArchicadProperty ||
            mapping.useType == OlvanterMapping::ClassificationSystem || !mapping.changed)
            continue;
        GS::Ref<JSON::ObjectValue> object (new JSON::ObjectValue ());
        array->Add (object);
        mapping.SaveToJSONObject (object);
    }
}

bool OlvanterLCA::AddProductionResourcesToJSON (GS::Ref<JSON::ObjectValue>& root)
{
    const OlvanterMappingList& mappings = projectData.mappings;
    const Int32 n = static_cast<Int32> (mappings.GetSize ());

    GS::Array<API_PropertyGroup> groups;
    ACAPI_Property_GetPropertyGroups (groups);
    ClassItemTree tree;
    tree.GenerateClassItemTree (projectData.classificationMappings.systemGuid);

    GS::Ref<JSON::ObjectValue> project (new JSON::ObjectValue ());
    root->Add (Key ().Project, project);
    project->Add (Key ().ProjectID, projectData.selectedSubProjectId);
    project->Add (Key ().ProjectNo, projectData.selectedProjectNo);
    project->Add (Key ().ProjectName, projectData.selectedProjectName);
    project->Add (Key ().GroupSecondary, projectData.selectedSubProjectName);

    GS::Array<API_Guid> elements;
    ZEVUzid::GetModelElementList (elements, true, static_cast<short> (ShownElementsFilter ()));
    const Int32 m = static_cast<Int32> (elements.GetSize ());

    const GS::UniString title = Res::Text (Res::Alert::WritingPackage);
    // The phase covers n steps for the project pass, n steps that are never shown, and m elements.
    ACAPI_ProcessWindow_SetNextProcessPhase (&title, m + 2 * n, true);

    GS::Ref<JSON::ArrayValue> projectProperties (new JSON::ArrayValue ());
    project->Add (Key ().ProjectProperties, projectProperties);
    if (!AddProjectPropertyValues (mappings, groups, projectProperties))
        return false;

    const bool elementIdLinked = IsElementIdLinked (mappings);
    // The groups are read again after the project pass, and the element mappings resolve their
    // group from this second list.
    groups.Clear ();
    ACAPI_Property_GetPropertyGroups (groups);
    const GS::Array<ExportedMapping> exported = ExportedMappings (mappings, groups);

    GS::Ref<JSON::ArrayValue> resources (new JSON::ArrayValue ());
    root->Add (Key ().ProductionResources, resources);
    ElementPass pass (projectData, tree, exported, elementIdLinked);
    // A cancel here gives false after some resources were already added; the caller then writes
    // nothing.
    return pass.Run (elements, 2 * n + 1, resources);
}
