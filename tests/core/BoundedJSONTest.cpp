// The count that comes before every parse of a reply or a package, and the refusal of a text beyond its limits.
#include <string>

#include <gtest/gtest.h>

#include "BoundedJSON.hpp"

namespace {

constexpr BoundedJSON::Limits Unlimited {1000, 1000, 1000, 1000, 1000};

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
        {"length", {8, 1000, 1000, 1000, 1000}, "[1, 2,3]", "[1, 2, 3]"},
        {"items", {1000, 3, 1000, 1000, 1000}, "[1, [2]]", "[1, [2, 3]]"},
        {"values", {1000, 1000, 4, 1000, 1000}, members4, "{\"a\": 1, \"b\": 2, \"c\": 3, \"d\": [4]}"},
        {"members of one object",
         {1000, 1000, 1000, 2, 1000},
         "[{\"a\": 1, \"b\": 2}, {\"c\": 3, \"d\": 4}]",
         "[{\"a\": 1, \"b\": 2}, {\"c\": 3, \"d\": 4, \"e\": 5}]"},
        {"depth", {1000, 1000, 1000, 1000, 3}, "[[[1]], [[2]]]", "[[[[1]]]]"},
        // The free values and one per 4 bytes: n zeros in an array are 2n + 1 bytes, within at 2 * FreeValues.
        {"values per byte",
         {1u << 20, 1u << 20, 1u << 20, 1000, 1000, 4},
         Zeros (2 * BoundedJSON::FreeValues),
         Zeros (2 * BoundedJSON::FreeValues + 1)},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.name);
        EXPECT_TRUE (BoundedJSON::IsWithin (tc.at, tc.limits));
        EXPECT_TRUE (BoundedJSON::IsWithin (GS::UniString (tc.at.c_str ()), tc.limits));
        EXPECT_FALSE (BoundedJSON::IsWithin (tc.beyond, tc.limits));
        EXPECT_FALSE (BoundedJSON::IsWithin (GS::UniString (tc.beyond.c_str ()), tc.limits));
        JSON::ValueRef root;
        EXPECT_EQ (BoundedJSON::ParseUTF8 (tc.at, tc.limits, root), BoundedJSON::Outcome::Parsed);
        EXPECT_EQ (BoundedJSON::ParseUTF8 (tc.beyond, tc.limits, root), BoundedJSON::Outcome::OverLimits);
        EXPECT_TRUE (root.IsNull ());
    }
    EXPECT_EQ (BoundedJSON::Count (members4.data (), members4.size (), {1000, 1000, 1, 1000, 1000}).values, 2u);
}

// A text within its limits is parsed; one beyond them is not, and one that is no JSON is told apart from it.
TEST (BoundedJSON, ParsesOnlyWithinTheLimits)
{
    const BoundedJSON::Limits limits {1000, 10, 10, 10, 10};
    JSON::ValueRef root;
    EXPECT_EQ (BoundedJSON::Parse (GS::UniString ("{\"a\": [1, 2]}"), limits, root), BoundedJSON::Outcome::Parsed);
    ASSERT_FALSE (root.IsNull ());
    EXPECT_TRUE (root->IsObject ());
    EXPECT_EQ (BoundedJSON::Parse (GS::UniString ("{\"a\": [1, 2"), limits, root), BoundedJSON::Outcome::Malformed);
    EXPECT_TRUE (root.IsNull ());
    EXPECT_EQ (BoundedJSON::Parse (GS::UniString ("[[],[],[],[],[],[],[],[],[],[],[]]"), limits, root),
               BoundedJSON::Outcome::OverLimits);
    EXPECT_TRUE (root.IsNull ());
    // A reply's bytes end at their first zero byte: what follows is neither counted nor parsed.
    const std::string reply = std::string ("{\"a\": 1}") + '\0' + "[[],[],[],[],[],[],[],[],[],[],[]]";
    EXPECT_EQ (BoundedJSON::ParseReply (reply, limits, root), BoundedJSON::Outcome::Parsed);
    EXPECT_TRUE (BoundedJSON::ParseReply (std::string ("{\"a\": 1"), limits).IsNull ());
}

}  // namespace
