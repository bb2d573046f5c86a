// The stand-in's JSON values, parser and writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "HostTest/JSON.hpp"
#include "JSON.hpp"

namespace {

JSON::ValueRef Parse (const char* utf8)
{
    JSON::JDOMStringParser parser;
    return parser.Parse (GS::UniString (utf8, CC_UTF8));
}

// Writes the tree with the string writer and returns it as UTF-8. The writer's code is checked as
// a non-fatal expectation, so a failed write marks the test failed but still returns whatever the
// output holds. digits sets how many significant digits reals get; the tests on reals show 10 by
// default.
std::string Write (const JSON::ValueRef& root, bool formatted = false, int digits = 10)
{
    GS::UniString out;
    EXPECT_EQ (NoError, JSON::JDOMStringWriter (root, out, formatted, digits));
    return out.ToUTF8 ();
}

}  // namespace

// Adding an existing key replaces the value where the key first stood, so "a" keeps second place
// with 3. Get on an absent key gives a null ref, while a stored null is a non-null ref whose value
// is null. Remove reports whether a member was there, so a second removal of "a" gives false.
TEST (JSONValues, ObjectKeepsAddingOrderAndReplacesInPlace)
{
    auto obj = GS::NewRef<JSON::ObjectValue> ();
    obj->Add ("z", 1);
    obj->Add ("a", 2.5);
    obj->Add ("m", true);
    obj->Add ("s", "text");
    obj->Add ("u", GS::UniString ("uni"));
    obj->AddNull ("n");
    obj->Add ("a", 3);  // replaces, keeps its place
    EXPECT_EQ (R"({"z":1,"a":3,"m":true,"s":"text","u":"uni","n":null})", Write (obj));
    EXPECT_TRUE (obj->Contains ("n"));
    EXPECT_FALSE (obj->Contains ("absent"));
    EXPECT_TRUE (obj->Get ("absent").IsNull ());
    EXPECT_TRUE (obj->Get ("n")->IsNull ());
    EXPECT_TRUE (obj->Remove ("a"));
    EXPECT_FALSE (obj->Remove ("a"));
    EXPECT_TRUE (obj->Remove ("n"));
    EXPECT_EQ (R"({"z":1,"m":true,"s":"text","u":"uni"})", Write (obj));
    // After the removals four members remain, so index 4 is one past the end and GetKey throws
    // instead of returning a key.
    EXPECT_THROW (obj->GetKey (4), std::out_of_range);
}

// Objects small and large (a large one finds its members through an index) behave alike: a random run of
// additions, replacements and removals, checked against a plain list of pairs after every step. The keys include
// long ones, which members own instead of sharing.
TEST (JSONValues, ObjectsOfAnySizeKeepOrderReplaceAndRemoveAsAList)
{
    // Of the forty keys, every seventh (0, 7, 14, 21, 28, 35) is 200 'L's followed by its number,
    // so six are long. The rest are short, like "k3".
    std::vector<GS::UniString> pool;
    for (int i = 0; i < 40; ++i)
        pool.push_back (i % 7 == 0 ? GS::UniString ((std::string (200, 'L') + std::to_string (i)).c_str ())
                                   : GS::UniString::Printf ("k%d", i));
    // A fixed seed makes every run repeat the same sequence, so a failure can be reproduced from
    // the run and step it prints.
    std::mt19937 random (7);
    for (int run = 0; run < 20; ++run) {
        auto object = GS::NewRef<JSON::ObjectValue> ();
        std::vector<std::pair<GS::UniString, int>> expected;
        for (int step = 0; step < 300; ++step) {
            const GS::UniString& key = pool[random () % pool.size ()];
            // A linear search of the reference list gives the key's expected position, or end when
            // the object should not hold it.
            auto found = expected.begin ();
            while (found != expected.end () && !(found->first == key))
                ++found;
            // About one step in four removes. Remove must answer true exactly when the reference
            // list held the key.
            if (random () % 4 == 0) {
                EXPECT_EQ (object->Remove (key), found != expected.end ());
                if (found != expected.end ())
                    expected.erase (found);
            } else {
                // The step number as value makes each replacement visible: a present key must
                // change its value in place, and an absent one goes to the end.
                object->Add (key, step);
                if (found != expected.end ())
                    found->second = step;
                else
                    expected.emplace_back (key, step);
            }
            // ASSERT stops the run at the first mismatch, so one wrong step does not flood the
            // output with failures from the steps after it.
            ASSERT_EQ (object->GetSize (), expected.size ()) << run << " " << step;
            for (UIndex i = 0; i < expected.size (); ++i) {
                ASSERT_EQ (object->GetKey (i), expected[i].first) << run << " " << step;
                auto value = GS::DynamicCast<JSON::NumberValue> (object->Get (expected[i].first));
                ASSERT_FALSE (value.IsNull ());
                EXPECT_EQ (value->GetInt (), expected[i].second);
            }
            // Contains is checked for every key of the pool, absent ones included, so a removed
            // key must not still be found.
            for (const GS::UniString& other : pool) {
                bool present = false;
                for (const auto& member : expected)
                    present = present || member.first == other;
                EXPECT_EQ (object->Contains (other), present);
            }
        }
    }
}

