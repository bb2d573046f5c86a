/*
 * Unit tests pin down how the GS string, GUID, hash table, handle memory and byte-order helpers
 * behave. Each TEST builds its inputs from literals, calls the helper and checks the result with
 * gtest assertions. Tests share no state except the process-wide live handle counter from
 * HostTest. The memory test reads that counter before and after its own allocations, so handles
 * held elsewhere do not change its result. ASSERT lines stop a test early where a wrong length
 * would make later indexing go out of range.
 */
#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "HostTest/Memory.hpp"

using GS::UniString;

TEST (UniString, ConversionsKeepUTF16Units)
{
    UniString s ("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", CC_UTF8);  // "été € 😀"
    ASSERT_EQ (s.GetLength (), 8u);                                            // the emoji is a surrogate pair
    EXPECT_EQ (s[0], u'\u00E9');
    // Units 0 to 5 are é, t, é, space, € and space, so unit 6 is the first half of the emoji's
    // surrogate pair.
    EXPECT_EQ (s[6], 0xD83D);
    // Converting back to UTF-8 joins the pair again into the same four bytes.
    EXPECT_EQ (std::string (s.ToCStr (CC_UTF8).Get ()), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    // Code page 3: é is 0xE9, € is 0x80, characters outside it become '?'.
    EXPECT_EQ (std::string (s.ToCStr (CC_WestEuropean).Get ()), "\xE9t\xE9 \x80 ??");
    // The two-byte code-page text and the five-byte UTF-8 text of the same two characters read as
    // equal strings.
    EXPECT_EQ (UniString ("\xE9\x80", CC_WestEuropean), UniString ("\xC3\xA9\xE2\x82\xAC", CC_UTF8));
    // Broken UTF-8 never reads past the text.
    EXPECT_EQ (UniString ("a\xE2\x82", CC_UTF8).GetLength (), 3u);
}

TEST (UniString, CodePage3HasNoPlaceForControlCharacters)
{
    // The five positions the code page leaves undefined stand for the control characters of the same number, both
    // ways; every other control character of U+0080-U+009F has no place in it and becomes '?'.
    const auto encode = [] (GS::uchar_t unit) {
        const GS::uchar_t units[] = {unit, 0};
        return std::string (UniString (units).ToCStr (CC_WestEuropean).Get ());
    };
    for (GS::uchar_t unit = 0x80; unit <= 0x9F; ++unit) {
        const bool undefined = unit == 0x81 || unit == 0x8D || unit == 0x8F || unit == 0x90 || unit == 0x9D;
        // For example, U+0081 must give the single byte 0x81, while U+0080 gives '?' because byte
        // 0x80 already stands for €.
        EXPECT_EQ (undefined ? std::string (1, static_cast<char> (unit)) : "?", encode (unit)) << std::hex << unit;
    }
    // Every byte reads as one character that is written back as the same byte.
    for (int byte = 1; byte <= 0xFF; ++byte) {
        const char text[] = {static_cast<char> (byte), 0};
        const UniString read (text, CC_WestEuropean);
        ASSERT_EQ (1u, read.GetLength ()) << std::hex << byte;
        EXPECT_EQ (std::string (text), read.ToCStr (CC_WestEuropean).Get ()) << std::hex << byte;
    }
    struct Case {
        GS::uchar_t unit;
        const char* bytes;
    } cases[] = {
        {0x20AC, "\x80"}, {0x2026, "\x85"}, {0x2019, "\x92"}, {0x0178, "\x9F"}, {0x00FF, "\xFF"},
        {0x00A0, "\xA0"}, {0x4E2D, "?"},    {0x0410, "?"},    {0xFFFD, "?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ (c.bytes, encode (c.unit)) << std::hex << c.unit;
        // A '?' result is not read back, because the byte '?' reads as the question mark itself
        // and not as the original unit.
        if (c.bytes[0] != '?') {
            EXPECT_EQ (c.unit, UniString (c.bytes, CC_WestEuropean)[0]) << std::hex << c.unit;
        }
    }
}

TEST (UniString, CaseAndComparison)
{
    UniString a ("Stra\xC3\x9F"
                 "e \xC3\xA9l\xC3\xA9ment",
                 CC_UTF8);
    // ß stays ß in upper case, while é becomes É.
    EXPECT_EQ (a.ToUpperCase (), UniString ("STRA\xC3\x9F"
                                            "E \xC3\x89L\xC3\x89MENT",
                                            CC_UTF8));
    EXPECT_TRUE (UniString ("abc-Def").IsEqual ("ABC-def", GS::CaseInsensitive));
    EXPECT_FALSE (UniString ("abc").IsEqual ("ABC", GS::CaseSensitive));
    // The comparison ignores case, so "a" sorts before "B" even though 'B' is lower than 'a' in
    // code order.
    EXPECT_EQ (UniString ("a").Compare ("B", GS::CaseInsensitive), GS::Less);
    EXPECT_EQ (UniString ("b").Compare ("A", GS::CaseInsensitive), GS::Greater);
    EXPECT_EQ (UniString ("ab").Compare ("AB", GS::CaseInsensitive), GS::Equal);
}

TEST (UniString, SplitReplaceAndNumbers)
{
    GS::Array<UniString> parts;
    // SkipEmptyParts drops the piece between the two bars and the one after the last bar, which
    // leaves A and B; KeepEmptyParts below gives A, "", B, "".
    EXPECT_EQ (UniString ("A||B|").Split ("|", GS::SkipEmptyParts, &parts), 2u);
    EXPECT_EQ (parts[1], UniString ("B"));
    parts.Clear ();
    EXPECT_EQ (UniString ("A||B|").Split ("|", GS::KeepEmptyParts, &parts), 4u);

    UniString n ("1,5");
    // The comma is replaced so that the parser sees 1.5.
    n.ReplaceAll (",", ".");
    double d = -1;
    EXPECT_TRUE (GS::UniStringToValue (n, d));
    EXPECT_DOUBLE_EQ (d, 1.5);
    // A failed parse sets the output to 0 instead of leaving the old value; the integer parse
    // below also refuses a leading space.
    EXPECT_FALSE (GS::UniStringToValue (UniString ("x1"), d));
    EXPECT_EQ (d, 0.0);
    Int32 i = 7;
    EXPECT_FALSE (GS::UniStringToValue (UniString (" 12"), i));
    EXPECT_EQ (i, 0);
    EXPECT_EQ (UniString::Printf ("%s=%d", "n", 42), UniString ("n=42"));

    GS::uchar_t buffer[4];
    // A buffer of 4 holds 3 units and the terminator, so "abcdef" is cut to "abc".
    UniString ("abcdef").CopyToUStr (buffer, 4);
    EXPECT_EQ (UniString (buffer), UniString ("abc"));
}

TEST (Guid, TextFormAndApiLayout)
{
    GS::Guid g ("{00112233-4455-6677-8899-aabbccddeeff}");
    // The text form drops the braces and writes the hex digits in upper case.
    EXPECT_EQ (g.ToUniString (), UniString ("00112233-4455-6677-8899-AABBCCDDEEFF"));
    API_Guid a = GSGuid2APIGuid (g);
    // Each API field holds one group of the text in order, so the first group becomes time_low and
    // the last byte of the node group is 0xFF.
    EXPECT_EQ (a.time_low, 0x00112233u);
    EXPECT_EQ (a.time_mid, 0x4455);
    EXPECT_EQ (a.time_hi_and_version, 0x6677);
    EXPECT_EQ (a.clock_seq_hi_and_reserved, 0x88);
    EXPECT_EQ (a.node[5], 0xFF);
    EXPECT_EQ (APIGuidToString (a), g.ToUniString ());
    // The inputs are: empty, one digit short, a wrong separator, and a non-hex digit. Each one
    // parses to the null GUID.
    for (const char* bad : {"", "00112233-4455-6677-8899-AABBCCDDEEF", "00112233x4455-6677-8899-AABBCCDDEEFF",
                            "0011223G-4455-6677-8899-AABBCCDDEEFF"})
        EXPECT_TRUE (GS::Guid (bad).IsNull ()) << bad;
    GS::Guid n1 = GS::Guid::GenerateNew (), n2 = GS::Guid::GenerateNew ();
    EXPECT_NE (n1, n2);
    EXPECT_EQ (GS::Guid (n1.ToUniString ()), n1);
    // The hash comes from the parsed value, so the letter case of the text makes no difference.
    EXPECT_EQ (GS::Guid ("AB783B55-588B-41B4-BA33-C939DB656FBB").GetHashValue (),
               GS::Guid ("ab783b55-588b-41b4-ba33-c939db656fbb").GetHashValue ());
}

TEST (HashTable, EnumeratesInFirstAddedOrder)
{
    GS::HashTable<UniString, int> t;
    t.Add ("c", 1);
    t.Add ("a", 2);
    t.Put ("b", 3);
    // Add refuses a key that is already present, returns false and keeps the value 1; the Put on
    // the next line does replace it.
    EXPECT_FALSE (t.Add ("c", 9));
    t.Put ("c", 4);  // replacing keeps the position
    // Keys come out in first-insertion order c, a, b, and that order is unchanged by the later
    // Put.
    GS::Array<UniString> keys = t.GetKeys ();
    ASSERT_EQ (keys.GetSize (), 3u);
    EXPECT_EQ (keys[0], UniString ("c"));
    EXPECT_EQ (keys[2], UniString ("b"));
    EXPECT_EQ (t.Get ("c"), 4);
    EXPECT_TRUE (t.Delete ("a"));
    EXPECT_EQ (t.Get ("b"), 3);
    int v = 0;
    // Get with an out pointer reports a missing key by returning false.
    EXPECT_FALSE (t.Get ("a", &v));

    GS::HashTable<GS::Pair<UniString, UniString>, double> pairs;
    pairs.Put ({"k", "p"}, 1.5);
    EXPECT_TRUE (pairs.ContainsKey ({"k", "p"}));
    EXPECT_FALSE (pairs.ContainsKey ({"k", "q"}));

    GS::HashTable<API_Guid, int> byGuid;
    byGuid.Put (APIGuidFromString ("00112233-4455-6677-8899-AABBCCDDEEFF"), 5);
    // API_Guid keys compare by value, so two texts that differ only in letter case find the same
    // entry.
    EXPECT_EQ (byGuid.Get (APIGuidFromString ("00112233-4455-6677-8899-aabbccddeeff")), 5);
}

TEST (Memory, HandlesAreCountedAndBounded)
{
    Int64 before = HostTest::LiveHandleCount ();
    GSHandle h = BMAllocateHandle (10, ALLOCATE_CLEAR, 0);
    ASSERT_NE (h, nullptr);
    EXPECT_EQ (BMGetHandleSize (h), 10);
    // ALLOCATE_CLEAR zeroes the block, so byte 9, the last one, is 0.
    EXPECT_EQ ((*h)[9], 0);
    GSHandle copy = nullptr;
    EXPECT_EQ (BMHandleToHandle (h, &copy), NoError);
    // Realloc returns the handle that replaces h. The count only rises by 2 because of the copy,
    // not the realloc.
    h = BMReallocHandle (h, 20, REALLOC_CLEAR, 0);
    EXPECT_EQ (BMGetHandleSize (h), 20);
    EXPECT_EQ (HostTest::LiveHandleCount (), before + 2);
    BMKillHandle (&h);
    BMKillHandle (&copy);
    // BMKillHandle also sets the caller's pointer to null.
    EXPECT_EQ (h, nullptr);
    EXPECT_EQ (HostTest::LiveHandleCount (), before);
    // A negative size and a size of 1 << 40 bytes are refused with null rather than allocated.
    EXPECT_EQ (BMAllocateHandle (-1, 0, 0), nullptr);
    EXPECT_EQ (BMAllocateHandle (GSSize (1) << 40, 0, 0), nullptr);
}

TEST (ByteOrder, OnlyBigEndianRecordsSwap)
{
    Int32 v = 0x01020304;
    // Windows and Mactel signs leave the value as it is; only the Mac sign below reverses the
    // bytes.
    IVLong (GS::Win_Platform_Sign, &v);
    IVLong (GS::Mactel_Platform_Sign, &v);
    EXPECT_EQ (v, 0x01020304);
    IVLong (GS::Mac_Platform_Sign, &v);
    EXPECT_EQ (v, 0x04030201);
    short s = 0x0102;
    IVShort (GS::Mac_Platform_Sign, &s);
    EXPECT_EQ (s, 0x0201);
    // A last argument of 1 makes "abc" and "ABC" compare equal; 0 keeps them apart.
    EXPECT_EQ (CHCompareTexts ("abc", -1, "ABC", -1, 1), 0);
    EXPECT_NE (CHCompareTexts ("abc", -1, "ABC", -1, 0), 0);
    // CHEqualCStrings tells letter cases apart.
    EXPECT_FALSE (CHEqualCStrings ("A", "a"));
}
