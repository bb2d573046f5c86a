/*
 * A UTF-16 string type and the conversions it rests on. Bytes are decoded from UTF-8 or the West
 * European eight-bit code into char16_t units, and turned back into UTF-8 by two passes that first
 * measure the output and then fill it. CC_Default resolves through a file-wide setting that
 * HostCharCode switches between those two codes. Case mapping covers ASCII, Latin-1, Latin
 * Extended-A, basic Greek and Cyrillic by unit arithmetic, while comparisons, searches and edits
 * work on raw units.
 */
#include "GSRoot/UniString.hpp"
#include "GSRoot/Array.hpp"
#include "Format.hpp"
#include "GSRoot/GSRootState.hpp"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <cctype>
#include <climits>
#include <ostream>
#include <vector>

namespace GSRootImpl {
// The first vsnprintf only measures and runs on a copy of the list, because it consumes the
// arguments; the second writes into a buffer with room for the terminator. A null format, an empty
// result or a formatting error gives an empty string.
std::string FormatV (const char* format, va_list args)
{
    std::string text;
    if (format == nullptr)
        return text;
    va_list copy;
    va_copy (copy, args);
    int n = std::vsnprintf (nullptr, 0, format, copy);
    va_end (copy);
    if (n > 0) {
        std::vector<char> buffer (static_cast<std::size_t> (n) + 1);
        std::vsnprintf (buffer.data (), buffer.size (), format, args);
        text.assign (buffer.data (), static_cast<std::size_t> (n));
    }
    return text;
}
}  // namespace GSRootImpl

namespace GS {

namespace {

// Windows-1252 characters 0x80-0x9F; 0 marks the five undefined positions (kept as C1 controls).
const char16_t cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// One code point of a multi-byte sequence at p[i] (i < n, p[i] >= 0x80); 0xFFFD and a length of 1 for a
// malformed or cut sequence.
char32_t DecodeSequence (const unsigned char* p, std::size_t n, std::size_t i, std::size_t& len)
{
    // The lead byte picks the length and contributes its payload bits; each continuation byte adds
    // six more. Example: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
    const unsigned char c = p[i];
    char32_t cp;
    if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        len = 2;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        len = 3;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        len = 4;
    } else {
        len = 1;
        return 0xFFFD;
    }
    // A sequence cut off by the end of input is replaced, not read past.
    if (i + len > n) {
        len = 1;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) {
            len = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogate code points and values above U+10FFFF are rejected: C0 80 decodes
    // to 0 with length 2 and becomes U+FFFD. Only the lead byte is consumed on error, so the
    // following byte is decoded afresh.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        len = 1;
        return 0xFFFD;
    }
    return cp;
}

// Decodes into a buffer sized once for the worst case (one unit per byte) and trimmed once; ASCII runs are
// widened without decoding.
std::u16string DecodeUTF8 (const unsigned char* p, std::size_t n)
{
    // No input byte yields more than one unit: 2- and 3-byte sequences give one unit, 4-byte
    // sequences give two, and each bad byte gives one.
    std::u16string out (n, u'\0');
    char16_t* dst = &out[0];
    std::size_t i = 0;
    while (i < n) {
        while (i < n && p[i] < 0x80)
            *dst++ = p[i++];
        if (i == n)
            break;
        std::size_t len = 1;
        const char32_t cp = DecodeSequence (p, n, i, len);
        // Above U+FFFF a surrogate pair is written: U+1F600 minus 0x10000 is 0xF600, giving D83D
        // and DE00.
        if (cp < 0x10000) {
            *dst++ = static_cast<char16_t> (cp);
        } else {
            *dst++ = static_cast<char16_t> (0xD800 + ((cp - 0x10000) >> 10));
            *dst++ = static_cast<char16_t> (0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        i += len;
    }
    out.resize (static_cast<std::size_t> (dst - out.data ()));
    return out;
}

// The character code that CC_Default stands for: UTF-8 unless a test chose the eight-bit code.
GSCharCode defaultCharCode = CC_UTF8;

GSCharCode Resolve (GSCharCode charCode)
{
    return charCode == CC_Default ? defaultCharCode : charCode;
}

std::u16string DecodeBytes (const char* bytes, std::size_t n, GSCharCode charCode)
{
    // Any code other than West European, after resolving the default, is decoded as UTF-8.
    if (Resolve (charCode) == CC_WestEuropean) {
        std::u16string out;
        out.reserve (n);
        for (std::size_t i = 0; i < n; ++i)
            out += CodePage3ToUnit (static_cast<unsigned char> (bytes[i]));
        return out;
    }
    return DecodeUTF8 (reinterpret_cast<const unsigned char*> (bytes), n);
}

}  // namespace

namespace {

// Length of the run of ASCII units at the start, taken four units at a time where it can.
std::size_t ASCIIRun (const uchar_t* units, std::size_t count)
{
    // Four 16-bit units are loaded as one 64-bit word, and the mask keeps bits 7 to 15 of each
    // unit, so a nonzero result means some unit is 0x80 or more. The word that fails is then
    // rescanned unit by unit.
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        std::uint64_t word;
        std::memcpy (&word, units + i, sizeof word);
        if ((word & 0xFF80FF80FF80FF80ull) != 0)
            break;
    }
    while (i < count && units[i] < 0x80)
        ++i;
    return i;
}

}  // namespace

std::size_t UTF8Length (const uchar_t* units, std::size_t count)
{
    // Must count exactly what EncodeUTF8 writes, since ToUTF8 sizes its buffer with this. Units
    // below 0x800 that reach the branch are at least 0x80 and take 2 bytes, a valid pair takes 4,
    // and anything else takes 3.
    std::size_t length = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t run = ASCIIRun (units + i, count - i);
        length += run;
        // After the run, i points at the non-ASCII unit handled below, and the loop's own
        // increment moves past it.
        i += run;
        if (i == count)
            break;
        const char16_t u = units[i];
        if (u < 0x800) {
            length += 2;
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            length += 4;
            ++i;
        } else {
            length += 3;  // a lone surrogate becomes U+FFFD
        }
    }
    return length;
}

