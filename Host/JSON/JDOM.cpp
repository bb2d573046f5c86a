// Parsing and writing JSON text for the stand-in host. The parser reads UTF-8 bytes or UTF-16 units as they
// are and builds the value tree directly; the writer measures the text first and then writes it into one
// UTF-16 buffer of exactly that size.
#include "JSON/JDOM.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "JSON/JSONState.hpp"

namespace JSON {

namespace {
// What this thread's parses have done: the parses begun and the values they have built.
thread_local UInt64 parsesBegun = 0;
// Incremented when the parser starts on a value, before knowing whether it parses, so a failed
// parse still counts the values it reached.
thread_local UInt64 valuesParsed = 0;
}  // namespace

// Builds value trees from text. Accepts what RFC 8259 accepts: one value with white space around it, strings
// without raw control characters and with well-formed escapes (a \u surrogate only in a pair), numbers that fit a
// double; in UTF-8 text only well-formed sequences. A UTF-16 text's lone surrogate in a string reads as U+FFFD.
template <class Unit>
class TextParser {
public:
    // Reads count units from text without copying them. p only moves forward, so a second
    // ParseDocument would start where the first one stopped.
    TextParser (const Unit* text, size_t count) : p (text), end (text + count) {}

    // Returns the root, or a null ref for malformed text; tooDeep tells whether the nesting limit
    // was the cause.
    ValueRef ParseDocument (bool& tooDeep)
    {
        SkipByteOrderMark ();
        SkipSpace ();
        ValueRef root = ParseValue (0);
        if (!root.IsNull ()) {
            SkipSpace ();
            // Anything but white space after the first value, as in "1 2" or "{}x", rejects the
            // whole document.
            if (p != end)
                root = ValueRef ();
        }
        tooDeep = nestingTooDeep;
        return root;
    }

private:
    static constexpr bool IsUTF8 = sizeof (Unit) == 1;

    void SkipByteOrderMark ()
    {
        if (IsUTF8) {
            // The byte order mark is skipped only at the very start; in UTF-16 it is the single
            // unit U+FEFF.
            if (end - p >= 3 && unsigned (p[0]) == 0xEF && unsigned (p[1]) == 0xBB && unsigned (p[2]) == 0xBF)
                p += 3;
        } else if (p != end && unsigned (*p) == 0xFEFF) {
            ++p;
        }
    }

    // Only space, line feed, carriage return and tab count; any other space character makes the
    // text malformed.
    void SkipSpace ()
    {
        while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }

    // Matches the word unit by unit from the current position. On a mismatch p is left partway,
    // and the parse is then abandoned.
    bool Literal (const char* word)
    {
        for (; *word != '\0'; ++word, ++p)
            if (p == end || unsigned (*p) != static_cast<unsigned char> (*word))
                return false;
        return true;
    }

    // Dispatches on the first unit, and containers get depth + 1, so a top-level object or array
    // has depth 1. Anything that does not start a string, container or literal is tried as a
    // number, so stray characters such as ']' also fail there.
    ValueRef ParseValue (int depth)
    {
        if (p == end)
            return ValueRef ();
        ++valuesParsed;
        switch (unsigned (*p)) {
            case '{':
                return ParseObject (depth + 1);
            case '[':
                return ParseArray (depth + 1);
            case '"': {
                ++p;
                GS::UniString text;
                if (!ParseString (text))
                    return ValueRef ();
                return GS::NewRef<StringValue> (std::move (text));
            }
            case 't':
                return Literal ("true") ? ValueRef (GS::NewRef<BoolValue> (true)) : ValueRef ();
            case 'f':
                return Literal ("false") ? ValueRef (GS::NewRef<BoolValue> (false)) : ValueRef ();
            case 'n':
                return Literal ("null") ? ValueRef (GS::NewRef<NullValue> ()) : ValueRef ();
            default:
                return ParseNumber ();
        }
    }

