// Property and classification calls of the host API over the stand-in's model.
#include <algorithm>
#include <cstdio>

#include "Model/Model.hpp"

using namespace HostModel;

namespace {

// Classification systems appear in the classification group as one GUID-valued definition each.
bool ClassificationDefinition (const API_Guid& guid, PropDef& out)
{
    // Scans the systems in stored order, and the first system whose GUID matches is turned into a
    // property definition in the classification group whose value is that system's item GUID;
    // false leaves out untouched.
    for (const ClassSystem& s : Current ().systems) {
        if (s.system.guid != guid)
            continue;
        // Resetting out first matters because callers reuse one PropDef across calls (the loop in
        // ACAPI_Property_GetPropertyDefinitions), so no field from an earlier system can leak into
        // the next one.
        out = PropDef ();
        out.def.guid = guid;
        out.def.groupGuid = APIPropertyGroup_Classification;
        out.def.name = s.system.name;
        out.def.description = s.system.description;
        out.def.definitionType = API_PropertyStaticBuiltInDefinitionType;
        out.def.valueType = API_PropertyGuidValueType;
        out.def.measureType = API_PropertyDefaultMeasureType;
        out.def.canValueBeEditable = true;
        // The default value is marked normal and GUID-typed, so a property left at its default
        // takes this default in ACAPI_Property_GetPropertyValueString instead of the element's own
        // value.
        out.def.defaultValue.basicValue.variantStatus = API_VariantStatusNormal;
        out.def.defaultValue.basicValue.singleVariant.variant.type = API_PropertyGuidValueType;
        return true;
    }
    return false;
}

// The definition of that GUID: a stored one, or a classification definition built into scratch.
const PropDef* FindDefinition (const API_Guid& guid, PropDef& scratch)
{
    Model& m = Current ();
    // Stored definitions win: a GUID is looked up as a classification system only when the
    // definitions map has no entry for it.
    auto it = m.definitions.find (guid);
    if (it != m.definitions.end ())
        return &it->second;
    // A classification result points into the caller's scratch, so the returned pointer is valid
    // only while that scratch object lives.
    return ClassificationDefinition (guid, scratch) ? &scratch : nullptr;
}

// Formats one variant by type: integer 42 gives "42", a length of 1.23456 gives "1.235", another
// real of 2.5 gives "2.50", a boolean gives "Yes" or "No", and a null GUID gives an empty string.
GS::UniString VariantText (const API_Variant& v, API_VariantType type, API_PropertyMeasureType measure)
{
    char buf[64];
    switch (type) {
        case API_PropertyIntegerValueType:
            std::snprintf (buf, sizeof buf, "%d", static_cast<int> (v.intValue));
            return GS::UniString (buf);
        case API_PropertyRealValueType:
            switch (measure) {
                case API_PropertyLengthMeasureType:
                    std::snprintf (buf, sizeof buf, "%.3f", v.doubleValue);
                    break;
                case API_PropertyAngleMeasureType:
                    // The angle suffix holds non-ASCII bytes, which is why the real case builds
                    // its string with CC_UTF8; the 64-byte buffer lets snprintf cut off anything
                    // longer.
                    std::snprintf (buf, sizeof buf, "%.2f\xC2\xB0", v.doubleValue);
                    break;
                default:
                    std::snprintf (buf, sizeof buf, "%.2f", v.doubleValue);
                    break;
            }
            return GS::UniString (buf, CC_UTF8);
        case API_PropertyStringValueType:
            return v.uniStringValue;
        case API_PropertyBooleanValueType:
            return GS::UniString (v.boolValue ? "Yes" : "No");
        case API_PropertyGuidValueType:
            return IsNullGuid (v.guidValue) ? GS::UniString () : APIGuidToString (v.guidValue);
        default:
            // Undefined or unknown value types give an empty string rather than an error.
            return GS::UniString ();
    }
}

}  // namespace

GSErrCode ACAPI_Property_GetPropertyGroups (GS::Array<API_PropertyGroup>& groups)
{
    // The output array is cleared first, so it ends up holding exactly the model's groups in their
    // stored order.
    groups.Clear ();
    for (const API_PropertyGroup& g : Current ().groups)
        groups.Push (g);
    return NoError;
}