// Writes with no bounds check into out, which must hold UTF8Length bytes, and returns the position
// after the last byte written.
char* EncodeUTF8 (const uchar_t* units, std::size_t count, char* out)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t run = ASCIIRun (units + i, count - i);
        for (std::size_t k = 0; k < run; ++k)
            out[k] = static_cast<char> (units[i + k]);
        out += run;
        i += run;
        if (i == count)
            break;
        char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        // Each branch writes the lead byte and any middle bytes; the last continuation byte is
        // shared after the branches.
        if (u < 0x800) {
            *out++ = static_cast<char> (0xC0 | (u >> 6));
        } else if (u < 0x10000) {
            *out++ = static_cast<char> (0xE0 | (u >> 12));
            *out++ = static_cast<char> (0x80 | ((u >> 6) & 0x3F));
        } else {
            *out++ = static_cast<char> (0xF0 | (u >> 18));
            *out++ = static_cast<char> (0x80 | ((u >> 12) & 0x3F));
            *out++ = static_cast<char> (0x80 | ((u >> 6) & 0x3F));
        }
        *out++ = static_cast<char> (0x80 | (u & 0x3F));
    }
    return out;
}

bool UniChar::IsWhiteSpace () const
{
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\v' || unit == u'\f' ||
           unit == 0x00A0 || unit == 0x2028 || unit == 0x2029 || unit == 0x3000 || (unit >= 0x2000 && unit <= 0x200A);
}

uchar_t CodePage3ToUnit (unsigned char c)
{
    if (c >= 0x80 && c <= 0x9F && cp1252High[c - 0x80] != 0)
        return cp1252High[c - 0x80];
    return c;
}

char UnitToCodePage3 (uchar_t u)
{
    // ASCII and 0xA0 to 0xFF have the same value in the eight-bit code; everything else goes
    // through the table or becomes '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char> (u);
    for (int i = 0; i < 32; ++i)
        if (cp1252High[i] == u)
            return static_cast<char> (0x80 + i);
    // Only the five undefined positions hold the control characters of their own number; the other control
    // characters of U+0080-U+009F would come back as the printable characters at their positions.
    if (u >= 0x80 && u <= 0x9F && cp1252High[u - 0x80] == 0)
        return static_cast<char> (u);
    return '?';
}

