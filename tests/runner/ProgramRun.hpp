// A program run by the runner's tests through the shell: its exit status and what it wrote to its standard output
// and error together.
#ifndef OLVANTER_TESTS_RUNNER_PROGRAMRUN_HPP
#define OLVANTER_TESTS_RUNNER_PROGRAMRUN_HPP

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace RunnerTest {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when the program did not end by itself
    std::string output;
};

inline ProgramRun Execute (const std::string& command)
{
    ProgramRun run;
    FILE* pipe = popen ((command + " 2>&1").c_str (), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread (buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append (buffer, n);
    const int raw = pclose (pipe);
    run.status = WIFEXITED (raw) ? WEXITSTATUS (raw) : -1;
    return run;
}

}  // namespace RunnerTest

#endif
