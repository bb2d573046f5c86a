// Text, number and container helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ZEVUzid.hpp"
#include "HostTest/Alerts.hpp"
#include "HostTest/Project.hpp"
#include "HostTest/Resources.hpp"

namespace {

// Converts to UTF-8 so gtest compares and prints plain std::string values instead of UniString
// objects.
std::string Utf8 (const GS::UniString& s)
{
    return s.ToUTF8 ();
}

// A buffer with guard bytes behind its usable capacity, to see that nothing is written past it.
struct GuardedBuffer {
    // The vector holds capacity plus eight bytes, all '#'. Callers pass only capacity as the size,
    // so any write past it changes a guard byte.
    explicit GuardedBuffer (std::size_t capacity) : capacity (capacity), bytes (capacity + 8, '#') {}
    char* Data () { return bytes.data (); }
    std::string Text () const { return std::string (bytes.data ()); }
    bool GuardIntact () const
    {
        // Checks each byte from index capacity to the end. One changed byte means the function
        // wrote past the size it was given.
        for (std::size_t i = capacity; i < bytes.size (); ++i)
            if (bytes[i] != '#')
                return false;
        return true;
    }
    std::size_t capacity;
    std::vector<char> bytes;
};

// Copies the items into a std::vector so that one EXPECT_EQ can compare the whole result with a
// brace list and print both sides on failure.
std::vector<double> Values (const TypVektor<double>& v)
{
    std::vector<double> out;
    for (unsigned int i = 0; i < v.GetSize (); ++i)
        out.push_back (v[i]);
    return out;
}

}  // namespace

// ---- Containers ------------------------------------------------------------------------------------

TEST (TypVektor, InsertBinaryKeepsOrderAndRefusesDuplicates)
{
    TypVektor<short> v;
    unsigned int existing = 0;
    // On an empty vector the key goes to index 0, and existing is set to static_cast<unsigned
    // int>(-1), which marks that no equal item was found.
    EXPECT_EQ (v.InsertBinary (4, &existing), 0);
    EXPECT_EQ (existing, static_cast<unsigned int> (-1));
    v.InsertBinary (1, nullptr);
    v.InsertBinary (9, nullptr);

    // After 1 and 9 are added the items are [1, 4, 9]. 5 sorts between 4 and 9, so the returned
    // index is 2 and the order stays ascending.
    EXPECT_EQ (v.InsertBinary (5, &existing), 2);
    ASSERT_EQ (v.GetSize (), 4u);
    EXPECT_EQ (v[0], 1);
    EXPECT_EQ (v[1], 4);
    EXPECT_EQ (v[2], 5);
    EXPECT_EQ (v[3], 9);

    // A key already present is refused. The call returns -1, existing gives the index of the equal
    // item (4 sits at 1), and the size stays 4.
    EXPECT_EQ (v.InsertBinary (4, &existing), -1);
    EXPECT_EQ (existing, 1u);
    EXPECT_EQ (v.GetSize (), 4u);
}

TEST (TypVektor, PagedStorageAcrossPages)
{
    TypVektor<GS::UniString> v;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (v.Append (GS::ValueToUniString (i)), 1);
    // The address of the first item is kept across a further Append to show that growing the paged
    // storage does not relocate items already stored.
    const GS::UniString* first = &v[0];
    v.Append ("more");
    EXPECT_EQ (first, &v[0]);  // pushing never moves stored items

    // The items start as "0".."19" and "more". Inserting "x" at 7 and then deleting index 0 leaves
    // "1".."6" at 0..5, "x" at 6 and "7" at 7, as the checks below trace.
    v.Insert (7, "x");  // across a page boundary
    v.Delete (0);
    ASSERT_EQ (v.GetSize (), 21u);
    EXPECT_EQ (Utf8 (v[5]), "6");
    EXPECT_EQ (Utf8 (v[6]), "x");
    EXPECT_EQ (Utf8 (v[7]), "7");
    EXPECT_EQ (Utf8 (v.GetLast ()), "more");

    GS::PagedArray<double, 8> d;
    // At eight items per page, 17 items span three pages. The new items read back as 0.0, and
    // SetSize (3) then shrinks the array.
    d.SetSize (17);
    EXPECT_EQ (d.GetSize (), 17u);
    EXPECT_EQ (d[16], 0.0);
    d.SetSize (3);
    EXPECT_EQ (d.GetSize (), 3u);

    // The copy compares equal, then the source is cleared. The copy still has 21 items, so it
    // holds its own items.
    TypVektor<GS::UniString> copy (v);
    EXPECT_TRUE (copy == v);
    v.Clear ();
    EXPECT_TRUE (v.IsEmpty ());
    EXPECT_EQ (copy.GetSize (), 21u);
}

