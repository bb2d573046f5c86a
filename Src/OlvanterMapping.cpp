// Mapping rows, their service JSON form, and the mapping list.
#include "OlvanterMapping.hpp"

#include <algorithm>

#include "API_Elements.h"
#include "API_LibraryParts.h"
#include "API_Project.h"
#include "API_Properties.h"
#include "JSONReadHelpers.hpp"
#include "OlvanterLookups.hpp"
#include "OlvanterResources.hpp"

namespace {

// This set name marks GDL parameter rows; IsGDLParameter also treats an empty set as GDL.
const char* const GDLParameterSet = "GDL_Library_Part_Parameter";

// Rows compared by the searches of mapping lists on this thread.
thread_local UInt64 rowsCompared = 0;

}  // namespace

// ---------------------------------------------------------------------------------------------
// OlvanterMapping
// ---------------------------------------------------------------------------------------------

OlvanterMapping& OlvanterMapping::operator= (const OlvanterMapping& other)
{
    // Self-assignment guard. The fields copied below, plus SetServerPart (which also runs
    // SetServerOlvanterPart), make up the whole assignment, `changed` included.
    if (this == &other)
        return *this;
    exportSelected = other.exportSelected;
    spareFlag = other.spareFlag;
    columnWidth = other.columnWidth;
    ConversionFactor = other.ConversionFactor;
    changed = other.changed;
    SetServerPart (other);
    return *this;
}

bool OlvanterMapping::IsMapped () const
{
    // A row is mapped only when it has both a property name and a non-null SystemID;
    // SaveToJSONObject writes this as "Mapped".
    return !PropertyName.IsEmpty () && SystemID != APINULLGuid;
}

bool OlvanterMapping::IsElemProperty () const
{
    // Four use types count as element properties; ProjectProperty, EnvResultProperty and
    // ResourceProperty do not.
    return useType == ObjectProperty || useType == Group || useType == FormulaVariable || useType == ObjectTypeProperty;
}

bool OlvanterMapping::IsGDLParameter () const
{
    // An empty set counts too, so a row without a set is treated as a library part parameter.
    return PropertySet.IsEmpty () || PropertySet == GDLParameterSet;
}

bool OlvanterMapping::IsValidArchicadLink () const
{
    // With a null SystemID there is nothing to resolve.
    if (SystemID == APINULLGuid)
        return false;
    if (!IsGDLParameter ()) {
        // For property rows, valid means a definition is found by GUID or by set and name, and it
        // ends with a non-null GUID.
        API_PropertyDefinition definition;
        API_Guid guid = SystemID;
        GS::UniString set = PropertySet;
        GS::UniString name = PropertyName;
        return OlvanterLookups::GetPropertyDefinition (guid, set, name, definition) && definition.guid != APINULLGuid;
    }
    // For GDL rows, SystemID is read as the library part's main GUID, and the name, converted with
    // CC_Default, must name one of the part's parameters.
    GS::Guid mainGuid = APIGuid2GSGuid (SystemID);
    std::string name = PropertyName.ToCStr (CC_Default).Get ();
    return OlvanterLookups::IsLibpartNameValid (mainGuid, name.c_str ());
}

GS::UniString OlvanterMapping::GetPropertiesDisplayName () const
{
    // Both parts are needed; for example, set "Pset" and name "Area" give "Pset : Area".
    if (PropertySet.IsEmpty () || PropertyName.IsEmpty ())
        return GS::UniString ();
    return PropertySet + " : " + PropertyName;
}

GS::UniString OlvanterMapping::GetObjectType () const
{
    // Out-of-range indices, negatives included, give an empty text instead of a resource lookup.
    if (objectType < 0 || objectType >= Res::ObjectTypeNameCount)
        return GS::UniString ();
    return Res::Text (Res::ObjectTypeNameOf (objectType));
}

