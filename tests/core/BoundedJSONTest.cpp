// The count that comes before every parse of a reply or a package, and the refusal of a text beyond its limits.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../fixtures/GeneratedJSON.hpp"
#include "../fixtures/PackageShapes.hpp"
#include "BoundedJSON.hpp"
#include "ExchangePackage.hpp"
#include "HostTest/JSON.hpp"

namespace {

constexpr BoundedJSON::Limits Unlimited =
    BoundedJSON::Limits ().Length (1000).Items (1000).Values (1000).Members (1000).Depth (1000);

using Fixtures::Unbounded;

// An array of n zeros, written without spaces.
std::string Zeros (size_t n)
{
    std::string text = "[0";
    for (size_t i = 1; i < n; ++i)
        text += ",0";
    return text + "]";
}

// What a text would build, counted from its text: array elements are items and values, object members values; the
// largest object's members and the deepest nesting; nothing inside a text counts, so an escaped quote or backslash
// must be read as part of its text. Counted alike from bytes and from a decoded text.
TEST (BoundedJSON, CountsWhatTheParserWouldBuild)
{
    struct Case {
        const char* text;
        size_t items;
        size_t values;
        size_t members;
        size_t depth;
    };
    const Case cases[] = {
        {"{}", 0, 0, 0, 1},
        {"[]", 0, 0, 0, 1},
        {"[ ]", 0, 0, 0, 1},
        {"[{}]", 1, 1, 0, 2},
        {"[1, 2, [3, []]]", 5, 5, 0, 3},
        {"{\"a\": 1, \"b\": {\"c\": [true, null]}}", 2, 5, 2, 3},
        {"{\"a\": 1, \"a\": 2}", 0, 2, 2, 1},
        {"[{\"a\": 1}, {\"b\": 1, \"c\": 2, \"d\": 3}, {\"e\": 1}]", 3, 8, 3, 2},
        {"{\"a:b\": \"[1,2]\", \"c\\\"\": \"x:{,}\"}", 0, 2, 2, 1},
        {"[\"\\\\\", 1]", 2, 2, 0, 1},
        // An escaped quote does not end its text: the bracket after it is text, and the array has two items.
        {"[\"a\\\"]\", 1]", 2, 2, 0, 1},
        {"{\"k\": \"\\\"{\\\"\", \"l\": [\"\\\\\\\"[\"]}", 1, 3, 2, 2},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.text);
        const std::string bytes = tc.text;
        for (const BoundedJSON::Size& size : {BoundedJSON::Count (bytes.data (), bytes.size (), Unlimited),
                                              BoundedJSON::Count (GS::UniString (tc.text), Unlimited)}) {
            EXPECT_EQ (size.length, bytes.size ());
            EXPECT_EQ (size.items, tc.items);
            EXPECT_EQ (size.values, tc.values);
            EXPECT_EQ (size.members, tc.members);
            EXPECT_EQ (size.depth, tc.depth);
        }
    }
}

// Each limit takes a text at it and refuses one just beyond it; the count stops once a limit is passed.
TEST (BoundedJSON, EachLimitTakesItsValueAndRefusesOneMore)
{
    struct Case {
        const char* name;
        BoundedJSON::Limits limits;
        std::string at;
        std::string beyond;
    };
    const std::string members4 = "{\"a\": 1, \"b\": 2, \"c\": 3, \"d\": 4}";
    const Case cases[] = {
        {"length", Unlimited.Length (8), "[1, 2,3]", "[1, 2, 3]"},
        {"items", Unlimited.Items (3), "[1, [2]]", "[1, [2, 3]]"},
        {"values", Unlimited.Values (4), members4, "{\"a\": 1, \"b\": 2, \"c\": 3, \"d\": [4]}"},
        {"members", Unlimited.Members (2), "[{\"a\": 1, \"b\": 2}, {\"c\": 3, \"d\": 4}]",
         "[{\"a\": 1, \"b\": 2}, {\"c\": 3, \"d\": 4, \"e\": 5}]"},
        {"depth", Unlimited.Depth (3), "[[[1]], [[2]]]", "[[[[1]]]]"},
        // The free values and one per 4 bytes: n zeros in an array are 2n + 1 bytes, within at 2 * FreeValues.
        {"values per byte", Unlimited.Length (1u << 20).Items (1u << 20).Values (1u << 20).BytesPerValue (4),
         Zeros (2 * BoundedJSON::FreeValues), Zeros (2 * BoundedJSON::FreeValues + 1)},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.name);
        EXPECT_TRUE (BoundedJSON::IsWithin (tc.at, tc.limits));
        EXPECT_TRUE (BoundedJSON::IsWithin (GS::UniString (tc.at.c_str ()), tc.limits));
        EXPECT_FALSE (BoundedJSON::IsWithin (tc.beyond, tc.limits));
        EXPECT_FALSE (BoundedJSON::IsWithin (GS::UniString (tc.beyond.c_str ()), tc.limits));
        EXPECT_STREQ (BoundedJSON::Passed (BoundedJSON::Count (tc.beyond, tc.limits), tc.limits), tc.name);
        JSON::ValueRef root;
        EXPECT_EQ (BoundedJSON::ParseWellFormedUTF8 (tc.at, tc.limits, root), BoundedJSON::Outcome::Parsed);
        EXPECT_EQ (BoundedJSON::ParseWellFormedUTF8 (tc.beyond, tc.limits, root), BoundedJSON::Outcome::OverLimits);
        EXPECT_TRUE (root.IsNull ());
    }
    EXPECT_EQ (BoundedJSON::Count (members4.data (), members4.size (), Unlimited.Values (1)).values, 2u);
}

