// What the add-on's tables take of a package, and the weigher the count follows a text's values with.
#include "PackageWeights.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "JSONValueWeights.hpp"
#include "OlvanterMapping.hpp"

namespace PackageWeights {

namespace {

using JSONWeights::Chunk;
using JSONWeights::PowerOfTwoFrom;
using JSONWeights::TextWeight;

// Each received value is an entry of a hash table that keeps its entries in a vector (which doubles as it grows) and
// its keys once more in the nodes of its index, about three bucket references an entry at most while it grows; the
// key texts are copied into both, the value's text into the entry.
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
// A value's text passes, for a moment, through a copy to read a GUID from, and through another copy and its UTF-8
// form to read a number from: at most 2 + 2 + 3 bytes a unit.
constexpr size_t PassingBytesPerUnit = 2 + 2 + 3;

// The room of a table's vector of n entries, and the old room it holds with the new one for a moment when it
// doubles (the allocator gives both, whether or not the system has given pages to the new room yet).
size_t TableWeight (size_t n, size_t entryBytes)
{
    return n == 0 ? 0 : Chunk (PowerOfTwoFrom (n) * entryBytes);
}
size_t GrowingTableWeight (size_t n, size_t entryBytes)
{
    return n <= 1 ? 0 : Chunk (PowerOfTwoFrom (n) / 2 * entryBytes);
}

namespace EP = ExchangePackage;

// The keys the package reader files values and mappings under; every other key of the package has no role.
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

constexpr bool SameText (const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The role of each of the package's keys, found once when the add-on is built: a member's role is then looked up by
// its key's place, with no comparison of texts for each member.
constexpr std::array<Key, PackageKeyCount> PackageKeyRolesOf ()
{
    std::array<Key, PackageKeyCount> roles {};
    for (size_t k = 0; k < PackageKeyCount; ++k) {
        roles[k] = Key::Plain;
        for (const KeyRole& role : KeyRoles)
            if (SameText (role.text, EP::DocumentKeys[k]))
                roles[k] = role.key;
    }
    return roles;
}
constexpr std::array<Key, PackageKeyCount> PackageKeyRoles = PackageKeyRolesOf ();

constexpr size_t LongestPackageKey ()
{
    size_t longest = 0;
    for (const char* key : EP::DocumentKeys)
        longest = std::max (longest, std::char_traits<char>::length (key));
    return longest;
}

// What a member under each key of the package takes of its own, asked of the key store once for the process: a key
// it holds stays shared, and one it no longer takes is never taken after. Asked at the count of the first text the
// add-on reads, the package's keys stay shared whatever texts come after, unless the store was full before.
const size_t* PackageKeyWeightsOfThisProcess ()
{
    static const std::array<size_t, PackageKeyCount> weights = [] {
        std::array<size_t, PackageKeyCount> each {};
        for (size_t i = 0; i < PackageKeyCount; ++i)
            each[i] = JSONWeights::SharedKeyWeight (EP::DocumentKeys[i],
                                                    std::char_traits<char>::length (EP::DocumentKeys[i]));
        return each;
    }();
    return weights.data ();
}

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

template <class Unit>
size_t KeyOf (const Unit* text, size_t units)
{
    // No key of the package is longer; written with escapes it takes at most six units a character.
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
    const std::string_view key (ascii, n);
    for (size_t k = 0; k < PackageKeyCount; ++k)
        if (key == EP::DocumentKeys[k])
            return k;
    return PackageKeyCount;
}

}  // namespace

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

size_t PackageKeyOf (const unsigned char* text, size_t units)
{
    return KeyOf (text, units);
}

size_t PackageKeyOf (const GS::uchar_t* text, size_t units)
{
    return KeyOf (text, units);
}

Key RoleOf (size_t packageKey)
{
    return packageKey < PackageKeyCount ? PackageKeyRoles[packageKey] : Key::Other;
}

Weigher::Weigher () : packageKeyWeights (PackageKeyWeightsOfThisProcess ()) {}

void Weigher::MemberKeyOf (size_t packageKey, size_t units)
{
    longestText = std::max (longestText, units);
    key = RoleOf (packageKey);
    if (packageKey < PackageKeyCount) {
        built += packageKeyWeights[packageKey];
    } else {
        built += JSONWeights::OwnKeyWeight (units, otherKeys < JSONWeights::StoredKeys);
        ++otherKeys;
    }
}

Key Weigher::TakeKey ()
{
    return std::exchange (key, Key::Other);
}

void Weigher::Text (size_t units)
{
    longestText = std::max (longestText, units);
    const Key under = TakeKey ();
    built += JSONWeights::StringBytes + TextWeight (units);
    if (!open.empty ())
        FileInto (open.back (), under, units);
}

// A text's copies in the add-on's tables: a mapping's into its rows, a value's id and text into its entry, an
// element's ids into its key.
void Weigher::FileInto (Frame& frame, Key under, size_t units)
{
    if (frame.inMappings) {
        kept += MappingTextCopies * TextWeight (units);
        keptMappings += MappingTextCopies * TextWeight (units);
    }
    if (frame.array)
        return;
    if (frame.role == Role::ResourceValue || frame.role == Role::ProjectValue) {
        if (under == Key::ValueID)
            kept += IdCopies * TextWeight (units);
        else if (under == Key::Value)
            kept += ValueCopies * TextWeight (units);
    }
    // The element's key: its id, and "|" and its second id.
    if (under == Key::ResourceID)
        frame.keyUnits += units;
    else if (under == Key::SecondaryID)
        frame.keyUnits += 1 + units;
}

void Weigher::Scalar (bool literal, size_t units)
{
    TakeKey ();
    if (literal) {
        built += JSONWeights::LiteralBytes;
    } else {
        built += JSONWeights::NumberBytes;
        longestNumber = std::max (longestNumber, units);
    }
}

void Weigher::Open (bool array)
{
    const Key under = TakeKey ();
    Frame frame;
    frame.array = array;
    if (!open.empty ()) {
        Frame& parent = open.back ();
        frame.inMappings = parent.inMappings || under == Key::Mappings;
        if (parent.array)
            frame.role = parent.itemRole;
        else if (under == Key::ResourceValues)
            parent.element = true;
    }
    const Role roleUnder = under == Key::ResourceValues  ? Role::ResourceValue
                           : under == Key::ProjectValues ? Role::ProjectValue
                                                         : Role::None;
    if (array) {
        frame.itemRole = under == Key::Mappings ? Role::Mapping : roleUnder;
        frame.role = Role::None;
    } else if (frame.role == Role::None) {
        frame.role = roleUnder;
    }
    open.push_back (frame);
}

void Weigher::Close (size_t count)
{
    Frame frame = open.back ();
    open.pop_back ();
    if (frame.array) {
        built += JSONWeights::ArrayWeight (count);
        largestArray = std::max (largestArray, count);
    } else {
        CloseObject (frame, count);
    }
    if (!open.empty ())
        open.back ().values += frame.values;
}

// An object and what the add-on makes of it: a value's entry, a mapping's rows; an element's values filed under its
// key.
void Weigher::CloseObject (Frame& frame, size_t members)
{
    built += JSONWeights::ObjectWeight (members);
    largestObject = std::max (largestObject, members);
    switch (frame.role) {
        case Role::ResourceValue:
            ++resourceValues;
            ++frame.values;
            kept += ResourceIndexBytes;
            break;
        case Role::ProjectValue:
            ++projectValues;
            kept += ProjectIndexBytes;
            break;
        case Role::Mapping:
            kept += MappingBytes;
            keptMappings += MappingBytes;
            break;
        case Role::None:
            break;
    }
    if (frame.element) {
        // Each value is copied with its element's key into its entry and its index.
        kept += frame.values * IdCopies * TextWeight (frame.keyUnits);
        frame.values = 0;
    }
}

void Weigher::Finish (size_t& builtTotal, size_t& keptTotal, size_t& keptMappingsTotal)
{
    // While the largest array or object grows its room, the old room is held with the new one for a moment; the
    // longest text passes through the scratch room and the reader's passing copies, the longest number through its
    // copy; a text that does not parse leaves the parser's reason.
    built += JSONWeights::GrowingRoom (largestArray, largestObject) + JSONWeights::ScratchBytes (longestText) +
             JSONWeights::DigitBytes (longestNumber) + JSONWeights::ReasonBytes;
    const size_t passing = longestText * PassingBytesPerUnit;
    // The project's values are filed before the elements': one of the two tables grows at a time.
    kept += TableWeight (resourceValues, ResourceEntryBytes) + TableWeight (projectValues, ProjectEntryBytes) +
            std::max (GrowingTableWeight (resourceValues, ResourceEntryBytes),
                      GrowingTableWeight (projectValues, ProjectEntryBytes)) +
            passing;
    keptMappings += passing;
    SoFar (builtTotal, keptTotal, keptMappingsTotal);
}

}  // namespace PackageWeights
