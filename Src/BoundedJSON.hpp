// The one way the add-on hands text to the host's JSON parser: what parsing a text would build is counted from
// the text first (its length, items, values, the members of each object, the depth), against the limits of the
// kind of text it is, and only a text within all of them is parsed. The limits keep what a reply or a package
// can make the host build in proportion to what sound ones hold, whatever the host's JSON library does with it
// (an object's members found through a key index or by a search through them all).
#ifndef BOUNDEDJSON_HPP
#define BOUNDEDJSON_HPP

#include <cstddef>
#include <cstdint>
#include <string>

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
};

struct Limits {
    size_t length;
    size_t items;
    size_t values;
    size_t members;  // of one object
    size_t depth;
    // When not 0, a text may also give at most one value per this many bytes of its length, beyond
    // FreeValues: what it builds then stays in proportion to its length.
    size_t bytesPerValue = 0;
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
constexpr Limits ListReply {64u << 20, MaxListItems, 20 * MaxListItems, MaxReplyMembers, MaxDepth};
// An upload's reply is held to a list reply's limits.
constexpr Limits UploadReply = ListReply;
// A log-in or token-refresh reply (1 MiB): a sound one holds about ten values.
constexpr Limits LogInReply {1u << 20, 1000, 1000, MaxReplyMembers, MaxDepth};
// The service's refusal of a download (1 MiB): a short object with its message.
constexpr Limits Refusal {1u << 20, 1000, 1000, MaxReplyMembers, MaxDepth};
// A package document, downloaded or loaded from a file (bench/README.md has what sound packages hold): at most
// 1 GiB (the largest sound package, a formatted export of 500,000 elements, is 1,007 MB); at most one value per
// 8 bytes beyond FreeValues (sound packages give one per 39 to 41 bytes formatted, 13.8 written compactly, and
// the keys every value object must have make one per 9 bytes the densest a sound package can be); at most
// 50 million values (the largest sound package has 25.8 million); at most 64 members in an object (sound: 9).
constexpr Limits Package {1u << 30, 50000000, 50000000, 64, MaxDepth, 8};

// The count of a text, stopped as soon as any count passes its limit (then that count is just over it).
Size Count (const char* bytes, size_t length, const Limits& limits);
Size Count (const std::string& bytes, const Limits& limits);
Size Count (const GS::UniString& text, const Limits& limits);
// Whether the counts are within the limits.
bool Fits (const Size& size, const Limits& limits);
bool IsWithin (const std::string& bytes, const Limits& limits);
bool IsWithin (const GS::UniString& text, const Limits& limits);

enum class Outcome {
    Parsed,      // root holds the document
    OverLimits,  // not parsed: the text passes a limit
    Malformed    // parsed, but it is no JSON document
};

// The decoded text, counted and, within the limits, parsed.
Outcome Parse (const GS::UniString& text, const Limits& limits, JSON::ValueRef& root);
// A reply's bytes up to their first zero byte, counted; within the limits decoded as UTF-8 and parsed.
Outcome ParseReply (const std::string& bytes, const Limits& limits, JSON::ValueRef& root);
// UTF-8 bytes, counted and, within the limits, parsed as they are (Malformed also for bytes that are not
// well-formed UTF-8).
Outcome ParseUTF8 (const std::string& bytes, const Limits& limits, JSON::ValueRef& root);
// The root when the text is within the limits and parses; null otherwise.
JSON::ValueRef Parse (const GS::UniString& text, const Limits& limits);
JSON::ValueRef ParseReply (const std::string& bytes, const Limits& limits);

}  // namespace BoundedJSON

#endif
