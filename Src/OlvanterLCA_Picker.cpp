// Data the property pickers and the project-properties page read from the host: property groups and
// definitions, placed library parts with their parameters, and the picker's captions and icons.
#include "OlvanterLCA.hpp"

#include "ArchicadPropertyAndGDLPickerDialog.hpp"
#include "OlvanterResources.hpp"
#include "ZEVUzid.hpp"

namespace {

// Icon slots of the picker, in slot order.
const short pickerIcons[ArchicadPropertyAndGDLPickerDialog::IconCount] = {
    Res::Icon::PickerGroupKind,    Res::Icon::PickerPropertyGroup, Res::Icon::PickerGDLNotLoaded,
    Res::Icon::PickerGDL,          Res::Icon::PickerGDLLoaded,     Res::Icon::PickerObject,
    Res::Icon::PickerWindow,       Res::Icon::PickerDoor,          Res::Icon::PickerSkylight,
    Res::Icon::PickerIntegerValue, Res::Icon::PickerLength,        Res::Icon::PickerRealNumber,
    Res::Icon::PickerOtherValue,   Res::Icon::PickerVolume,        Res::Icon::PickerAngle,
    Res::Icon::PickerArea,         Res::Icon::PickerBoolean,       Res::Icon::PickerFilled};

// Appends the definitions of each group, group after group. Each group is read apart and appended,
// whether the host appends to the array it is given or replaces it.
void AppendDefinitions (const GS::Array<API_PropertyGroup>& groups, GS::Array<API_PropertyDefinition>& definitions)
{
    for (const API_PropertyGroup& group : groups) {
        GS::Array<API_PropertyDefinition> ofGroup;
        if (ACAPI_Property_GetPropertyDefinitions (group.guid, ofGroup) == NoError)
            definitions.Append (ofGroup);
    }
}

// Empties both outputs and reads every property group of the project in host order.
bool StartPropertyList (GS::Array<API_PropertyDefinition>& definitions, GS::Array<API_PropertyGroup>& groups,
                        GS::Array<API_PropertyGroup>& all)
{
    definitions.Clear ();
    groups.Clear ();
    return ACAPI_Property_GetPropertyGroups (all) == NoError;
}

}  // namespace

void OlvanterLCA::GetDefaultPropertyDefinitions (GS::Array<API_PropertyDefinition>& definitions,
                                                 GS::Array<API_PropertyGroup>& groups)
{
    GS::Array<API_PropertyGroup> all;
    if (!StartPropertyList (definitions, groups, all))
        return;
    for (const API_PropertyGroup& group : all) {
        if (group.groupType == API_PropertyCustomGroupType)
            groups.Push (group);
    }
    AppendDefinitions (groups, definitions);
}

void OlvanterLCA::GetPickerIconsAndStrings (GS::UniString* captions, DG::Icon* icons)
{
    // Caption slots of the picker, in slot order.
    const GS::UniString texts[ArchicadPropertyAndGDLPickerDialog::CaptionCount] = {
        Res::Text (Res::Caption::Map),
        Res::Text (Res::Caption::Clear),
        Res::Text (Res::Caption::Remove),
        Res::Text (Res::Caption::Choose),
        Res::Text (Res::Caption::Search),
        Res::Text (Res::ListHeader::PickerName),
        Res::Text (Res::ListHeader::PickerGroup),
        Res::Text (Res::ListHeader::PickerKind),
        Res::Text (Res::Caption::BuiltInProperties),
        Res::Text (Res::Caption::DynamicProperties),
        Res::Text (Res::Caption::CustomProperties),
        Res::Text (Res::Caption::Mapped),
        Res::Text (Res::Caption::Nothing)};
    for (Int32 i = 0; i < ArchicadPropertyAndGDLPickerDialog::CaptionCount; ++i)
        captions[i] = texts[i];
    const GSResModule own = ACAPI_GetOwnResModule ();
    for (Int32 i = 0; i < ArchicadPropertyAndGDLPickerDialog::IconCount; ++i)
        icons[i] = DG::Icon (own, pickerIcons[i]);
}

void OlvanterLCA::GetElemPropertyDefinitions (GS::Array<API_PropertyDefinition>& definitions,
                                              GS::Array<API_PropertyGroup>& groups)
{
    GS::Array<API_PropertyGroup> all;
    if (!StartPropertyList (definitions, groups, all))
        return;
    for (const API_PropertyGroup& group : all) {
        // Before the first greater name: sorted by name, equal names in host order.
        UIndex at = 0;
        while (at < groups.GetSize () && !(groups[at].name > group.name))
            ++at;
        groups.Insert (at, group);
    }
    AppendDefinitions (all, definitions);
}

void OlvanterLCA::GetGDLObjectDefinitions (GS::Array<ArchicadPropertyAndGDLPickerDialog::LibPartParam>& params,
                                           GS::Array<ArchicadPropertyAndGDLPickerDialog::LibPartGroup>& groups)
{
    GS::Array<API_Guid> elements;
    if (!GetPlacedGDLObjectList (elements))
        return;
    ArchicadPropertyAndGDLPickerDialog::CollectLibPartParameters (
        elements, [] (API_Element& element) -> Int32 { return GetObjectLibIndex (element); }, params, groups);
}

Int32 OlvanterLCA::GetObjectLibIndex (API_Element& element)
{
    return IsGDLElemType (element.header.type.typeID) ? ZEVUzid::GetLibraryIndex (element) : -1;
}

GS::UniString OlvanterLCA::GetGDLParamDescription (GS::Guid /*libPart*/, GS::UniString /*parameterName*/)
{
    return GS::UniString ();
}
