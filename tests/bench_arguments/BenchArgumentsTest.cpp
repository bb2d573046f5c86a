// The benchmark programs and scripts refuse a mistake in their arguments before any work: each is named, with a
// non-zero exit, and nothing is written.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "HostTest/Project.hpp"

extern char** environ;

namespace {

struct Finished {
    int status = -1;  // the exit status; -1 when the program did not start or did not end by itself
    std::string output;
};

// Runs a program (a path) with its arguments in the folder, with the environment of the test and the variables given
// (in place of the test's own of the same name); its standard output and error are read together.
Finished RunIn (const std::string& folder, const std::vector<std::string>& command,
                const std::vector<std::string>& variables = {})
{
    Finished run;
    int out[2];
    if (::pipe (out) != 0)
        return run;
    std::vector<std::string> words = command;
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back (word.data ());
    arguments.push_back (nullptr);
    std::vector<std::string> settings = variables;
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view inherited (*variable);
        const bool given = std::any_of (settings.begin (), settings.end (), [&] (const std::string& setting) {
            return inherited.substr (0, inherited.find ('=') + 1) == setting.substr (0, setting.find ('=') + 1);
        });
        if (!given)
            environment.push_back (*variable);
    }
    for (std::string& setting : settings)
        environment.push_back (setting.data ());
    environment.push_back (nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addchdir_np (&actions, folder.c_str ());
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, out[1], 1);
    posix_spawn_file_actions_adddup2 (&actions, out[1], 2);
    posix_spawn_file_actions_addclose (&actions, out[0]);
    pid_t child = 0;
    const int spawned =
        posix_spawn (&child, words[0].c_str (), &actions, nullptr, arguments.data (), environment.data ());
    posix_spawn_file_actions_destroy (&actions);
    ::close (out[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read (out[0], buffer, sizeof buffer)) > 0;)
        run.output.append (buffer, static_cast<size_t> (n));
    ::close (out[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid (child, &status, 0) == child && WIFEXITED (status))
        run.status = WEXITSTATUS (status);
    return run;
}

// What a folder holds, every file and folder under it by its path within it.
std::set<std::string> Contents (const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (folder))
        names.insert (std::filesystem::relative (entry.path (), folder).string ());
    return names;
}

std::string Program (const std::string& name)
{
    return std::string (OLV_BUILD_DIR) + "/bench/" + name;
}

struct Case {
    std::vector<std::string> command;  // a program of the build's bench/ folder, or a script of the source's bench/
    int status;
    const char* named;  // what the message says, naming the mistake
};

// Each command is run in an empty folder of its own, which the files and folders it names would be made in.
void ExpectRefused (const Case& c)
{
    const HostTest::TempFolder folder;
    std::vector<std::string> command = c.command;
    std::vector<std::string> variables;
    const bool script = command[0].size () > 3 && command[0].compare (command[0].size () - 3, 3, ".sh") == 0;
    if (script) {
        // A script that took the arguments would build its programs: in the folder, where the check below sees it.
        command.insert (command.begin (), "/bin/sh");
        command[1] = std::string (OLV_SOURCE_DIR) + "/bench/" + command[1];
        variables.push_back ("OLV_BENCH_BUILD=" + folder.File ("build"));
    } else {
        command[0] = Program (command[0]);
    }
    std::string typed;
    for (const std::string& word : c.command)
        typed += (typed.empty () ? "" : " ") + word;
    const Finished run = RunIn (folder.Path (), command, variables);
    EXPECT_EQ (run.status, c.status) << typed << "\n" << run.output;
    EXPECT_TRUE (run.output.find (c.named) != std::string::npos) << typed << " does not say: " << c.named << "\n"
                                                                 << run.output;
    EXPECT_TRUE (Contents (folder.Path ()).empty ()) << typed << " wrote into its folder";
}

// A folder no file can be made in, not even by the system's administrator.
constexpr const char* Unwritable = "/proc";

