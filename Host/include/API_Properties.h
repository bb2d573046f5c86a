// Property groups, definitions and values.
#ifndef API_PROPERTIES_H
#define API_PROPERTIES_H

#include "APIdefs_Base.h"

enum API_VariantType {
    API_PropertyUndefinedValueType = 0,
    API_PropertyIntegerValueType = 1,
    API_PropertyRealValueType = 2,
    API_PropertyStringValueType = 3,
    API_PropertyBooleanValueType = 4,
    API_PropertyGuidValueType = 5
};

enum API_VariantStatus { API_VariantStatusNull = 0, API_VariantStatusUserUndefined = 1, API_VariantStatusNormal = 2 };

struct API_Variant {
    API_VariantType type = API_PropertyUndefinedValueType;
    Int32 intValue = 0;
    double doubleValue = 0.0;
    bool boolValue = false;
    GS::UniString uniStringValue;
    API_Guid guidValue = APINULLGuid;
};

struct API_SingleVariant {
    API_Variant variant;
};

struct API_ListVariant {
    GS::Array<API_Variant> variants;
};

// Value of a property: one value (single collection) or a list of values.
struct API_PropertyValue {
    API_VariantStatus variantStatus = API_VariantStatusNull;
    API_SingleVariant singleVariant;
    API_ListVariant listVariant;
};

enum API_PropertyCollectionType {
    API_PropertyUndefinedCollectionType = 0,
    API_PropertySingleCollectionType = 1,
    API_PropertyListCollectionType = 2,
    API_PropertySingleChoiceEnumerationCollectionType = 3,
    API_PropertyMultipleChoiceEnumerationCollectionType = 4
};

enum API_PropertyMeasureType {
    API_PropertyUndefinedMeasureType = 0,
    API_PropertyDefaultMeasureType = 1,
    API_PropertyLengthMeasureType = 2,
    API_PropertyAreaMeasureType = 3,
    API_PropertyVolumeMeasureType = 4,
    API_PropertyAngleMeasureType = 5
};

// Group and definition kinds: 0 static built-in, 1 dynamic built-in, 2 custom.
enum API_PropertyGroupType {
    API_PropertyStaticBuiltInGroupType = 0,
    API_PropertyDynamicBuiltInGroupType = 1,
    API_PropertyCustomGroupType = 2
};
enum API_PropertyDefinitionType {
    API_PropertyStaticBuiltInDefinitionType = 0,
    API_PropertyDynamicBuiltInDefinitionType = 1,
    API_PropertyCustomDefinitionType = 2
};

struct API_PropertyGroup {
    API_PropertyGroupType groupType = API_PropertyCustomGroupType;
    API_Guid guid = APINULLGuid;
    GS::UniString name;
    GS::UniString description;
};

struct API_PropertyDefaultValue {
    bool hasExpression = false;
    GS::Array<GS::UniString> propertyExpressions;
    API_PropertyValue basicValue;
};

struct API_PropertyDefinition {
    API_Guid guid = APINULLGuid;
    API_Guid groupGuid = APINULLGuid;
    GS::UniString name;
    GS::UniString description;
    API_PropertyDefinitionType definitionType = API_PropertyCustomDefinitionType;
    API_PropertyCollectionType collectionType = API_PropertySingleCollectionType;
    API_VariantType valueType = API_PropertyUndefinedValueType;
    API_PropertyMeasureType measureType = API_PropertyDefaultMeasureType;
    API_PropertyDefaultValue defaultValue;
    bool canValueBeEditable = true;
    GS::Array<API_Guid> availability;  // classification items the definition is available for
    GS::Array<GS::Pair<API_Variant, API_Variant>> possibleEnumValues;
};

// Property status: 0 not available, 2 has a value.
enum API_PropertyStatus { API_Property_NotAvailable = 0, API_Property_NotEvaluated = 1, API_Property_HasValue = 2 };

struct API_Property {
    API_PropertyDefinition definition;
    API_PropertyStatus status = API_Property_NotAvailable;
    bool isDefault = true;
    API_PropertyValue value;
};

// Fixed GUIDs of the property model.
// The built-in group of classification properties (one definition per classification system).
extern const API_Guid APIPropertyGroup_Classification;  // {93D478FF-6E0F-40AB-B898-44E6D15B52F7}
extern const API_Guid APIProperty_ElementID;            // {B1B54D45-C951-42C9-9AF8-898F0BF212AB}
extern const API_Guid APIProperty_ElementType;          // {A16BA200-27C1-4D1A-9C7F-4F2F9C5C6E21}
extern const API_Guid APIProperty_UniqueID;             // {B028B081-606E-4465-B530-6DC2457E1E78}

// Every group in host order (built-in groups first, then custom groups, duplicate names included).
GSErrCode ACAPI_Property_GetPropertyGroups (GS::Array<API_PropertyGroup>& groups);
// Fills the group named by group.guid.
GSErrCode ACAPI_Property_GetPropertyGroup (API_PropertyGroup& group);
// Replaces the array with the group's definitions in host order.
GSErrCode ACAPI_Property_GetPropertyDefinitions (const API_Guid& groupGuid,
                                                 GS::Array<API_PropertyDefinition>& definitions);
// Fills the definition named by definition.guid; an unknown GUID leaves the record as it was.
GSErrCode ACAPI_Property_GetPropertyDefinition (API_PropertyDefinition& definition);
// Stores a changed definition (its default value among others); elements without own value then read it.
GSErrCode ACAPI_Property_ChangePropertyDefinition (API_PropertyDefinition& definition);
// Appends the host's display text of the property's value.
GSErrCode ACAPI_Property_GetPropertyValueString (const API_Property& property, GS::UniString* text);

// Element properties.
GSErrCode ACAPI_Element_GetPropertyValue (const API_Guid& elemGuid, const API_Guid& definitionGuid,
                                          API_Property& property);
bool ACAPI_Element_IsPropertyDefinitionAvailable (const API_Guid& elemGuid, const API_Guid& definitionGuid);
GSErrCode ACAPI_Element_SetProperty (const API_Guid& elemGuid, const API_Property& property);

#endif