    ValueRef ParseObject (int depth)
    {
        // With the outermost container at depth 1, exactly MaxNestingDepth nested objects and
        // arrays are allowed. One more marks the parse too deep, which callers report apart from
        // malformed text.
        if (depth > MaxNestingDepth) {
            nestingTooDeep = true;
            return ValueRef ();
        }
        ++p;
        auto object = GS::NewRef<ObjectValue> ();
        SkipSpace ();
        if (p != end && *p == '}') {
            ++p;
            return object;
        }
        for (;;) {
            // Reached for the first member and after each comma, so a trailing comma as in
            // {"a":1,} fails here.
            if (p == end || *p != '"')
                return ValueRef ();
            ++p;
            // Keys always go through DecodeString into scratch. The key is made from scratch
            // before the value is parsed, because a string value or a nested key refills scratch.
            if (!DecodeString ())
                return ValueRef ();
            MemberKey key (scratch.data (), static_cast<USize> (scratch.size ()));
            SkipSpace ();
            if (p == end || *p != ':')
                return ValueRef ();
            ++p;
            SkipSpace ();
            // A member value keeps the object's depth; only a container inside it adds one.
            ValueRef value = ParseValue (depth);
            if (value.IsNull ())
                return ValueRef ();
            object->Add (std::move (key), std::move (value));
            SkipSpace ();
            if (p == end)
                return ValueRef ();
            if (*p == '}') {
                ++p;
                return object;
            }
            if (*p != ',')
                return ValueRef ();
            ++p;
            SkipSpace ();
        }
    }

    ValueRef ParseArray (int depth)
    {
        if (depth > MaxNestingDepth) {
            nestingTooDeep = true;
            return ValueRef ();
        }
        ++p;
        auto array = GS::NewRef<ArrayValue> ();
        SkipSpace ();
        if (p != end && *p == ']') {
            ++p;
            return array;
        }
        for (;;) {
            // After a comma a value is required, so [1,] fails when ']' is tried as a number.
            ValueRef value = ParseValue (depth);
            if (value.IsNull ())
                return ValueRef ();
            array->Push (std::move (value));
            SkipSpace ();
            if (p == end)
                return ValueRef ();
            if (*p == ']') {
                ++p;
                return array;
            }
            if (*p != ',')
                return ValueRef ();
            ++p;
            SkipSpace ();
        }
    }

    // A string's text after its opening quote. Plain text (no escapes, no UTF-16 repairs) becomes the string in
    // one conversion; anything else is decoded unit by unit.
    bool ParseString (GS::UniString& text)
    {
        // The fast path scans up to a quote, a backslash, a control character or, in UTF-16, a
        // surrogate. UTF-8 multi-byte sequences are checked while scanning, and a malformed one
        // fails the whole string.
        const Unit* start = p;
        while (p != end && *p != '"' && *p != '\\' && unsigned (*p) >= 0x20 &&
               (IsUTF8 || !IsSurrogate (unsigned (*p)))) {
            if (IsUTF8 && unsigned (*p) >= 0x80) {
                if (!SkipUTF8Sequence ())
                    return false;
            } else {
                ++p;
            }
        }
        // Only a run that ends at the closing quote is converted directly: "abc" gives a 3-unit
        // run converted in one step.
        if (p != end && *p == '"') {
            if (IsUTF8)
                text = GS::UniString (reinterpret_cast<const char*> (start), static_cast<USize> (p - start), CC_UTF8);
            else
                text = GS::UniString (reinterpret_cast<const GS::uchar_t*> (start), static_cast<USize> (p - start));
            ++p;
            return true;
        }
        // Otherwise the scan restarts at the string's start in DecodeString. That pass handles
        // escapes, replaces lone UTF-16 surrogates and rejects raw control characters.
        p = start;
        if (!DecodeString ())
            return false;
        text = GS::UniString (scratch);
        return true;
    }

    static bool IsSurrogate (unsigned u) { return u >= 0xD800 && u <= 0xDFFF; }

