// The bounded reading of JSON texts: the count before the parse, what the parse and the add-on's tables would
// take, and the parse.
#include "BoundedJSON.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ACAPinc.h"
#include "ExchangePackageKeys.hpp"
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
// terminating one, and a text of up to 13 units put into a string that held none takes room for 14 (the room it
// leaves doubles). A text of n bytes or units is never longer than n units.
constexpr size_t InlineUnits = 7;
constexpr size_t TextWeight (size_t units)
{
    return units > InlineUnits ? Chunk ((std::max (units, 2 * InlineUnits) + 1) * sizeof (char16_t)) : 0;
}

// The host's JSON library, weighed on the stand-in's (Host/JSON): one allocation for each value; an object holds
// its first two members itself, the others in an array that doubles as it grows; an array's items are one
// reference each in room that doubles as it grows; a string's text is decoded into room of one unit per byte. A
// member key is shared through the library's key store while the store holds it, and is a string of the member's
// own otherwise: the package's own keys are weighed as the store holds them when the text is counted
// (PackageKeyWeights), any other key as both, a string of its own and a place in the store.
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

// The room of a table's vector (or an array's room) of n entries, and the old room it holds with the new one for a
// moment when it doubles (the allocator gives both, whether or not the system has given pages to the new room yet).
size_t TableWeight (size_t n, size_t entryBytes)
{
    return n == 0 ? 0 : Chunk (PowerOfTwoFrom (n) * entryBytes);
}
size_t GrowingTableWeight (size_t n, size_t entryBytes)
{
    return n <= 1 ? 0 : Chunk (PowerOfTwoFrom (n) / 2 * entryBytes);
}

// The keys of a package that the count tells apart.
enum class Key : unsigned char {
    Other,           // a key of no package: it may take a string of its own
    Plain,           // a key of the package with no role in its tables
    Mappings,        // "PropertyMappings": its array's objects are mappings, its texts are copied into them
    ProjectValues,   // "ProjectProperties": its array's objects (or the object itself) are project values
    ResourceValues,  // "Properties": the same for the values of an element
    ResourceID,      // "ProductionResourceID" and "SecondaryID": the text of an element's key
    SecondaryID,
    ValueID,  // "PropertyID" and "Value" of a value object
    Value
};

namespace EP = ExchangePackage;

// The keys the package reader (Src/OlvanterLCA_Import.cpp) files values and mappings under; every other key of the
// package's document has no role.
struct KeyRole {
    const char* text;
    Key key;
};
constexpr KeyRole KeyRoles[] = {
    {EP::PropertyMappings, Key::Mappings},
    {EP::ProjectProperties, Key::ProjectValues},
    {EP::Properties, Key::ResourceValues},
    {EP::ProductionResourceID, Key::ResourceID},
    {EP::SecondaryID, Key::SecondaryID},
    {EP::PropertyID, Key::ValueID},
    {EP::Value, Key::Value},
};
constexpr size_t PackageKeyCount = std::size (EP::DocumentKeys);

struct PackageKey {
    const char* text = nullptr;
    size_t length = 0;
    Key key = Key::Plain;
};
constexpr std::array<PackageKey, PackageKeyCount> MakePackageKeys ()
{
    std::array<PackageKey, PackageKeyCount> keys {};
    for (size_t i = 0; i < PackageKeyCount; ++i) {
        keys[i].text = EP::DocumentKeys[i];
        keys[i].length = std::char_traits<char>::length (EP::DocumentKeys[i]);
        for (const KeyRole& role : KeyRoles)
            if (std::string_view (role.text) == EP::DocumentKeys[i])
                keys[i].key = role.key;
    }
    return keys;
}
constexpr std::array<PackageKey, PackageKeyCount> PackageKeys = MakePackageKeys ();

// No key of the package is longer; written with escapes it takes at most six units a character.
constexpr size_t LongestPackageKey ()
{
    size_t longest = 0;
    for (const PackageKey& key : PackageKeys)
        longest = std::max (longest, key.length);
    return longest;
}