uchar_t ToUpperUnit (uchar_t u)
{
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') ? static_cast<uchar_t> (u - 32) : u;
    if ((u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return static_cast<uchar_t> (u - 32);
    if (u == 0xFF)
        return 0x178;
    // In Latin Extended-A, upper and lower case alternate with the capital on the even unit,
    // except in 0x139 to 0x148 and 0x179 to 0x17E, where it is odd; the excluded units stay as
    // they are. Example: 0x101 maps to 0x100, and 0x13A maps to 0x139.
    if (u >= 0x100 && u <= 0x17F && u != 0x130 && u != 0x131 && u != 0x138 && u != 0x149 && u != 0x17F) {
        bool oddLower = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        if (oddLower)
            return (u % 2 == 0) ? static_cast<uchar_t> (u - 1) : u;
        return (u % 2 == 1) ? static_cast<uchar_t> (u - 1) : u;
    }
    if (u >= 0x3B1 && u <= 0x3C9 && u != 0x3C2)
        return static_cast<uchar_t> (u - 32);
    if (u >= 0x430 && u <= 0x44F)
        return static_cast<uchar_t> (u - 32);
    // This Cyrillic block lies 80 units above its capitals.
    if (u >= 0x450 && u <= 0x45F)
        return static_cast<uchar_t> (u - 80);
    return u;
}

uchar_t ToLowerUnit (uchar_t u)
{
    if (u < 0x80)
        return (u >= u'A' && u <= u'Z') ? static_cast<uchar_t> (u + 32) : u;
    if ((u >= 0xC0 && u <= 0xDE && u != 0xD7))
        return static_cast<uchar_t> (u + 32);
    if (u == 0x178)
        return 0xFF;
    if (u >= 0x100 && u <= 0x17F && u != 0x130 && u != 0x131 && u != 0x138 && u != 0x149 && u != 0x17F) {
        bool oddLower = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        if (oddLower)
            return (u % 2 == 1) ? static_cast<uchar_t> (u + 1) : u;
        return (u % 2 == 0) ? static_cast<uchar_t> (u + 1) : u;
    }
    if (u >= 0x391 && u <= 0x3A9 && u != 0x3A2)
        return static_cast<uchar_t> (u + 32);
    if (u >= 0x410 && u <= 0x42F)
        return static_cast<uchar_t> (u + 32);
    // Inverse of the 80-unit shift in ToUpperUnit.
    if (u >= 0x400 && u <= 0x40F)
        return static_cast<uchar_t> (u + 80);
    return u;
}

UniString::UniString (const char* text, GSCharCode charCode)
{
    // A null text gives an empty string; strlen stops decoding at the first zero byte.
    if (text != nullptr)
        units = DecodeBytes (text, std::strlen (text), charCode);
}

UniString::UniString (const char* bytes, USize byteCount, GSCharCode charCode)
{
    if (bytes != nullptr)
        units = DecodeBytes (bytes, byteCount, charCode);
}

UniString::UniString (const uchar_t* zeroTerminatedUnits)
{
    if (zeroTerminatedUnits != nullptr)
        units = zeroTerminatedUnits;
}

UniString::UniString (const uchar_t* p, USize count)
{
    if (p != nullptr)
        units.assign (p, count);
}

UniString UniString::FromUTF8Buffer (const char* bytes, USize byteCount)
{
    USize n = 0;
    // Decoding stops at the first zero byte or at byteCount, whichever comes first, and always
    // uses UTF-8.
    while (n < byteCount && bytes[n] != '\0')
        ++n;
    return UniString (bytes, n, CC_UTF8);
}

std::string UniString::ToUTF8 () const
{
    // Sized exactly by UTF8Length, so EncodeUTF8 fills the string in place; an empty string skips
    // encoding.
    std::string out (UTF8Length (units.data (), units.size ()), '\0');
    if (!out.empty ())
        EncodeUTF8 (units.data (), units.size (), &out[0]);
    return out;
}

UniString::CStr UniString::ToCStr (GSCharCode charCode) const
{
    // Units with no eight-bit form become '?' in this branch.
    if (Resolve (charCode) == CC_WestEuropean) {
        std::string out;
        out.reserve (units.size ());
        for (char16_t u : units)
            out += UnitToCodePage3 (u);
        return CStr (out);
    }
    return CStr (ToUTF8 ());
}

void UniString::CopyToUStr (uchar_t* dst, USize maxUnits) const
{
    if (dst == nullptr || maxUnits == 0)
        return;
    // At most maxUnits - 1 units are copied so the terminator fits: a length of 10 with maxUnits 4
    // copies 3 units and a zero.
    USize n = GetLength () < maxUnits - 1 ? GetLength () : maxUnits - 1;
    for (USize i = 0; i < n; ++i)
        dst[i] = units[i];
    dst[n] = 0;
}

uchar_t UniString::operator[] (UIndex i) const
{
    // Out-of-range access throws instead of reading past the end.
    if (i >= units.size ())
        throw std::out_of_range ("GS::UniString index out of range");
    return units[i];
}

uchar_t& UniString::operator[] (UIndex i)
{
    if (i >= units.size ())
        throw std::out_of_range ("GS::UniString index out of range");
    return units[i];
}

bool UniString::IsEqual (const UniString& other, CaseComparison cc) const
{
    return Compare (other, cc) == Equal;
}

// Lexicographic on unit values, not locale order; when one string is a prefix of the other, the
// shorter one is Less. Case-insensitive mode compares the ToUpperUnit forms.
CompareResult UniString::Compare (const UniString& other, CaseComparison cc) const
{
    std::size_t n = units.size () < other.units.size () ? units.size () : other.units.size ();
    for (std::size_t i = 0; i < n; ++i) {
        uchar_t a = units[i], b = other.units[i];
        if (cc == CaseInsensitive) {
            a = ToUpperUnit (a);
            b = ToUpperUnit (b);
        }
        if (a < b)
            return Less;
        if (a > b)
            return Greater;
    }
    if (units.size () == other.units.size ())
        return Equal;
    return units.size () < other.units.size () ? Less : Greater;
}

UIndex UniString::FindFirst (const UniString& sub, UIndex from) const
{
    std::size_t p = units.find (sub.units, from);
    // MaxUIndex marks not found.
    return p == std::u16string::npos ? MaxUIndex : static_cast<UIndex> (p);
}

UIndex UniString::FindFirst (UniChar ch, UIndex from) const
{
    std::size_t p = units.find (ch.GetValue (), from);
    return p == std::u16string::npos ? MaxUIndex : static_cast<UIndex> (p);
}

UIndex UniString::FindLast (UniChar ch) const
{
    std::size_t p = units.rfind (ch.GetValue ());
    return p == std::u16string::npos ? MaxUIndex : static_cast<UIndex> (p);
}

UniString UniString::GetSubstring (UIndex from, USize length) const
{
    // A start past the end gives an empty string, and substr cuts a length that runs past the end.
    if (from >= units.size ())
        return UniString ();
    return UniString (units.substr (from, length));
}

UniString UniString::GetSuffix (USize length) const
{
    // Asking for more units than exist returns the whole string.
    if (length >= units.size ())
        return *this;
    return UniString (units.substr (units.size () - length));
}

USize UniString::Count (const UniString& sub) const
{
    // Matches do not overlap, so counting aa in aaaa gives 2; an empty pattern counts 0 instead of
    // matching everywhere.
    if (sub.IsEmpty ())
        return 0;
    USize n = 0;
    for (std::size_t p = units.find (sub.units); p != std::u16string::npos;
         p = units.find (sub.units, p + sub.units.size ()))
        ++n;
    return n;
}

void UniString::Delete (UIndex from, USize length)
{
    // A start past the end is ignored, and erase cuts a length that is too long.
    if (from >= units.size ())
        return;
    units.erase (from, length);
}

void UniString::Truncate (USize newLength)
{
    if (newLength < units.size ())
        units.resize (newLength);
}

void UniString::Insert (UIndex at, const UniString& s)
{
    // An insertion point past the end appends.
    if (at > units.size ())
        at = static_cast<UIndex> (units.size ());
    units.insert (at, s.units);
}

USize UniString::ReplaceAll (const UniString& from, const UniString& to)
{
    if (from.IsEmpty ())
        return 0;
    USize n = 0;
    std::size_t p = 0;
    while ((p = units.find (from.units, p)) != std::u16string::npos) {
        units.replace (p, from.units.size (), to.units);
        // The search resumes after the inserted text, so a replacement containing the pattern is
        // not rescanned: replacing a by aa in aa gives aaaa and returns 2.
        p += to.units.size ();
        ++n;
    }
    return n;
}

UniString UniString::ToUpperCase () const
{
    UniString r (*this);
    for (auto& u : r.units)
        u = ToUpperUnit (u);
    return r;
}

UniString UniString::ToLowerCase () const
{
    UniString r (*this);
    for (auto& u : r.units)
        u = ToLowerUnit (u);
    return r;
}

// Every unit found in separators ends a part, and the trailing flush ends the last one. For ,a,,b
// with KeepEmptyParts the parts are empty, a, empty and b (4); otherwise they are a and b (2). The
// count is returned even when parts is null.
USize UniString::Split (const UniString& separators, SplitEmptyPartsMode mode, Array<UniString>* parts) const
{
    USize count = 0;
    std::u16string current;
    auto flush = [&] () {
        if (!current.empty () || mode == KeepEmptyParts) {
            if (parts != nullptr)
                parts->Push (UniString (current));
            ++count;
        }
        current.clear ();
    };
    for (char16_t u : units) {
        if (separators.units.find (u) != std::u16string::npos)
            flush ();
        else
            current += u;
    }
    flush ();
    return count;
}

UniString UniString::Printf (const char* format, ...)
{
    va_list args;
    va_start (args, format);
    std::string text = GSRootImpl::FormatV (format, args);
    va_end (args);
    // The formatted bytes are decoded as UTF-8 whatever the default code is.
    return UniString (text.c_str (), CC_UTF8);
}

UniString operator+ (const UniString& a, const UniString& b)
{
    UniString r (a);
    r += b;
    return r;
}
UniString operator+ (const UniString& a, const char* b)
{
    UniString r (a);
    // b is decoded with the default character code.
    r += UniString (b);
    return r;
}
UniString operator+ (const char* a, const UniString& b)
{
    UniString r (a);
    r += b;
    return r;
}
std::ostream& operator<< (std::ostream& os, const UniString& s)
{
    return os << s.ToUTF8 ();
}

UniString ValueToUniString (Int32 value)
{
    return UniString::Printf ("%d", value);
}

bool UniStringToValue (const UniString& text, double& value, int /*mode*/)
{
    std::string s = text.ToUTF8 ();
    value = 0.0;
    // Leading whitespace is refused here because strtod would skip it; trailing text and
    // infinities or NaN are refused below. value is 0 after every failure.
    if (s.empty () || std::isspace (static_cast<unsigned char> (s[0])))
        return false;
    char* end = nullptr;
    double v = std::strtod (s.c_str (), &end);
    if (end == s.c_str () || *end != '\0' || !std::isfinite (v))
        return false;
    value = v;
    return true;
}

bool UniStringToValue (const UniString& text, Int32& value, int /*mode*/)
{
    std::string s = text.ToUTF8 ();
    value = 0;
    if (s.empty () || std::isspace (static_cast<unsigned char> (s[0])))
        return false;
    char* end = nullptr;
    long long v = std::strtoll (s.c_str (), &end, 10);
    // Parsed as long long so that values outside Int32 are caught: 3000000000 fails the range
    // test, and a long long overflow returns a limit that fails it too.
    if (end == s.c_str () || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<Int32> (v);
    return true;
}

}  // namespace GS

namespace HostCharCode {

void SetDefault (GSCharCode charCode)
{
    // Anything but West European, CC_Default included, resets the default to UTF-8.
    GS::defaultCharCode = charCode == CC_WestEuropean ? CC_WestEuropean : CC_UTF8;
}

}  // namespace HostCharCode