// An object of many distinct keys costs work in proportion to its size, parsed and read: each key is compared with
// a few others, not with every key before it.
TEST (JSONValues, ManyDistinctKeysCostLinearWork)
{
    constexpr int keys = 20000;
    std::string text = "{";
    // Keys "key0" to "key19999" carry their own index as value. The two members added after them
    // repeat key7 and key19999, so they must replace those values in place.
    for (int i = 0; i < keys; ++i)
        text += (i == 0 ? "\"key" : ",\"key") + std::to_string (i) + "\":" + std::to_string (i);
    text += ",\"key7\":-7,\"key19999\":-1}";
    JSON::JDOMStringParser parser;
    // The comparison counter is read around the parse. Fewer than 2 per key (under 40000 in all)
    // rules out comparing each key with every earlier one, which would take about 200 million.
    const UInt64 before = HostTest::JSONKeyComparisons ();
    auto object =
        GS::DynamicCast<JSON::ObjectValue> (parser.ParseUTF8 (text.data (), static_cast<USize> (text.size ())));
    const UInt64 parsed = HostTest::JSONKeyComparisons ();
    ASSERT_FALSE (object.IsNull ());
    EXPECT_LT (parsed - before, 2u * keys);

    ASSERT_EQ (UIndex (keys), object->GetSize ());
    for (int i = 0; i < keys; ++i) {
        const GS::UniString key = GS::UniString::Printf ("key%d", i);
        ASSERT_EQ (key, object->GetKey (UIndex (i)));
        // key7 and the last key hold the duplicates' values, -7 and -1; every other key keeps its
        // index.
        const int expected = i == 7 ? -7 : i == keys - 1 ? -1 : i;
        ASSERT_EQ (expected, GS::DynamicCast<JSON::NumberValue> (object->Get (key))->GetInt ());
    }
    EXPECT_FALSE (object->Contains ("key20000"));
    // The 20000 lookups and the miss on "key20000" must also stay under 2 comparisons per key.
    EXPECT_LT (HostTest::JSONKeyComparisons () - parsed, 2u * keys);
}

