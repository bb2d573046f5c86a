// Reading an exchange package: the service's mappings and the received project and element values.
#include "OlvanterLCA.hpp"

#include <exception>
#include <string>
#include <utility>

#include "BoundedJSON.hpp"
#include "ExchangePackage.hpp"
#include "JSONReadHelpers.hpp"
#include "PackageWeights.hpp"
#include "StepTrace.hpp"

namespace {

namespace EP = ExchangePackage;

using ProjectValueTable = GS::HashTable<GS::UniString, API_Variant>;
using ResourceValueTable = GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant>;

// The numbers a text gives; a text that is not a number leaves them at 0.
void SetNumbersFromText (const GS::UniString& text, API_Variant& value)
{
    double real = 0.0;
    Int32 integer = 0;
    GS::UniStringToValue (text, real, 1);
    GS::UniStringToValue (text, integer, 1);
    value.doubleValue = real;
    value.intValue = integer;
}

// One element value. The array form reads a decimal comma as a point and keeps the id as received;
// the object form hands the text to the conversion unchanged and upper-cases the id.
// False when the object carries no "Value" or no string "PropertyID".
bool ReadElementValue (const JSON::ObjectValueRef& object, bool arrayForm, GS::UniString& id, API_Variant& value)
{
    // Without its own id an entry would be filed under another entry's id: it is skipped instead.
    if (!JSONRead::String (object, EP::PropertyID, id))
        return false;
    if (!arrayForm)
        id.SetToUpperCase ();
    if (!object->Contains (EP::Value))
        return false;

    JSON::ValueRef member = object->Get (EP::Value);
    if (auto text = GS::DynamicCast<JSON::StringValue> (member); !text.IsNull ()) {
        value.uniStringValue = text->Get ();
        value.guidValue = APIGuidFromString (value.uniStringValue);
        GS::UniString numberText = value.uniStringValue;
        if (arrayForm)
            numberText.ReplaceAll (",", ".");
        SetNumbersFromText (numberText, value);
    } else if (auto flag = GS::DynamicCast<JSON::BoolValue> (member); !flag.IsNull ()) {
        value.boolValue = flag->Get ();
    } else if (auto number = GS::DynamicCast<JSON::NumberValue> (member); !number.IsNull ()) {
        value.doubleValue = number->GetDouble ();
        value.intValue = number->GetInt ();
    }
    return true;
}

// Files the value under its key. A value filed again under a key already in the table replaces the one before it
// whole: assigned into the entry, its text would keep the room of the earlier one (and take room for twice that when
// it is longer), room the tables' weight does not hold. The earlier value is moved out of the entry first, so its
// room is given up.
template <class Key>
void File (GS::HashTable<Key, API_Variant>& table, const Key& key, API_Variant&& value)
{
    if (table.Add (key, value))
        return;
    API_Variant& present = table.Get (key);
    const API_Variant earlier = std::move (present);
    present = std::move (value);
}

// "ProductionResourceID", with "|" and "SecondaryID" when that names a real GUID, in upper case: no longer than its
// texts as they are written, as the package's weight takes it (PackageWeights.hpp).
GS::UniString ResourceKey (const JSON::ObjectValueRef& resource)
{
    GS::UniString key;
    JSONRead::String (resource, EP::ProductionResourceID, key);
    GS::UniString secondary;
    if (JSONRead::String (resource, EP::SecondaryID, secondary)) {
        GS::Guid guid;
        if (guid.ConvertFromString (secondary) == NoError && !guid.IsNull ())
            key += GS::UniString ("|") + secondary;
    }
    return key.ToUpperCase ();
}

void ReadResource (const JSON::ObjectValueRef& resource, ResourceValueTable& values)
{
    const GS::UniString key = ResourceKey (resource);
    auto store = [&] (const JSON::ObjectValueRef& object, bool arrayForm) {
        GS::UniString id;
        API_Variant value;
        if (ReadElementValue (object, arrayForm, id, value))
            File (values, GS::Pair<GS::UniString, GS::UniString> (key, id), std::move (value));
    };

    JSON::ValueRef properties = resource->Get (EP::Properties);
    if (auto list = GS::DynamicCast<JSON::ArrayValue> (properties); !list.IsNull ()) {
        for (UIndex i = 0; i < list->GetSize (); ++i) {
            JSON::ObjectValueRef object = GS::DynamicCast<JSON::ObjectValue> (list->Get (i));
            if (!object.IsNull ())
                store (object, true);
        }
    } else if (auto single = GS::DynamicCast<JSON::ObjectValue> (properties); !single.IsNull ()) {
        store (single, false);
    }
}

}  // namespace