// Whether the host's key store shares the key: two keys made of its text are then the one string it stores. Asking
// makes the store take the key while it has room, as a parse that meets the key would, and a key it holds stays
// shared; so the package's keys, asked for at the count of the first text the add-on reads, stay shared whatever
// texts come after, unless the store was full before.
bool StoreShares (const char* text)
{
    const GS::UniString key (text, CC_UTF8);
    const JSON::MemberKey first (key);
    const JSON::MemberKey second (key);
    return &first.Get () == &second.Get ();
}

// What a member under each key of the package takes of its own: nothing when the store shares the key, a string
// of its own (with room for its text when that is longer than a string holds inside itself) otherwise.
struct PackageKeyWeights {
    size_t member[PackageKeyCount];

    // Asked for once: a key the store holds stays shared, and one it no longer takes is never taken after.
    static const PackageKeyWeights& OfThisProcess ()
    {
        static const PackageKeyWeights weights;
        return weights;
    }

private:
    PackageKeyWeights ()
    {
        for (size_t i = 0; i < PackageKeyCount; ++i)
            member[i] = StoreShares (PackageKeys[i].text) ? 0 : KeyBytes + TextWeight (PackageKeys[i].length);
    }
};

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

// The package key a text between quotes stands for, escapes read as the parser reads them: its place in PackageKeys,
// or PackageKeyCount for any other key.
template <class Unit>
size_t PackageKeyOf (const Unit* text, size_t units)
{
    constexpr size_t most = 6 * LongestPackageKey ();
    if (units > most)
        return PackageKeyCount;
    char ascii[most];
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
                c = e == '"' || e == '\\' || e == '/' ? e : 0x80;  // no package key holds another escaped character
            }
        }
        if (c == 0 || c >= 0x80)
            return PackageKeyCount;
        ascii[n++] = static_cast<char> (c);
    }
    for (size_t k = 0; k < PackageKeyCount; ++k)
        if (PackageKeys[k].length == n && std::memcmp (PackageKeys[k].text, ascii, n) == 0)
            return k;
    return PackageKeyCount;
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
    const PackageKeyWeights& keyWeights = PackageKeyWeights::OfThisProcess ();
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
    // The innermost open array or object ends: what it and the add-on's tables take of it.
    auto close = [&] () {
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
                    size.keptMappings += MappingBytes;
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
                    const size_t known = PackageKeyOf (text + start, units);
                    if (known < PackageKeyCount) {
                        key = PackageKeys[known].key;
                        size.built += keyWeights.member[known];
                    } else {
                        key = Key::Other;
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
                if (frame.inMappings) {
                    size.kept += MappingTextCopies * TextWeight (units);
                    size.keptMappings += MappingTextCopies * TextWeight (units);
                }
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
                close ();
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
    // A text that ends with arrays or objects still open: the parser has built them, with the room they have grown,
    // before it finds the end.
    while (!open.empty ())
        close ();
    // While the largest array or object grows its room, the old room is held with the new one for a moment; the
    // longest text passes through the scratch room and the reader's passing copies.
    const size_t growingArray = GrowingTableWeight (largestArray, ItemBytes);
    const size_t growingObject =
        largestObject > InlineMembers ? Chunk (PowerOfTwoFrom (largestObject) / 2 * MemberBytes) : 0;
    size.built += std::max (growingArray, growingObject) + ScratchBytes (longestToken);
    const size_t passing = longestToken * PassingBytesPerUnit;
    // The project's values are filed before the elements': one of the two tables grows at a time.
    size.kept += TableWeight (resourceValues, ResourceEntryBytes) + TableWeight (projectValues, ProjectEntryBytes) +
                 std::max (GrowingTableWeight (resourceValues, ResourceEntryBytes),
                           GrowingTableWeight (projectValues, ProjectEntryBytes)) +
                 passing;
    size.keptMappings += passing;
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

size_t WeightBeside (const Size& size, const Held& held)
{
    return size.built + held.throughout + std::max (size.kept, held.replaced + size.keptMappings);
}

Held WithText (const GS::UniString& text, const Held& held)
{
    // The UTF-8 form's bytes: a decoded text has room for a unit of each byte it came from, and each byte gives at
    // least one byte of the form (a malformed byte gives U+FFFD, three).
    size_t bytes = 0;
    const GS::uchar_t* units = text.ToUStr ();
    for (USize i = 0; i < text.GetLength (); ++i) {
        const char16_t unit = units[i];
        bytes += unit < 0x80 ? 1 : unit < 0x800 || (unit >= 0xD800 && unit <= 0xDFFF) ? 2 : 3;
    }
    Held with = held;
    with.throughout += TextWeight (bytes);
    return with;
}

size_t ValuesWeight (const GS::HashTable<GS::UniString, API_Variant>& projectValues)
{
    size_t bytes = TableWeight (projectValues.GetSize (), ProjectEntryBytes);
    for (const auto& entry : projectValues)
        bytes += ProjectIndexBytes + IdCopies * TextWeight (entry.first.GetLength ()) +
                 ValueCopies * TextWeight (entry.second.uniStringValue.GetLength ());
    return bytes;
}

size_t ValuesWeight (const GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant>& resourceValues)
{
    size_t bytes = TableWeight (resourceValues.GetSize (), ResourceEntryBytes);
    for (const auto& entry : resourceValues)
        bytes +=
            ResourceIndexBytes +
            IdCopies * (TextWeight (entry.first.first.GetLength ()) + TextWeight (entry.first.second.GetLength ())) +
            ValueCopies * TextWeight (entry.second.uniStringValue.GetLength ());
    return bytes;
}

const char* Passed (const Size& size, const Limits& limits, std::uint64_t sourceBytes, const Held& held)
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
    if (limits.weight != 0 && WeightBeside (size, held) > limits.weight)
        return "weight";
    // Weight > source * weightPerSourceByte, without the product.
    const std::uint64_t source = sourceBytes == 0 ? size.length : sourceBytes;
    if (limits.weightPerSourceByte != 0 && size.Weight () > 0 &&
        (size.Weight () - 1) / limits.weightPerSourceByte >= source)
        return "weight per source byte";
    return nullptr;
}

bool Fits (const Size& size, const Limits& limits, std::uint64_t sourceBytes, const Held& held)
{
    return Passed (size, limits, sourceBytes, held) == nullptr;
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
Outcome ParseCounted (const Size& size, const Limits& limits, std::uint64_t sourceBytes, const Held& held,
                      JSON::ValueRef& root, ParseText parse)
{
    root = JSON::ValueRef ();
    if (!Fits (size, limits, sourceBytes, held))
        return Outcome::OverLimits;
    JSON::JDOMStringParser parser;
    root = parse (parser);
    return root.IsNull () ? Outcome::Malformed : Outcome::Parsed;
}

}  // namespace

Outcome ParseText (const GS::UniString& text, const Limits& limits, JSON::ValueRef& root, const Held& held)
{
    // Only the weight limit takes what is held.
    return ParseCounted (Count (text, limits), limits, 0, limits.weight != 0 ? WithText (text, held) : held, root,
                         [&] (JSON::JDOMStringParser& parser) { return parser.Parse (text); });
}

Outcome DecodeAndParse (const std::string& bytes, const Limits& limits, JSON::ValueRef& root)
{
    const std::string_view text = TextBytes (bytes);
    return ParseCounted (
        Count (text.data (), text.size (), limits), limits, 0, Held (), root, [&] (JSON::JDOMStringParser& parser) {
            return parser.Parse (GS::UniString::FromUTF8Buffer (text.data (), static_cast<USize> (text.size ())));
        });
}

Outcome ParseWellFormedUTF8 (const std::string& bytes, const Limits& limits, JSON::ValueRef& root,
                             std::uint64_t sourceBytes, Size* size, const Held& held)
{
    const Size counted = Count (bytes, limits);
    if (size != nullptr)
        *size = counted;
    return ParseCounted (counted, limits, sourceBytes, held, root, [&] (JSON::JDOMStringParser& parser) {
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