// ---- C-string helpers, bounded ---------------------------------------------------------------------

TEST (ZEVUzidText, GetTextAtColumn)
{
    char out[16];
    // Columns count from zero. Index 3 of a three-field text fails, and so does a null text.
    EXPECT_TRUE (ZEVUzid::GetTextAtColumn ("a;b;c", out, sizeof (out), 2, ';'));
    EXPECT_STREQ (out, "c");
    EXPECT_TRUE (ZEVUzid::GetTextAtColumn ("a;b;c", out, sizeof (out), 0, ';'));
    EXPECT_STREQ (out, "a");
    // Two adjacent separators make an empty field, which counts as success with an empty output.
    EXPECT_TRUE (ZEVUzid::GetTextAtColumn ("a;;c", out, sizeof (out), 1, ';'));
    EXPECT_STREQ (out, "");
    EXPECT_FALSE (ZEVUzid::GetTextAtColumn ("a;b;c", out, sizeof (out), 3, ';'));
    EXPECT_FALSE (ZEVUzid::GetTextAtColumn (nullptr, out, sizeof (out), 0, ';'));

    // A field longer than the buffer is cut; nothing is written past the capacity.
    GuardedBuffer small (4);
    // With a capacity of 4, the ten-character field is cut to its first three characters plus the
    // terminator.
    EXPECT_TRUE (ZEVUzid::GetTextAtColumn ("x;abcdefghij;y", small.Data (), small.capacity, 1, ';'));
    EXPECT_EQ (small.Text (), "abc");
    EXPECT_TRUE (small.GuardIntact ());

    const unsigned short wide[] = {'a', 0x00E9, ';', 'b', 'c', 0};
    unsigned short wideOut[3] = {9, 9, 9};
    // The wide overload counts capacity in 16-bit units. A capacity of 3 holds 'a', 0x00E9 and the
    // terminator. With a capacity of 2, the field "bc" is cut to 'b' plus the terminator.
    EXPECT_TRUE (ZEVUzid::GetTextAtColumn (wide, wideOut, 3, 0, ';'));
    EXPECT_EQ (wideOut[0], 'a');
    EXPECT_EQ (wideOut[1], 0x00E9);
    EXPECT_EQ (wideOut[2], 0);
    unsigned short wideSmall[2] = {9, 9};
    EXPECT_TRUE (ZEVUzid::GetTextAtColumn (wide, wideSmall, 2, 1, ';'));
    EXPECT_EQ (wideSmall[0], 'b');
    EXPECT_EQ (wideSmall[1], 0);
}

TEST (ZEVUzidText, GetTextBetweenDelimiters)
{
    char out[32];
    // With the last argument true, a missing closing delimiter makes the output run to the end of
    // the text.
    EXPECT_TRUE (ZEVUzid::GetTextBetweenDelimiters ("name=<value> rest", out, sizeof (out), "<", ">", false));
    EXPECT_STREQ (out, "value");
    EXPECT_TRUE (ZEVUzid::GetTextBetweenDelimiters ("name=<value rest", out, sizeof (out), "<", ">", true));
    EXPECT_STREQ (out, "value rest");
    std::strcpy (out, "kept");
    // Without an opening delimiter the call returns false and leaves the output as it was.
    EXPECT_FALSE (ZEVUzid::GetTextBetweenDelimiters ("no delimiter", out, sizeof (out), "<", ">", false));
    EXPECT_STREQ (out, "kept");

    GuardedBuffer small (5);
    EXPECT_TRUE (ZEVUzid::GetTextBetweenDelimiters ("[0123456789]", small.Data (), small.capacity, "[", "]", false));
    EXPECT_EQ (small.Text (), "0123");
    EXPECT_TRUE (small.GuardIntact ());
}

