// One export of a generated model, by one of three writers, in its own process:
//
//   export_bench addon  <elements> <folder>   the add-on's package writer and its archive kit at level 9
//   export_bench tree   <elements> <folder>   the tree floor: the same host calls, an ordered nlohmann/json tree
//                                             built while timed, its formatted text in a string of exactly its
//                                             size, libzip at level 9
//   export_bench stream <elements> <folder>   the streaming floor: the same host calls, the UTF-8 text written
//                                             as the values come, libzip at level 9
//
// Each writes <folder>/package.json and an archive beside it (the folder is made when missing), and prints one line:
//   <variant> <elements> <seconds> <peak MB> <earlier peak MB> <document bytes> <values>
// The peak is the process's resident high-water mark at the end less its resident memory before the export
// (the model's memory, common to all three); bench/run.sh runs the variants alternated and compares them.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <zip.h>

#include "BenchSupport.hpp"
#include "ClassItemTree.hpp"
#include "ExchangePackage.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"
#include "ZEVUzid.hpp"
#include "ZipKit.hpp"

namespace EP = ExchangePackage;

namespace {

// Makes a new archive at the path, dropping any old content (ZIP_TRUNCATE). It holds the single
// file folder/name under its bare name, deflated at level 9. libzip reads and compresses the file
// only in zip_close, so that work falls inside the measured step.
bool LibzipArchive (const std::string& folder, const std::string& name, const std::string& archive)
{
    int error = 0;
    zip_t* za = zip_open (archive.c_str (), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (za == nullptr)
        return false;
    // Offset 0 and length -1 take the whole file.
    zip_source_t* src = zip_source_file (za, (folder + "/" + name).c_str (), 0, -1);
    zip_int64_t index = src ? zip_file_add (za, name.c_str (), src, ZIP_FL_OVERWRITE) : -1;
    if (index < 0 || zip_set_file_compression (za, static_cast<zip_uint64_t> (index), ZIP_CM_DEFLATE, 9) != 0) {
        // zip_discard frees the handle without writing, so a failed add leaves no new archive.
        zip_discard (za);
        return false;
    }
    return zip_close (za) == 0;
}

// Truncates toward zero, with NaN as 0 and values beyond Int64 clamped, since casting such a
// double is undefined: 2.9 gives 2, -2.9 gives -2, 1e19 the maximum.
Int64 TruncToInt64 (double value)
{
    if (std::isnan (value))
        return 0;
    // This literal is 2^63 as a double, so every value too large to fit is caught here.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<Int64>::max ();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<Int64>::min ();
    return static_cast<Int64> (std::trunc (value));
}

std::string UTF8 (const GS::UniString& text)
{
    return text.ToUTF8 ();
}

// ---- The floors' element pass: the add-on's host calls, handed to a writer value by value ----

struct FloorMapping {
    // Points into core.projectData.mappings, which must not change during the pass.
    const OlvanterMapping* mapping = nullptr;
    API_Guid groupGuid = APINULLGuid;
    bool gdl = false;
    // Taken from the mapping's SystemID; each element's own library part GUID must equal it.
    GS::Guid libPartGuid;
    std::string parameterName;
    std::string id;  // the PropertyID as UTF-8
};

// The first group of that name wins; APINULLGuid when there is none.
API_Guid FirstGroupNamed (const GS::Array<API_PropertyGroup>& groups, const GS::UniString& name)
{
    for (const API_PropertyGroup& group : groups)
        if (group.name == name)
            return group.guid;
    return APINULLGuid;
}

// Each library index is looked up once: failures are cached too, as a null GUID, and a null GUID
// gives false. At most 38 characters of ownUnID are copied into a zeroed 39-character buffer, so
// the text is terminated and only a braced GUID's length is read.
bool LibPartGuid (GS::HashTable<Int32, GS::Guid>& cache, Int32 libInd, GS::Guid& mainGuid)
{
    if (const GS::Guid* known = cache.GetPtr (libInd)) {
        mainGuid = *known;
        return !known->IsNull ();
    }
    API_LibPart libPart {};
    libPart.index = libInd;
    GS::Guid found;
    if (ACAPI_LibraryPart_Get (&libPart) == NoError) {
        char braced[39] = {};
        for (int i = 0; i < 38 && libPart.ownUnID[i] != '\0'; ++i)
            braced[i] = libPart.ownUnID[i];
        found.ConvertFromString (GS::UniString (braced, CC_UTF8));
    }
    // Freed whether or not the call succeeded; libPart starts zeroed, so a location the host never
    // set is a null delete.
    delete libPart.location;
    cache.Add (libInd, found);
    mainGuid = found;
    return !found.IsNull ();
}

// Walks the elements as the add-on does and hands each resource and value to the writer.
template <class Writer>
bool ElementPass (OlvanterLCA& core, Writer& writer)
{
    const OlvanterMappingList& mappings = core.projectData.mappings;
    GS::Array<API_PropertyGroup> groups;
    ACAPI_Property_GetPropertyGroups (groups);
    ClassItemTree tree;
    tree.GenerateClassItemTree (core.projectData.classificationMappings.systemGuid);

    API_WindowInfo window {};
    ACAPI_Window_GetCurrentWindow (&window);
    short filterBits = 0x402;
    if (window.typeID == 4)
        filterBits |= 0x8;
    GS::Array<API_Guid> elements;
    ZEVUzid::GetModelElementList (elements, true, filterBits);
    const Int32 m = static_cast<Int32> (elements.GetSize ());
    const Int32 n = static_cast<Int32> (mappings.GetSize ());
    const GS::UniString title ("Element pass");
    // The phase's maximum is m + 2n and the loop reports 2n + j + 1, so the last element brings
    // the bar to its maximum.
    ACAPI_ProcessWindow_SetNextProcessPhase (&title, m + 2 * n, true);

    bool elementIdLinked = false;
    // When any mapped mapping that is no Archicad property points at the element ID, every
    // resource is named from its element info string.
    for (const OlvanterMapping& mapping : mappings)
        if (mapping.useType != OlvanterMapping::ArchicadProperty && mapping.IsMapped () &&
            mapping.SystemID == APIProperty_ElementID)
            elementIdLinked = true;
    GS::Array<FloorMapping> exported;
    for (const OlvanterMapping& mapping : mappings) {
        // Only selected, mapped element mappings are kept, in list order, which is the order each
        // element's values are written in.
        if (!mapping.exportSelected || !mapping.IsMapped () || !mapping.IsElemProperty ())
            continue;
        FloorMapping item;
        item.mapping = &mapping;
        item.gdl = mapping.IsGDLParameter ();
        item.id = UTF8 (mapping.PropertyID);
        if (item.gdl) {
            item.libPartGuid = APIGuid2GSGuid (mapping.SystemID);
            item.parameterName = mapping.PropertyName.ToCStr (CC_Default).Get ();
        } else {
            item.groupGuid = FirstGroupNamed (groups, mapping.PropertySet);
        }
        exported.Push (item);
    }

    // A hotlink's proxy table is fetched once and kept for the pass; later elements of that
    // hotlink only look up their own GUID.
    GS::HashTable<API_Guid, GS::HashTable<API_Guid, API_Guid>> proxyTables;
    GS::HashTable<Int32, GS::Guid> libParts;
    for (Int32 j = 0; j < m; ++j) {
        ACAPI_ProcessWindow_SetProcessValue (2 * n + j + 1);
        // A cancel is checked before each element and ends the pass with false; the callers count
        // that as a failed export.
        if (ACAPI_ProcessWindow_IsProcessCanceled ())
            return false;
        const API_Guid& guid = elements[j];
        API_Elem_Head head {};
        head.guid = guid;
        ACAPI_Element_GetHeader (&head);
        if (!ZEVUzid::IsMainElement (head.type.typeID))
            continue;
        std::string secondary;
        // secondary stays empty unless the element comes from a hotlink whose proxy table lists
        // it; then it is the proxy's GUID text.
        if (head.hotlinkGuid != APINULLGuid) {
            GS::HashTable<API_Guid, API_Guid>* table = proxyTables.GetPtr (head.hotlinkGuid);
            if (table == nullptr) {
                GS::HashTable<API_Guid, API_Guid> fetched;
                ACAPI_Hotlink_GetHotlinkProxyElementTable (head.hotlinkGuid, &fetched);
                proxyTables.Add (head.hotlinkGuid, fetched);
                table = proxyTables.GetPtr (head.hotlinkGuid);
            }
            if (const API_Guid* proxy = table->GetPtr (guid))
                secondary = UTF8 (APIGuid2GSGuid (*proxy).ToUniString ());
        }
        Int32 objectType = 0;
        // The classification mappings' object type comes first; the element type's is used only
        // when they give none.
        if (!core.projectData.classificationMappings.GetObjectType (guid, tree, objectType))
            objectType = OlvanterMapping::GetObjectType (head.type.typeID);
        GS::UniString info;
        if (elementIdLinked)
            ACAPI_Element_GetElementInfoString (&guid, &info);
        writer.BeginResource (UTF8 (APIGuid2GSGuid (guid).ToUniString ()), secondary, objectType, elementIdLinked,
                              info);

        API_ElementMemo memo {};
        const API_ElemTypeID type = head.type.typeID;
        // The memo is read only for these four types; for the others params stays null and every
        // GDL mapping is skipped.
        if (type == API_WindowID || type == API_DoorID || type == API_ObjectID || type == API_SkylightID)
            ACAPI_Element_GetMemo (guid, &memo, 0x3FFFFFFFBFFFFFFFull);
        for (const FloorMapping& item : exported) {
            const OlvanterMapping& mapping = *item.mapping;
            if (item.gdl) {
                if (memo.params == nullptr)
                    continue;
                API_Element element {};
                element.header.guid = guid;
                if (ACAPI_Element_Get (&element) != NoError)
                    continue;
                GS::Guid mainGuid;
                // The element's library part must be the mapping's; the lookup goes through the
                // cache above.
                if (!LibPartGuid (libParts, ZEVUzid::GetLibraryIndex (element), mainGuid) ||
                    mainGuid != item.libPartGuid)
                    continue;
                const int index = ZEVUzid::GetParamIndex (item.parameterName.c_str (), memo);
                if (index < 0)
                    continue;
                const API_AddParType& parameter = (*memo.params)[index];
                // Array parameters give no value; only the scalar value.real and uStr are read.
                if (parameter.typeMod == API_ParArray)
                    continue;
                const double real = parameter.value.real;
                switch (parameter.typeID) {
                    case APIParT_Integer:
                    case APIParT_Intens:
                        // The factor is applied before truncating: 2.5 with factor 1000 gives
                        // 2500, and 3.0007 gives 3000.
                        writer.Integer (item.id, TruncToInt64 (real * mapping.ConversionFactor));
                        break;
                    case APIParT_Length:
                    case APIParT_Angle:
                        writer.Real (item.id, real * mapping.ConversionFactor);
                        break;
                    case APIParT_CString:
                    case APIParT_Title: {
                        // One slot longer than the parameter's text and terminated, so an
                        // unterminated uStr still ends.
                        GS::uchar_t text[API_UAddParStrLen + 1];
                        for (int i = 0; i < API_UAddParStrLen; ++i)
                            text[i] = parameter.value.uStr[i];
                        text[API_UAddParStrLen] = 0;
                        writer.Text (item.id, GS::UniString (text));
                        break;
                    }
                    case APIParT_Boolean:
                        // The flag is held in the real: truncated, 0.5 gives false and 1 gives
                        // true.
                        writer.Bool (item.id, TruncToInt64 (real) != 0);
                        break;
                    default:
                        // Any other type writes the truncated real, with no factor.
                        writer.Integer (item.id, TruncToInt64 (real));
                        break;
                }
                continue;
            }
            API_Property property;
            property.definition.guid = mapping.SystemID;
            property.definition.name = mapping.PropertyName;
            property.definition.groupGuid = item.groupGuid;
            // An element the definition does not apply to, or a failed read, gives no value for
            // this mapping.
            if (!ACAPI_Element_IsPropertyDefinitionAvailable (guid, mapping.SystemID) ||
                ACAPI_Element_GetPropertyValue (guid, mapping.SystemID, property) != NoError)
                continue;
            const API_Variant& variant = property.value.singleVariant.variant;
            switch (property.definition.valueType) {
                case API_PropertyIntegerValueType:
                    // The integer is multiplied by the factor, then truncated: 3 with factor 0.5
                    // is 1.5, written 1.
                    writer.Integer (item.id, TruncToInt64 (variant.intValue * mapping.ConversionFactor));
                    break;
                case API_PropertyRealValueType:
                    writer.Real (item.id, variant.doubleValue * mapping.ConversionFactor);
                    break;
                case API_PropertyBooleanValueType:
                    writer.Bool (item.id, variant.boolValue);
                    break;
                default: {
                    GS::UniString text;
                    ZEVUzid::Property2UniString (property, text);
                    writer.Text (item.id, text);
                    break;
                }
            }
        }
        // Each written element's memo is disposed before its resource is closed.
        ACAPI_DisposeElemMemoHdls (&memo);
        writer.EndResource ();
    }
    return true;
}

std::string CreateDate ()
{
    GSTimeRecord record;
    TIGetTimeRecord (TIGetTime (), &record, 0);
    char text[64];
    // Zero-padded: a four-digit year, two digits each from month to second, and three for
    // milliseconds.
    std::snprintf (text, sizeof (text), "%04u-%02u-%02uT%02u:%02u:%02u.%03u", unsigned (record.year),
                   unsigned (record.month), unsigned (record.day), unsigned (record.hour), unsigned (record.minute),
                   unsigned (record.second), unsigned (record.millisecond));
    return text;
}

// ---- The tree floor ----

// The document's reals carry 10 significant digits; nlohmann writes the shortest text that reads back, so the
// value is rounded to those digits first.
double TenDigits (double value)
{
    char buf[64];
    // to_chars in general format rounds to that many significant digits, and from_chars reads the
    // text back; on failure the value stays as given. 0.1 + 0.2 becomes 0.3 rather than
    // 0.30000000000000004.
    const auto end = std::to_chars (buf, buf + sizeof buf, value, std::chars_format::general, EP::WriterRealDigits).ptr;
    double rounded = value;
    std::from_chars (buf, end, rounded);
    return rounded;
}

// Builds each resource as an ordered object (keys in the order set) appended to the root's
// resource array. Each value is added as an object of property ID and value to that resource's
// property array.
class TreeWriter {
public:
    explicit TreeWriter (nlohmann::ordered_json& resources) : resources (resources) {}
    void BeginResource (const std::string& id, const std::string& secondary, Int32 objectType, bool named,
                        const GS::UniString& name)
    {
        nlohmann::ordered_json resource = nlohmann::ordered_json::object ();
        resource[EP::ProductionResourceID] = id;
        resource[EP::SecondaryID] = secondary;
        resource[EP::ObjectType] = static_cast<std::int64_t> (objectType);
        if (named)
            resource[EP::ResourceName] = UTF8 (name);
        resource[EP::Properties] = nlohmann::ordered_json::array ();
        resources.push_back (std::move (resource));
        // The pointer is taken after push_back, which can move the earlier resources, and it is
        // replaced at the next resource.
        properties = &resources.back ()[EP::Properties];
    }
    // Nothing to close: the tree is written whole afterwards.
    void EndResource () {}
    void Integer (const std::string& id, Int64 v) { Add (id, nlohmann::ordered_json (static_cast<std::int64_t> (v))); }
    void Real (const std::string& id, double v)
    {
        // A non-finite real becomes null, as JSON has no infinity or NaN.
        Add (id, std::isfinite (v) ? nlohmann::ordered_json (TenDigits (v)) : nlohmann::ordered_json ());
    }
    void Bool (const std::string& id, bool v) { Add (id, nlohmann::ordered_json (v)); }
    void Text (const std::string& id, const GS::UniString& v) { Add (id, nlohmann::ordered_json (UTF8 (v))); }

private:
    // Needs a BeginResource first, since properties is null until then.
    void Add (const std::string& id, nlohmann::ordered_json&& value)
    {
        nlohmann::ordered_json object = nlohmann::ordered_json::object ();
        object[EP::PropertyID] = id;
        object[EP::Value] = std::move (value);
        properties->push_back (std::move (object));
    }
    nlohmann::ordered_json& resources;
    nlohmann::ordered_json* properties = nullptr;
};

// The formatted text (as dump (4) writes it) in a string of exactly its size: a counting pass, then the filling
// pass, as the host's writer does. A string grown while written would hold up to twice the document for a moment.
class CountingOutput : public nlohmann::detail::output_adapter_protocol<char> {
public:
    // Counts characters without storing them.
    void write_character (char) override { ++count; }
    void write_characters (const char*, std::size_t length) override { count += length; }
    size_t count = 0;
};

std::string FormattedText (const nlohmann::ordered_json& root)
{
    using Serializer = nlohmann::detail::serializer<nlohmann::ordered_json>;
    auto counter = std::make_shared<CountingOutput> ();
    // Pretty-printed, with non-ASCII characters left unescaped and an indent of 4.
    Serializer (counter, ' ').dump (root, true, false, 4);
    std::string text;
    // Reserved at the counted size, so the filling pass never reallocates.
    text.reserve (counter->count);
    Serializer (nlohmann::detail::output_adapter<char> (text), ' ').dump (root, true, false, 4);
    return text;
}

bool TreeFloor (OlvanterLCA& core, const std::string& folder)
{
    const OlvanterData& data = core.projectData;
    nlohmann::ordered_json root = nlohmann::ordered_json::object ();
    root[EP::CreateDate] = CreateDate ();
    root[EP::Name] = UTF8 (data.packageName);
    nlohmann::ordered_json& project = root[EP::Project] = nlohmann::ordered_json::object ();
    project[EP::ProjectID] = UTF8 (data.selectedSubProjectId);
    project[EP::ProjectNo] = UTF8 (data.selectedProjectNo);
    project[EP::ProjectName] = UTF8 (data.selectedProjectName);
    project[EP::GroupSecondary] = UTF8 (data.selectedSubProjectName);
    project[EP::ProjectProperties] = nlohmann::ordered_json::array ();
    nlohmann::ordered_json& resources = root[EP::ProductionResources] = nlohmann::ordered_json::array ();
    TreeWriter writer (resources);
    if (!ElementPass (core, writer))
        return false;
    {
        // The text is made while the tree still lives, so the peak holds both; the tree is then
        // emptied before the file is written and archived.
        const std::string text = FormattedText (root);
        root = nlohmann::ordered_json ();
        std::ofstream out (folder + "/package.json", std::ios::binary | std::ios::trunc);
        out.write (text.data (), static_cast<std::streamsize> (text.size ()));
        // A failed open or write shows in the stream's state.
        if (!out)
            return false;
    }
    return LibzipArchive (folder, "package.json", folder + "/floor.zip");
}

// ---- The streaming floor ----

class StreamWriter {
public:
    // Reserved somewhat past Chunk, since the buffer is flushed only when a Close finds it at
    // Chunk or more.
    explicit StreamWriter (std::FILE* file) : file (file) { buffer.reserve (Chunk + 4096); }
    // Flushes what is left; StreamFloor ends the writer's scope before fclose.
    ~StreamWriter () { Flush (); }

    void BeginObject () { Open ('{'); }
    void EndObject () { Close ('}'); }
    void BeginArray () { Open ('['); }
    void EndArray () { Close (']'); }
    // Writes the key after the item's separator, then sets keyed so the value's Item adds no
    // second separator and stays on the key's line.
    void Key (const std::string& key)
    {
        Item ();
        String (key);
        buffer += ": ";
        keyed = true;
    }
    void Member (const std::string& key, const std::string& text)
    {
        Key (key);
        // This Item only clears keyed.
        Item ();
        String (text);
    }
    void Member (const std::string& key, Int64 value)
    {
        Key (key);
        Item ();
        Integer (value);
    }

    // The same shape TreeWriter builds, written as text as each value comes.
    void BeginResource (const std::string& id, const std::string& secondary, Int32 objectType, bool named,
                        const GS::UniString& name)
    {
        BeginObject ();
        Member (EP::ProductionResourceID, id);
        Member (EP::SecondaryID, secondary);
        Member (EP::ObjectType, static_cast<Int64> (objectType));
        if (named)
            Member (EP::ResourceName, UTF8 (name));
        Key (EP::Properties);
        BeginArray ();
    }
    void EndResource ()
    {
        EndArray ();
        EndObject ();
    }
    void Integer (const std::string& id, Int64 v)
    {
        ValueObject (id);
        Integer (v);
        EndObject ();
    }
    void Real (const std::string& id, double v)
    {
        ValueObject (id);
        RealText (v);
        EndObject ();
    }
    void Bool (const std::string& id, bool v)
    {
        ValueObject (id);
        buffer += v ? "true" : "false";
        EndObject ();
    }
    void Text (const std::string& id, const GS::UniString& v)
    {
        ValueObject (id);
        String (UTF8 (v));
        EndObject ();
    }

private:
    static constexpr size_t Chunk = 1 << 20;

    // Opens a value object with its property ID and the Value key; the caller writes the value and
    // closes the object.
    void ValueObject (const std::string& id)
    {
        BeginObject ();
        Member (EP::PropertyID, id);
        Key (EP::Value);
        Item ();
    }
    // Starts the next item of the open object or array: its separator and indentation.
    void Item ()
    {
        if (keyed) {
            keyed = false;
            return;
        }
        // counts holds, for each open object or array, how many items it has so far, and the first
        // item gets no comma. At depth 3 with 2 items, the next item gets a comma, a new line and
        // 12 spaces. With nothing open, nothing is written.
        if (!counts.empty ()) {
            if (counts.back ()++ > 0)
                buffer += ',';
            buffer += '\n';
            buffer.append (counts.size () * 4, ' ');
        }
    }
    void Open (char bracket)
    {
        Item ();
        buffer += bracket;
        counts.push_back (0);
    }
    void Close (char bracket)
    {
        // An empty container closes right after its opening bracket, as [] or {}, the way dump (4)
        // writes it.
        const size_t items = counts.back ();
        counts.pop_back ();
        if (items > 0) {
            buffer += '\n';
            buffer.append (counts.size () * 4, ' ');
        }
        buffer += bracket;
        // Flushed only after a closing bracket, once the buffer holds at least Chunk (1 MiB).
        if (buffer.size () >= Chunk)
            Flush ();
    }
    void Integer (Int64 v)
    {
        // 24 characters hold any Int64: 19 digits and a sign.
        char buf[24];
        buffer.append (buf, static_cast<size_t> (std::to_chars (buf, buf + sizeof buf, v).ptr - buf));
    }
    void RealText (double v)
    {
        if (!std::isfinite (v)) {
            buffer += "null";
            return;
        }
        char buf[64];
        const size_t n = static_cast<size_t> (
            std::to_chars (buf, buf + sizeof buf, v, std::chars_format::general, EP::WriterRealDigits).ptr - buf);
        buffer.append (buf, n);
        // A real with neither point nor exponent gets .0, so 2500 is written 2500.0 and stays a
        // real, as nlohmann writes it.
        if (std::memchr (buf, '.', n) == nullptr && std::memchr (buf, 'e', n) == nullptr)
            buffer += ".0";
    }
    void String (const std::string& text)
    {
        buffer += '"';
        for (unsigned char c : text) {
            switch (c) {
                case '"':
                    buffer += "\\\"";
                    break;
                case '\\':
                    buffer += "\\\\";
                    break;
                case '\b':
                    buffer += "\\b";
                    break;
                case '\f':
                    buffer += "\\f";
                    break;
                case '\n':
                    buffer += "\\n";
                    break;
                case '\r':
                    buffer += "\\r";
                    break;
                case '\t':
                    buffer += "\\t";
                    break;
                default:
                    if (c < 0x20) {
                        char escaped[8];
                        std::snprintf (escaped, sizeof escaped, "\\u%04x", c);
                        buffer += escaped;
                    } else {
                        buffer += static_cast<char> (c);
                    }
            }
        }
        buffer += '"';
    }
    void Flush ()
    {
        // A short write marks failed; the buffer is cleared either way.
        if (!buffer.empty () && std::fwrite (buffer.data (), 1, buffer.size (), file) != buffer.size ())
            failed = true;
        buffer.clear ();
    }

public:
    bool failed = false;

private:
    std::FILE* file;
    std::string buffer;
    std::vector<size_t> counts;
    bool keyed = false;
};

// Writes the document while the element pass runs, through a buffer flushed in chunks, then
// archives it once the file is closed.
bool StreamFloor (OlvanterLCA& core, const std::string& folder)
{
    const OlvanterData& data = core.projectData;
    std::FILE* file = std::fopen ((folder + "/package.json").c_str (), "wb");
    if (file == nullptr)
        return false;
    bool ok = true;
    {
        StreamWriter writer (file);
        writer.BeginObject ();
        writer.Member (EP::CreateDate, CreateDate ());
        writer.Member (EP::Name, UTF8 (data.packageName));
        writer.Key (EP::Project);
        writer.BeginObject ();
        writer.Member (EP::ProjectID, UTF8 (data.selectedSubProjectId));
        writer.Member (EP::ProjectNo, UTF8 (data.selectedProjectNo));
        writer.Member (EP::ProjectName, UTF8 (data.selectedProjectName));
        writer.Member (EP::GroupSecondary, UTF8 (data.selectedSubProjectName));
        writer.Key (EP::ProjectProperties);
        writer.BeginArray ();
        writer.EndArray ();
        writer.EndObject ();
        writer.Key (EP::ProductionResources);
        writer.BeginArray ();
        ok = ElementPass (core, writer);
        // Closed even after a cancel, so the writer's container counts end balanced.
        writer.EndArray ();
        writer.EndObject ();
        ok = ok && !writer.failed;
    }
    // fclose writes stdio's own buffer, and its failure fails the export; the archive is made only
    // from a closed, complete file.
    ok = (std::fclose (file) == 0) && ok;
    return ok && LibzipArchive (folder, "package.json", folder + "/floor.zip");
}

bool AddOn (OlvanterLCA& core, const std::string& folder)
{
    // The add-on's own writer makes the document, then its archive kit packs it into the outgoing
    // archive; each step runs only when the earlier ones succeeded.
    bool ok = core.CreateProjectJSON (IO::Location ((folder + "/package.json").c_str ()),
                                      OlvanterLCA::UploadType::ProductionResource);
    CZipArchive zip;
    return ok && zip.Open ((folder + "/" + EP::OutgoingArchiveName).c_str (), CZipArchive::zipCreate) &&
           zip.AddNewFiles (folder.c_str (), EP::DocumentFileName, false, EP::ArchiveLevel, true, 7, 65536) &&
           zip.Close ();
}

}  // namespace

int main (int argc, char** argv)
{
    // Options and the argument count are checked before the variant and the number, and all of
    // them before the model is built.
    if (!Bench::NoOptionFrom ("export_bench", argc, argv, 1) ||
        !Bench::NoArgumentBeyond ("export_bench", argc, argv, 4) || argc < 4) {
        std::fprintf (stderr, "usage: export_bench addon|tree|stream <elements> <folder>\n");
        return 2;
    }
    const std::string variant = argv[1];
    size_t n = 0;
    const std::string folder = argv[3];
    // The writer is chosen by name; the pointer is null for any other word.
    bool (*run) (OlvanterLCA&, const std::string&) = variant == "addon"    ? AddOn
                                                     : variant == "tree"   ? TreeFloor
                                                     : variant == "stream" ? StreamFloor
                                                                           : nullptr;
    if (run == nullptr) {
        std::fprintf (stderr, "export_bench: unknown variant \"%s\" (addon, tree or stream)\n", variant.c_str ());
        return 2;
    }
    if (!Bench::WholeNumber ("export_bench", "the element count", argv[2], n))
        return 2;
    // Exit 1 for a folder that cannot be used, 2 for a mistake in the arguments.
    if (!Bench::OutputFolder ("export_bench", folder))
        return 1;
    HostTest::SetWorkFilesFolder (folder);
    HostTest::NewProject ();
    HostTest::BuildGeneratedModel (n, 1);
    OlvanterLCA core;
    // These two appear in the document's project and name.
    core.projectData.selectedSubProjectId = "S1";
    core.projectData.packageName = "bench";
    AddMappings (core.projectData.mappings);

    // Only the export is measured; the model built before it is part of the memory the peak is
    // taken against.
    const Bench::Sample sample = Bench::MeasureStep ([&] { return run (core, folder); });
    if (!sample.ok) {
        std::fprintf (stderr, "export_bench: the %s export into %s failed\n", variant.c_str (), folder.c_str ());
        return 1;
    }
    // Values in the document, counted after the measure from its text.
    const std::string document = Bench::ReadFile (folder + "/package.json");
    size_t values = 0;
    // Each value object has one Value key; a text holding that word in quotes is escaped, and so
    // is not counted.
    for (size_t at = document.find ("\"Value\""); at != std::string::npos; at = document.find ("\"Value\"", at + 1))
        ++values;
    // Seconds are printed to three places, the peaks to one.
    std::printf ("%s %zu %.3f %.1f %.1f %zu %zu\n", variant.c_str (), n, sample.seconds, sample.peakMB, sample.priorMB,
                 document.size (), values);
    return 0;
}
