// The upload page's comparison of the model's element keys with the service's, or its floor, in a process of its
// own: how many service keys no model element has and how many model elements are new.
//
//   keys_bench page  <elements>   UploadUpdate_RollDownPage::CompareKeys
//   keys_bench floor <elements>   the same counts over standard hash sets of views of the same UTF-16 texts
//
// Keys as the package writes them: GUID texts, every tenth with a hotlink's "|" and second GUID; the service knows
// 90 % of the model and 10 % keys of its own, a quarter of them with two values. Both take the service's keys as the
// received-value table holds them (each value's element key) and the model's where the array holds them, and copy
// none: the floor's sets hold a std::u16string_view of each key, hashed by the standard library's hash.
// Prints one line: <variant> <elements> <seconds> <peak MB> <earlier peak MB> <missing> <new>, the peak being the
// process's resident high-water mark after the step less its resident memory before it (the keys', which both
// variants hold through their step). bench/run.sh runs the two alternated and repeated and checks that their counts
// agree.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "BenchSupport.hpp"
#include "UploadUpdate_RollDownPage.hpp"

namespace {

GS::UniString KeyText (UInt64 n)
{
    char text[80];
    std::snprintf (text, sizeof text, "E1E%05X-0000-4000-8000-%012llX", static_cast<unsigned> (n >> 48),
                   static_cast<unsigned long long> (n & 0xFFFFFFFFFFFFull));
    GS::UniString key (text);
    if (n % 10 == 0) {
        std::snprintf (text, sizeof text, "|50C00000-0000-4000-8000-%012llX", static_cast<unsigned long long> (n));
        key += text;
    }
    return key;
}

// A key's UTF-16 units where the string holds them.
std::u16string_view View (const GS::UniString& text)
{
    return std::u16string_view (text.ToUStr (), text.GetLength ());
}

}  // namespace

int main (int argc, char** argv)
{
    if (!Bench::NoOptionFrom ("keys_bench", argc, argv, 1) || !Bench::NoArgumentBeyond ("keys_bench", argc, argv, 3))
        return 2;
    if (argc != 3) {
        std::fprintf (stderr, "usage: keys_bench page|floor <elements>\n");
        return 2;
    }
    const std::string variant = argv[1];
    if (variant != "page" && variant != "floor") {
        std::fprintf (stderr, "keys_bench: unknown variant \"%s\" (page or floor)\n", variant.c_str ());
        return 2;
    }
    size_t n = 0;
    if (!Bench::WholeNumber ("keys_bench", "the element count", argv[2], n))
        return 2;
    GS::Array<GS::UniString> modelKeys;
    GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant> serviceValues;
    auto serviceValue = [&] (const GS::UniString& key, const char* id) {
        serviceValues.Add (GS::Pair<GS::UniString, GS::UniString> (key, GS::UniString (id)), API_Variant ());
    };
    for (UInt64 i = 0; i < n; ++i) {
        modelKeys.Push (KeyText (i));
        if (i % 10 != 9)
            serviceValue (KeyText (i), "P1");
    }
    for (UInt64 i = 0; i < n / 10; ++i) {
        serviceValue (KeyText (n + i), "P1");
        if (i % 4 == 0)
            serviceValue (KeyText (n + i), "P2");
    }

    size_t missing = 0, added = 0;
    Bench::Sample sample;
    if (variant == "page") {
        sample = Bench::MeasureStep ([&] {
            const UploadUpdate_RollDownPage::KeyCounts counts =
                UploadUpdate_RollDownPage::CompareKeys (modelKeys, serviceValues);
            missing = counts.missing;
            added = counts.added;
            return true;
        });
    } else {
        // The sets hold views into the array's and the table's texts, as the page's hold references to them: nothing
        // is made before the step, and the keys stay through it.
        sample = Bench::MeasureStep ([&] {
            std::unordered_set<std::u16string_view> model;
            for (const GS::UniString& k : modelKeys)
                model.insert (View (k));
            std::unordered_set<std::u16string_view> known;
            for (const auto& entry : serviceValues) {
                const std::u16string_view k = View (entry.first.first);
                if (known.insert (k).second && model.count (k) == 0)
                    ++missing;
            }
            for (const GS::UniString& k : modelKeys)
                if (known.count (View (k)) == 0)
                    ++added;
            return true;
        });
    }
    std::printf ("%s %zu %.4f %.1f %.1f %zu %zu\n", variant.c_str (), n, sample.seconds, sample.peakMB, sample.priorMB,
                 missing, added);
    return 0;
}