TEST (ZEVUzidText, GetZoneNumbers)
{
    struct Case {
        const char* text;
        const char* parts[4];
    };
    // Each text splits at full stops into at most four parts. Missing parts come back empty, and
    // two full stops in a row give an empty part between them.
    const Case cases[] = {
        {"1.2", {"1", "2", "", ""}},         {"12", {"12", "", "", ""}}, {"1.2.3.4", {"1", "2", "3", "4"}},
        {"1.2.3.4.5", {"1", "2", "3", "4"}},  // text after a fourth full stop is dropped
        {"A..B", {"A", "", "B", ""}},
    };
    for (const Case& c : cases) {
        char p[4][8];
        // Filling the buffers with 'x' first shows that the call writes and terminates every part,
        // the empty ones included.
        std::memset (p, 'x', sizeof (p));
        ZEVUzid::GetZoneNumbers (c.text, p[0], p[1], p[2], p[3], sizeof (p[0]));
        for (int i = 0; i < 4; ++i)
            EXPECT_STREQ (p[i], c.parts[i]) << c.text << " part " << i + 1;
    }

    GuardedBuffer a (3), b (3), c (3), d (3);
    // With a part size of 3, each part keeps two characters: "12345" becomes "12" and "678901"
    // becomes "67". No buffer is written past its third byte.
    ZEVUzid::GetZoneNumbers ("12345.678901", a.Data (), b.Data (), c.Data (), d.Data (), 3);
    EXPECT_EQ (a.Text (), "12");
    EXPECT_EQ (b.Text (), "67");
    EXPECT_EQ (c.Text (), "");
    EXPECT_TRUE (a.GuardIntact () && b.GuardIntact () && c.GuardIntact () && d.GuardIntact ());
}

TEST (ZEVUzidText, GetLocStrIsBounded)
{
    HostTest::TempFolder folder;
    {
        std::ofstream res (folder.File ("test.res"));
        // Writes a resource file with one string list, id 32540, whose entry 1 is the text read
        // back below.
        res << "STR# 32540 menu\n1 Show the palette of the add-on\nEND\n";
    }
    HostTest::SetResourceFolder (folder.Path ());
    char full[256];
    EXPECT_TRUE (ZEVUzid::GetLocStr (full, sizeof (full), 32540, 1, ACAPI_GetOwnResModule ()));
    EXPECT_STREQ (full, "Show the palette of the add-on");

    GuardedBuffer small (9);
    // A capacity of 9 keeps the first eight characters plus the terminator.
    EXPECT_TRUE (ZEVUzid::GetLocStr (small.Data (), small.capacity, 32540, 1, ACAPI_GetOwnResModule ()));
    EXPECT_EQ (small.Text (), "Show the");
    EXPECT_TRUE (small.GuardIntact ());

    std::strcpy (full, "kept");
    // The list has no entry 7, so the call returns false and leaves the buffer untouched.
    EXPECT_FALSE (ZEVUzid::GetLocStr (full, sizeof (full), 32540, 7, ACAPI_GetOwnResModule ()));
    EXPECT_STREQ (full, "kept");
    HostTest::SetResourceFolder ("");
}

// ---- UniString helpers -----------------------------------------------------------------------------

TEST (ZEVUzidText, SplittingAndTrimming)
{
    TypVektor<GS::UniString> parts;
    // Empty fields are kept: "a,,b" gives three parts, and a trailing separator gives a trailing
    // empty part. Each call replaces what parts held before (three parts, then two).
    ZEVUzid::GetParts ("a,,b", ",", parts);
    ASSERT_EQ (parts.GetSize (), 3u);
    EXPECT_EQ (Utf8 (parts[0]), "a");
    EXPECT_EQ (Utf8 (parts[1]), "");
    EXPECT_EQ (Utf8 (parts[2]), "b");
    ZEVUzid::GetParts ("a,", ",;", parts);
    ASSERT_EQ (parts.GetSize (), 2u);
    EXPECT_EQ (Utf8 (parts[1]), "");
    // Empty input yields one empty part, not zero parts.
    ZEVUzid::GetParts ("", ",", parts);
    EXPECT_EQ (parts.GetSize (), 1u);

    GS::PagedArray<GS::UniString, 8> words;
    words.Push ("kept");
    // The words are appended after "kept", which stays at index 0. Leading, trailing and repeated
    // spaces produce no empty words.
    ZEVUzid::SplitStringWhiteSpace ("  ab c ", words);
    ASSERT_EQ (words.GetSize (), 3u);
    EXPECT_EQ (Utf8 (words[1]), "ab");
    EXPECT_EQ (Utf8 (words[2]), "c");

    GS::Array<GS::UniString> pieces;
    // The separator is the whole two-character string. "----" holds two separators with an empty
    // piece between them, and the trailing "--" adds an empty last piece, giving five pieces.
    ZEVUzid::SplitString ("a--b----c--", "--", pieces);
    ASSERT_EQ (pieces.GetSize (), 5u);
    EXPECT_EQ (Utf8 (pieces[0]), "a");
    EXPECT_EQ (Utf8 (pieces[2]), "");
    EXPECT_EQ (Utf8 (pieces[3]), "c");
    EXPECT_EQ (Utf8 (pieces[4]), "");

    struct Trim {
        const char* in;
        bool leading, trailing;
        const char* out;
    };
    // The flags choose which side is trimmed. By this table, a text of only white space comes back
    // unchanged even with both flags set.
    const Trim trims[] = {
        {"  a b  ", true, true, "a b"},
        {"  a b  ", true, false, "a b  "},
        {"  a b  ", false, true, "  a b"},
        {" \t ", true, true, " \t "},
        {"", true, true, ""},
    };
    for (const Trim& t : trims) {
        GS::UniString s (t.in);
        ZEVUzid::RemoveWhiteSpaces (s, t.leading, t.trailing);
        EXPECT_EQ (Utf8 (s), t.out) << "'" << t.in << "'";
    }
}

