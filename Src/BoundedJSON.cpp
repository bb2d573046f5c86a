// The bounded reading of JSON texts: the count before the parse, and the parse.
#include "BoundedJSON.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace BoundedJSON {

namespace {

std::optional<Limits>& PackageLimitsForTesting ()
{
    static std::optional<Limits> limits;
    return limits;
}

// The values a text of this length may give.
size_t ValueLimit (size_t length, const Limits& limits)
{
    if (limits.bytesPerValue == 0)
        return limits.values;
    return std::min (limits.values, FreeValues + length / limits.bytesPerValue);
}

template <class Unit>
Size CountUnits (const Unit* text, size_t length, const Limits& limits)
{
    Size size;
    size.length = length;
    if (length > limits.length)
        return size;
    const size_t valueLimit = ValueLimit (length, limits);
    // Each open container: whether it is an array, and the members an object has so far.
    struct Open {
        bool array;
        size_t members;
    };
    std::vector<Open> open;
    bool expectFirst = false;  // just after "[": the next value is the array's first item
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < length; ++i) {
        const Unit c = text[i];
        if (inString) {
            // A backslash escapes the next unit, so an escaped quote does not end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (expectFirst && c != ']') {
            ++size.items;
            ++size.values;
        }
        expectFirst = false;
        switch (c) {
            case '[':
            case '{':
                open.push_back ({c == '[', 0});
                size.depth = std::max (size.depth, open.size ());
                expectFirst = c == '[';
                break;
            case ']':
            case '}':
                if (!open.empty ())
                    open.pop_back ();
                break;
            case ',':
                if (!open.empty () && open.back ().array) {
                    ++size.items;
                    ++size.values;
                }
                break;
            case ':':
                // Each member of an object has one colon outside its texts.
                if (!open.empty () && !open.back ().array) {
                    ++size.values;
                    size.members = std::max (size.members, ++open.back ().members);
                }
                break;
            case '"':
                inString = true;
                break;
            default:
                break;
        }
        if (size.items > limits.items || size.values > valueLimit || size.members > limits.members ||
            size.depth > limits.depth)
            return size;
    }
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

bool Fits (const Size& size, const Limits& limits)
{
    return size.length <= limits.length && size.items <= limits.items &&
           size.values <= ValueLimit (size.length, limits) && size.members <= limits.members &&
           size.depth <= limits.depth;
}

bool IsWithin (const std::string& bytes, const Limits& limits)
{
    return Fits (Count (bytes, limits), limits);
}

bool IsWithin (const GS::UniString& text, const Limits& limits)
{
    return Fits (Count (text, limits), limits);
}

Outcome Parse (const GS::UniString& text, const Limits& limits, JSON::ValueRef& root)
{
    root = JSON::ValueRef ();
    if (!IsWithin (text, limits))
        return Outcome::OverLimits;
    JSON::JDOMStringParser parser;
    root = parser.Parse (text);
    return root.IsNull () ? Outcome::Malformed : Outcome::Parsed;
}

Outcome ParseReply (const std::string& bytes, const Limits& limits, JSON::ValueRef& root)
{
    root = JSON::ValueRef ();
    const size_t length = std::strlen (bytes.c_str ());
    if (!Fits (Count (bytes.data (), length, limits), limits))
        return Outcome::OverLimits;
    JSON::JDOMStringParser parser;
    root = parser.Parse (GS::UniString::FromUTF8Buffer (bytes.data (), static_cast<USize> (length)));
    return root.IsNull () ? Outcome::Malformed : Outcome::Parsed;
}

Outcome ParseUTF8 (const std::string& bytes, const Limits& limits, JSON::ValueRef& root)
{
    root = JSON::ValueRef ();
    if (!IsWithin (bytes, limits))
        return Outcome::OverLimits;
    JSON::JDOMStringParser parser;
    root = parser.ParseUTF8 (bytes.data (), static_cast<USize> (bytes.size ()));
    return root.IsNull () ? Outcome::Malformed : Outcome::Parsed;
}

JSON::ValueRef Parse (const GS::UniString& text, const Limits& limits)
{
    JSON::ValueRef root;
    Parse (text, limits, root);
    return root;
}

JSON::ValueRef ParseReply (const std::string& bytes, const Limits& limits)
{
    JSON::ValueRef root;
    ParseReply (bytes, limits, root);
    return root;
}

Limits PackageLimits ()
{
    return PackageLimitsForTesting ().value_or (Package);
}

void SetPackageLimitsForTesting (const Limits* limits)
{
    if (limits == nullptr)
        PackageLimitsForTesting ().reset ();
    else
        PackageLimitsForTesting () = *limits;
}

}  // namespace BoundedJSON