GS::UniString OlvanterMapping::GetDataType () const
{
    // Codes 0 and 3 both read "String", while SetDataType maps "String" and any unknown text to 3.
    // So a row with 0 that is saved and loaded comes back with 3.
    switch (dataType) {
        case 0:
            return "String";
        case 1:
            return "Integer";
        case 2:
            return "Decimal";
        case 3:
            return "String";
        case 4:
            return "Boolean";
        case 5:
            return "GUID";
        default:
            return GS::UniString ();
    }
}

void OlvanterMapping::SetDataType (const GS::UniString& text)
{
    if (text == "Integer")
        dataType = 1;
    else if (text == "Decimal")
        dataType = 2;
    else if (text == "Boolean")
        dataType = 4;
    else if (text == "GUID")
        dataType = 5;
    else
        dataType = 3;
}

GS::UniString OlvanterMapping::GetLibpartName () const
{
    API_LibPart libPart {};
    GS::Guid mainGuid = APIGuid2GSGuid (SystemID);
    // SystemID is used as the main GUID; the name is empty when the part is not found.
    if (!OlvanterLookups::GetLibpart (mainGuid, libPart))
        return GS::UniString ();
    return GS::UniString (libPart.docu_UName);
}

GS::UniString OlvanterMapping::GetUseTypeText (Int32 type)
{
    switch (type) {
        case ProjectProperty:
            return "ProjectProperty";
        case ObjectProperty:
            return "ObjectProperty";
        case Group:
            return "Group";
        case EnvResultProperty:
            return "EnvResultProperty";
        case FormulaVariable:
            return "FormulaVariable";
        case ObjectTypeProperty:
            return "ObjectTypeProperty";
        case ResourceProperty:
            return "ResourceProperty";
        default:
            return "ProjectProperty";  // 3, 4 and unknown use types
    }
}

bool OlvanterMapping::GetPropertyDefinition (API_PropertyDefinition& definition) const
{
    API_Guid guid = SystemID;
    GS::UniString set = PropertySet;
    GS::UniString name = PropertyName;
    return OlvanterLookups::GetPropertyDefinition (guid, set, name, definition);
}

bool OlvanterMapping::GetParamDefinition (API_AddParType& parameter) const
{
    GS::Guid mainGuid = APIGuid2GSGuid (SystemID);
    GS::UniString name = PropertyName;
    // Array values are not carried over into `parameter`; see GetGDLParamDefinition.
    return OlvanterLookups::GetGDLParamDefinition (mainGuid, name, parameter);
}

bool OlvanterMapping::GetPlacedGDLObjectsOfLibpart (GS::Array<API_Guid>& elements) const
{
    GS::Guid mainGuid = APIGuid2GSGuid (SystemID);
    GS::UniString name = PropertyName;
    // This appends to `elements` and gives false when the part, the parameter or any shown placed
    // instance of it is missing.
    return OlvanterLookups::GetPlacedGDLObjectsOfLibpart (mainGuid, name, elements);
}

void OlvanterMapping::SetServerOlvanterPart (const OlvanterMapping& other)
{
    // Only the service-side fields are copied; the Archicad link fields are set by SetServerPart.
    useType = other.useType;
    System = other.System;
    Code = other.Code;
    serviceUnit = other.serviceUnit;
    DisplayName = other.DisplayName;
    extraTexts = other.extraTexts;
    PropertyDirection = other.PropertyDirection;
    Preliminary = other.Preliminary;
    columnVisible = other.columnVisible;
}

void OlvanterMapping::SetServerPart (const OlvanterMapping& other)
{
    // The link fields are copied first, then the service fields through SetServerOlvanterPart.
    PropertyID = other.PropertyID;
    BIMSystem = other.BIMSystem;
    PropertySet = other.PropertySet;
    PropertyName = other.PropertyName;
    SystemID = other.SystemID;
    sourceUnit = other.sourceUnit;
    objectType = other.objectType;
    dataType = other.dataType;
    SetServerOlvanterPart (other);
}