// A text within its limits is parsed; one beyond them is not, and one that is no JSON is told apart from it.
TEST (BoundedJSON, ParsesOnlyWithinTheLimits)
{
    const BoundedJSON::Limits limits =
        BoundedJSON::Limits ().Length (1000).Items (10).Values (10).Members (10).Depth (10);
    JSON::ValueRef root;
    EXPECT_EQ (BoundedJSON::ParseText (GS::UniString ("{\"a\": [1, 2]}"), limits, root), BoundedJSON::Outcome::Parsed);
    ASSERT_FALSE (root.IsNull ());
    EXPECT_TRUE (root->IsObject ());
    EXPECT_EQ (BoundedJSON::ParseText (GS::UniString ("{\"a\": [1, 2"), limits, root), BoundedJSON::Outcome::Malformed);
    EXPECT_TRUE (root.IsNull ());
    EXPECT_EQ (BoundedJSON::ParseText (GS::UniString ("[[],[],[],[],[],[],[],[],[],[],[]]"), limits, root),
               BoundedJSON::Outcome::OverLimits);
    EXPECT_TRUE (root.IsNull ());
    // A reply's bytes end at their first zero byte: what follows is neither counted nor parsed.
    const std::string reply = std::string ("{\"a\": 1}") + '\0' + "[[],[],[],[],[],[],[],[],[],[],[]]";
    EXPECT_EQ (BoundedJSON::DecodeAndParse (reply, limits, root), BoundedJSON::Outcome::Parsed);
    EXPECT_TRUE (BoundedJSON::DecodeAndParse (std::string ("{\"a\": 1"), limits).IsNull ());
}

// An object of n members, each the value given under a key of its own ("k0", "k1", ...).
std::string Members (size_t n, const std::string& value)
{
    std::string text = "{";
    for (size_t i = 0; i < n; ++i)
        text += (i == 0 ? "\"k" : ", \"k") + std::to_string (i) + "\": " + value;
    return text + "}";
}

// An object of n members, each {} under a key of the package's own, which the host's parser shares: n is 17 at
// most.
std::string PackageKeyMembers (size_t n)
{
    std::string text = "{";
    for (size_t i = 0; i < n && i < std::size (ExchangePackage::DocumentKeys); ++i)
        text += std::string (i == 0 ? "\"" : ", \"") + ExchangePackage::DocumentKeys[i] + "\": {}";
    return text + "}";
}

// A package as the service sends it, in small: a mapping, project values, element values of two elements (one with
// a second id), the values as texts, numbers and literals.
std::string SmallPackage ()
{
    return R"({"CreateDate": "2026-01-01T00:00:00.000", "Name": "From the service",
  "PropertyMappings": [{"PropertyID": "len", "UseTypeOlvanter": ["ObjectProperty"],
    "Property": {"PropertySource": {"PropertySet": "Olvanter", "PropertyName": "Length",
      "SystemID": "5A1E0000-0000-4000-8000-000000000001", "PropertyDirection": "Receive"},
      "PropertyOlvanter": {"Unit": "mm", "OlvanterSetting": {"DisplayName": "Length"}}}}],
  "Project": {"ProjectID": "S1", "ProjectProperties": [{"PropertyID": "name", "Value": "School, wing A"},
    {"PropertyID": "year", "Value": 2026}]},
  "ProductionResources": [
    {"ProductionResourceID": "5A1E0000-0000-4000-8000-000000000001", "SecondaryID": "",
     "Properties": [{"PropertyID": "len", "Value": 2500.0}, {"PropertyID": "fire", "Value": "EI 60, tested"},
                   {"PropertyID": "ok", "Value": true}]},
    {"ProductionResourceID": "5A1E0000-0000-4000-8000-000000000002",
     "SecondaryID": "5A1E0000-0000-4000-8000-0000000000FF",
     "Properties": {"PropertyID": "len", "Value": "1200,5"}}]})";
}