    // Steps over one well-formed multi-byte UTF-8 sequence.
    bool SkipUTF8Sequence ()
    {
        const unsigned c = static_cast<unsigned char> (*p);
        int more;
        unsigned low = 0x80, high = 0xBF;
        // The lead byte fixes how many continuation bytes follow and, for some lead bytes, narrows
        // the range of the first one. This refuses overlong forms, encoded surrogates and code
        // points above U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c == 0xE0) {
            more = 2;
            low = 0xA0;
        } else if (c >= 0xE1 && c <= 0xEC)
            more = 2;
        else if (c == 0xED) {
            more = 2;
            high = 0x9F;
        } else if (c >= 0xEE && c <= 0xEF)
            more = 2;
        else if (c == 0xF0) {
            more = 3;
            low = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3)
            more = 3;
        else if (c == 0xF4) {
            more = 3;
            high = 0x8F;
        } else
            return false;
        ++p;
        for (int k = 0; k < more; ++k, ++p) {
            // Running out of text in mid-sequence fails instead of reading past end.
            if (p == end)
                return false;
            const unsigned b = static_cast<unsigned char> (*p);
            // Only the first continuation byte uses the narrowed bounds; later ones use the plain
            // continuation range.
            if (b < (k == 0 ? low : 0x80u) || b > (k == 0 ? high : 0xBFu))
                return false;
        }
        return true;
    }

    // Reads exactly four hex digits of either case into value and leaves p after them: "00e9"
    // gives 0xE9.
    bool Hex4 (unsigned& value)
    {
        value = 0;
        for (int k = 0; k < 4; ++k, ++p) {
            if (p == end)
                return false;
            const unsigned c = unsigned (*p);
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= c - '0';
            else if (c >= 'a' && c <= 'f')
                value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                value |= c - 'A' + 10;
            else
                return false;
        }
        return true;
    }

    // Appends one code point as UTF-16. For U+1F600, 0xF600 splits into a high 10 bits of 0x3D and
    // a low 10 bits of 0x200, giving 0xD83D 0xDE00.
    void PutCodePoint (char32_t cp)
    {
        if (cp < 0x10000) {
            scratch += static_cast<char16_t> (cp);
        } else {
            scratch += static_cast<char16_t> (0xD800 + ((cp - 0x10000) >> 10));
            scratch += static_cast<char16_t> (0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }

    // Decodes a string after its opening quote into the scratch units, up to and past its closing quote.
    bool DecodeString ()
    {
        // scratch is shared by every string decode, so it is emptied first, and callers take its
        // content before the next decode.
        scratch.clear ();
        for (;;) {
            if (p == end)
                return false;
            const unsigned c = unsigned (*p);
            if (c == '"') {
                ++p;
                return true;
            }
            // Raw characters below U+0020 must be escaped in JSON text, so they fail here.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (++p == end)
                    return false;
                // p moves past the escape letter before the switch, so each case only appends.
                const unsigned e = unsigned (*p++);
                switch (e) {
                    case '"':
                        scratch += u'"';
                        break;
                    case '\\':
                        scratch += u'\\';
                        break;
                    case '/':
                        scratch += u'/';
                        break;
                    case 'b':
                        scratch += u'\b';
                        break;
                    case 'f':
                        scratch += u'\f';
                        break;
                    case 'n':
                        scratch += u'\n';
                        break;
                    case 'r':
                        scratch += u'\r';
                        break;
                    case 't':
                        scratch += u'\t';
                        break;
                    case 'u': {
                        unsigned unit = 0;
                        if (!Hex4 (unit))
                            return false;
                        // A low surrogate cannot start a pair, so an escaped one on its own is
                        // malformed.
                        if (unit >= 0xDC00 && unit <= 0xDFFF)
                            return false;
                        if (unit >= 0xD800 && unit <= 0xDBFF) {
                            unsigned second = 0;
                            if (end - p < 2 || *p != '\\' || p[1] != 'u')
                                return false;
                            p += 2;
                            if (!Hex4 (second) || second < 0xDC00 || second > 0xDFFF)
                                return false;
                            PutCodePoint (0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00));
                        } else {
                            scratch += static_cast<char16_t> (unit);
                        }
                        break;
                    }
                    default:
                        return false;
                }
                continue;
            }
            if (IsUTF8) {
                if (c < 0x80) {
                    scratch += static_cast<char16_t> (c);
                    ++p;
                    continue;
                }
                const Unit* sequence = p;
                if (!SkipUTF8Sequence ())
                    return false;
                const size_t length = static_cast<size_t> (p - sequence);
                // A mask that depends on the length keeps the lead byte's payload bits, then each
                // continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
                char32_t cp = static_cast<unsigned char> (sequence[0]) & (length == 2   ? 0x1F
                                                                          : length == 3 ? 0x0F
                                                                                        : 0x07);
                for (size_t k = 1; k < length; ++k)
                    cp = (cp << 6) | (static_cast<unsigned char> (sequence[k]) & 0x3F);
                PutCodePoint (cp);
                continue;
            }
            // UTF-16 text: a surrogate pair stays, a lone surrogate becomes U+FFFD.
            ++p;
            // A high surrogate directly followed by a low one is copied as a pair. Either half
            // alone becomes U+FFFD, so decoded text never holds a lone surrogate.
            if (c >= 0xD800 && c <= 0xDBFF && p != end && unsigned (*p) >= 0xDC00 && unsigned (*p) <= 0xDFFF) {
                scratch += static_cast<char16_t> (c);
                scratch += static_cast<char16_t> (*p++);
            } else {
                scratch += IsSurrogate (c) ? u'\uFFFD' : static_cast<char16_t> (c);
            }
        }
    }

