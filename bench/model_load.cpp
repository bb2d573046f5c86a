// Measures how long generated project files of 10k, 100k and 500k elements take to open, and the
// peak memory of the process. Files are generated into a temporary folder first.
//
//   model_load [elements ...]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchArguments.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

namespace {

// Wall time since the given point, on the monotonic clock, so a change of the system clock does
// not skew it.
double Seconds (std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now () - since).count ();
}

// ru_maxrss is the process's resident high-water mark since it started, so each size's line also
// covers the peaks of earlier sizes; the division by 1024 takes Linux's kilobytes to megabytes.
long PeakMegabytes ()
{
    struct rusage usage;
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace

int main (int argc, char** argv)
{
    std::vector<size_t> sizes;
    if (!Bench::NoOptionFrom ("model_load", argc, argv, 1)) {
        std::fprintf (stderr, "usage: model_load [elements ...]\n");
        return 2;
    }
    // Each argument is parsed into a fresh slot of sizes; a bad one exits with 2 before any model
    // is built.
    for (int i = 1; i < argc; ++i)
        if (!Bench::WholeNumber ("model_load", "an element count", argv[i], sizes.emplace_back ()))
            return 2;
    if (sizes.empty ())
        sizes = {10000, 100000, 500000};
    HostTest::TempFolder folder;
    for (size_t n : sizes) {
        std::string file = folder.File ("model-" + std::to_string (n) + ".json");
        // The saved time starts here, so it covers both generating the model and writing it.
        auto start = std::chrono::steady_clock::now ();
        HostTest::NewProject ();
        HostTest::BuildGeneratedModel (n, 1);
        std::string error;
        if (!HostTest::SaveProject (file, &error)) {
            std::fprintf (stderr, "model_load: %s\n", error.c_str ());
            return 1;
        }
        double written = Seconds (start);
        // The project is emptied before the clock restarts, so the open's time excludes tearing
        // down the generated model.
        HostTest::NewProject ();
        start = std::chrono::steady_clock::now ();
        if (!HostTest::OpenProject (file, &error)) {
            std::fprintf (stderr, "model_load: %s\n", error.c_str ());
            return 1;
        }
        double opened = Seconds (start);
        std::printf (
            "%8zu elements: generated and saved in %.1f s, opened in %.1f s (%zu elements), peak memory %ld MB\n", n,
            written, opened, HostTest::ElementCount (), PeakMegabytes ());
        // Flushed so each size's line shows before the next, larger size runs.
        std::fflush (stdout);
    }
    return 0;
}