void OlvanterMapping::SaveToJSONObject (GS::Ref<JSON::ObjectValue>& object) const
{
    // A null target is left alone and nothing is written.
    if (object.IsNull ())
        return;
    object->Add ("PropertyID", PropertyID);
    object->Add ("ConversionFactor", ConversionFactor);
    auto useTypes = GS::NewRef<JSON::ArrayValue> ();
    // The use type goes out as a one-element array of its text; LoadFromJSONObject accepts both
    // this array and a plain string.
    useTypes->Add (GetUseTypeText (useType));
    object->Add ("UseTypeOlvanter", useTypes);
    object->Add ("ObjectType", static_cast<int> (objectType));

    auto property = GS::NewRef<JSON::ObjectValue> ();
    property->Add ("Mapped", IsMapped ());
    auto source = GS::NewRef<JSON::ObjectValue> ();
    source->Add ("BIMSystem", BIMSystem);
    // An empty unit is written as JSON null rather than as an empty string.
    if (sourceUnit.IsEmpty ())
        source->AddNull ("Unit");
    else
        source->Add ("Unit", sourceUnit);
    source->Add ("PropertyDataType", GetDataType ());
    source->Add ("PropertySet", PropertySet);
    source->Add ("PropertyName", PropertyName);
    if (!PropertyDirection.IsEmpty ())
        source->Add ("PropertyDirection", PropertyDirection);
    source->Add ("SystemID", APIGuid2GSGuid (SystemID).ToUniString ());
    source->Add ("SystemType", "Archicad");
    source->Add ("Preliminary", Preliminary);
    property->Add ("PropertySource", source);
    object->Add ("Property", property);
}

bool OlvanterMapping::LoadFromJSONObject (GS::Ref<JSON::ObjectValue>& object, ReceivedTexts* texts)
{
    // Length statistics are gathered locally and copied to `texts` only when the row is accepted.
    ReceivedTexts taken;
    // A text of the object into a field of the row, measured.
    auto take = [&taken] (const GS::Ref<JSON::ObjectValue>& from, const char* key, GS::UniString& field) {
        if (!JSONRead::String (from, key, field))
            return false;
        // `longest` keeps the maximum field length and `total` sums all lengths; for example,
        // "abc" and "de" give longest 3 and total 5.
        taken.longest = std::max (taken.longest, field.GetLength ());
        taken.total += field.GetLength ();
        return true;
    };
    // Replies of the service are outside input: a missing or wrongly typed member never throws
    // out of here; a row without a usable "Property" object is refused.
    try {
        take (object, "PropertyID", PropertyID);
        JSONRead::Double (object, "ConversionFactor", ConversionFactor);

        // The use type is reset first, so a row whose UseTypeOlvanter is missing or unrecognised
        // ends as NoneType and is refused below.
        useType = NoneType;
        if (auto text = JSONRead::Member<JSON::StringValue> (object, "UseTypeOlvanter"); !text.IsNull ()) {
            if (text->Get () == "ProjectProperty")
                useType = ProjectProperty;
            else if (text->Get () == "ObjectProperty")
                useType = ObjectProperty;
        } else if (auto list = JSONRead::Member<JSON::ArrayValue> (object, "UseTypeOlvanter"); !list.IsNull ()) {
            // In an array, each recognised element overwrites the one before, so the last one
            // wins; unknown strings and other value kinds leave it unchanged.
            for (UIndex i = 0; i < list->GetSize (); ++i) {
                JSON::ValueRef element = list->Get (i);
                if (auto s = GS::DynamicCast<JSON::StringValue> (element); !s.IsNull ()) {
                    if (s->Get () == "ProjectProperty")
                        useType = ProjectProperty;
                    else if (s->Get () == "ObjectProperty")
                        useType = ObjectProperty;
                } else if (auto n = GS::DynamicCast<JSON::NumberValue> (element); !n.IsNull ()) {
                    // A number 5 gives ProjectProperty; any other number gives ObjectProperty.
                    useType = n->GetInt () == 5 ? ProjectProperty : ObjectProperty;
                }
            }
        }
        // Fields already read, such as PropertyID and ConversionFactor, keep their new values when
        // the row is refused here.
        if (useType != ProjectProperty && useType != ObjectProperty)
            return false;

        JSONRead::Int (object, "ObjectType", objectType);

        GS::Ref<JSON::ObjectValue> property = JSONRead::Member<JSON::ObjectValue> (object, "Property");
        if (property.IsNull ())
            return false;
        bool mapped = false;
        JSONRead::Bool (property, "Mapped", mapped);  // computed from the fields, not taken over

        if (auto source = JSONRead::Member<JSON::ObjectValue> (property, "PropertySource"); !source.IsNull ()) {
            GS::UniString text;
            take (source, "BIMSystem", BIMSystem);
            take (source, "Unit", sourceUnit);
            if (JSONRead::String (source, "PropetyDataType", text))
                SetDataType (text);
            take (source, "PropertySet", PropertySet);
            take (source, "PropertyName", PropertyName);
            if (JSONRead::String (source, "SystemID", text))
                SystemID = APIGuidFromString (text);
            take (source, "PropertyDirection", PropertyDirection);
            // This is read after SystemID, so when both are present this one decides the link.
            if (JSONRead::String (source, "SourcePropertyID", text))
                SystemID = APIGuidFromString (text);
            JSONRead::Bool (source, "Preliminary", Preliminary);
            // A link that does not resolve in the current project is dropped by clearing its GUID,
            // name and set; the rest of the row is kept.
            if (!IsValidArchicadLink ()) {
                SystemID = APINULLGuid;
                PropertyName.Clear ();
                PropertySet.Clear ();
            }
        }

        if (auto service = JSONRead::Member<JSON::ObjectValue> (property, "PropertyOlvanter"); !service.IsNull ()) {
            take (service, "Unit", serviceUnit);
            take (service, "System", System);
            take (service, "Code", Code);
            if (auto setting = JSONRead::Member<JSON::ObjectValue> (service, "OlvanterSetting"); !setting.IsNull ()) {
                take (setting, "DisplayName", DisplayName);
                // "Name" is used only when DisplayName is missing or empty.
                if (DisplayName.IsEmpty ())
                    take (setting, "Name", DisplayName);
            }
        }

        // The received factor is replaced by one derived from an empty source unit to the service
        // unit; for example, serviceUnit "cm" gives 100.
        ConversionFactor = CalculateConversionFactor (GS::UniString (), serviceUnit);
        if (texts != nullptr)
            *texts = taken;
        return true;
    } catch (const GS::Exception&) {
        return false;
    }
}

