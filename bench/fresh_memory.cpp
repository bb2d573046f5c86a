// What fresh memory costs on this machine: the seconds per GiB to take 256 MiB from the system and touch every
// page once, the median of five tries. Steps that allocate much (a tree, a whole document) pay this beside their
// own work, so their ratios to a floor that allocates little move with it; bench/run.sh prints it with the load.
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "BenchArguments.hpp"

int main (int argc, char** argv)
{
    if (!Bench::NoOptionFrom ("fresh_memory", argc, argv, 1) ||
        !Bench::NoArgumentBeyond ("fresh_memory", argc, argv, 1)) {
        std::fprintf (stderr, "usage: fresh_memory (it takes no arguments)\n");
        return 2;
    }
    constexpr size_t Bytes = size_t (256) << 20;
    double seconds[5];
    for (double& s : seconds) {
        const auto start = std::chrono::steady_clock::now ();
        void* block = mmap (nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            return 1;
        for (size_t at = 0; at < Bytes; at += 4096)
            static_cast<volatile char*> (block)[at] = 1;
        munmap (block, Bytes);
        s = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
    }
    std::sort (seconds, seconds + 5);
    std::printf ("%.2f\n", seconds[2] * double (size_t (1) << 30) / double (Bytes));
    return 0;
}