// The parser's own count of its work: every entry that parses a text begins a parse, and each value it reads
// counts, so a test can tell a text refused before its parse from one parsed.
TEST (JSONParser, CountsItsParsesAndTheValuesTheyBuild)
{
    struct Case {
        const char* text;
        UInt64 values;
    };
    // Each value read counts once. The third text counts the outer object, the array, 1, 2, the
    // inner object, null and "x", which makes 7. "[1," counts the array and 1 before it fails, and
    // the empty text begins a parse but reads no value.
    const Case cases[] = {{"{}", 1},         {"[]", 1},  {R"({"a":[1,2,{"b":null}],"c":"x"})", 7},
                          {"[[[true]]]", 4}, {"[1,", 2}, {"", 0}};
    for (const Case& c : cases) {
        // The three entries are bytes, a UniString and ReformatJSON; each must begin exactly one
        // parse.
        for (int entry = 0; entry < 3; ++entry) {
            const UInt64 parses = HostTest::JSONParsesBegun ();
            const UInt64 values = HostTest::JSONValuesParsed ();
            JSON::JDOMStringParser parser;
            GS::UniString out;
            if (entry == 0)
                parser.ParseUTF8 (c.text, static_cast<USize> (std::strlen (c.text)));
            else if (entry == 1)
                parser.Parse (GS::UniString (c.text));
            else
                JSON::ReformatJSON (GS::UniString (c.text), out);
            EXPECT_EQ (parses + 1, HostTest::JSONParsesBegun ()) << c.text << " entry " << entry;
            EXPECT_EQ (values + c.values, HostTest::JSONValuesParsed ()) << c.text << " entry " << entry;
        }
    }
}

TEST (JSONValues, CheckedCastsGiveNullRefAndNullDereferenceThrows)
{
    JSON::ValueRef root = Parse (R"({"s":"x","n":7,"o":{}})");
    ASSERT_FALSE (root.IsNull ());
    // A cast to the wrong kind yields a null ref instead of throwing. A call through that null ref
    // throws NullReferenceException, which is how an absent member shows up here.
    auto obj = GS::DynamicCast<JSON::ObjectValue> (root);
    ASSERT_FALSE (obj.IsNull ());
    EXPECT_TRUE (GS::DynamicCast<JSON::ArrayValue> (root).IsNull ());
    EXPECT_TRUE (GS::DynamicCast<JSON::StringValue> (obj->Get ("n")).IsNull ());
    auto missing = GS::DynamicCast<JSON::ObjectValue> (obj->Get ("missing"));
    EXPECT_THROW (missing->GetSize (), GS::NullReferenceException);
}

TEST (JSONValues, IntegersAndRealsStayApart)
{
    // 1.0 and 1e3 carry a fraction or an exponent and parse as reals; every other entry is an
    // integer.
    JSON::ValueRef root = Parse (R"([1, 1.0, -7, 2.75, 1e3, 9007199254740993, 3000000000])");
    auto arr = GS::DynamicCast<JSON::ArrayValue> (root);
    ASSERT_FALSE (arr.IsNull ());
    ASSERT_EQ (7u, arr->GetSize ());
    struct Case {
        bool isInteger;
        double real;
        Int32 integer;
    } cases[] = {{true, 1.0, 1},
                 {false, 1.0, 1},
                 {true, -7.0, -7},
                 {false, 2.75, 2},
                 {false, 1000.0, 1000},
                 {true, 9007199254740992.0, 2147483647},
                 {true, 3000000000.0, 2147483647}};
    for (UIndex i = 0; i < arr->GetSize (); ++i) {
        auto n = GS::DynamicCast<JSON::NumberValue> (arr->Get (i));
        ASSERT_FALSE (n.IsNull ()) << i;
        EXPECT_EQ (cases[i].isInteger, n->IsInteger ()) << i;
        EXPECT_DOUBLE_EQ (cases[i].real, n->GetDouble ()) << i;
        EXPECT_EQ (cases[i].integer, n->GetInt ()) << i;
    }
    // GetInt64 keeps the exact integer that the double lost.
    EXPECT_EQ (9007199254740993LL, GS::DynamicCast<JSON::NumberValue> (arr->Get (5))->GetInt64 ());
    // A real stays a real when written: it always carries a fraction or an exponent.
    EXPECT_EQ ("[1,1.0,-7,2.75,1000.0,9007199254740993,3000000000]", Write (root));
    // At the default 10 digits, 12345678.9 needs only 9 significant digits, so it is written as it
    // stands.
    EXPECT_EQ ("[-2.5,0.001,12345678.9]", Write ([] {
                   auto a = GS::NewRef<JSON::ArrayValue> ();
                   a->Add (-2.5);
                   a->Add (0.001);
                   a->Add (12345678.9);
                   return JSON::ValueRef (a);
               }()));
}

