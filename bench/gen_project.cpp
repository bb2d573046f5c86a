// Writes a project file: the sample building, or a generated model of N elements.
//
//   gen_project --sample <file>
//   gen_project <elements> <file> [seed]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

int main (int argc, char** argv)
{
    std::string out;
    auto start = std::chrono::steady_clock::now ();
    HostTest::NewProject ();
    if (argc == 3 && std::string (argv[1]) == "--sample") {
        out = argv[2];
        HostTest::BuildSampleModel ();
    } else if (argc == 3 || argc == 4) {
        char* end = nullptr;
        unsigned long long n = std::strtoull (argv[1], &end, 10);
        if (end == argv[1] || *end != '\0' || n == 0 || n > 10000000ull) {
            std::fprintf (stderr, "gen_project: the element count must be a number from 1 to 10000000\n");
            return 2;
        }
        unsigned seed = argc == 4 ? static_cast<unsigned> (std::strtoul (argv[3], nullptr, 10)) : 1u;
        out = argv[2];
        HostTest::BuildGeneratedModel (static_cast<size_t> (n), seed);
    } else {
        std::fprintf (stderr, "usage: gen_project --sample <file>\n       gen_project <elements> <file> [seed]\n");
        return 2;
    }
    std::string error;
    if (!HostTest::SaveProject (out, &error)) {
        std::fprintf (stderr, "gen_project: %s\n", error.c_str ());
        return 1;
    }
    double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
    std::printf ("%s: %zu elements (%.1f s)\n", out.c_str (), HostTest::ElementCount (), seconds);
    return 0;
}