GSErrCode ACAPI_Property_GetPropertyGroup (API_PropertyGroup& group)
{
    for (const API_PropertyGroup& g : Current ().groups) {
        if (g.guid == group.guid) {
            group = g;
            return NoError;
        }
    }
    return APIERR_BADID;
}

GSErrCode ACAPI_Property_GetPropertyDefinitions (const API_Guid& groupGuid,
                                                 GS::Array<API_PropertyDefinition>& definitions)
{
    Model& m = Current ();
    bool known = std::any_of (m.groups.begin (), m.groups.end (),
                              [&] (const API_PropertyGroup& g) { return g.guid == groupGuid; });
    // An unknown group returns before the output is cleared, so the caller's array is left as it
    // was.
    if (!known)
        return APIERR_BADID;
    definitions.Clear ();
    // The classification group has no stored definitions; it gets one synthesized definition per
    // classification system, in system order.
    if (groupGuid == APIPropertyGroup_Classification) {
        PropDef d;
        for (const ClassSystem& s : m.systems)
            if (ClassificationDefinition (s.system.guid, d))
                definitions.Push (d.def);
        return NoError;
    }
    // definitionOrder fixes the output order, and at() requires every GUID listed there to exist
    // in the definitions map.
    for (const API_Guid& g : m.definitionOrder) {
        const PropDef& d = m.definitions.at (g);
        if (d.def.groupGuid == groupGuid)
            definitions.Push (d.def);
    }
    return NoError;
}

GSErrCode ACAPI_Property_GetPropertyDefinition (API_PropertyDefinition& definition)
{
    PropDef scratch;
    // Classification system GUIDs resolve here too, through the scratch definition.
    const PropDef* d = FindDefinition (definition.guid, scratch);
    if (d == nullptr)
        return APIERR_BADID;
    definition = d->def;
    return NoError;
}

GSErrCode ACAPI_Property_ChangePropertyDefinition (API_PropertyDefinition& definition)
{
    Model& m = Current ();
    // Only stored definitions can change; a classification system GUID, which FindDefinition would
    // synthesize, is rejected with APIERR_BADID.
    auto it = m.definitions.find (definition.guid);
    if (it == m.definitions.end ())
        return APIERR_BADID;
    API_PropertyDefinition& stored = it->second.def;
    // A change of value type is refused before anything is touched, so a failed call leaves the
    // stored definition as it was.
    if (definition.valueType != stored.valueType)
        return APIERR_BADPARS;
    TouchDefinition (definition.guid);
    stored.defaultValue = definition.defaultValue;
    stored.description = definition.description;
    // Built-in definitions keep their name, availability and enum values; only the default and the
    // description of those can change.
    if (stored.definitionType == API_PropertyCustomDefinitionType) {
        stored.name = definition.name;
        stored.availability = definition.availability;
        stored.possibleEnumValues = definition.possibleEnumValues;
    }
    return NoError;
}

GSErrCode ACAPI_Property_GetPropertyValueString (const API_Property& property, GS::UniString* text)
{
    // The text is appended to, not replaced, so callers wanting only this value must pass an empty
    // string.
    if (text == nullptr)
        return APIERR_BADPARS;
    // A property at its default shows its definition's default value (when the definition has one).
    const API_PropertyValue& defaultValue = property.definition.defaultValue.basicValue;
    // Example: isDefault true with a normal definition default uses that default; if the
    // definition's default status is not normal, the property's own value is used even when
    // isDefault is set.
    const bool fromDefault = property.isDefault && defaultValue.variantStatus == API_VariantStatusNormal;
    const API_PropertyValue& v = fromDefault ? defaultValue : property.value;
    // A property without a value, or with a non-normal variant status, returns NoError and appends
    // nothing.
    if (property.status != API_Property_HasValue || v.variantStatus != API_VariantStatusNormal)
        return NoError;
    // The definition's value type takes precedence; the variant's own type is used only when the
    // definition leaves it undefined.
    API_VariantType type = property.definition.valueType != API_PropertyUndefinedValueType
                               ? property.definition.valueType
                               : v.singleVariant.variant.type;
    if (property.definition.collectionType == API_PropertyListCollectionType ||
        property.definition.collectionType == API_PropertyMultipleChoiceEnumerationCollectionType) {
        GS::UniString joined;
        // List and multiple-choice values are joined with "; ", so integer variants 1, 2, 3 give
        // "1; 2; 3".
        for (UIndex i = 0; i < v.listVariant.variants.GetSize (); ++i) {
            if (i > 0)
                joined += GS::UniString ("; ");
            joined += VariantText (v.listVariant.variants[i], type, property.definition.measureType);
        }
        *text += joined;
        return NoError;
    }
    *text += VariantText (v.singleVariant.variant, type, property.definition.measureType);
    return NoError;
}

