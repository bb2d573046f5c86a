// The bounded reading of JSON texts: the count before the parse, and the parse.
#include "BoundedJSON.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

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
Size CountUnits (const Unit* text, size_t length, const Limits& limits)
{
    Size size;
    size.length = length;
    if (length > limits.length)
        return size;
    const size_t valueLimit = ValueLimit (length, limits);
    // The members each open object has so far, and whether each open container is an array.
    std::vector<size_t> members;
    std::vector<bool> inArray;
    bool expectFirst = false;  // just after "[": the next value is the array's first item
    // A new item or value: false once a limit is passed.
    auto item = [&] () {
        ++size.items;
        ++size.values;
        return size.items <= limits.items && size.values <= valueLimit;
    };
    for (size_t i = 0; i < length; ++i) {
        const Unit c = text[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (expectFirst) {
            expectFirst = false;
            if (c != ']' && !item ())
                return size;
        }
        switch (c) {
            case '"':
                // To the closing quote; a backslash escapes the next unit, so an escaped quote does not end the text.
                for (++i; i < length && text[i] != '"'; ++i)
                    if (text[i] == '\\')
                        ++i;
                break;
            case '[':
            case '{':
                inArray.push_back (c == '[');
                if (c == '{')
                    members.push_back (0);
                size.depth = std::max (size.depth, inArray.size ());
                if (size.depth > limits.depth)
                    return size;
                expectFirst = c == '[';
                break;
            case ']':
            case '}':
                if (!inArray.empty ()) {
                    if (!inArray.back () && !members.empty ())
                        members.pop_back ();
                    inArray.pop_back ();
                }
                break;
            case ',':
                if (!inArray.empty () && inArray.back () && !item ())
                    return size;
                break;
            case ':':
                // Each member of an object has one colon outside its texts.
                if (!inArray.empty () && !inArray.back ()) {
                    ++size.values;
                    size.members = std::max (size.members, ++members.back ());
                    if (size.values > valueLimit || size.members > limits.members)
                        return size;
                }
                break;
            default:
                break;
        }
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

namespace {

// The text's count against the limits, then, within them, the parse.
template <class ParseText>
Outcome ParseCounted (const Size& size, const Limits& limits, JSON::ValueRef& root, ParseText parse)
{
    root = JSON::ValueRef ();
    if (!Fits (size, limits))
        return Outcome::OverLimits;
    JSON::JDOMStringParser parser;
    root = parse (parser);
    return root.IsNull () ? Outcome::Malformed : Outcome::Parsed;
}

}  // namespace

Outcome Parse (const GS::UniString& text, const Limits& limits, JSON::ValueRef& root)
{
    return ParseCounted (Count (text, limits), limits, root,
                         [&] (JSON::JDOMStringParser& parser) { return parser.Parse (text); });
}

Outcome ParseReply (const std::string& bytes, const Limits& limits, JSON::ValueRef& root)
{
    const size_t length = std::strlen (bytes.c_str ());
    return ParseCounted (Count (bytes.data (), length, limits), limits, root, [&] (JSON::JDOMStringParser& parser) {
        return parser.Parse (GS::UniString::FromUTF8Buffer (bytes.data (), static_cast<USize> (length)));
    });
}

Outcome ParseUTF8 (const std::string& bytes, const Limits& limits, JSON::ValueRef& root)
{
    return ParseCounted (Count (bytes, limits), limits, root, [&] (JSON::JDOMStringParser& parser) {
        return parser.ParseUTF8 (bytes.data (), static_cast<USize> (bytes.size ()));
    });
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

}  // namespace BoundedJSON
