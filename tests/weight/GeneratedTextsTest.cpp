// What the parse of a text takes from the allocator at its most (the tree, the parser's scratch, a number's copy, the
// key store's keys), counted by this program's operator new, against what the count weighs it: for generated texts
// of every shape, and for texts of one kind of item each, where an error of the count for one item is not diluted by
// the others. The tests of this suite run in two processes: with the host's key store full, and with it having room.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../fixtures/GeneratedJSON.hpp"
#include "../fixtures/PackageShapes.hpp"
#include "BoundedJSON.hpp"
#include "ExchangePackageKeys.hpp"
#include "HeapCount.hpp"
#include "HostTest/JSON.hpp"
#include "JSONValueWeights.hpp"
#include "KeyStoreRun.hpp"

namespace {

using AnyKeyStore = WeightTests::KeyStoreRun;

// How many bytes more than the count weighs them the parse of a text took at its most above what was live before it,
// read as bytes and as the text they decode to (0 or less when the weight covers both). Each block is counted at the
// chunk its request takes: a free chunk glibc hands out whole, 16 bytes beyond that, depends on what earlier tests of
// the process freed, not on the text, and the count leaves it out (docs/architecture.md, "What the package weight
// rests on"); counted so, a text takes the same from one run and one shard of the tests to the next.
std::int64_t TakenBeyondWeight (const std::string& text)
{
    const GS::UniString decoded = GS::UniString::FromUTF8Buffer (text.data (), static_cast<USize> (text.size ()));
    const std::int64_t weighed[] = {
        static_cast<std::int64_t> (BoundedJSON::Count (text, Fixtures::Unbounded).built),
        static_cast<std::int64_t> (BoundedJSON::Count (decoded, Fixtures::Unbounded).built)};
    std::int64_t beyond = INT64_MIN;
    for (const bool asBytes : {true, false}) {
        const std::int64_t before = HeapCount::LiveOfRequests ();
        HeapCount::ResetPeak ();
        {
            JSON::JDOMStringParser parser;
            const JSON::ValueRef root =
                asBytes ? parser.ParseUTF8 (text.data (), static_cast<USize> (text.size ())) : parser.Parse (decoded);
        }
        beyond = std::max (beyond, HeapCount::PeakOfRequests () - before - weighed[asBytes ? 0 : 1]);
    }
    return beyond;
}

TEST_F (AnyKeyStore, GeneratedTextsTakeNoMoreThanTheirWeight)
{
    Fixtures::JSONTextGenerator generator (WeightTests::KeyStoreFull () ? 20261215 : 20261216);
    int found = 0;
    for (int n = 0; n < 3000 && found < 5; ++n) {
        const std::string text = generator.Next ();
        const std::int64_t beyond = TakenBeyondWeight (text);
        if (beyond > 0 && ++found)
            ADD_FAILURE () << "text " << n << " of the generator (" << text.size () << " bytes) took " << beyond
                           << " bytes beyond its weight" << (text.size () <= 300 ? ": " + text : std::string ());
    }
}

// Objects of 16 members under keys of so many units: a new key each (as far as so many units give new keys: the
// process's keys are counted from the first), or one key repeated.
std::string Keys (size_t units, size_t count, bool distinct)
{
    static size_t fresh = 0;
    std::string text = "[";
    for (size_t k = 0; k < count; ++k) {
        std::string key = distinct ? Fixtures::Name36 (fresh++) : std::string ();
        key.resize (units, 'k');
        text += std::string (k == 0 ? "" : ",") + (k % 16 == 0 ? "{" : "") + "\"" + key + "\":0" +
                (k % 16 == 15 || k + 1 == count ? "}" : "");
    }
    return text + "]";
}

// Value texts of so many units, written plainly or beginning with an escape (decoded in the parser's scratch room).
std::string Texts (size_t units, size_t count, bool escaped)
{
    std::string text = "[";
    for (size_t k = 0; k < count; ++k)
        text += std::string (k == 0 ? "\"" : ",\"") +
                (escaped ? "\\n" + std::string (units - 1, 't') : std::string (units, 't')) + "\"";
    return text + "]";
}

std::string Numbers (size_t digits, size_t count)
{
    std::string text = "[";
    for (size_t k = 0; k < count; ++k)
        text += std::string (k == 0 ? "" : ",") + "0." + std::string (digits - 2, '7');
    return text + "]";
}

// Texts of one kind of item each: keys of each length from 1 to 24 units, distinct and repeated; value texts of those
// lengths; a text and a key of each length where the scratch room doubles (7 units, then 14, 28 and so on, one more
// unit each), and the package's keys with a character escaped; numbers of every length to 40 digits, and long ones. Each is weighed to what its parse takes, as bytes
// and as the decoded text.
TEST_F (AnyKeyStore, TextsOfOneKindOfItemTakeNoMoreThanTheirWeight)
{
    struct Shape {
        std::string name;
        std::string text;
    };
    std::vector<Shape> shapes;
    for (size_t units = 1; units <= 24; ++units) {
        const std::string length = std::to_string (units) + " units";
        shapes.push_back ({"distinct keys of " + length, Keys (units, 2000, true)});
        shapes.push_back ({"one key of " + length + " repeated", Keys (units, 2000, false)});
        shapes.push_back ({"value texts of " + length, Texts (units, 2000, false)});
        shapes.push_back ({"escaped value texts of " + length, Texts (units, 2000, true)});
    }
    for (size_t units = JSONWeights::InlineUnits; units <= (size_t (1) << 20); units *= 2) {
        for (const size_t at : {units, units + 1}) {
            const std::string length = std::to_string (at) + " units";
            shapes.push_back ({"an escaped text of " + length, Texts (at, 1, true)});
            shapes.push_back ({"an escaped key of " + length, "{\"\\n" + std::string (at - 1, 'x') + "\":0}"});
        }
    }
    // A key the store shares is decoded in the scratch room and not copied out of it.
    for (const char* key : ExchangePackage::DocumentKeys) {
        const std::string plain = key;
        char escaped[8];
        std::snprintf (escaped, sizeof escaped, "\\u%04x", static_cast<unsigned> (plain.back ()));
        shapes.push_back ({"the key " + plain + " with its last character escaped",
                           "{\"" + plain.substr (0, plain.size () - 1) + escaped + "\":0}"});
    }
    for (size_t digits = 3; digits <= 40; ++digits)
        shapes.push_back ({"numbers of " + std::to_string (digits) + " digits", Numbers (digits, 2000)});
    for (const size_t digits : {1000, 100000})
        shapes.push_back ({"a number of " + std::to_string (digits) + " digits", Numbers (digits, 1)});
    for (const Shape& shape : shapes) {
        const std::int64_t beyond = TakenBeyondWeight (shape.text);
        EXPECT_LE (beyond, 0) << shape.name << " (" << shape.text.size () << " bytes)";
    }
}

// The count takes the key store to take as many keys as the host's does, and the package's keys to be shared or not
// as this process's store has them.
TEST_F (AnyKeyStore, TheCountsKeyStoreIsTheHosts)
{
    EXPECT_EQ (JSONWeights::StoredKeys, HostTest::JSONKeyStoreCap ());
    for (const char* key : ExchangePackage::DocumentKeys)
        EXPECT_EQ (JSONWeights::StoreShares (GS::UniString (key)), !WeightTests::KeyStoreFull ()) << key;
}

}  // namespace