TEST (ZEVUzidText, WideStringsRoundTrip)
{
    const char16_t units[] = {u'A', 0x00E9, 0xD83D, 0xDE00, u'z', 0};  // U+1F600 as a surrogate pair
    const GS::UniString text (units);
    std::wstring wide;
    ZEVUzid::UniString2wstring (text, wide);
    // The surrogate pair becomes one wide character, so five UTF-16 units give four wide
    // characters, with 0x1F600 at index 2. This relies on a 32-bit wchar_t, and converting back
    // must restore the same pair.
    ASSERT_EQ (wide.size (), 4u);
    EXPECT_EQ (static_cast<std::uint32_t> (wide[2]), 0x1F600u);
    GS::UniString back;
    ZEVUzid::wstring2UniString (wide, back);
    EXPECT_TRUE (back == text);
}

TEST (ZEVUzidText, TimeStamps)
{
    // A time without seconds is refused and gives 0. Half a second adds 500 to the value, and
    // formatting always writes one fractional digit.
    EXPECT_EQ (ZEVUzid::UniString2GSTime ("2024-05-06T07:08"), 0u);
    const GSTime time = ZEVUzid::UniString2GSTime ("2024-05-06T07:08:09");
    ASSERT_NE (time, 0u);
    EXPECT_EQ (Utf8 (ZEVUzid::GSTime2UniString (time)), "2024-05-06T07:08:09.0");
    EXPECT_EQ (ZEVUzid::UniString2GSTime ("2024-05-06T07:08:09.5"), time + 500);
    EXPECT_EQ (Utf8 (ZEVUzid::ValueToUniString<int> (-12)), "-12");
}

TEST (ZEVUzidText, InfoAlertReportsCutMessage)
{
    HostTest::ClearReports ();
    // The message takes printf-style arguments. The 400-character message is recorded cut to 255
    // characters.
    ZEVUzid::InfoAlert ("%s has %d items", "list", 3);
    const std::string longText (400, 'w');
    ZEVUzid::InfoAlert ("%s", longText.c_str ());
    const auto reports = HostTest::ReportLog ();
    ASSERT_EQ (reports.size (), 2u);
    EXPECT_EQ (reports[0].text, "list has 3 items");
    EXPECT_TRUE (reports[0].shownAsAlert);
    EXPECT_EQ (reports[1].text, std::string (255, 'w'));
}

// ---- Numbers ---------------------------------------------------------------------------------------

