// The work a step's hashed tables do, as the host's and the upload page's counters count it, and the bound that holds
// keys chosen to collide to about the work of keys that spread.
#ifndef COLLISIONS_TESTS_COUNTEDWORK_HPP
#define COLLISIONS_TESTS_COUNTEDWORK_HPP

#include <string>

#include "GSRoot/Types.hpp"
#include "HostTest/Hash.hpp"
#include "HostTest/JSON.hpp"
#include "UploadUpdate_RollDownPage.hpp"

namespace CollisionTests {

struct Work {
    UInt64 tables = 0;      // keys the host's hashed tables and the JSON key store compared
    UInt64 members = 0;     // member keys the JSON objects compared
    UInt64 uploadKeys = 0;  // keys the upload page's comparison sets compared

    static Work Now ()
    {
        return {HostTest::HashedKeyComparisons (), HostTest::JSONKeyComparisons (),
                UploadUpdate_RollDownPage::KeysComparedForTesting ()};
    }

    Work Since (const Work& before) const
    {
        return {tables - before.tables, members - before.members, uploadKeys - before.uploadKeys};
    }

    UInt64 Total () const { return tables + members + uploadKeys; }

    std::string Text () const
    {
        return std::to_string (Total ()) + " (tables " + std::to_string (tables) + ", members " +
               std::to_string (members) + ", upload page " + std::to_string (uploadKeys) + ")";
    }
};

// The keyed hash puts keys chosen to share one hash of the standard library's where it puts any others, so a step
// does about the same work with them as with their twins of the same lengths and bytes, counter by counter: which
// keys share a bucket varies a little from one set to the other, which twice the twins' work covers many times over,
// and 100 covers a counter the twins leave at next to nothing (a table filled with keys all new to it compares
// none). Keys that all land in one bucket make each insertion and look-up walk the keys before it, half the square
// of their number: with the two thousand keys of the steps, millions of comparisons.
constexpr UInt64 TwinFactor = 2;
constexpr UInt64 TwinSlack = 100;

inline UInt64 MostForColliding (UInt64 twins)
{
    return TwinFactor * twins + TwinSlack;
}

// Each counter of the colliding keys' work within its bound; the counters beyond it named, empty when none is.
inline std::string BeyondTwins (const Work& colliding, const Work& twins)
{
    std::string beyond;
    auto hold = [&beyond] (const char* counter, UInt64 work, UInt64 twinWork) {
        if (work > MostForColliding (twinWork))
            beyond += std::string (beyond.empty () ? "" : ", ") + counter + " " + std::to_string (work) + " beyond " +
                      std::to_string (MostForColliding (twinWork));
    };
    hold ("tables", colliding.tables, twins.tables);
    hold ("members", colliding.members, twins.members);
    hold ("upload page", colliding.uploadKeys, twins.uploadKeys);
    return beyond;
}

// The twins' own work stays in proportion to their number: a few dozen comparisons a key at most (most of them the
// searches through small objects' members), where a table whose hash spread no keys would make both sets quadratic,
// and alike.
constexpr UInt64 TwinWorkPerKey = 32;

inline UInt64 MostForTwins (size_t keys)
{
    return TwinWorkPerKey * keys + TwinSlack;
}

}  // namespace CollisionTests

#endif
