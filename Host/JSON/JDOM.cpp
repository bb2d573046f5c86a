// Parsing and writing JSON text for the stand-in host, over nlohmann/json.
#include "JSON/JDOM.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace JSON {

// Builds the value tree from a parsed document; members go in directly because the parsed
// document already holds each key once.
struct TreeBuilder {
    static ValueRef Build (const nlohmann::ordered_json& j)
    {
        switch (j.type ()) {
            case nlohmann::ordered_json::value_t::object: {
                auto obj = GS::NewRef<ObjectValue> ();
                obj->members.reserve (j.size ());
                for (auto it = j.begin (); it != j.end (); ++it) {
                    const std::string& key = it.key ();
                    obj->members.emplace_back (GS::UniString (key.data (), static_cast<USize> (key.size ()), CC_UTF8),
                                               Build (it.value ()));
                }
                return obj;
            }
            case nlohmann::ordered_json::value_t::array: {
                auto arr = GS::NewRef<ArrayValue> ();
                arr->items.reserve (j.size ());
                for (const auto& element : j)
                    arr->items.push_back (Build (element));
                return arr;
            }
            case nlohmann::ordered_json::value_t::string: {
                const std::string& s = j.get_ref<const std::string&> ();
                return GS::NewRef<StringValue> (GS::UniString (s.data (), static_cast<USize> (s.size ()), CC_UTF8));
            }
            case nlohmann::ordered_json::value_t::boolean:
                return GS::NewRef<BoolValue> (j.get<bool> ());
            case nlohmann::ordered_json::value_t::number_integer:
                return GS::NewRef<NumberValue> (static_cast<Int64> (j.get<std::int64_t> ()));
            case nlohmann::ordered_json::value_t::number_unsigned: {
                std::uint64_t u = j.get<std::uint64_t> ();
                if (u <= static_cast<std::uint64_t> (std::numeric_limits<Int64>::max ()))
                    return GS::NewRef<NumberValue> (static_cast<Int64> (u));
                return GS::NewRef<NumberValue> (static_cast<double> (u));
            }
            case nlohmann::ordered_json::value_t::number_float:
                return GS::NewRef<NumberValue> (j.get<double> ());
            default:
                return GS::NewRef<NullValue> ();
        }
    }
};

namespace {

// Nesting depth of the text, counting brackets outside strings; stops counting past the limit.
bool NestingWithinLimit (const std::string& text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > MaxNestingDepth)
                return false;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

void WriteString (const GS::UniString& text, std::string& out)
{
    const std::string utf8 = text.ToUTF8 ();
    out += '"';
    for (unsigned char c : utf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf (buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char> (c);
                }
        }
    }
    out += '"';
}

void WriteReal (double value, int digits, std::string& out)
{
    if (!std::isfinite (value)) {
        out += "null";  // JSON has no infinities or NaN
        return;
    }
    char buf[64];
    std::snprintf (buf, sizeof buf, "%.*g", digits, value);
    std::string s (buf);
    if (s.find_first_of (".eE") == std::string::npos)
        s += ".0";
    out += s;
}

void Indent (std::string& out, bool formatted, int level)
{
    if (!formatted)
        return;
    out += '\n';
    out.append (static_cast<size_t> (level) * 4, ' ');
}

void WriteValue (const Value& value, std::string& out, bool formatted, int digits, int level)
{
    switch (value.GetType ()) {
        case Value::ObjectType: {
            const auto& obj = static_cast<const ObjectValue&> (value);
            if (obj.GetSize () == 0) {
                out += "{}";
                return;
            }
            out += '{';
            for (UIndex i = 0; i < obj.GetSize (); ++i) {
                if (i > 0)
                    out += ',';
                Indent (out, formatted, level + 1);
                WriteString (obj.GetKey (i), out);
                out += formatted ? ": " : ":";
                WriteValue (*obj.GetValue (i), out, formatted, digits, level + 1);
            }
            Indent (out, formatted, level);
            out += '}';
            return;
        }
        case Value::ArrayType: {
            const auto& arr = static_cast<const ArrayValue&> (value);
            if (arr.GetSize () == 0) {
                out += "[]";
                return;
            }
            out += '[';
            for (UIndex i = 0; i < arr.GetSize (); ++i) {
                if (i > 0)
                    out += ',';
                Indent (out, formatted, level + 1);
                WriteValue (*arr.Get (i), out, formatted, digits, level + 1);
            }
            Indent (out, formatted, level);
            out += ']';
            return;
        }
        case Value::StringType:
            WriteString (static_cast<const StringValue&> (value).Get (), out);
            return;
        case Value::NumberType: {
            const auto& num = static_cast<const NumberValue&> (value);
            if (num.IsInteger ())
                out += std::to_string (num.GetInt64 ());
            else
                WriteReal (num.GetDouble (), digits, out);
            return;
        }
        case Value::BoolType:
            out += static_cast<const BoolValue&> (value).Get () ? "true" : "false";
            return;
        case Value::NullType:
            out += "null";
            return;
    }
}

}  // namespace

ValueRef JDOMStringParser::ParseUTF8 (const char* bytes, USize byteCount)
{
    lastError.Clear ();
    std::string text (bytes == nullptr ? "" : std::string (bytes, byteCount));
    if (!NestingWithinLimit (text)) {
        lastError = "nesting too deep";
        return ValueRef ();
    }
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse (text, nullptr, false);
    if (doc.is_discarded ()) {
        lastError = "malformed JSON text";
        return ValueRef ();
    }
    return TreeBuilder::Build (doc);
}

ValueRef JDOMStringParser::Parse (const GS::UniString& text)
{
    const std::string utf8 = text.ToUTF8 ();
    return ParseUTF8 (utf8.data (), static_cast<USize> (utf8.size ()));
}

GSErrCode JDOMStringWriter (const ValueRef& root, GS::UniString& out, bool formatted, int realDigits)
{
    if (root.IsNull ())
        return ErrParse;
    int digits = realDigits < 1 ? 1 : (realDigits > 17 ? 17 : realDigits);
    std::string text;
    WriteValue (*root, text, formatted, digits, 0);
    out = GS::UniString (text.data (), static_cast<USize> (text.size ()), CC_UTF8);
    return NoError;
}

GSErrCode ReformatJSON (const GS::UniString& in, GS::UniString& out, bool formatted, int realDigits)
{
    JDOMStringParser parser;
    ValueRef root = parser.Parse (in);
    if (root.IsNull ())
        return ErrParse;
    return JDOMStringWriter (root, out, formatted, realDigits);
}

}  // namespace JSON