TEST (JSONValues, TextsRoundTripWithEscapesAndNonASCII)
{
    // quote, backslash, control characters, a Latin letter, a CJK letter and a surrogate pair
    const char* text = "{\"k\\\"ey\":\"a\\\"b\\\\c\\n\\t\\u0001 \xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80\"}";
    JSON::ValueRef root = Parse (text);
    ASSERT_FALSE (root.IsNull ());
    auto obj = GS::DynamicCast<JSON::ObjectValue> (root);
    auto s = GS::DynamicCast<JSON::StringValue> (obj->Get (GS::UniString ("k\"ey")));
    ASSERT_FALSE (s.IsNull ());
    EXPECT_EQ (GS::UniString (u"a\"b\\c\n\t\u0001 \u00e9 \u65e5 \U0001F600"), s->Get ());
    // The root is written, parsed again and written once more. The two texts must match, so
    // quotes, escapes and non-ASCII letters survive a round trip.
    JSON::ValueRef again = Parse (Write (root).c_str ());
    ASSERT_FALSE (again.IsNull ());
    EXPECT_EQ (Write (root), Write (again));
}

TEST (JSONParser, MalformedTextGivesNullRef)
{
    const char* bad[] = {"", "{", "{\"a\":}", "[1,2", "{\"a\" 1}", "nul", "{\"a\":1}x", "{'a':1}"};
    for (const char* text : bad) {
        JSON::JDOMStringParser parser;
        EXPECT_TRUE (parser.Parse (GS::UniString (text, CC_UTF8)).IsNull ()) << text;
        EXPECT_FALSE (parser.GetLastError ().IsEmpty ()) << text;
        // out starts non-empty; only the returned code is checked.
        GS::UniString out ("unchanged");
        EXPECT_NE (NoError, JSON::ReformatJSON (GS::UniString (text, CC_UTF8), out, false, 10)) << text;
    }
    // Bytes that are not UTF-8 inside a string.
    JSON::JDOMStringParser parser;
    // The byte 0xFF never occurs in UTF-8, so this three-byte text is refused.
    EXPECT_TRUE (parser.ParseUTF8 ("\"\xFF\"", 3).IsNull ());
}

TEST (JSONParser, RefusesWhatTheGrammarRefusesFromBytesAndFromUnits)
{
    // Each text is tried both as raw bytes and as units decoded from them, so both paths must
    // refuse the same grammar errors. The cases include an overflowing exponent (1e400), an
    // embedded NUL (length 4 keeps it), a byte-order mark after whitespace, and a non-ASCII letter
    // outside any string.
    const std::string bad[] = {"01",
                               "1.",
                               ".5",
                               "+1",
                               "-",
                               "1e",
                               "1e+",
                               "[1,]",
                               "{\"a\":1,}",
                               "[1] [2]",
                               "tru",
                               "nulll",
                               "\"\\x\"",
                               "\"\\u12\"",
                               "\"\\ud800\"",
                               "\"\\udc00\"",
                               "\"\\ud800\\u0041\"",
                               "\"a\tb\"",
                               "\"open",
                               "1e400",
                               "-1e400",
                               "{\"a\":1 \"b\":2}",
                               std::string ("[0\0]", 4),
                               " \xEF\xBB\xBF[]",
                               "[\xC3\xA9]"};
    for (const std::string& text : bad) {
        JSON::JDOMStringParser parser;
        EXPECT_TRUE (parser.ParseUTF8 (text.data (), static_cast<USize> (text.size ())).IsNull ()) << text;
        // Every refusal carries the same message.
        EXPECT_EQ ("malformed JSON text", parser.GetLastError ().ToUTF8 ()) << text;
        EXPECT_TRUE (parser.Parse (GS::UniString (text.data (), static_cast<USize> (text.size ()), CC_UTF8)).IsNull ())
            << text;
    }
    // Bytes that are no UTF-8 (an encoded surrogate, an overlong form, a cut sequence) inside strings.
    for (const char* text : {"[\"\xED\xA0\x80\"]", "\"\xC0\xAF\"", "\"\xE2\x82\""}) {
        JSON::JDOMStringParser parser;
        EXPECT_TRUE (parser.ParseUTF8 (text, static_cast<USize> (std::strlen (text))).IsNull ()) << text;
    }
}