    static bool IsDigit (unsigned c) { return c >= '0' && c <= '9'; }

    // Follows the JSON number grammar: an optional minus, then a single 0 or digits starting 1 to
    // 9, then an optional fraction and exponent, each needing at least one digit. "01" stops after
    // the 0, and the leftover 1 fails the enclosing parse.
    ValueRef ParseNumber ()
    {
        const Unit* start = p;
        bool integer = true;
        if (p != end && *p == '-')
            ++p;
        if (p == end || !IsDigit (unsigned (*p)))
            return ValueRef ();
        if (*p == '0') {
            ++p;
        } else {
            while (p != end && IsDigit (unsigned (*p)))
                ++p;
        }
        if (p != end && *p == '.') {
            integer = false;
            ++p;
            if (p == end || !IsDigit (unsigned (*p)))
                return ValueRef ();
            while (p != end && IsDigit (unsigned (*p)))
                ++p;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            integer = false;
            ++p;
            if (p != end && (*p == '+' || *p == '-'))
                ++p;
            if (p == end || !IsDigit (unsigned (*p)))
                return ValueRef ();
            while (p != end && IsDigit (unsigned (*p)))
                ++p;
        }
        // Only ASCII digits, signs, '.', 'e' and 'E' are here, so narrowing each unit to char
        // keeps it intact for from_chars and strtod.
        std::string digits (static_cast<size_t> (p - start), '\0');
        for (size_t k = 0; k < digits.size (); ++k)
            digits[k] = static_cast<char> (start[k]);
        const char* first = digits.data ();
        const char* last = first + digits.size ();
        // A fraction or exponent makes the number a real even when its value is whole, so 2.0 and
        // 1e2 stay reals.
        if (!integer) {
            double real = 0.0;
            if (std::from_chars (first, last, real).ec == std::errc ())
                return GS::NewRef<NumberValue> (real);
        }
        if (integer) {
            // Negative integers go straight to Int64, so -9223372036854775808 still fits; anything
            // below it goes to strtod.
            if (*first == '-') {
                Int64 value = 0;
                if (std::from_chars (first, last, value).ec == std::errc ())
                    return GS::NewRef<NumberValue> (value);
            } else {
                std::uint64_t value = 0;
                if (std::from_chars (first, last, value).ec == std::errc ()) {
                    // Values up to the Int64 maximum stay integers. Larger ones, up to the uint64
                    // maximum, become doubles and may lose precision: 18446744073709551615 reads
                    // as 1.8446744073709552e19.
                    if (value <= static_cast<std::uint64_t> (std::numeric_limits<Int64>::max ()))
                        return GS::NewRef<NumberValue> (static_cast<Int64> (value));
                    return GS::NewRef<NumberValue> (static_cast<double> (value));
                }
            }
        }
        // An integer beyond 64 bits, or a real beyond the range of a double: what strtod makes of it, which must
        // stay finite (an underflow reads as zero).
        double real = std::strtod (digits.c_str (), nullptr);
        // Reached when from_chars reports out of range: 1e999 gives an infinity and fails the
        // parse.
        if (!std::isfinite (real))
            return ValueRef ();
        return GS::NewRef<NumberValue> (real);
    }