TEST (BenchArguments, TheModelProgramsNameAMistakeBeforeTheModelIsBuilt)
{
    const Case cases[] = {
        // The file's folder is tried before the model is built.
        {{"gen_project", "5", "missing/model.json"},
         1,
         "the folder missing of the file missing/model.json does not exist"},
        {{"gen_project", "--sample", "missing/sample.json"}, 1, "the folder missing of the file"},
        {{"gen_project", "5", "."}, 1, ". is a folder, not a file"},
        {{"gen_project", "5", std::string (Unwritable) + "/model.json"}, 1, "cannot write /proc/model.json: "},
        {{"gen_project", "five", "model.json"}, 2, "the element count must be a whole number above 0, not \"five\""},
        {{"gen_project", "5", "model.json", "seed"},
         2,
         "the seed must be a whole number below 1000000000, not \"seed\""},
        {{"gen_project", "--sampel", "model.json"}, 2, "unknown option \"--sampel\""},
        {{"gen_project", "5", "model.json", "1", "extra"}, 2, "an extra argument \"extra\""},
        {{"gen_project", "--sample", "model.json", "extra"}, 2, "an extra argument \"extra\""},
        {{"model_load", "10", "ten"}, 2, "an element count must be a whole number above 0, not \"ten\""},
        {{"model_load", "--quick"}, 2, "unknown option \"--quick\""},
        {{"fresh_memory", "extra"}, 2, "an extra argument \"extra\""},
        {{"fresh_memory", "--quick"}, 2, "unknown option \"--quick\""},
    };
    for (const Case& c : cases)
        ExpectRefused (c);
}

TEST (BenchArguments, TheStepProgramsNameAMistakeBeforeTheirStep)
{
    const Case cases[] = {
        // A folder written into is made, or tried, only once every argument is right.
        {{"export_bench", "adon", "5", "out"}, 2, "unknown variant \"adon\""},
        {{"export_bench", "addon", "five", "out"}, 2, "the element count must be a whole number above 0, not \"five\""},
        {{"export_bench", "addon", "5", "out", "extra"}, 2, "an extra argument \"extra\""},
        {{"export_bench", "--addon", "5", "out"}, 2, "unknown option \"--addon\""},
        {{"export_bench", "addon", "5", Unwritable}, 1, "cannot write into the folder /proc"},
        {{"import_bench", "mak", "5", "out"}, 2, "unknown variant \"mak\""},
        {{"import_bench", "make", "five", "out"}, 2, "the element count must be a whole number above 0, not \"five\""},
        {{"import_bench", "make", "5", "out", "extra"}, 2, "an extra argument \"extra\""},
        {{"import_bench", "make", "5", "--out"}, 2, "unknown option \"--out\""},
        {{"import_bench", "make", "5", Unwritable}, 1, "cannot write into the folder /proc"},
        {{"import_bench", "addon", "5", "out"}, 1, "the archive out/OlvanterPackageIn.zip does not exist"},
        {{"import_bench", "compare", "5", "out"}, 1, "the archive out/OlvanterPackageIn.zip does not exist"},
        {{"elements_bench", "pag", "5"}, 2, "unknown variant \"pag\""},
        {{"elements_bench", "page", "five"}, 2, "the element count must be a whole number above 0, not \"five\""},
        {{"elements_bench", "floor", "5", "rows"}, 2, "the row count must be a whole number above 0, not \"rows\""},
        {{"elements_bench", "page", "5", "extra"}, 2, "an extra argument \"extra\""},
        {{"elements_bench", "page", "--rows"}, 2, "unknown option \"--rows\""},
        {{"keys_bench", "pag", "5"}, 2, "unknown variant \"pag\""},
        {{"keys_bench", "page", "five"}, 2, "the element count must be a whole number above 0, not \"five\""},
        {{"keys_bench", "page", "5", "extra"}, 2, "an extra argument \"extra\""},
        {{"keys_bench", "--page", "5"}, 2, "unknown option \"--page\""},
    };
    for (const Case& c : cases)
        ExpectRefused (c);
}