void OlvanterLCA::GetPropertyVariant (GS::Ref<JSON::ObjectValue>& object, GS::UniString& id, API_Variant& value)
{
    if (object.IsNull ())
        return;
    JSONRead::String (object, EP::PropertyID, id);
    if (!object->Contains (EP::Value))
        return;
    JSON::ValueRef member = object->Get (EP::Value);
    if (auto text = GS::DynamicCast<JSON::StringValue> (member); !text.IsNull ()) {
        value.uniStringValue = text->Get ();
    } else if (auto flag = GS::DynamicCast<JSON::BoolValue> (member); !flag.IsNull ()) {
        value.boolValue = flag->Get ();
    } else if (auto number = GS::DynamicCast<JSON::NumberValue> (member); !number.IsNull ()) {
        value.doubleValue = number->GetDouble ();
        value.intValue = number->GetInt ();
    }
}

BoundedJSON::Held OlvanterLCA::ValuesHeldBeside (const ProjectValueTable& projectValues,
                                                 const ResourceValueTable& resourceValues) const
{
    BoundedJSON::Held held;
    auto weigh = [&held] (const auto& outputs, const auto& project) {
        (&outputs == &project ? held.replaced : held.throughout) += PackageWeights::ValuesWeight (project);
        if (&outputs != &project)
            held.replaced += PackageWeights::ValuesWeight (outputs);
    };
    weigh (projectValues, projectData.projectValues);
    weigh (resourceValues, projectData.resourceValues);
    return held;
}

// A text that is not a JSON object, or a package beyond its limits, leaves the caller's outputs as they were.
bool OlvanterLCA::GetDataFromJSONString (const GS::UniString& text, OlvanterMappingList& mappings,
                                         ProjectValueTable& projectValues, ResourceValueTable& resourceValues)
{
    JSON::ValueRef document;
    try {
        const BoundedJSON::Held held = ValuesHeldBeside (projectValues, resourceValues);
        const BoundedJSON::Outcome outcome = BoundedJSON::ParseText (text, BoundedJSON::Package, document, held);
        if (outcome == BoundedJSON::Outcome::OverLimits) {
            // Which limit, counted again: a refusal is rare, and its trace says what to look at.
            const char* const passed =
                BoundedJSON::Passed (BoundedJSON::Count (text, BoundedJSON::Package), BoundedJSON::Package, 0,
                                     BoundedJSON::WithText (text, held));
            TraceFailedStep ("Reading the package", (std::string ("beyond the package's limits (") +
                                                     (passed != nullptr ? passed : "") + "), not parsed")
                                                        .c_str ());
            return false;
        }
        if (document.IsNull () || !document->IsObject ()) {
            TraceFailedStep ("Reading the package", "not a JSON object");
            return false;
        }
    } catch (const std::exception& e) {
        TraceFailedStep ("Reading the package", e.what ());
        return false;
    }
    return GetDataFromJSONDocument (document, mappings, projectValues, resourceValues);
}

