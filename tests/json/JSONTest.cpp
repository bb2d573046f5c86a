// The stand-in's JSON values, parser and writer.
#include <gtest/gtest.h>

#include <string>

#include "JSON.hpp"

namespace {

JSON::ValueRef Parse (const char* utf8)
{
    JSON::JDOMStringParser parser;
    return parser.Parse (GS::UniString (utf8, CC_UTF8));
}

std::string Write (const JSON::ValueRef& root, bool formatted = false, int digits = 10)
{
    GS::UniString out;
    EXPECT_EQ (NoError, JSON::JDOMStringWriter (root, out, formatted, digits));
    return out.ToUTF8 ();
}

}  // namespace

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
}

TEST (JSONValues, CheckedCastsGiveNullRefAndNullDereferenceThrows)
{
    JSON::ValueRef root = Parse (R"({"s":"x","n":7,"o":{}})");
    ASSERT_FALSE (root.IsNull ());
    auto obj = GS::DynamicCast<JSON::ObjectValue> (root);
    ASSERT_FALSE (obj.IsNull ());
    EXPECT_TRUE (GS::DynamicCast<JSON::ArrayValue> (root).IsNull ());
    EXPECT_TRUE (GS::DynamicCast<JSON::StringValue> (obj->Get ("n")).IsNull ());
    auto missing = GS::DynamicCast<JSON::ObjectValue> (obj->Get ("missing"));
    EXPECT_THROW (missing->GetSize (), GS::NullReferenceException);
}

TEST (JSONValues, IntegersAndRealsStayApart)
{
    JSON::ValueRef root = Parse (R"([1, 1.0, -7, 2.75, 1e3, 9007199254740993, 3000000000])");
    auto arr = GS::DynamicCast<JSON::ArrayValue> (root);
    ASSERT_FALSE (arr.IsNull ());
    ASSERT_EQ (7u, arr->GetSize ());
    struct Case {
        bool isInteger;
        double real;
        Int32 integer;
    } cases[] = {{true, 1.0, 1}, {false, 1.0, 1}, {true, -7.0, -7}, {false, 2.75, 2}, {false, 1000.0, 1000},
                 {true, 9007199254740992.0, 2147483647}, {true, 3000000000.0, 2147483647}};
    for (UIndex i = 0; i < arr->GetSize (); ++i) {
        auto n = GS::DynamicCast<JSON::NumberValue> (arr->Get (i));
        ASSERT_FALSE (n.IsNull ()) << i;
        EXPECT_EQ (cases[i].isInteger, n->IsInteger ()) << i;
        EXPECT_DOUBLE_EQ (cases[i].real, n->GetDouble ()) << i;
        EXPECT_EQ (cases[i].integer, n->GetInt ()) << i;
    }
    EXPECT_EQ (9007199254740993LL, GS::DynamicCast<JSON::NumberValue> (arr->Get (5))->GetInt64 ());
    // A real stays a real when written: it always carries a fraction or an exponent.
    EXPECT_EQ ("[1,1.0,-7,2.75,1000.0,9007199254740993,3000000000]", Write (root));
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
        GS::UniString out ("unchanged");
        EXPECT_NE (NoError, JSON::ReformatJSON (GS::UniString (text, CC_UTF8), out, false, 10)) << text;
    }
    // Bytes that are not UTF-8 inside a string.
    JSON::JDOMStringParser parser;
    EXPECT_TRUE (parser.ParseUTF8 ("\"\xFF\"", 3).IsNull ());
}

TEST (JSONParser, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    std::string deep (100000, '[');
    deep += std::string (100000, ']');
    JSON::JDOMStringParser parser;
    EXPECT_TRUE (parser.ParseUTF8 (deep.data (), static_cast<USize> (deep.size ())).IsNull ());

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
    EXPECT_EQ ("{\n    \"a\": [\n        1,\n        {\n            \"b\": null\n        }\n    ],\n    \"c\": {},\n    \"d\": []\n}",
               Write (root, true));
    GS::UniString out;
    EXPECT_EQ (NoError, JSON::ReformatJSON (GS::UniString (" { \"x\" : [ true , false ] } "), out, false, 10));
    EXPECT_EQ ("{\"x\":[true,false]}", out.ToUTF8 ());
    GS::UniString unchanged ("keep");
    EXPECT_NE (NoError, JSON::JDOMStringWriter (JSON::ValueRef (), unchanged, true, 10));
    EXPECT_EQ ("keep", unchanged.ToUTF8 ());
}
