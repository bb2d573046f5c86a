// The job limit of scripts/run.sh and scripts/test.sh, and their build's progress in a log: scripts/jobs.sh sourced
// by bash as the two scripts source it, with cmake replaced by a stand-in that prints what ninja prints.
#include <string>

#include <gtest/gtest.h>

#include "ProgramRun.hpp"

namespace {

using RunnerTest::ProgramRun;

// Runs bash with the environment given (VAR=value ..., the rest of the caller's environment cleared but PATH) on
// `script`, after scripts/jobs.sh was sourced with `set -euo pipefail` as the scripts source it.
ProgramRun Shell (const std::string& environment, const std::string& script)
{
    return RunnerTest::Execute ("env -i PATH=\"$PATH\" " + environment +
                                " bash -c 'set -euo pipefail; . " OLV_SOURCE_DIR "/scripts/jobs.sh; " + script +
                                "' < /dev/null");
}

TEST (ScriptJobs, JobsLimitsTheBuildAndTheTests)
{
    const ProgramRun nproc = Shell ("", "nproc");
    ASSERT_EQ (nproc.status, 0) << nproc.output;
    const std::string processors = nproc.output.substr (0, nproc.output.find ('\n'));
    struct Case {
        const char* environment;
        std::string jobs;  // "build tests"
    } cases[] = {
        {"", processors + " " + processors},
        {"JOBS=3", "3 3"},
        {"CMAKE_BUILD_PARALLEL_LEVEL=2 CTEST_PARALLEL_LEVEL=5", "2 5"},
        {"JOBS=4 CMAKE_BUILD_PARALLEL_LEVEL=2 CTEST_PARALLEL_LEVEL=5", "4 4"},
        {"JOBS= CTEST_PARALLEL_LEVEL=6", processors + " 6"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Shell (c.environment, "echo \"$olv_build_jobs $olv_test_jobs\"");
        EXPECT_EQ (run.status, 0) << c.environment << "\n" << run.output;
        EXPECT_EQ (run.output, c.jobs + "\n") << c.environment;
    }
}

// A value that is no count stops the script before anything runs, naming the variable.
TEST (ScriptJobs, AJobCountThatIsNoNumberStopsTheScript)
{
    for (const char* environment : {"JOBS=0", "JOBS=two", "JOBS='3 -k 0'", "CMAKE_BUILD_PARALLEL_LEVEL=-1"}) {
        const ProgramRun run = Shell (environment, "echo ran");
        EXPECT_NE (run.status, 0) << environment;
        EXPECT_NE (run.output.find (" must be a whole number above 0"), std::string::npos) << run.output;
        EXPECT_EQ (run.output.find ("ran"), std::string::npos) << run.output;
    }
}

// In a log the build says how far it is every twentieth of its steps instead of a line a file; what the compiler or
// ninja say otherwise passes unchanged, and a failed build fails the script.
TEST (ScriptJobs, ABuildInALogShowsItsProgressAndItsErrors)
{
    const std::string ninja = "cmake () { echo \"cmake $*\"; echo \"[0/2] Re-checking globbed directories...\"; "
                              "for i in $(seq 1 40); do echo \"[$i/40] Building CXX object f$i.o\"; "
                              "[ $i = 30 ] && echo \"f30.cpp:1:1: error: broken\"; done; echo \"FAILED: f30.o\"; "
                              "return 7; }; ";
    const ProgramRun run = Shell ("JOBS=2", ninja + "olv_build build/x --target a b; echo not reached");
    EXPECT_EQ (run.status, 7) << run.output;
    EXPECT_EQ (run.output.rfind ("cmake --build build/x -j 2 --target a b\n", 0), 0u) << run.output;
    EXPECT_EQ (run.output.find ("Building CXX"), std::string::npos) << run.output;
    EXPECT_NE (run.output.find ("   2 of 40 build steps done (5%)\n"), std::string::npos) << run.output;
    EXPECT_NE (run.output.find ("   40 of 40 build steps done (100%)\n"), std::string::npos) << run.output;
    EXPECT_NE (run.output.find ("f30.cpp:1:1: error: broken\n"), std::string::npos) << run.output;
    EXPECT_NE (run.output.find ("FAILED: f30.o\n"), std::string::npos) << run.output;
    EXPECT_EQ (run.output.find ("not reached"), std::string::npos) << run.output;
    size_t lines = 0;
    for (size_t at = run.output.find ("build steps done"); at != std::string::npos;
         at = run.output.find ("build steps done", at + 1))
        ++lines;
    EXPECT_EQ (lines, 20u) << run.output;
}

}  // namespace
