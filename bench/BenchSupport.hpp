// What the benchmarks share: time, processor time and peak memory of one step in a process of its own, whole files,
// the checks of their arguments (BenchArguments.hpp), and the 20 mappings of a generated model.
#ifndef BENCHSUPPORT_HPP
#define BENCHSUPPORT_HPP

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "BenchArguments.hpp"
#include "HostTest/Model.hpp"
#include "OlvanterLCA.hpp"

inline long ReadStatusKB (const char* key)
{
    std::ifstream in ("/proc/self/status");
    std::string line;
    const std::string prefix = std::string (key) + ":";
    while (std::getline (in, line))
        if (line.compare (0, prefix.size (), prefix) == 0)
            return std::strtol (line.c_str () + prefix.size (), nullptr, 10);
    return 0;
}

namespace Bench {

// The processor time of the process (every thread) or of the calling thread so far, in seconds.
inline double ProcessorSeconds (clockid_t clock)
{
    timespec now {};
    clock_gettime (clock, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) / 1e9;
}

struct Sample {
    bool ok = false;
    double seconds = 0;
    double processSeconds = 0;  // processor time of every thread of the process during the step
    double threadSeconds = 0;   // processor time of the thread that ran the step
    double peakMB = 0;          // the process's high-water mark after the step less its resident memory before it
    double priorMB =
        0;  // the high-water mark before the step less the resident memory then: above peakMB, it hides the step's peak
};

// Runs the step once, in a process of its own (bench/run.sh): the high-water mark is the process's, never reset.
template <class Step>
Sample MeasureStep (Step step)
{
    const long before = ReadStatusKB ("VmRSS");
    const long prior = ReadStatusKB ("VmHWM");
    const double processStart = ProcessorSeconds (CLOCK_PROCESS_CPUTIME_ID);
    const double threadStart = ProcessorSeconds (CLOCK_THREAD_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now ();
    Sample sample;
    sample.ok = step ();
    sample.seconds = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
    sample.threadSeconds = ProcessorSeconds (CLOCK_THREAD_CPUTIME_ID) - threadStart;
    sample.processSeconds = ProcessorSeconds (CLOCK_PROCESS_CPUTIME_ID) - processStart;
    sample.peakMB = static_cast<double> (ReadStatusKB ("VmHWM") - before) / 1024.0;
    sample.priorMB = static_cast<double> (prior - before) / 1024.0;
    return sample;
}

inline std::string ReadFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::string bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
    return bytes;
}

}  // namespace Bench

// 16 element properties of the generated groups and 4 GDL parameters of generated library parts.
inline void AddMappings (OlvanterMappingList& mappings)
{
    GS::Array<API_PropertyGroup> groups;
    ACAPI_Property_GetPropertyGroups (groups);
    int made = 0;
    for (const API_PropertyGroup& group : groups) {
        if (!group.name.BeginsWith ("Generated Group"))
            continue;
        GS::Array<API_PropertyDefinition> definitions;
        ACAPI_Property_GetPropertyDefinitions (group.guid, definitions);
        for (UIndex i = 0; i < definitions.GetSize () && i < 4 && made < 16; ++i, ++made) {
            OlvanterMapping m;
            m.PropertyID = GS::UniString ("prop-") + GS::ValueToUniString (made);
            m.PropertySet = group.name;
            m.PropertyName = definitions[i].name;
            m.SystemID = definitions[i].guid;
            m.ConversionFactor = 1000.0;
            mappings.Push (m);
        }
    }
    const char* params[] = {"par_00", "par_01", "par_05", "par_03"};
    int gdl = 0;
    for (Int32 libInd = 1; gdl < 4; ++libInd) {
        const std::string unID = HostTest::LibPartUnID (libInd);
        if (unID.empty ())
            break;
        API_LibPart part {};
        part.index = libInd;
        if (ACAPI_LibraryPart_Get (&part) != NoError)
            continue;
        delete part.location;
        if (!GS::UniString (part.docu_UName).BeginsWith ("Generated Object"))
            continue;
        OlvanterMapping m;
        m.PropertyID = GS::UniString ("gdl-") + GS::ValueToUniString (gdl);
        m.PropertySet = "GDL_Library_Part_Parameter";
        m.PropertyName = params[gdl];
        m.SystemID = GSGuid2APIGuid (GS::Guid (unID.substr (0, 38).c_str ()));
        mappings.Push (m);
        ++gdl;
    }
}

#endif
