// The one way the add-on hands text to the host's JSON parser: what parsing a text would build is counted from
// the text first (its length, items, values, the members of each object, the depth, and the bytes the parse and
// the add-on's tables would take), against the limits of the kind of text it is, and only a text within all of
// them is parsed. The limits keep what a reply or a package can make the host and the add-on build in proportion
// to what sound ones hold, whatever shape it has and whatever the host's JSON library does with it (an object's
// members found through a key index or by a search through them all).
#ifndef BOUNDEDJSON_HPP
#define BOUNDEDJSON_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ACAPinc.h"
#include "GSRoot.hpp"
#include "JSON.hpp"

namespace BoundedJSON {

// What parsing a text would build: the elements of its arrays at every depth (items), those together with the
// members of its objects (values), the members of its largest object and its deepest nesting of arrays and
// objects; length is the text's length (UTF-8 bytes, or UTF-16 units of a decoded text). Text inside strings does
// not count, and a repeated key counts each time.
struct Size {
    size_t length = 0;
    size_t items = 0;
    size_t values = 0;
    size_t members = 0;
    size_t depth = 0;
    // The bytes the parse would take from the allocator for the host's value tree (built), and those the add-on
    // would take beside it while it reads a package into its tables: the received values, the mappings, the copies
    // of their texts, the tables' room as it grows and the passing copies of the longest text (kept). Both are
    // estimates from above (JSONValueWeights.hpp, PackageWeights.hpp).
    size_t built = 0;
    size_t kept = 0;
    // The part of kept that the package's mappings take (and the passing copies of a text), read before its values.
    size_t keptMappings = 0;

    // What the package takes: its tree and its tables.
    size_t Weight () const { return built + kept; }
};

// What the add-on holds of earlier packages while a text is read as a package: received-value tables that stay
// through the read (the project's, while the read fills tables of its own), and those the read replaces, which are
// given up once the package's mappings have been read, before its values are filed.
struct Held {
    size_t throughout = 0;
    size_t replaced = 0;
};

// The most the add-on holds at once while it reads the package beside what it held before: the tree with what stays,
// and either what it replaces with the package's mappings, or the package's tables.
size_t WeightBeside (const Size& size, const Held& held);

// What is held through a text's read when the text itself is held through it, as a decoded text is: its room is
// taken as one unit for each byte of its UTF-8 form, the most a text decoded from UTF-8 bytes takes. The one way
// the add-on weighs a text it holds through its read: a text it has, or the one it would decode from bytes (each
// malformed sequence a replacement character), weighed before it is decoded by the most its UTF-8 form can be, so
// never below what the text weighs once it is had.
Held WithText (const GS::UniString& text, const Held& held);
Held WithDecodedText (std::string_view bytes, const Held& held);

// The length of the well-formed UTF-8 sequence at bytes[at] (no overlong form, surrogate or code point beyond
// U+10FFFF), or 0 when the bytes there are none.
size_t UTF8SequenceAt (std::string_view bytes, size_t at);

// Built by name, e.g. Limits ().Length (1u << 20).Items (1000).Values (1000).Members (256).Depth (32): each
// limit that is not named stays 0, which allows nothing for the first five and means no limit for the others.
struct Limits {
    size_t length = 0;
    size_t items = 0;
    size_t values = 0;
    size_t members = 0;  // of one object
    size_t depth = 0;
    // When not 0, a text may also give at most one value per this many bytes of its length, beyond
    // FreeValues: what it builds then stays in proportion to its length.
    size_t bytesPerValue = 0;
    // When not 0, the most bytes the parse and the add-on's tables may take (Size::Weight).
    size_t weight = 0;
    // When not 0, the most of that weight per byte the text came in: a downloaded package's compressed bytes, a
    // file's own bytes.
    size_t weightPerSourceByte = 0;