    // Current position and one past the last unit; every read compares p with end first.
    const Unit* p;
    const Unit* end;
    // Set only by the depth checks and read once by ParseDocument.
    bool nestingTooDeep = false;
    // Decoded UTF-16 units of the latest string or key.
    std::u16string scratch;
};

namespace {

// The writer's two passes share one walk of the tree: the first only counts units, the second fills them in.
class CountingSink {
public:
    // Counts exactly the units FillingSink would write for the same call.
    void Put (char16_t) { ++count; }
    void PutASCII (const char*, size_t length) { count += length; }
    void PutUnits (const GS::uchar_t*, size_t length) { count += length; }
    void PutSpaces (size_t n) { count += n; }
    size_t count = 0;
};

class FillingSink {
public:
    // Writes without bounds checks: out must hold as many units as the counting pass measured for
    // the same tree and settings.
    explicit FillingSink (char16_t* out) : out (out) {}
    void Put (char16_t u) { *out++ = u; }
    void PutASCII (const char* text, size_t length)
    {
        for (size_t k = 0; k < length; ++k)
            *out++ = static_cast<unsigned char> (text[k]);
    }
    void PutUnits (const GS::uchar_t* units, size_t length)
    {
        for (size_t k = 0; k < length; ++k)
            *out++ = units[k];
    }
    void PutSpaces (size_t n)
    {
        for (size_t k = 0; k < n; ++k)
            *out++ = u' ';
    }
    char16_t* out;
};

// Walks a value tree and sends its JSON text to the sink. The walk is the same for both sinks, so
// both passes make the same sequence of calls.
template <class Sink>
class TreeWriter {
public:
    TreeWriter (Sink& sink, bool formatted, int digits) : sink (sink), formatted (formatted), digits (digits) {}

    // Recursion follows the tree's nesting, and level sets the indentation of formatted output.
    void WriteValue (const Value& value, int level)
    {
        switch (value.GetType ()) {
            case Value::ObjectType: {
                const auto& obj = static_cast<const ObjectValue&> (value);
                // Empty containers stay on one line even in formatted output.
                if (obj.GetSize () == 0) {
                    sink.PutASCII ("{}", 2);
                    return;
                }
                sink.Put (u'{');
                for (UIndex i = 0; i < obj.GetSize (); ++i) {
                    if (i > 0)
                        sink.Put (u',');
                    // Formatted output puts each member on its own line one level deeper, and the
                    // closing brace returns to the container's level.
                    Indent (level + 1);
                    WriteString (obj.GetKey (i));
                    if (formatted)
                        sink.PutASCII (": ", 2);
                    else
                        sink.Put (u':');
                    WriteValue (*obj.GetValue (i), level + 1);
                }
                Indent (level);
                sink.Put (u'}');
                return;
            }
            case Value::ArrayType: {
                const auto& arr = static_cast<const ArrayValue&> (value);
                if (arr.GetSize () == 0) {
                    sink.PutASCII ("[]", 2);
                    return;
                }
                sink.Put (u'[');
                for (UIndex i = 0; i < arr.GetSize (); ++i) {
                    if (i > 0)
                        sink.Put (u',');
                    Indent (level + 1);
                    WriteValue (*arr.Get (i), level + 1);
                }
                Indent (level);
                sink.Put (u']');
                return;
            }
            case Value::StringType:
                WriteString (static_cast<const StringValue&> (value).Get ());
                return;
            case Value::NumberType: {
                const auto& num = static_cast<const NumberValue&> (value);
                // An integer is written without a fraction, while WriteReal always gives a real a
                // fraction or an exponent.
                if (num.IsInteger ())
                    WriteInteger (num.GetInt64 ());
                else
                    WriteReal (num.GetDouble ());
                return;
            }
            case Value::BoolType:
                if (static_cast<const BoolValue&> (value).Get ())
                    sink.PutASCII ("true", 4);
                else
                    sink.PutASCII ("false", 5);
                return;
            case Value::NullType:
                sink.PutASCII ("null", 4);
                return;
        }
    }

private:
    // Each new line is indented four spaces per level; unformatted output gets no white space at
    // all.
    void Indent (int level)
    {
        if (!formatted)
            return;
        sink.Put (u'\n');
        sink.PutSpaces (static_cast<size_t> (level) * 4);
    }