namespace {

// The package's mappings, each text within its limits: false (traced) when it has more than a project can hold or
// brings more text than sound mappings do many times over.
bool ReadMappings (const JSON::ObjectValueRef& root, OlvanterMappingList& mappings)
{
    JSON::ArrayValueRef list = JSONRead::Member<JSON::ArrayValue> (root, EP::PropertyMappings);
    if (list.IsNull ())
        return true;
    // Each mapping becomes a row of the project's list: a package of more than a project can hold is not read.
    if (list->GetSize () > ExchangePackage::MaxMappings) {
        TraceFailedStep ("Reading the package", (std::to_string (list->GetSize ()) + " mappings, more than " +
                                                 std::to_string (ExchangePackage::MaxMappings))
                                                    .c_str ());
        return false;
    }
    // The rows and the record the project saves keep the mappings' texts.
    UInt64 textTotal = 0;
    for (UIndex i = 0; i < list->GetSize (); ++i) {
        JSON::ObjectValueRef object = GS::DynamicCast<JSON::ObjectValue> (list->Get (i));
        if (object.IsNull ())
            continue;
        OlvanterMapping mapping;
        OlvanterMapping::ReceivedTexts texts;
        if (!mapping.LoadFromJSONObject (object, &texts))
            continue;
        textTotal += texts.total;
        if (texts.longest > OlvanterMapping::MaxReceivedTextLength) {
            TraceFailedStep ("Reading the package",
                             ("a mapping's text of " + std::to_string (texts.longest) + " characters, more than " +
                              std::to_string (OlvanterMapping::MaxReceivedTextLength))
                                 .c_str ());
            return false;
        }
        if (textTotal > OlvanterMapping::MaxReceivedTextsTotal) {
            TraceFailedStep ("Reading the package",
                             ("the mappings' texts, more than " +
                              std::to_string (OlvanterMapping::MaxReceivedTextsTotal) + " characters together")
                                 .c_str ());
            return false;
        }
        mappings.Push (mapping);
    }
    return true;
}

}  // namespace

// The package is refused, if at all, by its root or its mappings, and then the caller's outputs are as they were.
// Once they are read, the values the outputs held are given up before the package's values are filed into them, so
// that a package read again is never held twice; a failure while they are filed (the allocator's) leaves the value
// tables empty and the mappings as they were.
bool OlvanterLCA::GetDataFromJSONDocument (const JSON::ValueRef& document, OlvanterMappingList& mappings,
                                           ProjectValueTable& projectValues, ResourceValueTable& resourceValues)
{
    OlvanterMappingList newMappings;
    JSON::ObjectValueRef root;
    try {
        root = GS::DynamicCast<JSON::ObjectValue> (document);
        if (root.IsNull ()) {
            TraceFailedStep ("Reading the package", "not a JSON object");
            return false;
        }
        if (!ReadMappings (root, newMappings))
            return false;
    } catch (const std::exception& e) {
        TraceFailedStep ("Reading the package", e.what ());
        return false;
    }

    projectValues = ProjectValueTable ();
    resourceValues = ResourceValueTable ();
    try {
        if (JSON::ObjectValueRef project = JSONRead::Member<JSON::ObjectValue> (root, EP::Project);
            !project.IsNull ()) {
            auto store = [&] (JSON::ObjectValueRef object) {
                // An entry without its own id is skipped, never filed under the id of the entry before it.
                GS::UniString id;
                if (!JSONRead::String (object, EP::PropertyID, id))
                    return;
                API_Variant value;
                GetPropertyVariant (object, id, value);
                File (projectValues, id, std::move (value));
            };
            JSON::ValueRef properties = project->Get (EP::ProjectProperties);
            if (auto list = GS::DynamicCast<JSON::ArrayValue> (properties); !list.IsNull ()) {
                for (UIndex i = 0; i < list->GetSize (); ++i) {
                    JSON::ObjectValueRef object = GS::DynamicCast<JSON::ObjectValue> (list->Get (i));
                    if (!object.IsNull ())
                        store (object);
                }
            } else if (auto single = GS::DynamicCast<JSON::ObjectValue> (properties); !single.IsNull ()) {
                store (single);
            }
        }

        if (JSON::ArrayValueRef list = JSONRead::Member<JSON::ArrayValue> (root, EP::ProductionResources);
            !list.IsNull ()) {
            for (UIndex i = 0; i < list->GetSize (); ++i) {
                JSON::ObjectValueRef resource = GS::DynamicCast<JSON::ObjectValue> (list->Get (i));
                if (!resource.IsNull ())
                    ReadResource (resource, resourceValues);
            }
        }
    } catch (const std::exception& e) {
        projectValues = ProjectValueTable ();
        resourceValues = ResourceValueTable ();
        TraceFailedStep ("Reading the package", e.what ());
        return false;
    }
    mappings = std::move (newMappings);
    return true;
}