// What the parse builds, as the host's values count it, is never more than the count's weight of it: for every
// kind of value, objects at each size where their room grows or their key index is built or built again, arrays
// where their room doubles, texts held inside their string and beside it, escapes and characters beyond ASCII,
// keys of the package and keys of their own (long ones are never shared). Read as bytes and as a decoded text;
// once the root is let go, the values hold nothing any more.
TEST (BoundedJSON, WeighsAtLeastWhatTheParseBuilds)
{
    std::vector<std::pair<std::string, std::string>> shapes = {
        {"empty object", "{}"},
        {"empty array", "[]"},
        {"literals and numbers", "[true, false, null, 0, -1.5e3, 12345678901234567890, 1e300]"},
        {"texts", "[\"\", \"1234567\", \"12345678\", \"" + std::string (1000, 't') + "\"]"},
        {"escapes", R"(["a\"b\\c\/\n\u00e9\ud83d\ude00", "\u0041\u0042\u0043\u0044\u0045\u0046\u0047\u0048"])"},
        {"beyond ASCII", "[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 and some more\"]"},
        {"keys of their own", "{\"12345678\": 1, \"" + std::string (127, 'k') + "\": 2, \"" + std::string (200, 'l') +
                                  "\": 3, \"\\u0050ropertyID\": 4}"},
        {"a package", SmallPackage ()},
        {"nested", "[[[[{\"a\": [[{}]]}]]], {\"b\": {\"c\": {\"d\": []}}}]"},
    };
    // The package's keys cost nothing of their own: an object of them weighs what its room and its index take.
    for (size_t n : {1, 2, 3, 4, 5, 8, 9, 16, 17})
        shapes.push_back ({"object of " + std::to_string (n) + " package keys", PackageKeyMembers (n)});
    for (size_t n : {32, 33, 64, 65, 129})
        shapes.push_back ({"object of " + std::to_string (n) + " members", Members (n, "{}")});
    for (size_t n : {1, 2, 3, 4, 5, 1000, 1025})
        shapes.push_back ({"array of " + std::to_string (n) + " items", Zeros (n)});
    for (const auto& [name, text] : shapes) {
        SCOPED_TRACE (name);
        const GS::UniString decoded (text.c_str (), CC_UTF8);
        for (const bool asBytes : {true, false}) {
            SCOPED_TRACE (asBytes ? "bytes" : "decoded text");
            const Int64 before = HostTest::JSONBytesHeld ();
            HostTest::ResetJSONPeakBytes ();
            const BoundedJSON::Size size =
                asBytes ? BoundedJSON::Count (text, Unbounded) : BoundedJSON::Count (decoded, Unbounded);
            JSON::ValueRef root;
            ASSERT_EQ (asBytes ? BoundedJSON::ParseWellFormedUTF8 (text, Unbounded, root)
                               : BoundedJSON::ParseText (decoded, Unbounded, root),
                       BoundedJSON::Outcome::Parsed);
            const Int64 built = HostTest::JSONPeakBytesHeld () - before;
            EXPECT_GT (built, 0);
            EXPECT_GE (static_cast<Int64> (size.built), built);
            root = JSON::ValueRef ();
            EXPECT_EQ (HostTest::JSONBytesHeld (), before);
        }
    }
}

// A text that ends part-way has built the arrays and objects still open, with the room they have grown, and the keys
// and texts they hold, before the parser finds its end: each is weighed as if it closed there.
TEST (BoundedJSON, WeighsWhatATextCutOffPartWayBuilt)
{
    const std::string cut[] = {
        "{",
        "[",
        "[[[[[[[[",
        "{\"a\": [1, 2, 3",
        "{\"PropertyMappings\": [{\"PropertyID\": \"len\", \"" + std::string (200, 'k') + "\": {",
        "[" + Zeros (1025).substr (1, 2049),
        Members (33, "[0, 1]").substr (0, 300),
        SmallPackage ().substr (0, 700),
    };
    for (const std::string& text : cut) {
        SCOPED_TRACE (text.substr (0, 80));
        EXPECT_LE (Fixtures::BuiltBeyondWeight (text), 0);
        EXPECT_GT (BoundedJSON::Count (text, Unbounded).built, 0u);
    }
}