    // Escapes what JSON requires; a lone surrogate is written as U+FFFD, so the text always has a UTF-8 form.
    void WriteString (const GS::UniString& text)
    {
        // Units are copied in runs, and only units that need escaping break a run, which keeps the
        // number of sink calls low.
        const GS::uchar_t* units = text.ToUStr ();
        const size_t length = text.GetLength ();
        sink.Put (u'"');
        size_t run = 0;  // start of the units that pass unchanged
        for (size_t i = 0; i < length; ++i) {
            const char16_t u = units[i];
            // Quote, backslash, units below U+0020 and surrogates leave the run; every other unit
            // stays in it.
            if (u >= 0x20 && u != u'"' && u != u'\\' && (u < 0xD800 || u > 0xDFFF))
                continue;
            // A well-formed surrogate pair stays in the run, and i skips its low half.
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                ++i;
                continue;
            }
            // Flushes the run before this unit and starts the next run after it: a"b writes a,
            // then \", then b at the end.
            sink.PutUnits (units + run, i - run);
            run = i + 1;
            switch (u) {
                case u'"':
                    sink.PutASCII ("\\\"", 2);
                    break;
                case u'\\':
                    sink.PutASCII ("\\\\", 2);
                    break;
                case u'\b':
                    sink.PutASCII ("\\b", 2);
                    break;
                case u'\f':
                    sink.PutASCII ("\\f", 2);
                    break;
                case u'\n':
                    sink.PutASCII ("\\n", 2);
                    break;
                case u'\r':
                    sink.PutASCII ("\\r", 2);
                    break;
                case u'\t':
                    sink.PutASCII ("\\t", 2);
                    break;
                default:
                    if (u < 0x20) {
                        static const char hex[] = "0123456789abcdef";
                        const char escaped[6] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 15]};
                        sink.PutASCII (escaped, 6);
                    } else {
                        // Only a lone surrogate reaches here.
                        sink.Put (u'\uFFFD');
                    }
            }
        }
        sink.PutUnits (units + run, length - run);
        sink.Put (u'"');
    }

    void WriteInteger (Int64 value)
    {
        // 24 chars hold the longest Int64, -9223372036854775808, which has 20.
        char buf[24];
        const auto result = std::to_chars (buf, buf + sizeof buf, value);
        sink.PutASCII (buf, static_cast<size_t> (result.ptr - buf));
    }

    // The shortest text of the given significant digits (as printf's %g); a real always carries a fraction or an
    // exponent, so it reads back as a real. Rounded to those digits, a real near the largest double can pass it
    // (1.7976931348623157e308 becomes 1.797693135e+308), a text no reader takes as a number: such a real is
    // written with the fewest digits that read back as itself instead. Below 1e308 no rounding can overflow.
    void WriteReal (double value)
    {
        if (!std::isfinite (value)) {
            sink.PutASCII ("null", 4);  // JSON has no infinities or NaN
            return;
        }
        char buf[64];
        // JDOMStringWriter clamped digits to 1 to 17, and 64 chars hold any general form at that
        // precision.
        auto result = std::to_chars (buf, buf + sizeof buf, value, std::chars_format::general, digits);
        if (std::fabs (value) >= 1e308) {
            double readBack = 0.0;
            if (std::from_chars (buf, result.ptr, readBack).ec != std::errc ())
                result = std::to_chars (buf, buf + sizeof buf, value, std::chars_format::general);
        }
        const size_t length = static_cast<size_t> (result.ptr - buf);
        sink.PutASCII (buf, length);
        // A text such as "3" from 3.0 gets ".0" so it reads back as a real; "1e+20" already has an
        // exponent and stays as is.
        for (size_t k = 0; k < length; ++k)
            if (buf[k] == '.' || buf[k] == 'e' || buf[k] == 'E')
                return;
        sink.PutASCII (".0", 2);
    }

    Sink& sink;
    bool formatted;
    int digits;
};

}  // namespace

