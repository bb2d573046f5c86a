// The upload page's comparison of the model's element keys with the service's: how many service keys no model
// element has and how many model elements are new. Beside it a floor of the same counts over standard hash sets of
// the same UTF-16 texts, in the same run. Keys as the package writes them: GUID texts, every tenth with a hotlink's
// "|" and second GUID; the service knows 90 % of the model and 10 % keys of its own, some of them twice.
//
//   keys_bench [elements ...]        (default: 10000 100000 500000)
#include <cstdio>
#include <string>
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
    std::printf ("%10s %12s %12s %8s %10s %10s\n", "elements", "page s", "floor s", "ratio", "missing", "new");
    for (const size_t n : Sizes (argc, argv, {10000, 100000, 500000})) {
        GS::Array<GS::UniString> modelKeys;
        GS::Array<GS::UniString> serviceKeys;
        for (UInt64 i = 0; i < n; ++i) {
            modelKeys.Push (KeyText (i));
            if (i % 10 != 9)
                serviceKeys.Push (KeyText (i));
        }
        for (UInt64 i = 0; i < n / 10; ++i) {
            serviceKeys.Push (KeyText (n + i));
            if (i % 4 == 0)
                serviceKeys.Push (KeyText (n + i));
        }
        std::vector<std::u16string> model16, service16;
        for (const GS::UniString& k : modelKeys)
            model16.push_back (U16 (k));
        for (const GS::UniString& k : serviceKeys)
            service16.push_back (U16 (k));

        UploadUpdate_RollDownPage::KeyCounts counts;
        const Measure page = Run ([&] { counts = UploadUpdate_RollDownPage::CompareKeys (modelKeys, serviceKeys); });
        size_t floorMissing = 0, floorNew = 0;
        const Measure floor = Run ([&] {
            std::unordered_set<std::u16string> model (model16.begin (), model16.end ());
            std::unordered_set<std::u16string> known;
            for (const std::u16string& k : service16)
                if (known.insert (k).second && model.count (k) == 0)
                    ++floorMissing;
            for (const std::u16string& k : model16)
                if (known.count (k) == 0)
                    ++floorNew;
        });
        if (counts.missing != floorMissing || counts.added != floorNew) {
            std::printf ("counts differ: page %u/%u, floor %zu/%zu\n", counts.missing, counts.added, floorMissing,
                         floorNew);
            return 1;
        }
        std::printf ("%10zu %12.4f %12.4f %8.2f %10u %10u\n", n, page.seconds, floor.seconds,
                     page.seconds / floor.seconds, counts.missing, counts.added);
    }
    return 0;
}
