// The fixture's keys that share one hash of the standard library's, and their twins whose hashes spread; the keyed
// hash of the host's tables spreading the colliding ones; and the host's text-keyed tables doing about the same work
// with them as with their twins.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "../fixtures/CollidingKeys.hpp"
#include "CountedWork.hpp"
#include "GSRoot.hpp"

namespace {

using CollisionTests::Work;

size_t StdHash (const std::u16string& key)
{
    return std::hash<std::u16string> () (key);
}

size_t StdViewHash (const std::u16string& key)
{
    return std::hash<std::u16string_view> () (std::u16string_view (key));
}

// Every length the fixture makes, from the shortest to the longest a JSON key store takes, with as many keys as it
// has of that length (at most 512).
TEST (CollidingKeys, AreDistinctAndShareOneStdHashWhileTheirTwinsOfTheSameSizeSpread)
{
    for (const size_t units : {8, 12, 16, 48, 80, 128}) {
        SCOPED_TRACE ("keys of " + std::to_string (units) + " units");
        const size_t count = std::min<size_t> (size_t (1) << (units / 4 - 1), 512);
        std::set<std::u16string> colliding;
        std::set<std::u16string> twins;
        std::set<size_t> collidingHashes;
        std::set<size_t> twinHashes;
        for (size_t n = 0; n < count; ++n) {
            const std::u16string key = Fixtures::CollidingKey (n, units);
            const std::u16string twin = Fixtures::SpreadKey (n, units);
            ASSERT_EQ (key.size (), units);
            ASSERT_EQ (twin.size (), units);
            EXPECT_EQ (Fixtures::Utf8 (key).size (), Fixtures::Utf8 (twin).size ()) << n;
            colliding.insert (key);
            twins.insert (twin);
            collidingHashes.insert (StdHash (key));
            collidingHashes.insert (StdViewHash (key));
            twinHashes.insert (StdHash (twin));
            EXPECT_EQ (StdViewHash (twin), StdHash (twin));
            // The same text before and after each (a whole number of blocks before) keeps them together.
            collidingHashes.insert (StdHash (u"R001" + key + u"|Z"));
            // As a package writes them and the reader reads them back, and as the reader files them (upper case).
            const std::string utf8 = Fixtures::Utf8 (key);
            const GS::UniString read = GS::UniString::FromUTF8Buffer (utf8.data (), static_cast<USize> (utf8.size ()));
            EXPECT_EQ (read.Units (), key) << n;
            EXPECT_EQ (read.ToUpperCase ().Units (), key) << n;
            EXPECT_EQ (GS::UniString (twin).ToUpperCase ().Units (), twin) << n;
        }
        EXPECT_EQ (colliding.size (), count);
        EXPECT_EQ (twins.size (), count);
        // One value of the keys alone, one with the text around them.
        EXPECT_EQ (collidingHashes.size (), 2u);
        EXPECT_EQ (twinHashes.size (), count);
    }
}

// What the host's tables hash texts with, on a set whose buckets are as many as its keys: the colliding keys fall
// as keys of random hashes fall (one a bucket on average, a handful in the fullest; 15 in one would happen once in a
// billion sets), where the standard library's hash puts them all into one.
TEST (CollidingKeys, TheKeyedHashOfTheTablesSpreadsThemOverTheBuckets)
{
    const size_t count = 4096;
    std::unordered_set<GS::UniString, GS::Hasher<GS::UniString>> keyed;
    std::unordered_set<std::u16string> standard;
    keyed.reserve (count);
    standard.reserve (count);
    std::set<UInt64> values;
    for (size_t n = 0; n < count; ++n) {
        const std::u16string key = Fixtures::CollidingKey (n, 80);
        keyed.insert (GS::UniString (key));
        standard.insert (key);
        values.insert (GS::KeyedHash (key));
    }
    EXPECT_EQ (values.size (), count);
    size_t fullest = 0;
    for (size_t b = 0; b < keyed.bucket_count (); ++b)
        fullest = std::max (fullest, keyed.bucket_size (b));
    EXPECT_LE (fullest, 14u) << "of " << keyed.bucket_count () << " buckets";
    size_t fullestStandard = 0;
    for (size_t b = 0; b < standard.bucket_count (); ++b)
        fullestStandard = std::max (fullestStandard, standard.bucket_size (b));
    EXPECT_EQ (fullestStandard, count);
}

// The host's tables keyed by text, and by pairs of texts (the received values' table: an element's key and a value's
// id), each filled with the keys, every key looked up and added again, as a package's reader does with the keys it
// is given.
struct TableCase {
    const char* name;
    std::function<void (const std::vector<GS::UniString>&)> fillAndLookUp;
};

const GS::UniString PropertyId ("P1");

// Each key paired with one id, the key first or second.
void FillPairs (const std::vector<GS::UniString>& keys, bool keyFirst)
{
    using Pair = GS::Pair<GS::UniString, GS::UniString>;
    auto pair = [keyFirst] (const GS::UniString& key) {
        return keyFirst ? Pair (key, PropertyId) : Pair (PropertyId, key);
    };
    GS::HashTable<Pair, int> table;
    for (const GS::UniString& key : keys)
        EXPECT_TRUE (table.Add (pair (key), 1));
    for (const GS::UniString& key : keys) {
        EXPECT_TRUE (table.ContainsKey (pair (key)));
        table.Put (pair (key), 2);
    }
}

const TableCase TableCases[] = {
    {"GS::HashTable<GS::UniString, int>",
     [] (const std::vector<GS::UniString>& keys) {
         GS::HashTable<GS::UniString, int> table;
         for (const GS::UniString& key : keys)
             EXPECT_TRUE (table.Add (key, 1));
         for (const GS::UniString& key : keys) {
             EXPECT_TRUE (table.ContainsKey (key));
             EXPECT_FALSE (table.Add (key, 2));
         }
     }},
    {"GS::HashSet<GS::UniString>",
     [] (const std::vector<GS::UniString>& keys) {
         GS::HashSet<GS::UniString> set;
         for (const GS::UniString& key : keys)
             EXPECT_TRUE (set.Add (key));
         for (const GS::UniString& key : keys) {
             EXPECT_TRUE (set.Contains (key));
             EXPECT_FALSE (set.Add (key));
         }
     }},
    {"GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, int>, the key first",
     [] (const std::vector<GS::UniString>& keys) { FillPairs (keys, true); }},
    {"GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, int>, the key second",
     [] (const std::vector<GS::UniString>& keys) { FillPairs (keys, false); }},
};

std::vector<GS::UniString> Keys (size_t count, size_t units, bool colliding)
{
    std::vector<GS::UniString> keys;
    for (size_t n = 0; n < count; ++n)
        keys.emplace_back (colliding ? Fixtures::CollidingKey (n, units) : Fixtures::SpreadKey (n, units));
    return keys;
}

TEST (CollidingKeys, TheHostsTablesDoAboutTheWorkOfTheirTwins)
{
    const size_t count = 2000;
    const std::vector<GS::UniString> colliding = Keys (count, 48, true);
    const std::vector<GS::UniString> twins = Keys (count, 48, false);
    for (const TableCase& table : TableCases) {
        SCOPED_TRACE (table.name);
        const Work before = Work::Now ();
        table.fillAndLookUp (colliding);
        const Work collidingWork = Work::Now ().Since (before);
        const Work between = Work::Now ();
        table.fillAndLookUp (twins);
        const Work twinWork = Work::Now ().Since (between);
        std::printf ("%s: %zu colliding keys %s, their twins %s\n", table.name, count, collidingWork.Text ().c_str (),
                     twinWork.Text ().c_str ());
        EXPECT_EQ (CollisionTests::BeyondTwins (collidingWork, twinWork), "")
            << "colliding " << collidingWork.Text () << ", twins " << twinWork.Text ();
        EXPECT_LE (twinWork.Total (), CollisionTests::MostForTwins (count)) << twinWork.Text ();
    }
}

}  // namespace