OlvanterMapping::ObjectType OlvanterMapping::GetObjectType (API_ElemTypeID elementType)
{
    // The switch is on the raw integer value of the type id, so results follow the enum's
    // numbering; unlisted values give NoObjectType.
    switch (static_cast<Int32> (elementType)) {
        case 1:
            return Wall;
        case 2:
            return Column;
        case 3:
            return Beam;
        case 4:
            return Window;
        case 5:
            return Door;
        case 6:
            return Object;
        case 8:
            return Slab;
        case 9:
            return Roof;
        case 37:
            return Curtainwall;
        case 47:
            return Stair;
        case 51:
            return Railing;
        default:
            return NoObjectType;
    }
}

double OlvanterMapping::CalculateConversionFactor (const GS::UniString& from, const GS::UniString& to)
{
    double factor = 1.0;
    // Only for a metre or empty source unit: mm gives 1000, cm 100, dm 10 and km 0.001; any other
    // pair stays at 1.0.
    if (from == "m" || from.IsEmpty ()) {
        if (to == "mm")
            factor = 1000.0;
        else if (to == "cm")
            factor = 100.0;
        else if (to == "dm")
            factor = 10.0;
        else if (to == "km")
            factor = 0.001;
    }
    // "ton" overrides whatever was chosen above, for any source unit: ("kg", "ton") gives 0.001,
    // while ("ft", "mm") stays 1.0.
    if (to == "ton")
        factor = 0.001;
    return factor;
}

// ---------------------------------------------------------------------------------------------
// OlvanterMappingList
// ---------------------------------------------------------------------------------------------

OlvanterMappingList::~OlvanterMappingList () = default;