TEST (JSONParser, EdgesOfTheGrammarReadAsTheyShould)
{
    // A byte-order mark at the very start is allowed, -0 reads as the integer 0, and 1e-400
    // underflows to 0.0 (unlike 1e400, which is refused). Integers beyond Int64 become reals
    // written with 17 digits. A repeated key keeps its first place with its last value, "\/" reads
    // as "/", and U+0000 is written back escaped.
    struct Case {
        std::string text;
        std::string written;  // compact, 17 digits
    } cases[] = {
        {"\xEF\xBB\xBF [-0, 0.0, 1E2, 1e-400]", "[0,0.0,100.0,0.0]"},
        {"[9223372036854775807, -9223372036854775808]", "[9223372036854775807,-9223372036854775808]"},
        {"[9223372036854775808, 18446744073709551616, -9223372036854775809]",
         "[9.2233720368547758e+18,1.8446744073709552e+19,-9.2233720368547758e+18]"},
        {"{\"a\":1,\"b\":2,\"a\":3}", "{\"a\":3,\"b\":2}"},
        {" \t\r\n\"\\ud83d\\ude00\\u00e9\\/\\u0000\" ", "\"\xF0\x9F\x98\x80\xC3\xA9/\\u0000\""},
        {"{\"\":{\"\":[]}}", "{\"\":{\"\":[]}}"},
    };
    for (const Case& c : cases) {
        JSON::JDOMStringParser parser;
        JSON::ValueRef fromBytes = parser.ParseUTF8 (c.text.data (), static_cast<USize> (c.text.size ()));
        ASSERT_FALSE (fromBytes.IsNull ()) << c.text;
        EXPECT_EQ (c.written, Write (fromBytes, false, 17)) << c.text;
        JSON::ValueRef fromUnits =
            parser.Parse (GS::UniString (c.text.data (), static_cast<USize> (c.text.size ()), CC_UTF8));
        ASSERT_FALSE (fromUnits.IsNull ()) << c.text;
        EXPECT_EQ (c.written, Write (fromUnits, false, 17)) << c.text;
    }
    // A lone surrogate in a text of units reads as U+FFFD.
    const GS::uchar_t units[] = {u'[', u'"', 0xD800, u'x', u'"', u']', 0};
    JSON::JDOMStringParser parser;
    EXPECT_EQ ("[\"\xEF\xBF\xBDx\"]", Write (parser.Parse (GS::UniString (units)), false));
}