GSErrCode ACAPI_Element_GetPropertyValue (const API_Guid& elemGuid, const API_Guid& definitionGuid,
                                          API_Property& property)
{
    // These are set before any lookup so that even an APIERR_BADID result leaves the property
    // reporting not available and at its default.
    property.status = API_Property_NotAvailable;
    property.isDefault = true;
    const Element* e = FindElement (elemGuid);
    PropDef scratch;
    const PropDef* d = FindDefinition (definitionGuid, scratch);
    if (e == nullptr || d == nullptr)
        return APIERR_BADID;
    // For an unavailable definition the definition is still copied into the property, so the
    // caller can see which one it was, and APIERR_BADPARS is returned.
    if (!DefinitionAvailable (*e, *d)) {
        property.definition = d->def;
        return APIERR_BADPARS;
    }
    ElementPropertyValue (*e, *d, property);
    return NoError;
}

bool ACAPI_Element_IsPropertyDefinitionAvailable (const API_Guid& elemGuid, const API_Guid& definitionGuid)
{
    const Element* e = FindElement (elemGuid);
    PropDef scratch;
    const PropDef* d = FindDefinition (definitionGuid, scratch);
    // Applies the same checks as ACAPI_Element_GetPropertyValue but folds every failure into
    // false.
    return e != nullptr && d != nullptr && DefinitionAvailable (*e, *d);
}

GSErrCode ACAPI_Element_SetProperty (const API_Guid& elemGuid, const API_Property& property)
{
    Element* e = FindElement (elemGuid);
    PropDef scratch;
    const PropDef* d = FindDefinition (property.definition.guid, scratch);
    if (e == nullptr || d == nullptr)
        return APIERR_BADID;
    if (!DefinitionAvailable (*e, *d))
        return APIERR_BADPARS;
    // The Teamwork ownership check comes after the availability check, so an unavailable
    // definition reports APIERR_BADPARS even on another user's element.
    if (TeamworkOn () && e->owner != OwnUserId ())
        return APIERR_NOACCESSRIGHT;
    const API_Guid& g = d->def.guid;
    // The classification branch accepts either a null item, which clears the element's class in
    // that system, or an item that belongs to the same system; for example, an item of another
    // system gives APIERR_BADPARS.
    if (d->def.groupGuid == APIPropertyGroup_Classification) {
        // Setting a classification property classifies the element.
        const API_Guid& item = property.value.singleVariant.variant.guidValue;
        auto it = Current ().items.find (item);
        if (!IsNullGuid (item) && (it == Current ().items.end () || it->second.system != g))
            return APIERR_BADPARS;
        TouchElement (*e);
        // Any earlier entry for this system is removed before the new one is added, keeping at
        // most one classified item per system on the element.
        e->classes.erase (std::remove_if (e->classes.begin (), e->classes.end (),
                                          [&] (const std::pair<API_Guid, API_Guid>& c) { return c.first == g; }),
                          e->classes.end ());
        if (!IsNullGuid (item))
            e->classes.emplace_back (g, item);
        return NoError;
    }
    // The element ID is handled before the custom/editable check, so this built-in definition can
    // be written and lands in infoString.
    if (g == APIProperty_ElementID) {
        TouchElement (*e);
        e->infoString = property.value.singleVariant.variant.uniStringValue;
        return NoError;
    }
    // Every other built-in definition, and any custom one that is not editable, is refused.
    if (d->def.definitionType != API_PropertyCustomDefinitionType || !d->def.canValueBeEditable)
        return APIERR_BADPARS;
    TouchElement (*e);
    auto own = std::find_if (e->props.begin (), e->props.end (),
                             [&] (const std::pair<API_Guid, API_PropertyValue>& p) { return p.first == g; });
    // Setting isDefault drops the element's own value, so later reads fall back to the
    // definition's default.
    if (property.isDefault) {
        if (own != e->props.end ())
            e->props.erase (own);
        return NoError;
    }
    API_PropertyValue value = property.value;
    // The definition's value type is stamped onto the single variant and every list variant,
    // overriding whatever type the caller set.
    value.singleVariant.variant.type = d->def.valueType;
    for (API_Variant& v : value.listVariant.variants)
        v.type = d->def.valueType;
    // An existing own value is overwritten in place; otherwise a new pair is appended, so each
    // definition has at most one entry per element.
    if (own != e->props.end ())
        own->second = value;
    else
        e->props.emplace_back (g, value);
    return NoError;
}