// A null pointer reads as empty text, which fails as malformed. lastError is reset on each call,
// so it describes only the latest parse.
ValueRef JDOMStringParser::ParseUTF8 (const char* bytes, USize byteCount)
{
    lastError.Clear ();
    ++parsesBegun;
    bool tooDeep = false;
    TextParser<unsigned char> parser (reinterpret_cast<const unsigned char*> (bytes == nullptr ? "" : bytes),
                                      bytes == nullptr ? 0 : byteCount);
    ValueRef root = parser.ParseDocument (tooDeep);
    if (root.IsNull ())
        lastError = tooDeep ? "nesting too deep" : "malformed JSON text";
    return root;
}

// Like ParseUTF8 but over the string's UTF-16 units, so a lone surrogate inside a string becomes
// U+FFFD instead of failing.
ValueRef JDOMStringParser::Parse (const GS::UniString& text)
{
    lastError.Clear ();
    ++parsesBegun;
    bool tooDeep = false;
    TextParser<GS::uchar_t> parser (text.ToUStr (), text.GetLength ());
    ValueRef root = parser.ParseDocument (tooDeep);
    if (root.IsNull ())
        lastError = tooDeep ? "nesting too deep" : "malformed JSON text";
    return root;
}

GSErrCode JDOMStringWriter (const ValueRef& root, GS::UniString& out, bool formatted, int realDigits)
{
    // A null root has nothing to write and is reported as ErrParse.
    if (root.IsNull ())
        return ErrParse;
    // Clamped to the precision range used for reals: 0 becomes 1 and 20 becomes 17.
    const int digits = realDigits < 1 ? 1 : (realDigits > 17 ? 17 : realDigits);
    CountingSink counter;
    TreeWriter<CountingSink> (counter, formatted, digits).WriteValue (*root, 0);
    // The first pass only measures, so the buffer is allocated once at its final size; both walks
    // use the same formatted and digits values, which keeps the count exact.
    std::u16string text (counter.count, u'\0');
    // Every value writes at least one unit, so this check only guards taking &text[0].
    FillingSink filler (text.empty () ? nullptr : &text[0]);
    TreeWriter<FillingSink> (filler, formatted, digits).WriteValue (*root, 0);
    out = GS::UniString (std::move (text));
    return NoError;
}

// Parses UTF-16 text and writes it back with the chosen layout and real precision; malformed input
// leaves out unchanged and returns ErrParse.
GSErrCode ReformatJSON (const GS::UniString& in, GS::UniString& out, bool formatted, int realDigits)
{
    JDOMStringParser parser;
    ValueRef root = parser.Parse (in);
    if (root.IsNull ())
        return ErrParse;
    return JDOMStringWriter (root, out, formatted, realDigits);
}

}  // namespace JSON

// Reads a thread-local counter, so each thread sees only its own parses.
UInt64 HostJSON::ParsesBegun ()
{
    return JSON::parsesBegun;
}

// Counts values started by this thread's parses, failed ones included.
UInt64 HostJSON::ValuesParsed ()
{
    return JSON::valuesParsed;
}
