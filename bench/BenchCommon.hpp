// What the benchmark programs share: one measured step of a process, and whole files.
#ifndef BENCH_BENCHCOMMON_HPP
#define BENCH_BENCHCOMMON_HPP

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace Bench {

inline long StatusKB (const char* key)
{
    std::ifstream in ("/proc/self/status");
    std::string line;
    const std::string prefix = std::string (key) + ":";
    while (std::getline (in, line))
        if (line.compare (0, prefix.size (), prefix) == 0)
            return std::strtol (line.c_str () + prefix.size (), nullptr, 10);
    return 0;
}

struct Sample {
    bool ok = false;
    double seconds = 0;
    double peakMB = 0;   // the process's high-water mark after the step less its resident memory before it
    double priorMB = 0;  // the high-water mark before the step less the resident memory then: above peakMB, it hides the step's peak
};

// Runs the step once. The high-water mark is the process's own (never reset): each step runs in a fresh process
// whose earlier peak (building the model) stays below the step's.
template <class Step>
Sample Measure (Step step)
{
    const long before = StatusKB ("VmRSS");
    const long prior = StatusKB ("VmHWM");
    const auto start = std::chrono::steady_clock::now ();
    Sample sample;
    sample.ok = step ();
    sample.seconds = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
    sample.peakMB = static_cast<double> (StatusKB ("VmHWM") - before) / 1024.0;
    sample.priorMB = static_cast<double> (prior - before) / 1024.0;
    return sample;
}

inline std::string ReadFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf ();
    return text.str ();
}

}  // namespace Bench

#endif
