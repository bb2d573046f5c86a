// ZEVUzid: text, number, pen, text-width and hotspot helpers.
#include "ZEVUzid.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "HostOwners.hpp"

namespace ZEVUzid {

namespace {

const char* TimeStampFormat = "%04u-%02u-%02uT%02u:%02u:%02u.%01u";
const char* TimeStampDelimiters = "-:T.";
// Points per metre: one point is 1/72 inch, so 1 m gives about 2834.6 points.
const double MToPoints = 2834.645669291339;  // 72 / 0.0254
// Serves both as the near-zero limit for the sum in GetPercentsFromValues and as the fit margin
// for text widths, where a width must stay below the limit by more than this.
const double Epsilon = 1e-5;
// Slant given to the text-length query, so every width is measured on upright text.
const double UprightSlant = 1.5707963267948966;  // pi / 2
const int MaxPercentDecimals = 7;                // 100 * 10^7 still fits a 32-bit share

// Copies count bytes of source and a terminating zero into out, cut to the capacity.
void CopyBounded (char* out, std::size_t outSize, const char* source, std::size_t count)
{
    // A null or zero-size target gets nothing written, not even a terminator.
    if (out == nullptr || outSize == 0)
        return;
    // Room for the terminator is always kept: with outSize 4 and count 10, three bytes are copied
    // and the fourth becomes zero.
    if (count > outSize - 1)
        count = outSize - 1;
    // memmove rather than memcpy, so source may overlap out.
    std::memmove (out, source, count);
    out[count] = '\0';
}

template <class Unit>
std::size_t Length (const Unit* text)
{
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// Finds the field at column (fields separated by separator); false when there are fewer fields.
template <class Unit>
bool FindColumn (const Unit* text, short column, Unit separator, const Unit*& begin, std::size_t& length)
{
    // Column 0 is the first field; a negative column finds nothing.
    if (text == nullptr || column < 0)
        return false;
    const Unit* p = text;
    // Each pass skips one field and the separator after it; reaching the end first means the
    // column does not exist. For "a;b;c" with ';', column 1 starts at "b" and column 3 returns
    // false.
    for (short skipped = 0; skipped < column; ++skipped) {
        while (*p != 0 && *p != separator)
            ++p;
        if (*p == 0)
            return false;
        ++p;
    }
    begin = p;
    length = 0;
    // Empty fields count as fields: in "a;;c" column 1 is found with length 0, and "a;" has an
    // empty column 1.
    while (p[length] != 0 && p[length] != separator)
        ++length;
    return true;
}

}  // namespace

// ---- Texts -------------------------------------------------------------------------------------

bool GetTextAtColumn (char const* text, char* out, std::size_t outSize, short column, char separator)
{
    const char* begin = nullptr;
    std::size_t length = 0;
    // On any failure out is left untouched, so the caller's buffer keeps its old contents.
    if (out == nullptr || outSize == 0 || !FindColumn<char> (text, column, separator, begin, length))
        return false;
    // A field longer than outSize - 1 characters is cut to that length.
    CopyBounded (out, outSize, begin, length);
    return true;
}

bool GetTextAtColumn (unsigned short const* text, unsigned short* out, std::size_t outSize, short column,
                      char separator)
{
    const unsigned short* begin = nullptr;
    std::size_t length = 0;
    // The separator is widened through GS::UniChar so it can be compared with the unsigned short
    // units of text.
    const unsigned short sep = GS::UniChar (separator).GetValue ();
    if (out == nullptr || outSize == 0 || !FindColumn<unsigned short> (text, column, sep, begin, length))
        return false;
    // Same cut as CopyBounded, but outSize counts unsigned short elements, not bytes.
    if (length > outSize - 1)
        length = outSize - 1;
    std::memmove (out, begin, length * sizeof (unsigned short));
    out[length] = 0;
    return true;
}

bool GetTextBetweenDelimiters (char const* text, char* out, std::size_t outSize, char const* begin, char const* end,
                               bool)
{
    if (text == nullptr || out == nullptr || outSize == 0 || begin == nullptr)
        return false;
    // Only the first occurrence of begin counts and the result starts right after it: for "x[ab]y"
    // with begin "[" and end "]" the result is "ab".
    const char* found = std::strstr (text, begin);
    if (found == nullptr)
        return false;
    const char* start = found + std::strlen (begin);
    // A null or empty end, or an end not found after the start, takes everything up to the end of
    // text.
    const char* stop = (end != nullptr && *end != '\0') ? std::strstr (start, end) : nullptr;
    const std::size_t length = (stop != nullptr) ? static_cast<std::size_t> (stop - start) : std::strlen (start);
    CopyBounded (out, outSize, start, length);
    return true;
}

void GetZoneNumbers (char const* text, char* part1, char* part2, char* part3, char* part4, std::size_t partSize)
{
    char* parts[4] = {part1, part2, part3, part4};
    // Every part is emptied first, so parts with no matching piece come back as empty strings.
    for (char* part : parts)
        CopyBounded (part, partSize, "", 0);
    if (text == nullptr)
        return;
    const char* p = text;
    // Splits at dots from the left: "1.2" gives "1", "2", "", "" and "1.2.3.4.5" gives "1" to "4",
    // with the text after the fourth dot dropped.
    for (char* part : parts) {
        const char* stop = std::strchr (p, '.');
        if (stop == nullptr) {
            CopyBounded (part, partSize, p, std::strlen (p));
            return;
        }
        CopyBounded (part, partSize, p, static_cast<std::size_t> (stop - p));
        p = stop + 1;
    }
}

void RemoveWhiteSpaces (GS::UniString& text, bool leading, bool trailing)
{
    const USize length = text.GetLength ();
    USize begin = 0;
    USize end = length;
    // The leading scan runs even when leading is false, so that an all-white text can be
    // recognised and left alone.
    while (begin < end && GS::UniChar (text[begin]).IsWhiteSpace ())
        ++begin;
    if (begin == end)
        return;  // only white space (or empty): left as it is
    // The leading cut is undone here when leading white space should stay.
    if (!leading)
        begin = 0;
    if (trailing) {
        // Example: "  ab  " with leading false and trailing true becomes "  ab".
        while (end > begin && GS::UniChar (text[end - 1]).IsWhiteSpace ())
            --end;
    }
    // The string is reassigned only when something was actually trimmed.
    if (begin != 0 || end != length)
        text = text.GetSubstring (begin, end - begin);
}

void SplitString (GS::UniString const& text, GS::UniString const& separator, GS::Array<GS::UniString>& parts)
{
    // Count bounds the number of cuts; the MaxUIndex check stops early if FindFirst finds fewer.
    const USize occurrences = text.Count (separator);
    UIndex from = 0;
    for (USize i = 0; i < occurrences; ++i) {
        const UIndex at = text.FindFirst (separator, from);
        if (at == MaxUIndex)
            break;
        // Adjacent separators give empty pieces: "a,,b" with "," yields "a", "", "b". Pieces are
        // appended to whatever parts already holds.
        parts.Push (text.GetSubstring (from, at - from));
        from = at + separator.GetLength ();
    }
    // The remainder after the last separator is always pushed, so an empty text yields one empty
    // string.
    parts.Push (text.GetSubstring (from, text.GetLength () - from));
}

void SplitStringWhiteSpace (GS::UniString const& text, GS::PagedArray<GS::UniString, 8>& words)
{
    const USize length = text.GetLength ();
    UIndex i = 0;
    // Runs of white space act as one break and never give empty words: "  a  b " yields "a" and
    // "b", appended to the existing contents of words.
    while (i < length) {
        while (i < length && GS::UniChar (text[i]).IsWhiteSpace ())
            ++i;
        const UIndex start = i;
        while (i < length && !GS::UniChar (text[i]).IsWhiteSpace ())
            ++i;
        if (i > start)
            words.Push (text.GetSubstring (start, i - start));
    }
}

void GetParts (GS::UniString const& text, GS::UniString const& separators, TypVektor<GS::UniString>& parts)
{
    // Unlike SplitString, the target is emptied first.
    parts.Clear ();
    const USize length = text.GetLength ();
    UIndex start = 0;
    for (UIndex i = 0; i < length; ++i) {
        // Each character of separators splits on its own: "a;b,c" with ";," gives "a", "b", "c",
        // and neighbouring separators give empty parts.
        if (separators.Contains (GS::UniChar (text[i]))) {
            parts.Append (text.GetSubstring (start, i - start));
            start = i + 1;
        }
    }
    parts.Append (text.GetSubstring (start, length - start));
}

void UniString2wstring (GS::UniString const& text, std::wstring& out)
{
    out.clear ();
    const USize length = text.GetLength ();
    for (UIndex i = 0; i < length; ++i) {
        const std::uint32_t unit = text[i];
        // A high surrogate followed by a low surrogate becomes one code point: 0xD83D 0xDE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate is copied unchanged.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length) {
            const std::uint32_t next = text[i + 1];
            if (next >= 0xDC00 && next <= 0xDFFF) {
                out += static_cast<wchar_t> (0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        out += static_cast<wchar_t> (unit);
    }
}

void wstring2UniString (std::wstring const& text, GS::UniString& out)
{
    std::string utf8;
    // Each wchar_t is taken as a whole code point and encoded to UTF-8 by hand; the UniString is
    // then built from those bytes.
    for (wchar_t wc : text) {
        std::uint32_t c = static_cast<std::uint32_t> (wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;  // not a character: the replacement character stands for it
        // Encoded width: below 0x80 one byte, below 0x800 two, below 0x10000 three, otherwise
        // four. U+00E9 becomes 0xC3 0xA9.
        if (c < 0x80) {
            utf8 += static_cast<char> (c);
        } else if (c < 0x800) {
            utf8 += static_cast<char> (0xC0 | (c >> 6));
            utf8 += static_cast<char> (0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char> (0xE0 | (c >> 12));
            utf8 += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char> (0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char> (0xF0 | (c >> 18));
            utf8 += static_cast<char> (0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char> (0x80 | (c & 0x3F));
        }
    }
    out = GS::UniString (utf8.data (), static_cast<USize> (utf8.size ()), CC_UTF8);
}

GS::UniString GSTime2UniString (GSTime time)
{
    GSTimeRecord record;
    // The GSTime is broken into calendar fields, which are then printed zero-padded as
    // year-month-dayThour:minute:second.fraction.
    TIGetTimeRecord (time, &record, 0);
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), TimeStampFormat, static_cast<unsigned> (record.year),
                   static_cast<unsigned> (record.month), static_cast<unsigned> (record.day),
                   static_cast<unsigned> (record.hour), static_cast<unsigned> (record.minute),
                   static_cast<unsigned> (record.second), static_cast<unsigned> (record.millisecond));
    return GS::UniString (buffer);
}

GSTime UniString2GSTime (GS::UniString const& text)
{
    GS::Array<GS::UniString> parts;
    // With empty parts skipped, the date and time numbers come out in order; a text with fewer
    // than six of them maps to 0.
    text.Split (GS::UniString (TimeStampDelimiters), GS::SkipEmptyParts, &parts);
    if (parts.GetSize () < 6)
        return 0;
    Int32 values[7] = {0, 0, 0, 0, 0, 0, 0};
    // The seventh field is optional and without it the milliseconds stay 0; fields past the
    // seventh are ignored.
    const USize used = parts.GetSize () >= 7 ? 7 : 6;
    for (UIndex i = 0; i < used; ++i)
        GS::UniStringToValue (parts[i], values[i], 1);
    GSTimeRecord record;
    record.year = static_cast<UInt16> (values[0]);
    record.month = static_cast<UInt16> (values[1]);
    record.day = static_cast<UInt16> (values[2]);
    record.hour = static_cast<UInt16> (values[3]);
    record.minute = static_cast<UInt16> (values[4]);
    record.second = static_cast<UInt16> (values[5]);
    // The seventh field is read as tenths of a second: "5" becomes 500 milliseconds.
    record.millisecond = static_cast<UInt16> (values[6] * 100);
    GSTime result = 0;
    // A record the time library rejects also yields 0, so 0 stands for every failure here.
    if (TIGetGSTime (&record, &result, 0) != NoError)
        return 0;
    return result;
}

void InfoAlert (char const* format, ...)
{
    if (format == nullptr)
        return;
    char buffer[256];
    va_list args;
    va_start (args, format);
    // Output longer than 255 characters is cut by vsnprintf before it is handed to
    // ACAPI_WriteReport.
    std::vsnprintf (buffer, sizeof (buffer), format, args);
    va_end (args);
    ACAPI_WriteReport (GS::UniString (buffer), true);
}

bool GetLocStr (char* text, std::size_t textSize, short resId, short index, long long module)
{
    if (text == nullptr || textSize == 0)
        return false;
    char buffer[256] = {};
    // The resource string goes through a local buffer first and is then cut to textSize - 1
    // characters.
    if (!ACAPI_Resource_GetLocStr (buffer, resId, index, static_cast<GSResModule> (module)))
        return false;
    // Forced terminator in case the resource filled the whole buffer.
    buffer[sizeof (buffer) - 1] = '\0';
    CopyBounded (text, textSize, buffer, std::strlen (buffer));
    return true;
}

// ---- Numbers -----------------------------------------------------------------------------------

void DotToComa (char* text)
{
    if (text == nullptr)
        return;
    // Only the first dot is replaced: "1.5" becomes "1,5".
    char* dot = std::strchr (text, '.');
    if (dot != nullptr)
        *dot = ',';
}

void RemoveTrailingZeroes (char* text)
{
    // Both a dot and a comma count as the decimal separator.
    if (text == nullptr || (std::strchr (text, '.') == nullptr && std::strchr (text, ',') == nullptr))
        return;  // an integer text: its zeroes are significant
    std::size_t length = std::strlen (text);
    // Example: "12.500" becomes "12.5", "3.000" becomes "3" and "0.0" becomes "0"; the separator
    // goes once no fraction digit remains.
    while (length > 1) {
        const char c = text[length - 1];
        if (c == '0') {
            text[--length] = '\0';
        } else if (c == '.' || c == ',') {
            text[--length] = '\0';
            break;
        } else {
            break;
        }
    }
}

bool ConvertToNum (char const* text, double* value)
{
    if (text == nullptr || value == nullptr)
        return false;
    // At most 49 characters are kept; the rest of the input is not read.
    char kept[50];
    std::size_t n = 0;
    for (const char* p = text; *p != '\0' && n < sizeof (kept) - 1; ++p) {
        const char c = *p;
        // Digits, signs and dots are kept, commas become dots and anything else is skipped, so "1
        // 234,5 m" reads as 1234.5.
        if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')
            kept[n++] = c;
        else if (c == ',')
            kept[n++] = '.';
    }
    kept[n] = '\0';
    // sscanf reads the longest leading number, so "12-3" still gives 12; false only when the kept
    // text does not start with a number.
    return std::sscanf (kept, "%lf", value) == 1;
}

void GetPercentsFromValues (TypVektor<double> const& values, TypVektor<double>& percents, int decimals)
{
    percents.Clear ();
    const unsigned int count = values.GetSize ();
    if (count == 0)
        return;

    double sum = 0.0;
    for (unsigned int i = 0; i < count; ++i)
        sum += values[i];
    // A sum within Epsilon of zero gives all-zero shares instead of dividing by it.
    if (std::fabs (sum) < Epsilon) {
        for (unsigned int i = 0; i < count; ++i)
            percents.Append (0.0);
        return;
    }

    // Shares are kept as whole units of 1/f percent, so the adjustment below is exact.
    std::int64_t f = 1;
    // f is 10^decimals, capped at MaxPercentDecimals; decimals 2 gives f = 100, so shares are
    // counted in hundredths of a percent.
    for (int d = 0; d < decimals && d < MaxPercentDecimals; ++d)
        f *= 10;
    std::vector<std::int64_t> units (count);
    std::int64_t total = 0;
    for (unsigned int i = 0; i < count; ++i) {
        // Truncation toward zero makes a total of positive shares fall short, and the loop below
        // makes up the difference; values are clamped to the 32-bit range.
        double scaled = std::trunc (values[i] / sum * 100.0 * static_cast<double> (f));
        if (!(scaled >= INT32_MIN))  // also catches NaN
            scaled = scaled > 0 ? INT32_MAX : INT32_MIN;
        if (scaled > INT32_MAX)
            scaled = INT32_MAX;
        units[i] = static_cast<std::int64_t> (scaled);
        total += units[i];
    }

    // Close the gap to 100 % one unit at a time, cyclically over the non-zero shares. Whole
    // rounds that leave every share non-zero are taken at once, so even a large gap ends quickly.
    std::int64_t diff = total - 100 * f;
    unsigned int position = 0;
    while (diff != 0) {
        const std::int64_t step = diff > 0 ? -1 : 1;
        std::int64_t nonZero = 0;
        // roundsSafe limits a bulk step so that a share moved toward zero keeps a magnitude of at
        // least 1; shares moved away from zero set no limit.
        std::int64_t roundsSafe = INT64_MAX;
        for (unsigned int i = 0; i < count; ++i) {
            if (units[i] == 0)
                continue;
            ++nonZero;
            if ((units[i] > 0) != (step > 0)) {
                const std::int64_t magnitude = units[i] > 0 ? units[i] : -units[i];
                if (magnitude - 1 < roundsSafe)
                    roundsSafe = magnitude - 1;
            }
        }
        // Reached only when every share is zero.
        if (nonZero == 0)
            break;  // nothing left to adjust: the shares stand as they are
        const std::int64_t gap = diff > 0 ? diff : -diff;
        const std::int64_t rounds = std::min (gap / nonZero, roundsSafe);
        if (rounds > 0) {
            for (unsigned int i = 0; i < count; ++i)
                if (units[i] != 0)
                    units[i] += step * rounds;
            diff += step * rounds * nonZero;
            continue;
        }
        // Single steps resume at position, so leftover units go to successive non-zero shares
        // rather than always to the first; zero shares never receive one. This scan ends because
        // at least one share is non-zero.
        while (units[position] == 0)
            position = (position + 1) % count;
        units[position] += step;
        diff += step;
        position = (position + 1) % count;
    }

    // Units are divided back by f, so with decimals 1 a share of 335 becomes 33.5.
    for (unsigned int i = 0; i < count; ++i)
        percents.Append (static_cast<double> (units[i]) / static_cast<double> (f));
}

// ---- Pens, colours, text width, hotspot --------------------------------------------------------

short SearchPen (double red, double green, double blue)
{
    // Failure to read the pen count gives 0, which is also the result when no pen could be read.
    Int32 penCount = 0;
    if (ACAPI_Attribute_GetPenNum (&penCount) != NoError)
        return 0;
    short best = 0;
    double bestDistance = 0.0;
    // Pens are indexed from 1, and only indices that fit a short are tried.
    for (Int32 i = 1; i <= penCount && i <= SHRT_MAX; ++i) {
        API_PenType pen;
        std::memset (&pen, 0, sizeof (pen));
        if (ACAPI_Attribute_GetPen (static_cast<short> (i), &pen) != NoError)
            continue;
        // Distance is the largest of the three channel differences, so the input channels must be
        // on the same scale as the pen's.
        const double distance = std::max (
            {std::fabs (pen.rgb.f_red - red), std::fabs (pen.rgb.f_green - green), std::fabs (pen.rgb.f_blue - blue)});
        // Strict less-than keeps the lowest index among equally close pens.
        if (best == 0 || distance < bestDistance) {
            best = static_cast<short> (i);
            bestDistance = distance;
        }
    }
    return best;
}

namespace {

void PenColor (short penIndex, unsigned char& r, unsigned char& g, unsigned char& b)
{
    API_PenType pen;
    std::memset (&pen, 0, sizeof (pen));
    ACAPI_Attribute_GetPen (penIndex, &pen);
    // Channels from 0 to 1 are scaled to 0..255 and truncated, so 0.5 gives 127.
    r = static_cast<unsigned char> (pen.rgb.f_red * 255.0);
    g = static_cast<unsigned char> (pen.rgb.f_green * 255.0);
    b = static_cast<unsigned char> (pen.rgb.f_blue * 255.0);
}

}  // namespace

void SetColorBColorW (API_BuildingMaterialType const& material, unsigned char& r1, unsigned char& g1, unsigned char& b1,
                      unsigned char& a1, unsigned char& r2, unsigned char& g2, unsigned char& b2, unsigned char& a2)
{
    // The cut fill pen gives the first colour, which is always opaque.
    PenColor (material.cutFillPen, r1, g1, b1);
    a1 = 255;
    PenColor (material.cutFillBackgroundPen, r2, g2, b2);
    // The second colour is transparent when the background pen index is below 1.
    a2 = material.cutFillBackgroundPen >= 1 ? 255 : 0;
}

void SetAttributeIndex (API_AttributeIndex& index, int value)
{
    index = ACAPI_CreateAttributeIndex (value);
}

double DetermineTextWidth (short font, double size, short style, char const* text)
{
    if (text == nullptr)
        return 0.0;
    API_TextLinePars pars;
    std::memset (&pars, 0, sizeof (pars));
    pars.font = font;
    pars.style = static_cast<unsigned short> (style);
    pars.size = size;
    pars.slant = UprightSlant;
    pars.text = text;
    // Null text or any error from the query reports width 0.
    double length = 0.0;
    if (ACAPI_Element_GetTextLineLength (&pars, &length) != NoError)
        return 0.0;
    return length;
}

void CutLeftTextInto (short font, double size, short style, double width, char* text)
{
    if (text == nullptr || text[0] == '\0')
        return;
    char copy[256];
    CopyBounded (copy, sizeof (copy), text, std::strlen (text));
    // Text that already fits is left unchanged; fitting means narrower than width by more than
    // Epsilon.
    if (DetermineTextWidth (font, size, style, copy) < width - Epsilon)
        return;

    std::size_t n = std::strlen (copy);
    // Texts under three characters have no room for an ellipsis and become ".".
    if (n < 3) {
        std::strcpy (text, ".");
        return;
    }
    // The cut follows the 256-byte copy: at most 252 characters are considered.
    if (n >= 253)
        n = 252;

    // The candidate keeping k characters; it never grows past the handled length.
    auto candidate = [&] (std::size_t k) {
        // For "Abcdefgh" (n = 8) the longest candidate is "Abcde..."; every k from 5 to 7 measures
        // that same string.
        if (k > n - 3)
            k = n - 3;
        std::string s (copy, k);
        s += "...";
        return s;
    };
    std::size_t low = 0;
    std::size_t high = n - 1;
    bool found = false;
    std::size_t best = 0;
    // Binary search for the largest k whose candidate fits, which relies on width growing with k.
    while (low <= high) {
        const std::size_t mid = low + (high - low) / 2;
        if (DetermineTextWidth (font, size, style, candidate (mid).c_str ()) < width - Epsilon) {
            found = true;
            best = mid;
            low = mid + 1;
        } else {
            // mid is unsigned, so mid - 1 would wrap below zero; the search stops instead.
            if (mid == 0)
                break;
            high = mid - 1;
        }
    }
    // When nothing fits, or only the ellipsis with no kept character, the text becomes ".".
    if (!found || best < 1) {
        std::strcpy (text, ".");
        return;
    }
    const std::string result = candidate (best);
    // The result, terminator included, is written over text; it holds at most n characters.
    std::memcpy (text, result.c_str (), result.size () + 1);
}

API_Guid CreateHotspot (double x, double y)
{
    API_Element element;
    HostOwners::ElemMemo memo;
    std::memset (&element, 0, sizeof (element));
    // Hotspot defaults are fetched first and only the position is set on top of them.
    element.header.type = API_ElemType (API_HotspotID);
    if (ACAPI_Element_GetDefaults (&element, memo.Get ()) != NoError)
        return APINULLGuid;
    element.hotspot.pos.x = x;
    element.hotspot.pos.y = y;
    const GSErrCode err = ACAPI_Element_Create (&element, memo.Get ());
    // On success the guid found in the element header after creation is returned; any failure of
    // the defaults or the creation gives APINULLGuid.
    return err == NoError ? element.header.guid : APINULLGuid;
}

double GetMToPixelFactor ()
{
    // Points per metre, so 0.5 m becomes about 1417.3.
    return MToPoints;
}

}  // namespace ZEVUzid