TEST (BenchArguments, TheHostileBenchmarkNamesAMistakeBeforeItServesOrReads)
{
    const Case cases[] = {
        {{"hostile_bench", "lst"}, 2, "unknown variant \"lst\""},
        {{"hostile_bench", "list", "big"}, 2, "the size in MiB must be a whole number above 0, not \"big\""},
        {{"hostile_bench", "list", "64", "extra"}, 2, "an extra argument \"extra\""},
        {{"hostile_bench", "--list"}, 2, "unknown option \"--list\""},
        // A shape of keys chosen to collide is named with -colliding or -spread, its twin.
        {{"hostile_bench", "package-value-ids"}, 2, "unknown variant \"package-value-ids\""},
        {{"hostile_bench", "package-value-ids-colliding", "big"},
         2,
         "the size in MiB must be a whole number above 0, not \"big\""},
        {{"hostile_bench", "read", "--afer", "nothing", "package.zip"}, 2, "unknown option \"--afer\""},
        {{"hostile_bench", "read", "--after", "nothng", "package.zip"}, 2, "unknown --after \"nothng\""},
        {{"hostile_bench", "read", "package.zip", "extra"}, 2, "an extra argument \"extra\""},
        {{"hostile_bench", "read", "--after", "itself", "package.zip", "extra"}, 2, "an extra argument \"extra\""},
        {{"hostile_bench", "read", "package.zip"}, 1, "the archive package.zip does not exist"},
        {{"hostile_bench", "measure", "package.json"}, 1, "the document package.json does not exist"},
        {{"hostile_bench", "comparison", "--all"}, 2, "unknown option \"--all\""},
        // The costs run's folder is made, or tried, only once every document and shape is there.
        {{"hostile_bench", "costs", "out", "package.json"}, 1, "the document package.json does not exist"},
        {{"hostile_bench", "costs", "out", "shape:objects-99"}, 2, "unknown shape \"objects-99\""},
        {{"hostile_bench", "costs", "out", "--all"}, 2, "unknown option \"--all\""},
        {{"hostile_bench", "costs", Unwritable, "shape:objects-9"}, 1, "cannot write into the folder /proc"},
    };
    for (const Case& c : cases)
        ExpectRefused (c);
}

TEST (BenchArguments, TheScriptsNameAMistakeBeforeTheyBuild)
{
    const Case cases[] = {
        {{"run.sh", "imports", "5"}, 2, "unknown benchmark \"imports\""},
        {{"run.sh", "import", "five"}, 2, "N must be a whole number above 0, not \"five\""},
        {{"run.sh", "import", "5", "0"}, 2, "repeats must be a whole number above 0, not \"0\""},
        {{"run.sh", "import", "5", "3", "extra"}, 2, "an extra argument \"extra\""},
        {{"linearity.sh", "keys", "5", "10"}, 2, "unknown benchmark \"keys\""},
        {{"linearity.sh", "import", "5", "ten"}, 2, "LARGE must be a whole number above 0, not \"ten\""},
        {{"linearity.sh", "import", "5", "10", "3", "extra"}, 2, "an extra argument \"extra\""},
    };
    for (const Case& c : cases)
        ExpectRefused (c);
}

// An archive made for one element count is refused for another from the count made beside it, before it is read:
// the read would write the received copy and the document's copy beside it.
TEST (BenchArguments, AnArchiveMadeForAnotherCountIsRefusedBeforeItIsRead)
{
    const HostTest::TempFolder folder;
    const Finished made = RunIn (folder.Path (), {Program ("import_bench"), "make", "3", "made"});
    ASSERT_EQ (made.status, 0) << made.output;
    const std::set<std::string> before = Contents (folder.Path ());
    for (const char* variant : {"addon", "floor", "compare"}) {
        const Finished run = RunIn (folder.Path (), {Program ("import_bench"), variant, "4", "made"});
        EXPECT_EQ (run.status, 1) << variant << "\n" << run.output;
        EXPECT_TRUE (run.output.find ("the archive made/OlvanterPackageIn.zip was made for 3 elements, not 4") !=
                     std::string::npos)
            << variant << "\n"
            << run.output;
        EXPECT_EQ (Contents (folder.Path ()), before) << variant;
    }
    // An archive without the count beside it says nothing of what it was made for.
    std::filesystem::remove (folder.File ("made/OlvanterPackageIn.zip.elements"));
    const Finished unknown = RunIn (folder.Path (), {Program ("import_bench"), "addon", "3", "made"});
    EXPECT_EQ (unknown.status, 1) << unknown.output;
    EXPECT_TRUE (unknown.output.find ("does not say how many elements the archive was made for") != std::string::npos)
        << unknown.output;
}

// A model file is written alone: the check of its folder before the model is built leaves nothing beside it.
TEST (BenchArguments, TheModelFileIsWrittenAlone)
{
    const HostTest::TempFolder folder;
    folder.MakeFolder ("models");
    const Finished run = RunIn (folder.Path (), {Program ("gen_project"), "2", "models/model.json"});
    ASSERT_EQ (run.status, 0) << run.output;
    EXPECT_EQ (Contents (folder.File ("models")), std::set<std::string> {"model.json"});
}

}  // namespace
