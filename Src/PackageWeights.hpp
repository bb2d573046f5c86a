// What the add-on's tables take of a package (Src/OlvanterLCA_Import.cpp), beside the tree its parse builds
// (JSONValueWeights.hpp): the model the count before a parse weighs a package with, and the weigher that follows a
// text's values as the count scans it. Weighed on the add-on's tables of the stand-in's containers: what the model
// rests on, docs/architecture.md; its measured figures, bench/README.md, "What a package weighs".
#ifndef PACKAGEWEIGHTS_HPP
#define PACKAGEWEIGHTS_HPP

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

#include "ACAPinc.h"
#include "ExchangePackageKeys.hpp"
#include "GSRoot.hpp"

namespace PackageWeights {

// What received-value tables hold: each value an entry and an index node, copies of its id and its element's key
// in both, and a copy of its text in the entry, each text weighed by its length. Every way the add-on fills the
// tables gives each text the room its length is weighed at: a copy made for it, or a value filed again replacing the
// one before it whole.
size_t ValuesWeight (const GS::HashTable<GS::UniString, API_Variant>& projectValues);
size_t ValuesWeight (const GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant>& resourceValues);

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

constexpr size_t PackageKeyCount = std::size (ExchangePackage::DocumentKeys);
// The package key a text between quotes stands for, escapes read as the parser reads them: its place in
// ExchangePackage::DocumentKeys, or PackageKeyCount for any other key.
size_t PackageKeyOf (const unsigned char* text, size_t units);
size_t PackageKeyOf (const GS::uchar_t* text, size_t units);
Key RoleOf (size_t packageKey);

// Follows a text's values as the count meets them, in the text's order, and weighs what the parse builds of them
// (built) and what the add-on's tables take of a package's (kept). An element's key, and a value's id in the object
// form, are weighed at the units their texts are written in: the reader files them in upper case, which keeps their
// length only as long as upper case maps each UTF-16 unit to one, as the stand-in's does (a library that upper-cases
// "ß" to "SS" lengthens them beyond their weight).
class Weigher {
public:
    Weigher ();

    // A member's key, between its quotes.
    template <class Unit>
    void MemberKey (const Unit* text, size_t units)
    {
        MemberKeyOf (PackageKeyOf (text, units), units);
    }
    // A value: a text of so many units between its quotes, a number or a literal of so many units, an array or an
    // object opened, and the innermost one closed with so many items or members.
    void Text (size_t units);
    void Scalar (bool literal, size_t units);
    void Open (bool array);
    void Close (size_t count);

    // What is weighed so far: the tree and the tables as they grow, without the room kept for the whole text; and
    // the same in its parts (for a text whose count stopped at a limit).
    size_t SoFar () const { return built + kept; }
    void SoFar (size_t& builtSoFar, size_t& keptSoFar, size_t& keptMappingsSoFar) const
    {
        builtSoFar = built;
        keptSoFar = kept;
        keptMappingsSoFar = keptMappings;
    }
    // Once every array and object is closed (a text cut off part-way closed where it ends: the parser has built
    // them before it finds the end), what the whole text takes beside its values: the room of the tables, the
    // growing room, the scratch and the passing copies; and the totals.
    void Finish (size_t& builtTotal, size_t& keptTotal, size_t& keptMappingsTotal);

private:
    enum class Role : unsigned char { None, ResourceValue, ProjectValue, Mapping };
    struct Frame {
        bool array = false;
        bool inMappings = false;     // under "PropertyMappings"
        Role itemRole = Role::None;  // an array's: what its objects are
        Role role = Role::None;      // an object's
        bool element = false;        // an object with "Properties": the values under it are filed under its key
        size_t keyUnits = 0;         // the units of its "ProductionResourceID" and "SecondaryID", with a separator
        size_t values = 0;           // element values under it not yet weighed with their element's key
    };

    void MemberKeyOf (size_t packageKey, size_t units);
    Key TakeKey ();
    void FileInto (Frame& frame, Key under, size_t units);
    void CloseObject (Frame& frame, size_t members);

    const size_t* packageKeyWeights;
    std::vector<Frame> open;
    Key key = Key::Other;  // the key of the member whose value comes next
    size_t built = 0;
    size_t kept = 0;
    size_t keptMappings = 0;
    size_t resourceValues = 0;
    size_t projectValues = 0;
    size_t otherKeys = 0;
    size_t longestText = 0;
    size_t longestNumber = 0;
    size_t largestArray = 0;
    size_t largestObject = 0;
};

}  // namespace PackageWeights

#endif
