// Writes a project file: the sample building, or a generated model of N elements.
//
//   gen_project --sample <file>
//   gen_project <elements> <file> [seed]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchArguments.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

int main (int argc, char** argv)
{
    const char* const usage = "usage: gen_project --sample <file>\n       gen_project <elements> <file> [seed]\n";
    const bool sample = argc >= 2 && std::string (argv[1]) == "--sample";
    // Every argument is checked, and the file's folder tried, before the model is built.
    if (!Bench::NoOptionFrom ("gen_project", argc, argv, sample ? 2 : 1) ||
        !Bench::NoArgumentBeyond ("gen_project", argc, argv, sample ? 3 : 4) || argc < 3) {
        std::fputs (usage, stderr);
        return 2;
    }
    size_t n = 0;
    unsigned seed = 1;
    if (!sample) {
        if (!Bench::WholeNumber ("gen_project", "the element count", argv[1], n))
            return 2;
        if (n > 10000000u) {
            std::fprintf (stderr, "gen_project: at most 10000000 elements, not %zu\n", n);
            return 2;
        }
        const std::string seedText = argc == 4 ? argv[3] : "1";
        if (seedText.empty () || seedText.size () > 9 ||
            seedText.find_first_not_of ("0123456789") != std::string::npos) {
            std::fprintf (stderr, "gen_project: the seed must be a whole number below 1000000000, not \"%s\"\n",
                          seedText.c_str ());
            return 2;
        }
        seed = static_cast<unsigned> (std::stoul (seedText));
    }
    const std::string out = argv[2];
    if (!Bench::OutputFile ("gen_project", out))
        return 1;
    auto start = std::chrono::steady_clock::now ();
    HostTest::NewProject ();
    if (sample)
        HostTest::BuildSampleModel ();
    else
        HostTest::BuildGeneratedModel (n, seed);
    std::string error;
    if (!HostTest::SaveProject (out, &error)) {
        std::fprintf (stderr, "gen_project: %s\n", error.c_str ());
        return 1;
    }
    double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
    std::printf ("%s: %zu elements (%.1f s)\n", out.c_str (), HostTest::ElementCount (), seconds);
    return 0;
}