UInt64 OlvanterMappingList::RowsComparedForTesting ()
{
    // The count is for this thread only; nothing here resets it.
    return rowsCompared;
}

Int32 OlvanterMappingList::FindProperty (const GS::UniString& propertyID) const
{
    // Linear search that returns the first matching index, or -1; each row compared adds one to
    // the counter.
    for (UIndex i = 0; i < GetSize (); ++i) {
        ++rowsCompared;
        if ((*this)[i].PropertyID == propertyID)
            return static_cast<Int32> (i);
    }
    return -1;
}

Int32 OlvanterMappingList::FindFirstOlvanterProperty (const GS::UniString& propertyID) const
{
    return FindProperty (propertyID);
}

Int32 OlvanterMappingList::FindProperty (OlvanterMapping::ACPropertyType useType, const GS::UniString& propertySet,
                                         const GS::UniString& propertyName, const API_Guid& guid) const
{
    // There are two passes, GUID first and then set and name, and both require the same use type.
    // A null GUID skips the first pass and an empty name skips the second; the worst case compares
    // twice the list size.
    if (guid != APINULLGuid) {
        for (UIndex i = 0; i < GetSize (); ++i) {
            ++rowsCompared;
            const OlvanterMapping& row = (*this)[i];
            if (row.useType == useType && row.SystemID == guid)
                return static_cast<Int32> (i);
        }
    }
    if (!propertyName.IsEmpty ()) {
        for (UIndex i = 0; i < GetSize (); ++i) {
            ++rowsCompared;
            const OlvanterMapping& row = (*this)[i];
            // The set is compared exactly, so an empty set matches only rows with an empty set.
            if (row.useType == useType && row.PropertySet == propertySet && row.PropertyName == propertyName)
                return static_cast<Int32> (i);
        }
    }
    return -1;
}

bool OlvanterMappingList::isfAnyMappingChanged () const
{
    for (const OlvanterMapping& row : *this)
        if (row.changed)
            return true;
    return false;
}

namespace {

void Unlink (OlvanterMapping& row)
{
    // Only the link is cleared, while PropertyID and the service fields stay; the mark makes
    // isfAnyMappingChanged report the row.
    row.changed = true;
    row.PropertyName.Clear ();
    row.PropertySet.Clear ();
    row.SystemID = APINULLGuid;
}

}  // namespace

void OlvanterMappingList::LinkOlvanterWithProperty (OlvanterMapping::ACPropertyType useType,
                                                    OlvanterMapping::ObjectType objectType, const GS::UniString& system,
                                                    const GS::UniString& code, const GS::UniString& propertySet,
                                                    const GS::UniString& propertyName, const API_Guid& guid)
{
    // Any row holding this GUID, or this set and name, is unlinked first, so the property stays
    // linked only in the new row. With a null GUID, every row whose SystemID is already null
    // matches too and is marked changed.
    UnlinkACProperty (propertySet, propertyName, guid);
    OlvanterMapping row;
    row.PropertyID = GS::Guid::GenerateNew ().ToUniString ();
    row.useType = useType;
    row.objectType = objectType;
    row.System = system;
    row.Code = code;
    row.PropertySet = propertySet;
    row.PropertyName = propertyName;
    row.SystemID = guid;
    row.changed = true;
    // serviceUnit still has its default value here.
    row.ConversionFactor = OlvanterMapping::CalculateConversionFactor (GS::UniString (), row.serviceUnit);
    Push (row);
}

void OlvanterMappingList::AddArchicadProperty (const GS::UniString& propertySet, const GS::UniString& propertyName,
                                               const API_Guid& guid)
{
    // The row is added with no object type and with empty system and code.
    LinkOlvanterWithProperty (OlvanterMapping::ArchicadProperty, OlvanterMapping::NoObjectType, GS::UniString (),
                              GS::UniString (), propertySet, propertyName, guid);
}