TEST (ZEVUzidNumbers, DecimalTexts)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Trailing zeros after a dot or comma are dropped, along with the separator when nothing is
    // left after it. Text without a separator and the empty text stay as they are.
    const Case zeroes[] = {
        {"12.500", "12.5"}, {"12.000", "12"}, {"0.0", "0"},
        {"3,40", "3,4"},    {"1200", "1200"},  // no decimal separator: the zeroes are the number's own
        {"0", "0"},         {"", ""},
    };
    for (const Case& c : zeroes) {
        char text[16];
        std::strcpy (text, c.in);
        ZEVUzid::RemoveTrailingZeroes (text);
        EXPECT_STREQ (text, c.out) << c.in;
    }

    char dots[] = "1.2.3";
    // Only the first dot is replaced, so "1.2.3" becomes "1,2.3".
    ZEVUzid::DotToComa (dots);
    EXPECT_STREQ (dots, "1,2.3");

    double value = -1.0;
    // Text before and after the number is skipped, and a comma reads as the decimal separator. On
    // failure the value keeps its earlier 7.0.
    EXPECT_TRUE (ZEVUzid::ConvertToNum ("12,5 m", &value));
    EXPECT_DOUBLE_EQ (value, 12.5);
    EXPECT_TRUE (ZEVUzid::ConvertToNum ("EUR -3.25", &value));
    EXPECT_DOUBLE_EQ (value, -3.25);
    value = 7.0;
    EXPECT_FALSE (ZEVUzid::ConvertToNum ("none", &value));
    EXPECT_DOUBLE_EQ (value, 7.0);
}

TEST (ZEVUzidNumbers, PercentsCloseTheGap)
{
    TypVektor<double> values, percents;
    values.Append (1);
    values.Append (1);
    values.Append (1);
    // Three equal values give 33.33 each. At 0 decimals the truncated shares 33+33+33 leave a gap
    // of 1, which goes to the first share, so the shares sum to 100.
    ZEVUzid::GetPercentsFromValues (values, percents, 0);
    EXPECT_EQ (Values (percents), (std::vector<double> {34, 33, 33}));

    // At one decimal the shares are 33.3 each, summing to 99.9, and the first takes the missing
    // 0.1.
    ZEVUzid::GetPercentsFromValues (values, percents, 1);
    EXPECT_EQ (Values (percents), (std::vector<double> {33.4, 33.3, 33.3}));

    TypVektor<double> withZero;
    withZero.Append (0);
    withZero.Append (2);
    withZero.Append (1);
    // The shares 0, 66.67 and 33.33 become 0, 67 and 33. The gap lands on a nonzero share, and the
    // zero share stays zero.
    ZEVUzid::GetPercentsFromValues (withZero, percents, 0);
    EXPECT_EQ (Values (percents), (std::vector<double> {0, 67, 33}));  // a zero share stays zero

    TypVektor<double> empty;
    percents.Append (5);
    // The item appended to percents shows that empty input clears the output rather than keeping
    // old items.
    ZEVUzid::GetPercentsFromValues (empty, percents, 0);
    EXPECT_TRUE (percents.IsEmpty ());
}

TEST (ZEVUzidNumbers, PercentsAlwaysEndAndNeverOverflow)
{
    TypVektor<double> values, percents;
    values.Append (1);
    values.Append (1);
    values.Append (1);
    // Five and more decimals used to never reach the stop condition.
    ZEVUzid::GetPercentsFromValues (values, percents, 5);
    ASSERT_EQ (percents.GetSize (), 3u);
    EXPECT_NEAR (percents[0] + percents[1] + percents[2], 100.0, 1e-9);
    // Decimals above 7 count as 7, so the first of three equal shares is 33.3333334 and the sum
    // stays 100.
    ZEVUzid::GetPercentsFromValues (values, percents, 12);  // at most 7 decimals
    EXPECT_NEAR (percents[0], 33.3333334, 1e-9);
    EXPECT_NEAR (percents[0] + percents[1] + percents[2], 100.0, 1e-9);

    // Every share truncates to zero: nothing to adjust, the loop ends.
    TypVektor<double> tiny;
    for (int i = 0; i < 300; ++i)
        tiny.Append (1);
    // Each of 300 equal shares is about 0.33, which truncates to 0 at no decimals. The call must
    // still return, with 300 zero shares.
    ZEVUzid::GetPercentsFromValues (tiny, percents, 0);
    EXPECT_EQ (percents.GetSize (), 300u);
    EXPECT_EQ (percents[0], 0.0);

    // Opposite signs with a sum near zero give shares far beyond a 32-bit number.
    TypVektor<double> opposite;
    // The three values sum to about 5.001, so the first share is about 2e7 percent. At 7 decimals
    // that scales to about 2e14, far beyond a 32-bit integer, and the shares must still sum to
    // 100.
    opposite.Append (1e6);
    opposite.Append (-1e6 + 1e-3);
    opposite.Append (5);
    ZEVUzid::GetPercentsFromValues (opposite, percents, 7);
    ASSERT_EQ (percents.GetSize (), 3u);
    EXPECT_NEAR (percents[0] + percents[1] + percents[2], 100.0, 1e-6);
}
