// The "model" section of the project file: the whole model as JSON, read back into a fresh model.
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "Model/Model.hpp"
#include "ProjectFile/ProjectSections.hpp"

namespace HostModel {

using nlohmann::json;

namespace {

// Converts the host's UTF-16 string to UTF-8 for storing in JSON.
std::string U8 (const GS::UniString& s)
{
    return s.ToUTF8 ();
}
// Builds a UTF-16 string from UTF-8 bytes. The byte count is passed explicitly, so the whole
// std::string is converted rather than stopping at a terminator.
GS::UniString U16 (const std::string& s)
{
    return GS::UniString (s.c_str (), static_cast<USize> (s.size ()), CC_UTF8);
}
// Formats a GUID as 36 uppercase hex characters in 8-4-4-4-12 groups. The 40-byte buffer holds
// those 36 characters plus snprintf's terminator.
std::string GuidText (const API_Guid& g)
{
    char text[40];
    // time_low is cast to unsigned so that it matches %08X; the remaining fields are promoted to
    // int by the variadic call.
    std::snprintf (text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                   static_cast<unsigned> (g.time_low), g.time_mid, g.time_hi_and_version, g.clock_seq_hi_and_reserved,
                   g.clock_seq_low, g.node[0], g.node[1], g.node[2], g.node[3], g.node[4], g.node[5]);
    // Takes exactly the 36 formatted characters.
    return std::string (text, 36);
}

// Every load error goes through here. The "model: " prefix tells the caller which project section
// failed, and [[noreturn]] lets value-returning callers such as the hex nibble lambda end with a
// call to it.
[[noreturn]] void Fail (const std::string& what)
{
    throw std::runtime_error ("model: " + what);
}

// Reads a GUID from a JSON string. A non-string value makes get_ref throw. Text that parses to the
// null GUID is rejected unless allowNull is set or the text spells the null GUID itself.
API_Guid ReadGuid (const json& j, bool allowNull = false)
{
    const std::string& t = j.get_ref<const std::string&> ();
    API_Guid g = APIGuidFromString (t.c_str ());
    if (IsNullGuid (g) && !allowNull && t != "00000000-0000-0000-0000-000000000000")
        Fail ("not a GUID: \"" + t + "\"");
    return g;
}

// Reads the value as long long and checks it against the inclusive range [lo, hi] before
// narrowing, so the cast to T cannot wrap. For example, ReadInt<short> with bounds -999..999 fails
// on 1200 instead of storing a truncated short.
template <class T>
T ReadInt (const json& j, long long lo, long long hi, const char* what)
{
    long long v = j.get<long long> ();
    if (v < lo || v > hi)
        Fail (std::string ("value out of range: ") + what);
    return static_cast<T> (v);
}

// Only these two parameter types are stored as text; every other type goes through the numeric
// fields of ParamValue.
bool IsText (API_AddParID t)
{
    return t == APIParT_CString || t == APIParT_Title;
}

// ---- parameter values --------------------------------------------------------------------------

json ParamToJson (const LibParam& p, const ParamValue& v)
{
    // A scalar becomes a bare JSON string or number. An array becomes an object holding both
    // dimensions and one flat values list, which ParamFromJson reads back.
    if (!p.isArray)
        return IsText (p.type) ? json (U8 (v.text)) : json (v.real);
    json values = json::array ();
    if (IsText (p.type))
        for (const GS::UniString& t : v.texts)
            values.push_back (U8 (t));
    else
        for (double d : v.reals)
            values.push_back (d);
    return json {{"dim1", v.dim1}, {"dim2", v.dim2}, {"values", values}};
}

// The shape expected here depends on the parameter's isArray and type, so the LibParam must be
// fully described before its value is read.
ParamValue ParamFromJson (const LibParam& p, const json& j)
{
    ParamValue v;
    if (!p.isArray) {
        if (IsText (p.type))
            v.text = U16 (j.get<std::string> ());
        else
            v.real = j.get<double> ();
        return v;
    }
    // Each dimension is limited to 0..100000 before any multiplication.
    v.dim1 = ReadInt<Int32> (j.at ("dim1"), 0, 100000, "dim1");
    v.dim2 = ReadInt<Int32> (j.at ("dim2"), 0, 100000, "dim2");
    // A zero dimension counts as one cell. The product is taken in long long so that 100000 x
    // 100000 cannot overflow; for dims 0 and 5 the limit is 5 cells, and for 2000 x 600 the
    // product is 1200000, which is over the million-cell cap.
    if (static_cast<long long> (std::max (v.dim1, 1)) * std::max (v.dim2, 1) > 1000000)
        Fail ("array parameter \"" + p.name + "\" has too many cells");
    const json& values = j.at ("values");
    // Fewer values than cells are accepted but more are not. For dims 3 and 4, up to 12 values may
    // be listed.
    if (!values.is_array () ||
        values.size () > static_cast<size_t> (std::max (v.dim1, 1)) * static_cast<size_t> (std::max (v.dim2, 1)))
        Fail ("array parameter \"" + p.name + "\" has more values than cells");
    // Each value must match the parameter's kind; for example, a number in a text array makes
    // get<std::string> throw.
    for (const json& x : values) {
        if (IsText (p.type))
            v.texts.push_back (U16 (x.get<std::string> ()));
        else
            v.reals.push_back (x.get<double> ());
    }
    return v;
}

// ---- property values ---------------------------------------------------------------------------

json VariantToJson (const API_Variant& v, API_VariantType type)
{
    // Writes only the variant member selected by the property's value type. Any other type is
    // written as JSON null.
    switch (type) {
        case API_PropertyIntegerValueType:
            return json (v.intValue);
        case API_PropertyRealValueType:
            return json (v.doubleValue);
        case API_PropertyStringValueType:
            return json (U8 (v.uniStringValue));
        case API_PropertyBooleanValueType:
            return json (v.boolValue);
        case API_PropertyGuidValueType:
            return json (GuidText (v.guidValue));
        default:
            return json ();
    }
}

// The variant's type is always set from the definition, even for types whose value is not read
// here.
API_Variant VariantFromJson (const json& j, API_VariantType type)
{
    API_Variant v;
    v.type = type;
    switch (type) {
        case API_PropertyIntegerValueType:
            // An integer property accepts the whole Int32 range, so the range check only rejects
            // values that would not fit.
            v.intValue = ReadInt<Int32> (j, INT32_MIN, INT32_MAX, "integer property");
            break;
        case API_PropertyRealValueType:
            v.doubleValue = j.get<double> ();
            break;
        case API_PropertyStringValueType:
            v.uniStringValue = U16 (j.get<std::string> ());
            break;
        case API_PropertyBooleanValueType:
            v.boolValue = j.get<bool> ();
            break;
        case API_PropertyGuidValueType:
            // A null GUID is a valid property value, unlike GUIDs that identify model objects.
            v.guidValue = ReadGuid (j, true);
            break;
        default:
            break;
    }
    return v;
}

// List and multiple-choice enumeration collections hold several variants and are stored as JSON
// arrays. All other collection types hold a single variant.
bool IsList (API_PropertyCollectionType c)
{
    return c == API_PropertyListCollectionType || c == API_PropertyMultipleChoiceEnumerationCollectionType;
}

// Any status other than normal is written as null, and ValueFromJson reads null back as
// user-undefined.
json ValueToJson (const API_PropertyValue& v, const API_PropertyDefinition& d)
{
    if (v.variantStatus != API_VariantStatusNormal)
        return json ();
    if (!IsList (d.collectionType))
        return VariantToJson (v.singleVariant.variant, d.valueType);
    json list = json::array ();
    for (const API_Variant& x : v.listVariant.variants)
        list.push_back (VariantToJson (x, d.valueType));
    return list;
}

API_PropertyValue ValueFromJson (const json& j, const API_PropertyDefinition& d)
{
    API_PropertyValue v;
    // The variant type is set before the null check, so an undefined value still carries its
    // definition's value type.
    v.singleVariant.variant.type = d.valueType;
    if (j.is_null ()) {
        v.variantStatus = API_VariantStatusUserUndefined;
        return v;
    }
    v.variantStatus = API_VariantStatusNormal;
    if (!IsList (d.collectionType)) {
        v.singleVariant.variant = VariantFromJson (j, d.valueType);
        return v;
    }
    // A list property must be given as an array; a single value is not wrapped in one.
    if (!j.is_array ())
        Fail ("list property value is not an array");
    for (const json& x : j)
        v.listVariant.variants.Push (VariantFromJson (x, d.valueType));
    return v;
}

// Writes all minima, then all maxima. ElementFromJson reads the six numbers back in this same
// order.
json BoxToJson (const API_Box3D& b)
{
    json a = json::array ();
    a.get_ref<json::array_t&> ().reserve (6);
    for (double d : {b.xMin, b.yMin, b.zMin, b.xMax, b.yMax, b.zMax})
        a.push_back (d);
    return a;
}

json ColorToJson (const API_RGBColor& c)
{
    return json::array ({c.f_red, c.f_green, c.f_blue});
}

API_RGBColor ColorFromJson (const json& j)
{
    // Requires exactly three entries. The component values are not range-checked.
    if (!j.is_array () || j.size () != 3)
        Fail ("colour is not three numbers");
    return {j[0].get<double> (), j[1].get<double> (), j[2].get<double> ()};
}

// ---- classification items ----------------------------------------------------------------------

json ItemToJson (const Model& m, const API_Guid& g)
{
    // Recursively writes an item and its children as nested objects, in the order they appear in
    // the item's children list.
    const ClassItem& it = m.items.at (g);
    json j {{"guid", GuidText (g)}, {"id", U8 (it.item.id)}, {"name", U8 (it.item.name)}};
    // Optional keys are omitted when empty, and the loader treats a missing key as empty.
    if (!it.item.description.IsEmpty ())
        j["description"] = U8 (it.item.description);
    if (!it.children.empty ()) {
        json children = json::array ();
        for (const API_Guid& c : it.children)
            children.push_back (ItemToJson (m, c));
        j["children"] = children;
    }
    return j;
}

// Rebuilds an item subtree into m.items and returns the subtree root's GUID, so the caller can add
// it to its parent's list or to the system's roots.
API_Guid ItemFromJson (Model& m, const json& j, const API_Guid& system, const API_Guid& parent, int depth)
{
    // Limits recursion depth so that a deeply nested file cannot exhaust the stack.
    if (depth > 64)
        Fail ("classification tree too deep");
    ClassItem it;
    it.item.guid = ReadGuid (j.at ("guid"));
    it.item.id = U16 (j.at ("id").get<std::string> ());
    it.item.name = U16 (j.at ("name").get<std::string> ());
    if (j.contains ("description"))
        it.item.description = U16 (j["description"].get<std::string> ());
    it.system = system;
    it.parent = parent;
    // Items from every classification system share m.items, so a GUID repeated anywhere in any
    // tree is rejected.
    if (m.items.count (it.item.guid) != 0)
        Fail ("classification item listed twice");
    API_Guid guid = it.item.guid;
    // The parent is registered before its children are read, so a child that repeats its parent's
    // GUID is caught as a duplicate.
    m.items[guid] = it;
    if (j.contains ("children"))
        for (const json& c : j["children"]) {
            API_Guid child = ItemFromJson (m, c, system, guid, depth + 1);
            // Children are appended one by one after each recursive call, so their order follows
            // the file.
            m.items[guid].children.push_back (child);
        }
    return guid;
}

// Indices are not written; an attribute's position in the list is its identity. Layers are saved
// with flags and without colour, and materials with colour and without flags.
json AttributesToJson (const std::vector<Attribute>& table, bool withColor, bool withFlags)
{
    json list = json::array ();
    for (const Attribute& a : table) {
        json j {{"name", U8 (a.name)}};
        if (!IsNullGuid (a.guid))
            j["guid"] = GuidText (a.guid);
        // Zero flags are omitted, and the loader then leaves the attribute's flags at their
        // default.
        if (withFlags && a.flags != 0)
            j["flags"] = a.flags;
        if (withColor)
            j["color"] = ColorToJson (a.color);
        list.push_back (j);
    }
    return list;
}

std::vector<Attribute> AttributesFromJson (const json& list)
{
    std::vector<Attribute> out;
    for (const json& j : list) {
        Attribute a;
        // Indices are 1-based and follow list order, so the third entry gets index 3. This matches
        // the layer range checked in ElementFromJson.
        a.index = static_cast<Int32> (out.size ()) + 1;
        a.name = U16 (j.at ("name").get<std::string> ());
        if (j.contains ("guid"))
            a.guid = ReadGuid (j["guid"]);
        if (j.contains ("flags"))
            a.flags = j["flags"].get<GSFlags> ();
        if (j.contains ("color"))
            a.color = ColorFromJson (j["color"]);
        out.push_back (a);
    }
    return out;
}

// Each byte becomes two uppercase hex digits, high nibble first; for example, byte 0x3A becomes
// "3A". This lets arbitrary binary data sit inside a JSON string.
std::string HexOf (const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string BytesOfHex (const std::string& hex)
{
    // An odd length cannot form whole bytes.
    if (hex.size () % 2 != 0)
        Fail ("user data is not hexadecimal");
    std::string out;
    for (size_t i = 0; i < hex.size (); i += 2) {
        // Accepts either letter case, although HexOf only writes uppercase.
        auto nib = [] (char c) {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            Fail ("user data is not hexadecimal");
        };
        // The first character of each pair is the high nibble, so "3a" gives 3*16+10 = 58.
        out += static_cast<char> (nib (hex[i]) * 16 + nib (hex[i + 1]));
    }
    return out;
}

json UserDataToJson (const UserData& u)
{
    return json {
        {"version", u.version}, {"platformSign", u.platformSign}, {"flags", u.flags}, {"data", HexOf (u.bytes)}};
}

// All four keys are required, and the payload must be even-length hex.
UserData UserDataFromJson (const json& j)
{
    UserData u;
    u.version = j.at ("version").get<Int32> ();
    u.platformSign = j.at ("platformSign").get<unsigned short> ();
    u.flags = j.at ("flags").get<GSFlags> ();
    u.bytes = BytesOfHex (j.at ("data").get<std::string> ());
    return u;
}

}  // namespace

// ---- save ------------------------------------------------------------------------------------

namespace {

// The story list keeps its own indices, unlike the attribute tables. The two reference levels are
// written as a two-element array that LoadStories reads by position.
json StoriesToJson (const Model& m)
{
    json stories = json::array ();
    for (const Story& s : m.stories)
        stories.push_back ({{"index", s.index}, {"level", s.level}, {"name", U8 (s.name)}});
    return {{"list", stories},
            {"current", m.actStory},
            {"skipStory0", m.skipNullFloor},
            {"referenceLevels", json::array ({m.refLevel1, m.refLevel2})}};
}

// Only each pen's colour is written; LoadPens rebuilds the 1-based index from position.
json PensToJson (const Model& m)
{
    json pens = json::array ();
    for (const Attribute& p : m.pens)
        pens.push_back (ColorToJson (p.color));
    return pens;
}

// A part's index is not written. LoadLibraryParts assigns position plus one, and element "libPart"
// values refer to that index.
json LibraryPartsToJson (const Model& m)
{
    json parts = json::array ();
    for (const LibPart& p : m.libParts) {
        json j {{"name", U8 (p.name)},
                {"main", GuidText (p.mainGuid)},
                {"revision", GuidText (p.revGuid)},
                {"type", static_cast<int> (p.type)},
                {"path", p.path}};
        // Written only when false, so a missing key leaves the loader's default.
        if (!p.placeable)
            j["placeable"] = false;
        if (!p.ancestors.empty ()) {
            json anc = json::array ();
            for (const API_Guid& a : p.ancestors)
                anc.push_back (GuidText (a));
            j["ancestors"] = anc;
        }
        json params = json::array ();
        // Parameters keep their list order, because elements refer to parameters by position
        // internally and by name in the file.
        for (const LibParam& lp : p.params) {
            json pj {{"name", lp.name}, {"type", static_cast<int> (lp.type)}, {"default", ParamToJson (lp, lp.value)}};
            if (lp.isArray)
                pj["array"] = true;
            if (lp.flags != 0)
                pj["flags"] = lp.flags;
            if (!lp.description.IsEmpty ())
                pj["description"] = U8 (lp.description);
            params.push_back (pj);
        }
        j["params"] = params;
        parts.push_back (j);
    }
    return parts;
}

json PropertyGroupsToJson (const Model& m)
{
    json groups = json::array ();
    for (const API_PropertyGroup& g : m.groups) {
        json j {{"guid", GuidText (g.guid)}, {"name", U8 (g.name)}, {"type", static_cast<int> (g.groupType)}};
        if (!g.description.IsEmpty ())
            j["description"] = U8 (g.description);
        groups.push_back (j);
    }
    return groups;
}

// Walks definitionOrder rather than the definitions map, so definitions are written and reloaded
// in a stable order.
json PropertyDefinitionsToJson (const Model& m)
{
    json defs = json::array ();
    for (const API_Guid& guid : m.definitionOrder) {
        const API_PropertyDefinition& d = m.definitions.at (guid).def;
        json j {{"guid", GuidText (d.guid)},
                {"group", GuidText (d.groupGuid)},
                {"name", U8 (d.name)},
                {"type", static_cast<int> (d.definitionType)},
                {"valueType", static_cast<int> (d.valueType)},
                {"collection", static_cast<int> (d.collectionType)},
                {"measure", static_cast<int> (d.measureType)},
                {"default", ValueToJson (d.defaultValue.basicValue, d)}};
        if (!d.description.IsEmpty ())
            j["description"] = U8 (d.description);
        // Written only when false; the loader treats a missing key as editable.
        if (!d.canValueBeEditable)
            j["editable"] = false;
        if (!d.availability.IsEmpty ()) {
            json av = json::array ();
            for (const API_Guid& a : d.availability)
                av.push_back (GuidText (a));
            j["availability"] = av;
        }
        defs.push_back (j);
    }
    return defs;
}

json ClassificationSystemsToJson (const Model& m)
{
    json systems = json::array ();
    // Each system writes its root items, and ItemToJson nests each root's whole subtree.
    for (const ClassSystem& s : m.systems) {
        json j {{"guid", GuidText (s.system.guid)},
                {"name", U8 (s.system.name)},
                {"edition", U8 (s.system.editionVersion)}};
        if (!s.system.description.IsEmpty ())
            j["description"] = U8 (s.system.description);
        if (!s.system.source.IsEmpty ())
            j["source"] = U8 (s.system.source);
        json roots = json::array ();
        for (const API_Guid& r : s.roots)
            roots.push_back (ItemToJson (m, r));
        j["items"] = roots;
        systems.push_back (j);
    }
    return systems;
}

json HotlinkNodesToJson (const Model& m)
{
    json nodes = json::array ();
    for (const HotlinkNode& n : m.hotlinkNodes) {
        json j {{"guid", GuidText (n.guid)},
                {"type", static_cast<int> (n.type)},
                {"sourceType", static_cast<int> (n.sourceType)},
                {"source", n.source}};
        if (!n.name.IsEmpty ())
            j["name"] = U8 (n.name);
        nodes.push_back (j);
    }
    return nodes;
}

// Most keys are written only when they differ from a default, and a missing key leaves that field
// as Element constructs it on load.
json ElementToJson (const Model& m, const Element& e)
{
    json j = json::object ();
    j["guid"] = GuidText (e.guid);
    j["type"] = static_cast<int> (e.type);
    if (e.variation != 0)
        j["variation"] = e.variation;
    if (e.story != 0)
        j["story"] = e.story;
    if (e.layer != 1)
        j["layer"] = e.layer;
    // Any positive lock value is written as true, and ElementFromJson reads true back as 1.
    if (e.lock > 0)
        j["locked"] = true;
    if (e.owner != 0)
        j["owner"] = e.owner;
    if (!e.in3D)
        j["in3D"] = false;
    if (e.libInd != 0)
        j["libPart"] = e.libInd;
    if (!IsNullGuid (e.ownerElem))
        j["ownerElement"] = GuidText (e.ownerElem);
    if (!IsNullGuid (e.hotlinkGuid))
        j["hotlink"] = GuidText (e.hotlinkGuid);
    if (!IsNullGuid (e.groupGuid))
        j["group"] = GuidText (e.groupGuid);
    if (!IsNullGuid (e.hotlinkNode))
        j["hotlinkNode"] = GuidText (e.hotlinkNode);
    if (!e.infoString.IsEmpty ())
        j["id"] = U8 (e.infoString);
    j["bounds"] = BoxToJson (e.bounds);
    if (!e.polygon.empty ()) {
        json poly = json::array ();
        for (const API_Coord& c : e.polygon)
            poly.push_back (json::array ({c.x, c.y}));
        j["polygon"] = poly;
    }
    if (e.roofTrims != 0)
        j["roofTrims"] = e.roofTrims;
    // Parameters are keyed by name, resolved through the element's library part. Entries whose
    // index is outside the part's parameter list, or whose part is not found, are not written.
    if (!e.params.empty ()) {
        const LibPart* part = FindLibPart (e.libInd);
        json params = json::object ();
        for (const auto& p : e.params)
            if (part != nullptr && p.first < part->params.size ())
                params[part->params[p.first].name] = ParamToJson (part->params[p.first], p.second);
        j["params"] = params;
    }
    // Values are written only for properties whose definition is still in the model, keyed by the
    // definition's GUID text.
    if (!e.props.empty ()) {
        json props = json::object ();
        for (const auto& p : e.props) {
            auto d = m.definitions.find (p.first);
            if (d != m.definitions.end ())
                props[GuidText (p.first)] = ValueToJson (p.second, d->second.def);
        }
        j["properties"] = props;
    }
    if (!e.classes.empty ()) {
        json classes = json::object ();
        // Maps classification system GUID to item GUID. On load, the item must belong to that same
        // system.
        for (const auto& c : e.classes)
            classes[GuidText (c.first)] = GuidText (c.second);
        j["classification"] = classes;
    }
    if (!e.subs.empty ()) {
        json subs = json::array ();
        // Each sub-element is a [type, guid] pair, read back by position with at(0) and at(1).
        for (const SubElement& s : e.subs)
            subs.push_back (json::array ({static_cast<int> (s.type), GuidText (s.guid)}));
        j["subElements"] = subs;
    }
    // Proxy tables live in a model-level map keyed by element GUID. Only hotlink elements with a
    // non-empty table write one.
    auto proxy = m.proxyTables.find (e.guid);
    if (e.type == API_HotlinkID && proxy != m.proxyTables.end () && !proxy->second.empty ()) {
        json pairs = json::array ();
        for (const auto& p : proxy->second)
            pairs.push_back (json::array ({GuidText (p.first), GuidText (p.second)}));
        j["proxyTable"] = pairs;
    }
    auto ud = m.elementUserData.find (e.guid);
    if (ud != m.elementUserData.end ())
        j["userData"] = UserDataToJson (ud->second);
    return j;
}

// Deleted elements are skipped, so after a reload the remaining elements occupy consecutive slots.
json ElementsToJson (const Model& m)
{
    json elements = json::array ();
    for (const Element& e : m.elements)
        if (!e.deleted)
            elements.push_back (ElementToJson (m, e));
    return elements;
}

// The (attribute type, index) key is folded into the user-data object as two extra fields.
// LoadModelJSON reads them from the same object.
json AttributeUserDataToJson (const Model& m)
{
    json list = json::array ();
    for (const auto& a : m.attributeUserData) {
        json j = UserDataToJson (a.second);
        j["attributeType"] = a.first.first;
        j["index"] = a.first.second;
        list.push_back (j);
    }
    return list;
}

json TeamworkToJson (const Model& m)
{
    json members = json::array ();
    for (const Member& mem : m.members)
        members.push_back (
            {{"userId", mem.userId}, {"fullName", U8 (mem.fullName)}, {"loginName", U8 (mem.loginName)}});
    return {{"members", members}, {"online", m.online}};
}

}  // namespace

// Serialises the current model into one JSON object, with one key per section. nlohmann::json
// keeps object keys sorted by default, so the order of the assignments here does not decide their
// order in the output.
json SaveModelJSON ()
{
    const Model& m = Current ();
    json out = json::object ();
    out["stories"] = StoriesToJson (m);
    out["layers"] = AttributesToJson (m.layers, false, true);
    out["pens"] = PensToJson (m);
    out["materials"] = AttributesToJson (m.materials, true, false);
    out["libraryParts"] = LibraryPartsToJson (m);
    out["propertyGroups"] = PropertyGroupsToJson (m);
    out["propertyDefinitions"] = PropertyDefinitionsToJson (m);
    out["classificationSystems"] = ClassificationSystemsToJson (m);
    out["hotlinkNodes"] = HotlinkNodesToJson (m);
    out["elements"] = ElementsToJson (m);
    // The key is omitted when there is nothing to store, and the loader treats its absence as no
    // entries.
    if (!m.attributeUserData.empty ())
        out["attributeUserData"] = AttributeUserDataToJson (m);
    out["teamwork"] = TeamworkToJson (m);
    out["view"] = {{"window", static_cast<int> (m.windowType)},
                   {"database", static_cast<int> (m.databaseType)},
                   {"suspendGroups", m.suspendGroups}};
    out["applicationVersion"] = m.applicationVersion;
    return out;
}

// ---- load ------------------------------------------------------------------------------------

namespace {

// Replaces the story list. Indices must lie in -999..999 and rise strictly, so a repeated index
// also fails, and at least one story is required.
void LoadStories (Model& m, const json& s)
{
    m.stories.clear ();
    for (const json& j : s.at ("list")) {
        Story st;
        st.index = ReadInt<short> (j.at ("index"), -999, 999, "story index");
        st.level = j.at ("level").get<double> ();
        st.name = U16 (j.at ("name").get<std::string> ());
        if (!m.stories.empty () && st.index <= m.stories.back ().index)
            Fail ("stories are not in ascending order");
        m.stories.push_back (st);
    }
    if (m.stories.empty ())
        Fail ("no stories");
    // The current story is limited to the same bounds as story indices.
    m.actStory = ReadInt<short> (s.at ("current"), -999, 999, "current story");
    m.skipNullFloor = s.at ("skipStory0").get<bool> ();
    const json& ref = s.at ("referenceLevels");
    // at() throws if fewer than two reference levels are listed.
    m.refLevel1 = ref.at (0).get<double> ();
    m.refLevel2 = ref.at (1).get<double> ();
}

void LoadPens (Model& m, const json& list)
{
    m.pens.clear ();
    for (const json& c : list) {
        Attribute p;
        p.index = static_cast<Int32> (m.pens.size ()) + 1;
        p.color = ColorFromJson (c);
        m.pens.push_back (p);
    }
}

// Appends to whatever libParts the fresh model already holds, with each new index taken from the
// current size.
void LoadLibraryParts (Model& m, const json& list)
{
    for (const json& j : list) {
        LibPart p;
        p.index = static_cast<Int32> (m.libParts.size ()) + 1;
        p.name = U16 (j.at ("name").get<std::string> ());
        p.mainGuid = ReadGuid (j.at ("main"));
        p.revGuid = ReadGuid (j.at ("revision"));
        p.type = static_cast<API_LibTypeID> (ReadInt<int> (j.at ("type"), 0, 9, "library part type"));
        p.path = j.at ("path").get<std::string> ();
        if (j.contains ("placeable"))
            p.placeable = j["placeable"].get<bool> ();
        if (j.contains ("ancestors"))
            for (const json& a : j["ancestors"])
                p.ancestors.push_back (ReadGuid (a));
        for (const json& pj : j.at ("params")) {
            LibParam lp;
            lp.name = pj.at ("name").get<std::string> ();
            // Names must be shorter than API_NameLen.
            if (lp.name.size () >= static_cast<size_t> (API_NameLen))
                Fail ("parameter name too long: " + lp.name);
            lp.type = static_cast<API_AddParID> (ReadInt<int> (pj.at ("type"), 0, 18, "parameter type"));
            if (pj.contains ("array"))
                lp.isArray = pj["array"].get<bool> ();
            if (pj.contains ("flags"))
                lp.flags = pj["flags"].get<short> ();
            if (pj.contains ("description"))
                lp.description = U16 (pj["description"].get<std::string> ());
            // Read last, because ParamFromJson branches on isArray and type, which are set above.
            lp.value = ParamFromJson (lp, pj.at ("default"));
            p.params.push_back (lp);
        }
        m.libParts.push_back (p);
    }
}

// builtIn: a model as reset, whose built-in groups and definitions a file need not list.
void LoadPropertyGroups (Model& m, const json& list, const Model& builtIn)
{
    // File groups come first in file order. Built-in groups that the file did not list are
    // appended after them.
    m.groups.clear ();
    for (const json& j : list) {
        API_PropertyGroup g;
        g.guid = ReadGuid (j.at ("guid"));
        g.name = U16 (j.at ("name").get<std::string> ());
        g.groupType = static_cast<API_PropertyGroupType> (ReadInt<int> (j.at ("type"), 0, 2, "group type"));
        if (j.contains ("description"))
            g.description = U16 (j["description"].get<std::string> ());
        m.groups.push_back (g);
    }
    // A file without the built-in groups still gets them.
    for (const API_PropertyGroup& b : builtIn.groups)
        if (std::none_of (m.groups.begin (), m.groups.end (),
                          [&] (const API_PropertyGroup& g) { return g.guid == b.guid; }))
            m.groups.push_back (b);
}

// Must run after LoadPropertyGroups, because each definition's group GUID is checked against
// m.groups.
void LoadPropertyDefinitions (Model& m, const json& list, const Model& builtIn)
{
    m.definitions.clear ();
    m.definitionOrder.clear ();
    for (const json& j : list) {
        PropDef d;
        d.def.guid = ReadGuid (j.at ("guid"));
        d.def.groupGuid = ReadGuid (j.at ("group"));
        d.def.name = U16 (j.at ("name").get<std::string> ());
        d.def.definitionType =
            static_cast<API_PropertyDefinitionType> (ReadInt<int> (j.at ("type"), 0, 2, "definition type"));
        d.def.valueType = static_cast<API_VariantType> (ReadInt<int> (j.at ("valueType"), 0, 5, "value type"));
        d.def.collectionType =
            static_cast<API_PropertyCollectionType> (ReadInt<int> (j.at ("collection"), 0, 4, "collection type"));
        d.def.measureType =
            static_cast<API_PropertyMeasureType> (ReadInt<int> (j.at ("measure"), 0, 5, "measure type"));
        // Read after the value and collection types are set, since ValueFromJson shapes the
        // default from them.
        d.def.defaultValue.basicValue = ValueFromJson (j.at ("default"), d.def);
        if (j.contains ("description"))
            d.def.description = U16 (j["description"].get<std::string> ());
        d.def.canValueBeEditable = j.contains ("editable") ? j["editable"].get<bool> () : true;
        if (j.contains ("availability"))
            for (const json& a : j["availability"])
                d.def.availability.Push (ReadGuid (a));
        if (std::none_of (m.groups.begin (), m.groups.end (),
                          [&] (const API_PropertyGroup& g) { return g.guid == d.def.groupGuid; }))
            Fail ("property definition in an unknown group: " + j.at ("name").get<std::string> ());
        // Definition GUIDs must be unique within the file. Built-in definitions with the same GUID
        // are replaced by the file's version rather than rejected.
        if (m.definitions.count (d.def.guid) != 0)
            Fail ("property definition listed twice");
        m.definitionOrder.push_back (d.def.guid);
        m.definitions[d.def.guid] = d;
    }
    // Built-in definitions that the file does not list are appended in their built-in order and
    // copied from the reset model.
    for (const API_Guid& b : builtIn.definitionOrder)
        if (m.definitions.count (b) == 0) {
            m.definitionOrder.push_back (b);
            m.definitions[b] = builtIn.definitions.at (b);
        }
}

void LoadClassificationSystems (Model& m, const json& list)
{
    for (const json& j : list) {
        ClassSystem s;
        s.system.guid = ReadGuid (j.at ("guid"));
        s.system.name = U16 (j.at ("name").get<std::string> ());
        s.system.editionVersion = U16 (j.at ("edition").get<std::string> ());
        if (j.contains ("description"))
            s.system.description = U16 (j["description"].get<std::string> ());
        if (j.contains ("source"))
            s.system.source = U16 (j["source"].get<std::string> ());
        for (const json& r : j.at ("items"))
            s.roots.push_back (ItemFromJson (m, r, s.system.guid, APINULLGuid, 0));
        m.systems.push_back (s);
    }
}

void LoadHotlinkNodes (Model& m, const json& list)
{
    for (const json& j : list) {
        HotlinkNode n;
        n.guid = ReadGuid (j.at ("guid"));
        n.type = static_cast<API_HotlinkTypeID> (ReadInt<int> (j.at ("type"), 0, 1, "hotlink type"));
        n.sourceType =
            static_cast<API_HotlinkSourceTypeID> (ReadInt<int> (j.at ("sourceType"), 0, 1, "hotlink source type"));
        n.source = j.at ("source").get<std::string> ();
        if (j.contains ("name"))
            n.name = U16 (j["name"].get<std::string> ());
        m.hotlinkNodes.push_back (n);
    }
}

// One element with its own values; its user data and proxy table go into the model.
Element ElementFromJson (Model& m, const json& j)
{
    Element e;
    e.guid = ReadGuid (j.at ("guid"));
    // The type must lie between 1 and API_LastElemType, and sub-element types are refused at top
    // level.
    e.type = static_cast<API_ElemTypeID> (ReadInt<int> (j.at ("type"), 1, API_LastElemType, "element type"));
    if (IsSubElementType (e.type))
        Fail ("a sub-element type listed as an element");
    if (j.contains ("variation"))
        e.variation = j["variation"].get<UInt32> ();
    if (j.contains ("story"))
        e.story = ReadInt<short> (j["story"], -999, 999, "story");
    // The layer must be a 1-based index into m.layers. With an empty layer table the range is
    // 1..0, so any layer key fails.
    if (j.contains ("layer"))
        e.layer = ReadInt<Int32> (j["layer"], 1, static_cast<long long> (m.layers.size ()), "layer");
    if (j.contains ("locked"))
        e.lock = j["locked"].get<bool> () ? 1 : 0;
    if (j.contains ("owner"))
        e.owner = j["owner"].get<short> ();
    if (j.contains ("in3D"))
        e.in3D = j["in3D"].get<bool> ();
    // Limited to 1..libParts.size(), which makes the libInd - 1 subscript below valid.
    if (j.contains ("libPart"))
        e.libInd = ReadInt<Int32> (j["libPart"], 1, static_cast<long long> (m.libParts.size ()), "library part index");
    if (j.contains ("ownerElement"))
        e.ownerElem = ReadGuid (j["ownerElement"]);
    if (j.contains ("hotlink"))
        e.hotlinkGuid = ReadGuid (j["hotlink"]);
    if (j.contains ("group"))
        e.groupGuid = ReadGuid (j["group"]);
    if (j.contains ("hotlinkNode"))
        e.hotlinkNode = ReadGuid (j["hotlinkNode"]);
    if (j.contains ("id"))
        e.infoString = U16 (j["id"].get<std::string> ());
    const json& b = j.at ("bounds");
    if (!b.is_array () || b.size () != 6)
        Fail ("bounds are not six numbers");
    e.bounds = {b[0].get<double> (), b[1].get<double> (), b[2].get<double> (),
                b[3].get<double> (), b[4].get<double> (), b[5].get<double> ()};
    if (j.contains ("polygon"))
        for (const json& c : j["polygon"]) {
            if (!c.is_array () || c.size () != 2)
                Fail ("polygon point is not two numbers");
            e.polygon.push_back ({c[0].get<double> (), c[1].get<double> ()});
        }
    if (j.contains ("roofTrims"))
        e.roofTrims = ReadInt<UInt32> (j["roofTrims"], 0, 1000, "roof trims");
    if (j.contains ("params")) {
        // Parameter names can only be resolved through a library part, so the part must be given
        // first.
        if (e.libInd == 0)
            Fail ("parameters on an element without library part");
        const LibPart& part = m.libParts[static_cast<size_t> (e.libInd - 1)];
        for (auto it = j["params"].begin (); it != j["params"].end (); ++it) {
            int idx = part.FindParam (it.key ());
            if (idx < 0)
                Fail ("unknown parameter \"" + it.key () + "\"");
            // Stores the parameter's position in the part together with a value parsed according
            // to that parameter's array flag and type.
            e.params.emplace_back (static_cast<UInt32> (idx), ParamFromJson (part.params[idx], it.value ()));
        }
    }
    if (j.contains ("properties")) {
        for (auto it = j["properties"].begin (); it != j["properties"].end (); ++it) {
            // The key is matched only through the definitions lookup. Text that names no loaded
            // definition fails.
            API_Guid g = APIGuidFromString (it.key ().c_str ());
            auto d = m.definitions.find (g);
            if (d == m.definitions.end ())
                Fail ("value of an unknown property " + it.key ());
            e.props.emplace_back (g, ValueFromJson (it.value (), d->second.def));
        }
    }
    if (j.contains ("classification")) {
        for (auto it = j["classification"].begin (); it != j["classification"].end (); ++it) {
            API_Guid system = APIGuidFromString (it.key ().c_str ());
            API_Guid item = ReadGuid (it.value ());
            auto found = m.items.find (item);
            // The item must exist and must belong to the system named by the key.
            if (found == m.items.end () || found->second.system != system)
                Fail ("unknown classification item");
            e.classes.emplace_back (system, item);
        }
    }
    if (j.contains ("subElements"))
        for (const json& s : j["subElements"]) {
            SubElement sub;
            sub.type = static_cast<API_ElemTypeID> (ReadInt<int> (s.at (0), 1, API_LastElemType, "sub-element type"));
            sub.guid = ReadGuid (s.at (1));
            e.subs.push_back (sub);
        }
    if (j.contains ("proxyTable")) {
        // Written straight into the model's map before LoadElements checks for a duplicate GUID. A
        // duplicate fails the whole load anyway.
        auto& pairs = m.proxyTables[e.guid];
        for (const json& p : j["proxyTable"])
            pairs.emplace_back (ReadGuid (p.at (0)), ReadGuid (p.at (1)));
    }
    if (j.contains ("userData"))
        m.elementUserData[e.guid] = UserDataFromJson (j["userData"]);
    return e;
}

// Fills elements, elementIndex and subIndex together. The slot is taken before push_back, so it
// equals the new element's position.
void LoadElements (Model& m, const json& list)
{
    if (!list.is_array ())
        Fail ("elements is not an array");
    m.elements.reserve (list.size ());
    m.elementIndex.reserve (list.size ());
    for (const json& j : list) {
        Element e = ElementFromJson (m, j);
        size_t slot = m.elements.size ();
        // Element GUIDs must be unique, and the index maps each GUID to its slot.
        if (!m.elementIndex.emplace (e.guid, slot).second)
            Fail ("element listed twice: " + GuidText (e.guid));
        for (UInt32 i = 0; i < e.subs.size (); ++i)
            if (!m.subIndex.emplace (e.subs[i].guid, std::make_pair (slot, i)).second)
                Fail ("sub-element listed twice");
        m.elements.push_back (std::move (e));
    }
}

void LoadTeamwork (Model& m, const json& t)
{
    for (const json& j : t.at ("members")) {
        Member mem;
        mem.userId = j.at ("userId").get<short> ();
        mem.fullName = U16 (j.at ("fullName").get<std::string> ());
        mem.loginName = U16 (j.at ("loginName").get<std::string> ());
        m.members.push_back (mem);
    }
    m.online = t.at ("online").get<bool> ();
}

void LoadView (Model& m, const json& v)
{
    // Both kinds are limited to 1..12 before the cast.
    m.windowType = static_cast<API_WindowTypeID> (ReadInt<int> (v.at ("window"), 1, 12, "window type"));
    m.databaseType = static_cast<API_DatabaseTypeID> (ReadInt<int> (v.at ("database"), 1, 12, "database type"));
    m.suspendGroups = v.at ("suspendGroups").get<bool> ();
}

}  // namespace

// Replaces the current model with the one described by the JSON. Any section that is missing keeps
// the content of a freshly reset model.
void LoadModelJSON (const json& in)
{
    if (!in.is_object ())
        Fail ("section is not an object");
    // Reset, move out, then reset again. After this, fresh holds a reset model to fill, and
    // Current() holds a clean reset model to serve as the built-in reference. The second Reset is
    // needed because the move leaves Current() in a moved-from state.
    Reset ();
    Model fresh = std::move (Current ());
    Reset ();
    Model& m = fresh;
    const Model& builtIn = Current ();

    // The section order matters. Layers, library parts, groups, definitions and classification
    // systems must be loaded before elements, which are checked against them.
    if (in.contains ("stories"))
        LoadStories (m, in["stories"]);
    if (in.contains ("layers")) {
        m.layers = AttributesFromJson (in["layers"]);
        // If the layers key is present it must list at least one layer.
        if (m.layers.empty ())
            Fail ("no layers");
    }
    if (in.contains ("pens"))
        LoadPens (m, in["pens"]);
    if (in.contains ("materials"))
        m.materials = AttributesFromJson (in["materials"]);
    if (in.contains ("libraryParts"))
        LoadLibraryParts (m, in["libraryParts"]);
    if (in.contains ("propertyGroups"))
        LoadPropertyGroups (m, in["propertyGroups"], builtIn);
    if (in.contains ("propertyDefinitions"))
        LoadPropertyDefinitions (m, in["propertyDefinitions"], builtIn);
    if (in.contains ("classificationSystems"))
        LoadClassificationSystems (m, in["classificationSystems"]);
    if (in.contains ("hotlinkNodes"))
        LoadHotlinkNodes (m, in["hotlinkNodes"]);
    if (in.contains ("elements"))
        LoadElements (m, in["elements"]);
    // A repeated (type, index) pair overwrites the earlier entry.
    if (in.contains ("attributeUserData"))
        for (const json& j : in["attributeUserData"])
            m.attributeUserData[{j.at ("attributeType").get<int> (), j.at ("index").get<Int32> ()}] =
                UserDataFromJson (j);
    if (in.contains ("teamwork"))
        LoadTeamwork (m, in["teamwork"]);
    if (in.contains ("view"))
        LoadView (m, in["view"]);
    if (in.contains ("applicationVersion"))
        m.applicationVersion = in["applicationVersion"].get<Int32> ();

    // The built model is installed only after every section has succeeded. If a section throws,
    // Current() is left as the reset model, not the earlier one.
    Current () = std::move (fresh);
}

namespace {

// Registers the save, load and reset callbacks under the "model" section name during static
// initialisation. The bool only keeps the call's result.
const bool registered =
    HostProject::RegisterProjectSection ("model", {[] (json& out) { out = SaveModelJSON (); },
                                                   [] (const json& in) { LoadModelJSON (in); }, [] () { Reset (); }});

}  // namespace

}  // namespace HostModel
