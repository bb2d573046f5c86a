// The bounded reading of JSON texts: the count before the parse, what the parse and the add-on's tables would
// take, and the parse.
#include "BoundedJSON.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ACAPinc.h"
#include "OlvanterMapping.hpp"

namespace BoundedJSON {

namespace {

// What the allocator takes for a request of n bytes: 8 bytes beside it, in steps of 16, 32 at least (glibc's
// malloc on 64 bits, which the host's library and the add-on's tables allocate through).
constexpr size_t Chunk (size_t n)
{
    return std::max<size_t> (32, (n + 8 + 15) & ~size_t (15));
}

size_t PowerOfTwoFrom (size_t n)
{
    size_t power = 1;
    while (power < n)
        power *= 2;
    return power;
}

// A string of the host keeps up to seven UTF-16 units inside itself; a longer text takes room for its units and a
// terminating one. A text of n bytes or units is never longer than n units.
constexpr size_t InlineUnits = 7;
constexpr size_t TextWeight (size_t units)
{
    return units > InlineUnits ? Chunk ((units + 1) * sizeof (char16_t)) : 0;
}

// The host's JSON library, weighed on the stand-in's (Host/JSON): one allocation for each value; an object holds
// its first two members itself, the others in an array that doubles as it grows; an array's items are one
// reference each in room that doubles as it grows; a string's text is decoded into room of one unit per byte. A
// member key is shared through the library's key store: the package's own keys are stored the first time the
// process meets them (were the store full before any package was read, they would be copied into each member like
// any other key), any other key may be given a string of its own.
const size_t ObjectBytes = Chunk (sizeof (JSON::ObjectValue));
const size_t ArrayBytes = Chunk (sizeof (JSON::ArrayValue));
const size_t StringBytes = Chunk (sizeof (JSON::StringValue));
const size_t NumberBytes = Chunk (sizeof (JSON::NumberValue));
const size_t LiteralBytes = Chunk (std::max (sizeof (JSON::BoolValue), sizeof (JSON::NullValue)));
const size_t KeyBytes = Chunk (sizeof (GS::UniString));
// The key store takes the first keys the process meets, up to 65,536 of them, each a string in its list, a node of
// its index and its buckets: about twice a key of its own (a key the store no longer takes is one of those).
constexpr size_t StoredKeys = size_t (1) << 16;
const size_t StoredKeyBytes = 2 * Chunk (sizeof (GS::UniString));
constexpr size_t ItemBytes = sizeof (JSON::ValueRef);
constexpr size_t MemberBytes = sizeof (JSON::MemberList::Member);
constexpr size_t InlineMembers = 2;
// From IndexedCount members on, an object also has an index of its keys: a small record and 4 bytes a slot, built
// with at least 16 slots and four for each member, built again when more than half of them are taken.
constexpr size_t KeyIndexBytes = Chunk (16);
constexpr size_t SlotBytes = 4;

size_t SlotsFor (size_t members)
{
    size_t slots = 16;
    while (slots < members * 4)
        slots *= 2;
    return slots;
}

// What an object of n members takes: itself, its members' room beyond the two it holds, its key index.
size_t ObjectWeight (size_t n)
{
    size_t bytes = ObjectBytes;
    if (n > InlineMembers)
        bytes += Chunk (PowerOfTwoFrom (n) * MemberBytes);
    if (n >= JSON::MemberList::IndexedCount) {
        size_t slots = SlotsFor (JSON::MemberList::IndexedCount);
        while (slots / 2 + 1 <= n)
            slots = SlotsFor (slots / 2 + 1);
        bytes += KeyIndexBytes + Chunk (slots * SlotBytes);
    }
    return bytes;
}

// What an array of n items takes.
size_t ArrayWeight (size_t n)
{
    return ArrayBytes + (n == 0 ? 0 : Chunk (PowerOfTwoFrom (n) * ItemBytes));
}

// The add-on's tables of a package (Src/OlvanterLCA_Import.cpp): each received value an entry of a hash table that
// keeps its entries in a vector (which doubles as it grows) and its keys once more in the nodes of its index, about
// three bucket references an entry at most while it grows; the key texts copied into both, the value's text into
// the entry.
template <class Key, class Value>
constexpr size_t EntryBytes ()
{
    return sizeof (std::pair<Key, Value>);
}
template <class Key>
constexpr size_t IndexBytes ()
{
    return Chunk (sizeof (void*) + sizeof (Key) + 2 * sizeof (size_t)) + 3 * sizeof (void*);
}
using ResourceKey = GS::Pair<GS::UniString, GS::UniString>;
constexpr size_t ResourceEntryBytes = EntryBytes<ResourceKey, API_Variant> ();
constexpr size_t ResourceIndexBytes = IndexBytes<ResourceKey> ();
constexpr size_t ProjectEntryBytes = EntryBytes<GS::UniString, API_Variant> ();
constexpr size_t ProjectIndexBytes = IndexBytes<GS::UniString> ();
// Copies of a value's id text (the entry's key and its index's), of its value text.
constexpr size_t IdCopies = 2;
constexpr size_t ValueCopies = 1;
// A mapping becomes rows of the received list and of the project's list (each room doubling), a record in the
// project's stored data and entries of the merge's tables; each of its texts is copied into them (measured in
// bench/hostile_bench: mappings whose texts fill the document).
const size_t MappingBytes = 8 * sizeof (OlvanterMapping);
constexpr size_t MappingTextCopies = 8;
// A key or a text with escapes is decoded in the parser's scratch room, which doubles as it grows and lasts the
// parse. A value's text passes, for a moment, through a copy to read a GUID from, and through another copy and its
// UTF-8 form to read a number from: at most 2 + 2 + 3 bytes a unit (a number's text, through one byte a unit).
size_t ScratchBytes (size_t units)
{
    return TextWeight (2 * units);
}
constexpr size_t PassingBytesPerUnit = 2 + 2 + 3;

// The room of a table's vector of n entries. When it doubles, the old room is held with the new one, but a page of
// the new room takes memory only once an entry is moved or added into it, so the two together hold no more than
// the new room.
size_t TableWeight (size_t n, size_t entryBytes)
{
    return n == 0 ? 0 : Chunk (PowerOfTwoFrom (n) * entryBytes);
}

// The keys of a package that the count tells apart.
enum class Key : unsigned char {
    Other,           // a key of no package: it may take a string of its own
    Shared,          // a package's own key, shared through the key store
    Mappings,        // "PropertyMappings": its array's objects are mappings, its texts are copied into them
    ProjectValues,   // "ProjectProperties": its array's objects (or the object itself) are project values
    ResourceValues,  // "Properties": the same for the values of an element
    ResourceID,      // "ProductionResourceID" and "SecondaryID": the text of an element's key
    SecondaryID,
    ValueID,  // "PropertyID" and "Value" of a value object
    Value
};

struct KnownKey {
    constexpr KnownKey (const char* text, Key key)
        : text (text), length (std::char_traits<char>::length (text)), key (key)
    {
    }
    const char* text;
    size_t length;
    Key key;
};
// The keys the package reader (Src/OlvanterLCA_Import.cpp) files values and mappings under, and the other keys of a
// package as the add-on writes it (ExchangePackage.hpp).
constexpr KnownKey KnownKeys[] = {
    {"PropertyMappings", Key::Mappings},
    {"ProjectProperties", Key::ProjectValues},
    {"Properties", Key::ResourceValues},
    {"ProductionResourceID", Key::ResourceID},
    {"SecondaryID", Key::SecondaryID},
    {"PropertyID", Key::ValueID},
    {"Value", Key::Value},
    {"CreateDate", Key::Shared},
    {"Name", Key::Shared},
    {"Project", Key::Shared},
    {"ProductionResources", Key::Shared},
    {"ProjectID", Key::Shared},
    {"ProjectNo", Key::Shared},
    {"ProjectName", Key::Shared},
    {"GroupSecondary", Key::Shared},
    {"ObjectType", Key::Shared},
    {"ResourceName", Key::Shared},
};
// No known key is longer; written with escapes it takes at most six units a character.
constexpr size_t LongestKnownKey = 20;

template <class Unit>
unsigned HexDigit (Unit c)
{
    if (c >= '0' && c <= '9')
        return unsigned (c - '0');
    if (c >= 'a' && c <= 'f')
        return unsigned (c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return unsigned (c - 'A' + 10);
    return 16;
}

// The key a text between quotes stands for, escapes read as the parser reads them.
template <class Unit>
Key KeyOf (const Unit* text, size_t units)
{
    if (units > 6 * LongestKnownKey)
        return Key::Other;
    char ascii[6 * LongestKnownKey];
    size_t n = 0;
    for (size_t i = 0; i < units; ++i) {
        unsigned c = unsigned (text[i]);
        if (c == '\\' && i + 1 < units) {
            const unsigned e = unsigned (text[++i]);
            if (e == 'u' && i + 4 < units) {
                c = 0;
                for (size_t k = 1; k <= 4; ++k)
                    c = c * 16 + HexDigit (text[i + k]);
                i += 4;
            } else {
                c = e == '"' || e == '\\' || e == '/' ? e : 0x80;  // no known key holds another escaped character
            }
        }
        if (c == 0 || c >= 0x80)
            return Key::Other;
        ascii[n++] = static_cast<char> (c);
    }
    for (const KnownKey& known : KnownKeys)
        if (known.length == n && std::memcmp (known.text, ascii, n) == 0)
            return known.key;
    return Key::Other;
}

// What the add-on makes of an object.
enum class Role : unsigned char { None, ResourceValue, ProjectValue, Mapping };

// An open array or object.
struct Frame {
    bool array = false;
    size_t count = 0;            // its members or items so far
    bool inMappings = false;     // under "PropertyMappings"
    Role itemRole = Role::None;  // an array's: what its objects are
    Role role = Role::None;      // an object's
    bool element = false;        // an object with "Properties": the values under it are filed under its key
    size_t keyUnits = 0;         // the units of its "ProductionResourceID" and "SecondaryID" texts, with a separator
    size_t values = 0;           // element values under it not yet weighed with their element's key
};

Role RoleUnder (Key key)
{
    switch (key) {
        case Key::ResourceValues:
            return Role::ResourceValue;
        case Key::ProjectValues:
            return Role::ProjectValue;
        default:
            return Role::None;
    }
}

// The values a text of this length may give.
size_t ValueLimit (size_t length, const Limits& limits)
{
    if (limits.bytesPerValue == 0)
        return limits.values;
    return std::min (limits.values, FreeValues + length / limits.bytesPerValue);
}

template <class Unit>
bool EndsToken (Unit c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == ',' || c == ']' || c == '}' || c == ':' ||
           c == '[' || c == '{' || c == '"';
}

template <class Unit>
Size CountUnits (const Unit* text, size_t length, const Limits& limits)
{
    Size size;
    size.length = length;
    if (length > limits.length)
        return size;
    const size_t valueLimit = ValueLimit (length, limits);
    const size_t weightLimit = limits.weight == 0 ? SIZE_MAX : limits.weight;
    std::vector<Frame> open;
    bool expectFirst = false;  // just after "[": the next value is the array's first item
    bool expectKey = false;    // just after "{" or an object's ",": the next text is a key
    bool atValue = true;       // the next token is a value
    Key key = Key::Other;      // the key of the member whose value comes next
    size_t resourceValues = 0;
    size_t projectValues = 0;
    size_t otherKeys = 0;
    size_t longestToken = 0;
    size_t largestArray = 0;
    size_t largestObject = 0;
    // A new item or value: false once a limit is passed.
    auto item = [&] () {
        ++size.items;
        ++size.values;
        return size.items <= limits.items && size.values <= valueLimit;
    };
    auto overWeight = [&] () { return size.built + size.kept > weightLimit; };
    // A value begins: it takes up the key it comes under.
    auto takeValue = [&] () {
        atValue = false;
        const Key under = key;
        key = Key::Other;
        return under;
    };
    for (size_t i = 0; i < length; ++i) {
        const Unit c = text[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (expectFirst) {
            expectFirst = false;
            if (c != ']') {
                ++open.back ().count;
                if (!item ())
                    return size;
            }
        }
        switch (c) {
            case '"': {
                // To the closing quote; a backslash escapes the next unit, so an escaped quote does not end the text.
                const size_t start = i + 1;
                for (++i; i < length && text[i] != '"'; ++i)
                    if (text[i] == '\\')
                        ++i;
                const size_t units = std::min (i, length) - start;
                longestToken = std::max (longestToken, units);
                if (expectKey && !open.empty () && !open.back ().array) {
                    expectKey = false;
                    key = KeyOf (text + start, units);
                    if (key == Key::Other) {
                        size.built += KeyBytes + TextWeight (units) + (otherKeys < StoredKeys ? StoredKeyBytes : 0);
                        ++otherKeys;
                    }
                    break;
                }
                const Key under = takeValue ();
                size.built += StringBytes + TextWeight (units);
                if (open.empty ())
                    break;
                Frame& frame = open.back ();
                if (frame.inMappings)
                    size.kept += MappingTextCopies * TextWeight (units);
                if (frame.array)
                    break;
                if (frame.role == Role::ResourceValue || frame.role == Role::ProjectValue) {
                    if (under == Key::ValueID)
                        size.kept += IdCopies * TextWeight (units);
                    else if (under == Key::Value)
                        size.kept += ValueCopies * TextWeight (units);
                }
                // The element's key: its id, and "|" and its second id.
                if (under == Key::ResourceID)
                    frame.keyUnits += units;
                else if (under == Key::SecondaryID)
                    frame.keyUnits += 1 + units;
                break;
            }
            case '[':
            case '{': {
                const Key under = takeValue ();
                Frame frame;
                frame.array = c == '[';
                if (!open.empty ()) {
                    Frame& parent = open.back ();
                    frame.inMappings = parent.inMappings || under == Key::Mappings;
                    if (parent.array)
                        frame.role = parent.itemRole;
                    else if (under == Key::ResourceValues)
                        parent.element = true;
                }
                if (frame.array) {
                    frame.itemRole = under == Key::Mappings ? Role::Mapping : RoleUnder (under);
                    frame.role = Role::None;
                } else if (frame.role == Role::None) {
                    frame.role = RoleUnder (under);
                }
                open.push_back (frame);
                size.depth = std::max (size.depth, open.size ());
                if (size.depth > limits.depth)
                    return size;
                expectFirst = c == '[';
                expectKey = c == '{';
                atValue = c == '[';
                break;
            }
            case ']':
            case '}': {
                atValue = false;
                expectKey = false;
                if (open.empty ())
                    break;
                Frame frame = open.back ();
                open.pop_back ();
                if (frame.array) {
                    size.built += ArrayWeight (frame.count);
                    largestArray = std::max (largestArray, frame.count);
                } else {
                    size.built += ObjectWeight (frame.count);
                    largestObject = std::max (largestObject, frame.count);
                    switch (frame.role) {
                        case Role::ResourceValue:
                            ++resourceValues;
                            ++frame.values;
                            size.kept += ResourceIndexBytes;
                            break;
                        case Role::ProjectValue:
                            ++projectValues;
                            size.kept += ProjectIndexBytes;
                            break;
                        case Role::Mapping:
                            size.kept += MappingBytes;
                            break;
                        case Role::None:
                            break;
                    }
                    if (frame.element) {
                        // Each value is filed under its element's key: copied into its entry and its index.
                        size.kept += frame.values * IdCopies * TextWeight (frame.keyUnits);
                        frame.values = 0;
                    }
                }
                if (!open.empty ())
                    open.back ().values += frame.values;
                if (overWeight ())
                    return size;
                break;
            }
            case ',':
                if (open.empty ())
                    break;
                if (open.back ().array) {
                    ++open.back ().count;
                    atValue = true;
                    if (!item ())
                        return size;
                } else {
                    expectKey = true;
                }
                break;
            case ':':
                // Each member of an object has one colon outside its texts.
                if (!open.empty () && !open.back ().array) {
                    ++size.values;
                    size.members = std::max (size.members, ++open.back ().count);
                    atValue = true;
                    if (size.values > valueLimit || size.members > limits.members)
                        return size;
                }
                break;
            default:
                if (atValue) {
                    // A number or a literal: to its end.
                    takeValue ();
                    size.built += c == 't' || c == 'f' || c == 'n' ? LiteralBytes : NumberBytes;
                    const size_t start = i;
                    while (i + 1 < length && !EndsToken (text[i + 1]))
                        ++i;
                    longestToken = std::max (longestToken, i + 1 - start);
                    if (overWeight ())
                        return size;
                }
                break;
        }
    }
    // While the largest array or object grows its room, the old room is held with the new one for a moment; the
    // longest text passes through the scratch room and the reader's passing copies.
    const size_t growingArray = largestArray > 1 ? Chunk (PowerOfTwoFrom (largestArray) / 2 * ItemBytes) : 0;
    const size_t growingObject =
        largestObject > InlineMembers ? Chunk (PowerOfTwoFrom (largestObject) / 2 * MemberBytes) : 0;
    size.built += std::max (growingArray, growingObject) + ScratchBytes (longestToken);
    size.kept += TableWeight (resourceValues, ResourceEntryBytes) + TableWeight (projectValues, ProjectEntryBytes) +
                 longestToken * PassingBytesPerUnit;
    return size;
}

}  // namespace

Size Count (const char* bytes, size_t length, const Limits& limits)
{
    return CountUnits (reinterpret_cast<const unsigned char*> (bytes), length, limits);
}

Size Count (const std::string& bytes, const Limits& limits)
{
    return Count (bytes.data (), bytes.size (), limits);
}

Size Count (const GS::UniString& text, const Limits& limits)
{
    return CountUnits (text.ToUStr (), text.GetLength (), limits);
}

const char* Passed (const Size& size, const Limits& limits, std::uint64_t sourceBytes)
{
    if (size.length > limits.length)
        return "length";
    if (size.items > limits.items)
        return "items";
    if (size.values > limits.values)
        return "values";
    if (size.values > ValueLimit (size.length, limits))
        return "values per byte";
    if (size.members > limits.members)
        return "members";
    if (size.depth > limits.depth)
        return "depth";
    if (limits.weight != 0 && size.Weight () > limits.weight)
        return "weight";
    // Weight > source * weightPerSourceByte, without the product.
    const std::uint64_t source = sourceBytes == 0 ? size.length : sourceBytes;
    if (limits.weightPerSourceByte != 0 && size.Weight () > 0 &&
        (size.Weight () - 1) / limits.weightPerSourceByte >= source)
        return "weight per source byte";
    return nullptr;
}

bool Fits (const Size& size, const Limits& limits, std::uint64_t sourceBytes)
{
    return Passed (size, limits, sourceBytes) == nullptr;
}

bool IsWithin (const std::string& bytes, const Limits& limits)
{
    return Fits (Count (bytes, limits), limits);
}

bool IsWithin (const GS::UniString& text, const Limits& limits)
{
    return Fits (Count (text, limits), limits);
}

std::string_view TextBytes (const std::string& bytes)
{
    return std::string_view (bytes.data (), std::strlen (bytes.c_str ()));
}

namespace {

// The text's count against the limits, then, within them, the parse.
template <class ParseText>
Outcome ParseCounted (const Size& size, const Limits& limits, std::uint64_t sourceBytes, JSON::ValueRef& root,
                      ParseText parse)
{
    root = JSON::ValueRef ();
    if (!Fits (size, limits, sourceBytes))
        return Outcome::OverLimits;
    JSON::JDOMStringParser parser;
    root = parse (parser);
    return root.IsNull () ? Outcome::Malformed : Outcome::Parsed;
}

}  // namespace

Outcome ParseText (const GS::UniString& text, const Limits& limits, JSON::ValueRef& root)
{
    return ParseCounted (Count (text, limits), limits, 0, root,
                         [&] (JSON::JDOMStringParser& parser) { return parser.Parse (text); });
}

Outcome DecodeAndParse (const std::string& bytes, const Limits& limits, JSON::ValueRef& root)
{
    const std::string_view text = TextBytes (bytes);
    return ParseCounted (
        Count (text.data (), text.size (), limits), limits, 0, root, [&] (JSON::JDOMStringParser& parser) {
            return parser.Parse (GS::UniString::FromUTF8Buffer (text.data (), static_cast<USize> (text.size ())));
        });
}

Outcome ParseWellFormedUTF8 (const std::string& bytes, const Limits& limits, JSON::ValueRef& root,
                             std::uint64_t sourceBytes, Size* size)
{
    const Size counted = Count (bytes, limits);
    if (size != nullptr)
        *size = counted;
    return ParseCounted (counted, limits, sourceBytes, root, [&] (JSON::JDOMStringParser& parser) {
        return parser.ParseUTF8 (bytes.data (), static_cast<USize> (bytes.size ()));
    });
}

JSON::ValueRef ParseText (const GS::UniString& text, const Limits& limits)
{
    JSON::ValueRef root;
    ParseText (text, limits, root);
    return root;
}

JSON::ValueRef DecodeAndParse (const std::string& bytes, const Limits& limits)
{
    JSON::ValueRef root;
    DecodeAndParse (bytes, limits, root);
    return root;
}

}  // namespace BoundedJSON