    constexpr Limits Length (size_t most) const { return With (&Limits::length, most); }
    constexpr Limits Items (size_t most) const { return With (&Limits::items, most); }
    constexpr Limits Values (size_t most) const { return With (&Limits::values, most); }
    constexpr Limits Members (size_t most) const { return With (&Limits::members, most); }
    constexpr Limits Depth (size_t most) const { return With (&Limits::depth, most); }
    constexpr Limits BytesPerValue (size_t least) const { return With (&Limits::bytesPerValue, least); }
    constexpr Limits Weight (size_t most) const { return With (&Limits::weight, most); }
    constexpr Limits WeightPerSourceByte (size_t most) const { return With (&Limits::weightPerSourceByte, most); }

private:
    constexpr Limits With (size_t Limits::*field, size_t value) const
    {
        Limits limits = *this;
        limits.*field = value;
        return limits;
    }
};

// Values every text may give whatever its length, under the bytes-per-value limit.
constexpr size_t FreeValues = 1024;

// Most items one list reply may give: the elements of all its arrays together (projects, their sub-projects, any
// other list in it). Far above any customer's lists, it keeps what a reply can make the host build small.
constexpr size_t MaxListItems = 100000;
// Most members of one object of a service reply: sound projects, users and log-in replies have at most six, a
// sound mapping nine; at most this many, a host library that searches an object's members in order stays linear.
constexpr size_t MaxReplyMembers = 256;
// Deepest nesting of a service reply or a package: sound ones nest at most six deep.
constexpr size_t MaxDepth = 32;

// A list reply (64 MiB, the cap of a reply in memory): at most MaxListItems items, and at most twenty values an
// item at that many items (a sound project brings fewer than ten).
constexpr Limits ListReply = Limits ()
                                 .Length (64u << 20)
                                 .Items (MaxListItems)
                                 .Values (20 * MaxListItems)
                                 .Members (MaxReplyMembers)
                                 .Depth (MaxDepth);
// An upload's reply is held to a list reply's limits.
constexpr Limits UploadReply = ListReply;
// A log-in or token-refresh reply (1 MiB): a sound one holds about ten values.
constexpr Limits LogInReply =
    Limits ().Length (1u << 20).Items (1000).Values (1000).Members (MaxReplyMembers).Depth (MaxDepth);
// The service's refusal of a download (1 MiB): a short object with its message.
constexpr Limits Refusal = LogInReply;

// The most a package's parse and the add-on's tables may take, and per byte it came in: above what the largest sound
// package weighs and what the sound package that weighs most per byte of its download weighs a byte, so that no
// package costs more than 1.25 times the largest sound one, nor more per downloaded byte than twice the sound package
// that costs most per byte (the figures and margins: bench/README.md, "Sound packages and the package's limits" and
// "What a package weighs").
constexpr size_t MaxPackageWeight = size_t (6) << 30;
constexpr size_t MaxPackageWeightPerSourceByte = 3000;

// A package document, downloaded or loaded from a file: at most 1 GiB, which is also the most the add-on downloads,
// takes from an archive's entry or reads from a file (ExchangePackage::MaxPackageBytes); at most one value per 8
// bytes beyond FreeValues (the keys every value object must have make a sound package give one per 9.7 bytes at its
// densest); at most 50 million values; at most 64 members in an object; and at most MaxPackageWeight bytes built,
// MaxPackageWeightPerSourceByte a byte it came in. What the sound packages need of each: bench/README.md, "Sound
// packages and the package's limits".
constexpr Limits Package = Limits ()
                               .Length (size_t (1) << 30)
                               .Items (50000000)
                               .Values (50000000)
                               .Members (64)
                               .Depth (MaxDepth)
                               .BytesPerValue (8)
                               .Weight (MaxPackageWeight)
                               .WeightPerSourceByte (MaxPackageWeightPerSourceByte);

// The count of a text, stopped as soon as any count passes its limit (then that count is just over it).
Size Count (const char* bytes, size_t length, const Limits& limits);
Size Count (const std::string& bytes, const Limits& limits);
Size Count (const GS::UniString& text, const Limits& limits);
// Whether the counts are within the limits; sourceBytes is what the text came in (0: the text's own length), held
// what is held beside its read. The weight limit takes the most held at once (WeightBeside); the weight per source
// byte the package's own weight.
bool Fits (const Size& size, const Limits& limits, std::uint64_t sourceBytes = 0, const Held& held = Held ());
// The name of the first limit the counts pass ("length", "items", "values", "values per byte", "members",
// "depth", "weight", "weight per source byte"); nullptr when they are within all of them.
const char* Passed (const Size& size, const Limits& limits, std::uint64_t sourceBytes = 0, const Held& held = Held ());
// The most held at once (WeightBeside) that the last counts judged against a weight limit were found within or
// beyond: what a test holds the peak of that read to.
size_t LastWeightJudgedForTesting ();
bool IsWithin (const std::string& bytes, const Limits& limits);
bool IsWithin (const GS::UniString& text, const Limits& limits);

// The text that bytes received or read hold: up to their first zero byte.
std::string_view TextBytes (const std::string& bytes);

enum class Outcome {
    Parsed,      // root holds the document
    OverLimits,  // not parsed: the text passes a limit
    Malformed    // parsed, but it is no JSON document
};

// A text already decoded, counted and, within the limits beside what is held and the text itself, parsed.
Outcome ParseText (const GS::UniString& text, const Limits& limits, JSON::ValueRef& root, const Held& held = Held ());
// Bytes up to their first zero byte, counted; within the limits decoded as UTF-8 (each malformed sequence a
// replacement character) and parsed as that text.
Outcome DecodeAndParse (const std::string& bytes, const Limits& limits, JSON::ValueRef& root);
// All the bytes, counted and, within the limits beside what is held, parsed as they are without a decoded copy;
// bytes that are not well-formed UTF-8 are Malformed. sourceBytes is what they came in (0: their own length); the
// count is given back in size when asked.
Outcome ParseWellFormedUTF8 (const std::string& bytes, const Limits& limits, JSON::ValueRef& root,
                             std::uint64_t sourceBytes = 0, Size* size = nullptr, const Held& held = Held ());
// The root when the text is within the limits and parses; null otherwise.
JSON::ValueRef ParseText (const GS::UniString& text, const Limits& limits);
JSON::ValueRef DecodeAndParse (const std::string& bytes, const Limits& limits);

}  // namespace BoundedJSON

#endif
