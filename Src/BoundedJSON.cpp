// The bounded reading of JSON texts: the scan that counts a text against its limits before the parse (with the
// weigher of PackageWeights.hpp), and the parse.
#include "BoundedJSON.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "JSONValueWeights.hpp"
#include "PackageWeights.hpp"

namespace BoundedJSON {

namespace {

// The values a text of this length may give.
size_t ValueLimit (size_t length, const Limits& limits)
{
    if (limits.bytesPerValue == 0)
        return limits.values;
    return std::min (limits.values, FreeValues + length / limits.bytesPerValue);
}

template <class Unit>
bool IsSpace (Unit c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

template <class Unit>
bool EndsToken (Unit c)
{
    return IsSpace (c) || c == ',' || c == ']' || c == '}' || c == ':' || c == '[' || c == '{' || c == '"';
}

// Scans a text as the parser reads it, counting its items, values, members and depth against the limits, and hands
// each key and value to the weigher; it stops at the first limit passed. Brackets, commas and colons inside texts do
// not count (an escaped quote does not end a text).
template <class Unit>
class Scanner {
public:
    Scanner (const Unit* text, size_t length, const Limits& limits)
        : text (text), length (length), limits (limits), valueLimit (ValueLimit (length, limits)),
          weightLimit (limits.weight == 0 ? SIZE_MAX : limits.weight)
    {
    }

    Size Run ()
    {
        size.length = length;
        if (length > limits.length)
            return size;
        for (i = 0; i < length; ++i) {
            const Unit c = text[i];
            if (IsSpace (c))
                continue;
            if (!Step (c)) {
                weigher.SoFar (size.built, size.kept, size.keptMappings);
                return size;
            }
        }
        // A text that ends with arrays or objects still open: the parser has built them, with the room they have
        // grown, before it finds the end.
        while (!open.empty ())
            Close ();
        weigher.Finish (size.built, size.kept, size.keptMappings);
        return size;
    }

private:
    struct Open {
        bool array;
        size_t count;  // its items or members so far
    };

    // One token at text[i]: false once a limit is passed.
    bool Step (Unit c)
    {
        if (expectFirst) {
            expectFirst = false;
            if (c != ']' && !Item ())
                return false;
        }
        switch (c) {
            case '"':
                String ();
                return true;
            case '[':
            case '{':
                return Begin (c == '[');
            case ']':
            case '}':
                atValue = false;
                expectKey = false;
                if (open.empty ())
                    return true;
                Close ();
                return !OverWeight ();
            case ',':
                return Comma ();
            case ':':
                return Colon ();
            default:
                return !atValue || Scalar ();
        }
    }

    // A new item of the innermost array.
    bool Item ()
    {
        ++open.back ().count;
        ++size.items;
        ++size.values;
        return size.items <= limits.items && size.values <= valueLimit;
    }

    bool OverWeight () const { return weigher.SoFar () > weightLimit; }

    // A key or a text value, to its closing quote; a backslash escapes the next unit.
    void String ()
    {
        const size_t start = i + 1;
        for (++i; i < length && text[i] != '"'; ++i)
            if (text[i] == '\\')
                ++i;
        const size_t units = std::min (i, length) - start;
        if (expectKey && !open.empty () && !open.back ().array) {
            expectKey = false;
            weigher.MemberKey (text + start, units);
            return;
        }
        atValue = false;
        weigher.Text (units);
    }

    bool Begin (bool array)
    {
        atValue = array;
        weigher.Open (array);
        open.push_back ({array, 0});
        size.depth = std::max (size.depth, open.size ());
        expectFirst = array;
        expectKey = !array;
        return size.depth <= limits.depth;
    }

    void Close ()
    {
        weigher.Close (open.back ().count);
        open.pop_back ();
    }

    bool Comma ()
    {
        if (open.empty ())
            return true;
        if (!open.back ().array) {
            expectKey = true;
            return true;
        }
        atValue = true;
        return Item ();
    }

    // Each member of an object has one colon outside its texts.
    bool Colon ()
    {
        if (open.empty () || open.back ().array)
            return true;
        ++size.values;
        size.members = std::max (size.members, ++open.back ().count);
        atValue = true;
        return size.values <= valueLimit && size.members <= limits.members;
    }

    // A number or a literal, to its end.
    bool Scalar ()
    {
        atValue = false;
        const Unit first = text[i];
        const size_t start = i;
        while (i + 1 < length && !EndsToken (text[i + 1]))
            ++i;
        weigher.Scalar (first == 't' || first == 'f' || first == 'n', i + 1 - start);
        return !OverWeight ();
    }

    const Unit* text;
    size_t length;
    const Limits& limits;
    size_t valueLimit;
    size_t weightLimit;
    PackageWeights::Weigher weigher;
    Size size;
    std::vector<Open> open;
    size_t i = 0;
    bool expectFirst = false;  // just after "[": the next value is the array's first item
    bool expectKey = false;    // just after "{" or an object's ",": the next text is a key
    bool atValue = true;       // the next token is a value
};

}  // namespace

Size Count (const char* bytes, size_t length, const Limits& limits)
{
    return Scanner<unsigned char> (reinterpret_cast<const unsigned char*> (bytes), length, limits).Run ();
}

Size Count (const std::string& bytes, const Limits& limits)
{
    return Count (bytes.data (), bytes.size (), limits);
}

Size Count (const GS::UniString& text, const Limits& limits)
{
    return Scanner<GS::uchar_t> (text.ToUStr (), text.GetLength (), limits).Run ();
}

size_t WeightBeside (const Size& size, const Held& held)
{
    return size.built + held.throughout + std::max (size.kept, held.replaced + size.keptMappings);
}

namespace {

Held WithUTF8Form (size_t utf8Bytes, const Held& held)
{
    Held with = held;
    with.throughout += JSONWeights::TextWeight (utf8Bytes);
    return with;
}

}  // namespace

size_t UTF8SequenceAt (std::string_view bytes, size_t at)
{
    const unsigned char c = static_cast<unsigned char> (bytes[at]);
    if (c < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size () - at < length)
        return 0;
    const unsigned char second = static_cast<unsigned char> (bytes[at + 1]);
    if (second < low || second > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if ((static_cast<unsigned char> (bytes[at + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

Held WithDecodedText (std::string_view bytes, const Held& held)
{
    // A well-formed sequence stays as it is in the UTF-8 form; a byte of none is at most one replacement character,
    // three bytes.
    size_t form = 0;
    for (size_t i = 0; i < bytes.size ();) {
        const size_t length = UTF8SequenceAt (bytes, i);
        form += length != 0 ? length : 3;
        i += length != 0 ? length : 1;
    }
    return WithUTF8Form (form, held);
}

Held WithText (const GS::UniString& text, const Held& held)
{
    // The UTF-8 form's bytes: each unit gives at least one byte of it (a malformed byte decoded gives U+FFFD, three).
    size_t bytes = 0;
    const GS::uchar_t* units = text.ToUStr ();
    for (USize i = 0; i < text.GetLength (); ++i) {
        const char16_t unit = units[i];
        bytes += unit < 0x80 ? 1 : unit < 0x800 || (unit >= 0xD800 && unit <= 0xDFFF) ? 2 : 3;
    }
    return WithUTF8Form (bytes, held);
}

namespace {
std::atomic<size_t> lastWeightJudged {0};
}  // namespace

size_t LastWeightJudgedForTesting ()
{
    return lastWeightJudged.load (std::memory_order_relaxed);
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
    if (limits.weight != 0) {
        const size_t weight = WeightBeside (size, held);
        lastWeightJudged.store (weight, std::memory_order_relaxed);
        if (weight > limits.weight)
            return "weight";
    }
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