void OlvanterMappingList::AddClassificationSystem (const GS::UniString& propertySet, const GS::UniString& propertyName)
{
    // The GUID is null, so only the set and name identify the property when unlinking.
    LinkOlvanterWithProperty (OlvanterMapping::ClassificationSystem, OlvanterMapping::NoObjectType, GS::UniString (),
                              GS::UniString (), propertySet, propertyName, APINULLGuid);
}

void OlvanterMappingList::UnlinkACProperty (const GS::UniString& propertySet, const GS::UniString& propertyName,
                                            const API_Guid& guid)
{
    // The whole-list scan is counted at once.
    rowsCompared += GetSize ();
    for (OlvanterMapping& row : *this)
        if (row.SystemID == guid || (row.PropertySet == propertySet && row.PropertyName == propertyName))
            Unlink (row);
}

void OlvanterMappingList::UnlinkLibartParam (const GS::UniString& propertySet, const GS::UniString& propertyName,
                                             const API_Guid& guid)
{
    // Narrower than UnlinkACProperty: the name must match, plus either the GUID or the set.
    rowsCompared += GetSize ();
    for (OlvanterMapping& row : *this)
        if (row.PropertyName == propertyName && (row.SystemID == guid || row.PropertySet == propertySet))
            Unlink (row);
}

bool OlvanterMappingList::MoveTo (UInt32 from, UInt32 to)
{
    if (from >= GetSize () || to >= GetSize ())
        return false;
    // The row is copied before Delete, which shifts the later rows. `to` indexes the shortened
    // list: in 5 rows, MoveTo (1, 3) puts the row at index 3, ahead of the former last row.
    OlvanterMapping row = (*this)[from];
    Delete (from);
    Insert (to, row);
    return true;
}

void OlvanterMappingList::ResetChanged ()
{
    for (OlvanterMapping& row : *this)
        row.changed = false;
}

void OlvanterMappingList::RemoveDuplicatedMappings ()
{
    // The first occurrence of each PropertyID is kept.
    for (UIndex i = 0; i < GetSize (); ++i) {
        const GS::UniString id = (*this)[i].PropertyID;
        rowsCompared += GetSize () - i - 1;
        // The walk goes backwards from the end down to i + 1, so a deletion never shifts rows
        // still to visit. For example, ids A, B, A, A give, at i = 0, deletion of rows 3 and then
        // 2, leaving A, B.
        for (UIndex j = GetSize (); j-- > i + 1;)
            if ((*this)[j].PropertyID == id)
                Delete (j);
    }
}

OlvanterMapping::ObjectType OlvanterMappingList::GetObjectType (Int32 elementType, const GS::Guid&)
{
    // Values 4 and 44 both give Window; the GUID argument is unused.
    switch (elementType) {
        case 4:
        case 44:
            return OlvanterMapping::Window;
        case 5:
            return OlvanterMapping::Door;
        case 6:
            return OlvanterMapping::Object;
        default:
            return OlvanterMapping::NoObjectType;
    }
}

OlvanterMapping::ObjectType OlvanterMappingList::GetObjectType (const GS::UniString& text, const API_Guid&)
{
    static const struct {
        const char* word;
        OlvanterMapping::ObjectType type;
    } words[] = {
        {"Curtainwall", OlvanterMapping::Curtainwall},
        {"Wall", OlvanterMapping::Wall},
        {"Beam", OlvanterMapping::Beam},
        {"Column", OlvanterMapping::Column},
        {"Door", OlvanterMapping::Door},
        {"Window", OlvanterMapping::Window},
        {"Stair", OlvanterMapping::Stair},
        {"Slab", OlvanterMapping::Slab},
        {"Roof", OlvanterMapping::Roof},
        {"Railing", OlvanterMapping::Railing},
        {"Object", OlvanterMapping::Object},
    };
    // The first entry whose word appears anywhere in the text wins. "Curtainwall" is listed before
    // "Wall", so such a text is not taken as Wall, while "Wall Door" gives Wall.
    for (const auto& entry : words)
        if (text.Contains (GS::UniString (entry.word)))
            return entry.type;
    return OlvanterMapping::NoObjectType;
}