// ---- classifications -------------------------------------------------------------------------

GSErrCode ACAPI_Classification_GetClassificationSystems (GS::Array<API_ClassificationSystem>& systems)
{
    systems.Clear ();
    for (const ClassSystem& s : Current ().systems)
        systems.Push (s.system);
    return NoError;
}

GSErrCode ACAPI_Classification_GetClassificationSystem (API_ClassificationSystem& system)
{
    for (const ClassSystem& s : Current ().systems) {
        if (s.system.guid == system.guid) {
            system = s.system;
            return NoError;
        }
    }
    return APIERR_BADID;
}

GSErrCode ACAPI_Classification_GetClassificationItem (API_ClassificationItem& item)
{
    auto it = Current ().items.find (item.guid);
    if (it == Current ().items.end ())
        return APIERR_BADID;
    item = it->second.item;
    return NoError;
}

GSErrCode ACAPI_Classification_GetClassificationSystemRootItems (const API_Guid& systemGuid,
                                                                 GS::Array<API_ClassificationItem>& items)
{
    Model& m = Current ();
    for (const ClassSystem& s : m.systems) {
        if (s.system.guid != systemGuid)
            continue;
        items.Clear ();
        for (const API_Guid& g : s.roots)
            items.Push (m.items.at (g).item);
        return NoError;
    }
    return APIERR_BADID;
}

GSErrCode ACAPI_Classification_GetClassificationItemChildren (const API_Guid& itemGuid,
                                                              GS::Array<API_ClassificationItem>& children)
{
    Model& m = Current ();
    auto it = m.items.find (itemGuid);
    if (it == m.items.end ())
        return APIERR_BADID;
    children.Clear ();
    for (const API_Guid& g : it->second.children)
        children.Push (m.items.at (g).item);
    return NoError;
}

GSErrCode ACAPI_Element_GetClassificationInSystem (const API_Guid& elemGuid, const API_Guid& systemGuid,
                                                   API_ClassificationItem& item)
{
    const Element* e = FindElement (elemGuid);
    if (e == nullptr)
        return APIERR_BADID;
    Model& m = Current ();
    bool known = std::any_of (m.systems.begin (), m.systems.end (),
                              [&] (const ClassSystem& s) { return s.system.guid == systemGuid; });
    if (!known)
        return APIERR_BADID;
    // The item is reset first, so an element without a class in a known system still returns
    // NoError with a default-constructed item; if several entries matched, the last one would win.
    item = API_ClassificationItem ();
    for (const auto& c : e->classes)
        if (c.first == systemGuid)
            item = m.items.at (c.second).item;
    return NoError;
}

GSErrCode ACAPI_Element_AddClassificationItem (const API_Guid& elemGuid, const API_Guid& itemGuid)
{
    Element* e = FindElement (elemGuid);
    Model& m = Current ();
    // Unlike the classification branch of ACAPI_Element_SetProperty, a null item is not accepted
    // here; it fails the lookup with APIERR_BADID.
    auto it = m.items.find (itemGuid);
    if (e == nullptr || it == m.items.end ())
        return APIERR_BADID;
    if (TeamworkOn () && e->owner != OwnUserId ())
        return APIERR_NOACCESSRIGHT;
    TouchElement (*e);
    // The item's own system decides which entry is replaced, so the caller never names the system.
    const API_Guid system = it->second.system;
    e->classes.erase (std::remove_if (e->classes.begin (), e->classes.end (),
                                      [&] (const std::pair<API_Guid, API_Guid>& c) { return c.first == system; }),
                      e->classes.end ());
    e->classes.emplace_back (system, itemGuid);
    return NoError;
}