// For generated texts of every shape, with the host's key store as this process has it (it has room): what the
// parse builds is never more than the count weighs. (tests/weight holds the same with the store full.)
TEST (BoundedJSON, WeighsAtLeastWhatGeneratedTextsBuild)
{
    for (const std::string& text : Fixtures::TextsBuiltBeyondTheirWeight (20261214, 3000))
        ADD_FAILURE () << text;
}

// What a read holds beside tables of earlier packages: tables that stay through it add to its weight; tables it
// replaces are given up before its values are filed, so only they and its mappings, or its own tables, are held with
// its tree. The weight limit takes that sum; the weight per source byte the package's own weight.
TEST (BoundedJSON, WeighsAReadBesideTheTablesHeld)
{
    BoundedJSON::Size size;
    size.built = 1000;
    size.kept = 600;
    size.keptMappings = 100;
    struct Case {
        BoundedJSON::Held held;
        size_t most;
    };
    const Case cases[] = {
        {{0, 0}, 1600},    {{0, 400}, 1600}, {{0, 500}, 1600},    {{0, 501}, 1601},
        {{0, 5000}, 6100}, {{300, 0}, 1900}, {{300, 5000}, 6400},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (std::to_string (tc.held.throughout) + " throughout, " + std::to_string (tc.held.replaced) +
                      " replaced");
        EXPECT_EQ (BoundedJSON::WeightBeside (size, tc.held), tc.most);
        EXPECT_TRUE (BoundedJSON::Fits (size, Unbounded.Weight (tc.most), 0, tc.held));
        EXPECT_STREQ (BoundedJSON::Passed (size, Unbounded.Weight (tc.most - 1), 0, tc.held), "weight");
        EXPECT_TRUE (BoundedJSON::Fits (size, Unbounded.WeightPerSourceByte (1), 1600, tc.held));
    }
}

