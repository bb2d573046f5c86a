// The upload page's comparison of the model's element keys with the service's, or its floor, in a process of its
// own: how many service keys no model element has and how many model elements are new.
//
//   keys_bench page  <elements>   UploadUpdate_RollDownPage::CompareKeys
//   keys_bench floor <elements>   the same counts over standard hash sets of the same UTF-16 texts
//
// Keys as the package writes them: GUID texts, every tenth with a hotlink's "|" and second GUID; the service knows
// 90 % of the model and 10 % keys of its own, a quarter of them with two values. The page takes the service's keys as
// its received-value table holds them (each value's element key); the floor takes the same keys, one for each value.
// Prints one line: <variant> <elements> <seconds> <peak MB> <earlier peak MB> <missing> <new>, the peak being the
// process's resident high-water mark after the step less its resident memory before it (the keys', which both
// variants hold through their step). bench/run.sh runs the two alternated and repeated and checks that their counts
// agree.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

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

std::u16string U16 (const GS::UniString& text)
{
    std::u16string s;
    for (UIndex i = 0; i < text.GetLength (); ++i)
        s.push_back (static_cast<char16_t> (text[i]));
    return s;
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
    std::vector<GS::UniString> serviceKeys;  // each value's
    auto serviceValue = [&] (const GS::UniString& key, const char* id) {
        serviceValues.Add (GS::Pair<GS::UniString, GS::UniString> (key, GS::UniString (id)), API_Variant ());
        serviceKeys.push_back (key);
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
        std::vector<std::u16string> model16, service16;
        for (const GS::UniString& k : modelKeys)
            model16.push_back (U16 (k));
        for (const GS::UniString& k : serviceKeys)
            service16.push_back (U16 (k));
        // Nothing is freed before the step: the sets would take freed memory that is still resident, which the
        // high-water mark does not count. The keys the texts were made from stay, as the page's keys stay through
        // the page's step (its caller holds them).
        sample = Bench::MeasureStep ([&] {
            std::unordered_set<std::u16string> model (model16.begin (), model16.end ());
            std::unordered_set<std::u16string> known;
            for (const std::u16string& k : service16)
                if (known.insert (k).second && model.count (k) == 0)
                    ++missing;
            for (const std::u16string& k : model16)
                if (known.count (k) == 0)
                    ++added;
            return true;
        });
    }
    std::printf ("%s %zu %.4f %.1f %.1f %zu %zu\n", variant.c_str (), n, sample.seconds, sample.peakMB, sample.priorMB,
                 missing, added);
    return 0;
}