TEST (JSONValues, KeysOutliveTheirDocumentAndManyDistinctKeysStayApart)
{
    // child is declared outside the block, so it outlives both the parser and root. Writing it
    // afterwards shows its keys and values are still readable once the document is gone.
    JSON::ObjectValueRef child;
    {
        JSON::JDOMStringParser parser;
        auto root = GS::DynamicCast<JSON::ObjectValue> (
            parser.Parse (GS::UniString (R"({"reply":{"token":"t","expires":3}})")));
        ASSERT_FALSE (root.IsNull ());
        child = GS::DynamicCast<JSON::ObjectValue> (root->Get ("reply"));
    }
    ASSERT_FALSE (child.IsNull ());
    EXPECT_EQ (R"({"token":"t","expires":3})", Write (child));

    // More distinct keys than are shared: each member keeps its own key, and equal texts still meet.
    auto many = GS::NewRef<JSON::ArrayValue> ();
    // There are 70000 objects with one distinct key each, more than 65536. Indices 0, 65535 and
    // 69999 check the first object, the last one below 65536 and the last object.
    for (int i = 0; i < 70000; ++i) {
        auto object = GS::NewRef<JSON::ObjectValue> ();
        object->Add (GS::UniString::Printf ("key-%d", i), i);
        // The second Add of the same key must replace the value, so each object keeps size 1 and
        // holds i + 1.
        object->Add (GS::UniString::Printf ("key-%d", i), i + 1);
        many->Add (object);
    }
    for (int i : {0, 65535, 69999}) {
        auto object = GS::DynamicCast<JSON::ObjectValue> (many->Get (static_cast<UIndex> (i)));
        ASSERT_EQ (1u, object->GetSize ()) << i;
        EXPECT_EQ (GS::UniString::Printf ("key-%d", i), object->GetKey (0)) << i;
        EXPECT_EQ (i + 1,
                   GS::DynamicCast<JSON::NumberValue> (object->Get (GS::UniString::Printf ("key-%d", i)))->GetInt ())
            << i;
    }
    // A 300-character key, added twice, must likewise meet itself and replace, leaving one member
    // with 2.
    const std::string longKey (300, 'k');
    auto object = GS::NewRef<JSON::ObjectValue> ();
    object->Add (longKey.c_str (), 1);
    object->Add (longKey.c_str (), 2);
    EXPECT_EQ ("{\"" + longKey + "\":2}", Write (object));
}

TEST (JSONWriter, RealsTextsAndEscapes)
{
    auto array = GS::NewRef<JSON::ArrayValue> ();
    // NaN and infinity, added after this loop, have no JSON form and are written as null.
    for (double d : {0.1 + 0.2, 1e21, -0.0, 123456789012.0, 100.0, 1.0 / 3.0, 5e-324})
        array->Add (d);
    array->Add (std::numeric_limits<double>::quiet_NaN ());
    array->Add (std::numeric_limits<double>::infinity ());
    // At 10 digits, 0.1 + 0.2 rounds to 0.3 and 1/3 to 0.3333333333. -0.0 keeps its sign, and
    // 100.0 keeps a fraction so it stays a real. 123456789012 has more integer digits than 10, so
    // it takes an exponent.
    EXPECT_EQ ("[0.3,1e+21,-0.0,1.23456789e+11,100.0,0.3333333333,4.940656458e-324,null,null]", Write (array));
    // With one digit, any value whose integer part one digit cannot show takes exponent form:
    // 100.0 becomes 1e+02.
    EXPECT_EQ ("[0.3,1e+21,-0.0,1e+11,1e+02,0.3,5e-324,null,null]", Write (array, false, 1));

    // The units are a quote, a backslash, 0x1F, DEL, a lone low surrogate, a valid surrogate pair,
    // and a high surrogate left at the end.
    const GS::uchar_t units[] = {u'"', u'\\', 0x1F, 0x7F, 0xDC00, 0xD83D, 0xDE00, 0xD83D, 0};
    auto texts = GS::NewRef<JSON::ArrayValue> ();
    texts->Add (GS::UniString (units));
    EXPECT_EQ ("[\"\\\"\\\\\\u001f\x7F\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD\"]", Write (texts));
}