// A package read from its UTF-16 text holds that text through the parse: its weight takes the text beside what else
// is held, with room for a unit of each byte of its UTF-8 form, as a text decoded from UTF-8 has.
TEST (BoundedJSON, WeighsATextReadFromUTF16BesideItsRead)
{
    const std::string value[] = {"v", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    for (const std::string& character : value) {
        std::string bytes = "{\"ProductionResources\":[{\"ProductionResourceID\":\"E\",\"Properties\":[{"
                            "\"PropertyID\":\"v\",\"Value\":\"";
        for (int i = 0; i < 300; ++i)
            bytes += character;
        bytes += "\"}]}]}";
        const GS::UniString text = GS::UniString::FromUTF8Buffer (bytes.data (), static_cast<USize> (bytes.size ()));
        const BoundedJSON::Size size = BoundedJSON::Count (text, Unbounded);
        const BoundedJSON::Held earlier {5000, 300};
        const BoundedJSON::Held held = BoundedJSON::WithText (text, earlier);
        SCOPED_TRACE (std::to_string (character.size ()) + "-byte characters");
        EXPECT_EQ (held.replaced, earlier.replaced);
        // Room for a unit of each byte the text was decoded from, and its end.
        EXPECT_GE (held.throughout - earlier.throughout, 2 * (bytes.size () + 1));
        const size_t most = BoundedJSON::WeightBeside (size, held);
        JSON::ValueRef root;
        EXPECT_EQ (BoundedJSON::ParseText (text, Unbounded.Weight (most), root, earlier), BoundedJSON::Outcome::Parsed);
        EXPECT_EQ (BoundedJSON::ParseText (text, Unbounded.Weight (most - 1), root, earlier),
                   BoundedJSON::Outcome::OverLimits);
        EXPECT_TRUE (root.IsNull ());
    }
}

// The weight's limits take a text of their value and refuse one more before it is parsed, as every limit does: the
// weight itself, and the weight per byte of what the text came in (its own length when nothing else is given). The
// count stops once the weight is passed.
// Bytes that are no UTF-8 are weighed with the text they decode to before it is decoded: never below what that text
// weighs once it is had, so a package the read would refuse after decoding is refused before (a malformed byte gives a
// replacement character, three bytes of the UTF-8 form).
TEST (BoundedJSON, WeighsADecodedTextBeforeItIsDecodedAsAfter)
{
    const std::string bytes[] = {
        "plain ASCII",
        "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 well-formed",
        std::string (4000, '\xFF'),
        "\xC3\x28 \xE2\x82 \xF0\x9F\x98 \xED\xA0\x80 \xC0\xAF \xF4\x90\x80\x80 \x80\x80 ends in \xE2",
        std::string (3000, 'x') + std::string (1000, '\xFE') + "\xE2\x82\xAC",
    };
    const BoundedJSON::Held earlier {700, 300};
    for (const std::string& text : bytes) {
        SCOPED_TRACE (text.substr (0, 40));
        const GS::UniString decoded = GS::UniString::FromUTF8Buffer (text.data (), static_cast<USize> (text.size ()));
        const BoundedJSON::Held before = BoundedJSON::WithDecodedText (text, earlier);
        const BoundedJSON::Held after = BoundedJSON::WithText (decoded, earlier);
        EXPECT_GE (before.throughout, after.throughout);
        EXPECT_EQ (before.replaced, earlier.replaced);
        // Well-formed bytes are their own UTF-8 form.
        if (decoded.ToUTF8 () == text) {
            EXPECT_EQ (before.throughout, after.throughout);
        }
    }
}

TEST (BoundedJSON, WeightLimitsTakeTheirValueAndRefuseOneMore)
{
    const std::string text = SmallPackage ();
    const BoundedJSON::Size size = BoundedJSON::Count (text, Unbounded);
    const size_t weight = size.Weight ();
    ASSERT_GT (size.kept, 0u);  // the received values and the mapping, beside the tree
    const std::uint64_t source = (weight + 999) / 1000;
    const size_t perOwnByte = (weight + text.size () - 1) / text.size ();
    struct Case {
        const char* name;
        BoundedJSON::Limits at;
        std::uint64_t sourceAt;
        BoundedJSON::Limits beyond;
        std::uint64_t sourceBeyond;
    };
    const Case cases[] = {
        {"weight", Unbounded.Weight (weight), 0, Unbounded.Weight (weight - 1), 0},
        {"weight per source byte", Unbounded.WeightPerSourceByte (1000), source, Unbounded.WeightPerSourceByte (1000),
         source - 1},
        {"weight per source byte", Unbounded.WeightPerSourceByte (perOwnByte), 0,
         Unbounded.WeightPerSourceByte (perOwnByte - 1), 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.name);
        EXPECT_TRUE (BoundedJSON::Fits (size, tc.at, tc.sourceAt));
        EXPECT_FALSE (BoundedJSON::Fits (size, tc.beyond, tc.sourceBeyond));
        EXPECT_STREQ (BoundedJSON::Passed (size, tc.beyond, tc.sourceBeyond), tc.name);
        JSON::ValueRef root;
        EXPECT_EQ (BoundedJSON::ParseWellFormedUTF8 (text, tc.at, root, tc.sourceAt), BoundedJSON::Outcome::Parsed);
        const UInt64 parses = HostTest::JSONParsesBegun ();
        EXPECT_EQ (BoundedJSON::ParseWellFormedUTF8 (text, tc.beyond, root, tc.sourceBeyond),
                   BoundedJSON::Outcome::OverLimits);
        EXPECT_TRUE (root.IsNull ());
        EXPECT_EQ (HostTest::JSONParsesBegun (), parses);
    }
    const std::string zeros = Zeros (100000);
    const BoundedJSON::Size stopped = BoundedJSON::Count (zeros, Unbounded.Weight (100000));
    EXPECT_GT (stopped.Weight (), 100000u);
    EXPECT_LT (stopped.values, 100000u);
}

// The sound packages the limits are made for are within them: a formatted export of 500,000 elements, the largest,
// weighs less than a package may (here 500 times one of 1,000 elements), and written compactly and deflated as far
// as a compact export deflates (121.2 times at level 9, bench/README.md) it weighs less than a package may per byte
// of its download. Both forms weigh the same: the weight is what the values build, not how they are written.
TEST (BoundedJSON, SoundPackagesAreWithinTheirWeight)
{
    const std::string formatted = Fixtures::Export (1000, false);
    const std::string compact = Fixtures::Export (1000, true);
    ASSERT_GT (formatted.size (), 2 * compact.size ());
    const BoundedJSON::Size size = BoundedJSON::Count (formatted, BoundedJSON::Package);
    ASSERT_TRUE (BoundedJSON::Fits (size, BoundedJSON::Package));
    EXPECT_EQ (BoundedJSON::Count (compact, BoundedJSON::Package).Weight (), size.Weight ());
    EXPECT_LE (500 * size.Weight (), BoundedJSON::Package.weight);
    const auto deflated = static_cast<std::uint64_t> (static_cast<double> (compact.size ()) / 121.2);
    EXPECT_TRUE (
        BoundedJSON::Fits (BoundedJSON::Count (compact, BoundedJSON::Package), BoundedJSON::Package, deflated));
}

}  // namespace