TEST (JSONWriter, RealsAtTheEndsOfTheRangeReadBack)
{
    // A real whose rounding passes the largest double is written with the digits that give it back exactly;
    // every other real keeps the form of the requested digits. Every text reads back as a finite number.
    const double largest = std::numeric_limits<double>::max ();
    const double denormal = std::numeric_limits<double>::denorm_min ();
    struct Case {
        double value;
        int digits;
        const char* written;
    } cases[] = {
        {largest, 10, "1.7976931348623157e+308"},
        {-largest, 10, "-1.7976931348623157e+308"},
        {std::nextafter (largest, 0.0), 10, "1.7976931348623155e+308"},
        {1.79769313451e308, 10, "1.79769313451e+308"},
        {-1.79769313451e308, 10, "-1.79769313451e+308"},
        {1.79769313449e308, 10, "1.797693134e+308"},
        {1.5e308, 10, "1.5e+308"},
        {1.5e308, 1, "1.5e+308"},
        {9.4e307, 1, "9e+307"},
        {1.7976931348e308, 17, "1.7976931348e+308"},
        {largest, 17, "1.7976931348623157e+308"},
        {denormal, 10, "4.940656458e-324"},
        {-denormal, 10, "-4.940656458e-324"},
        {std::numeric_limits<double>::min () - denormal, 10, "2.225073859e-308"},
        {std::numeric_limits<double>::min (), 10, "2.225073859e-308"},
    };
    // Largest rounded to 10 digits is 1.797693135e+308, which is past the largest double, so 17
    // digits are written. 1.79769313451e308 also rounds past it and keeps the digits that read it
    // back, while 1.79769313449e308 rounds down and keeps 10 digits. 1.5e308 at one digit would
    // round to 2e+308, but 9.4e307 rounds safely to 9e+307.
    for (const Case& c : cases) {
        auto array = GS::NewRef<JSON::ArrayValue> ();
        array->Add (c.value);
        const std::string text = Write (array, false, c.digits);
        EXPECT_EQ (std::string ("[") + c.written + "]", text) << c.written;
        JSON::JDOMStringParser parser;
        auto back =
            GS::DynamicCast<JSON::ArrayValue> (parser.ParseUTF8 (text.data (), static_cast<USize> (text.size ())));
        ASSERT_FALSE (back.IsNull ()) << text;
        const double read = GS::DynamicCast<JSON::NumberValue> (back->Get (0))->GetDouble ();
        EXPECT_TRUE (std::isfinite (read)) << text;
        // The sign must survive the round trip, so -largest and -denormal do not read back as
        // positive.
        EXPECT_EQ (std::signbit (c.value), std::signbit (read)) << text;
    }
}

TEST (JSONParser, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    // 100000 levels is far past the limit; the parser must refuse it without recursing that deep.
    std::string deep (100000, '[');
    deep += std::string (100000, ']');
    JSON::JDOMStringParser parser;
    EXPECT_TRUE (parser.ParseUTF8 (deep.data (), static_cast<USize> (deep.size ())).IsNull ());

    // Exactly MaxNestingDepth levels is accepted, so the limit itself is allowed.
    std::string ok (JSON::MaxNestingDepth, '[');
    ok += std::string (JSON::MaxNestingDepth, ']');
    EXPECT_FALSE (parser.ParseUTF8 (ok.data (), static_cast<USize> (ok.size ())).IsNull ());
    // Brackets inside strings do not count.
    std::string quoted = "[\"" + std::string (1000, '[') + "\"]";
    EXPECT_FALSE (parser.ParseUTF8 (quoted.data (), static_cast<USize> (quoted.size ())).IsNull ());
}

TEST (JSONWriter, FormattedOutputAndReformat)
{
    JSON::ValueRef root = Parse (R"({"a":[1,{"b":null}],"c":{},"d":[]})");
    // Formatted output indents four spaces per level and puts ": " after keys. Empty containers
    // stay on one line as {} and [].
    EXPECT_EQ ("{\n    \"a\": [\n        1,\n        {\n            \"b\": null\n        }\n    ],\n    \"c\": {},\n   "
               " \"d\": []\n}",
               Write (root, true));
    GS::UniString out;
    EXPECT_EQ (NoError, JSON::ReformatJSON (GS::UniString (" { \"x\" : [ true , false ] } "), out, false, 10));
    EXPECT_EQ ("{\"x\":[true,false]}", out.ToUTF8 ());
    GS::UniString unchanged ("keep");
    // A null root is refused, and the output string is left as it was.
    EXPECT_NE (NoError, JSON::JDOMStringWriter (JSON::ValueRef (), unchanged, true, 10));
    EXPECT_EQ ("keep", unchanged.ToUTF8 ());
}
