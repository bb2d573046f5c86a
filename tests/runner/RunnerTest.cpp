// The runner's script language, a run that stops at a failing step, and the main job itself: the whole
// road through the palette against the service double, as the README's first command runs it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostTest/Project.hpp"
#include "ProgramRun.hpp"
#include "Runner.hpp"
#include "Script.hpp"
#include "ServiceDouble.hpp"

namespace {

using RunnerTest::Execute;
using RunnerTest::ProgramRun;

TEST (RunnerScript, LinesParseOrNameTheirLine)
{
    struct Case {
        const char* text;
        bool ok;
        const char* error;  // expected start of the message after "s.script:"
    } cases[] = {
        {"# only a comment\n\n   \n", true, ""},
        {"menu 32500 1   # open the palette\n", true, ""},
        {"type 32520 2 \"anna \\\"the\\\" berg\"\n", true, ""},
        {"step \"Log in\"\nkey return\nkey enter shift\n", true, ""},
        {"modal 32539 {\n  click @ 3\n  modal 32540 {\n    accept\n  }\n  cancel\n}\n", true, ""},
        {"menu 32500\n", false, "1: expected: menu MENU-RES-ID ITEM"},
        {"menu 32500 1\nfly 1 2\n", false, "2: unknown step \"fly\""},
        {"type 32520 2 \"open\n", false, "1: unclosed quote"},
        {"echo \"a\\qb\"\n", false, "1: unknown escape \\q"},
        {"echo a\"b\n", false, "1: a quote inside a word"},
        {"\n\naccept\n", false, "3: \"accept\" outside a modal block"},
        {"modal 32539\n", false, "1: expected: modal RES-ID|GUID {"},
        {"modal 32539 {\nclick @ 1\n", false, "1: block not closed with \"}\""},
        {"click 1 2\n}\n", false, "2: \"}\" without an open block"},
        {"expect-cell 32523 3 1 2\n", false, "1: expected: expect-cell DIALOG LIST ROW TAB-FIELD TEXT"},
    };
    for (const Case& c : cases) {
        Runner::Script script;
        std::string error;
        EXPECT_EQ (Runner::ParseScript (c.text, "s.script", script, &error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ (error.rfind (std::string ("s.script:") + c.error, 0), 0u) << c.text << " gave " << error;
        }
    }
}

TEST (RunnerScript, StepsKeepTheirWordsLinesAndBlocks)
{
    Runner::Script script;
    std::string error;
    ASSERT_TRUE (Runner::ParseScript ("alert-answers 2 1\nmodal {33B3484C-471F-4BBF-9022-8169D84B12D8} {\n"
                                      "  search @ 2 \"wall \\\\ slab\"\n  accept\n}\nundo\n",
                                      "s", script, &error))
        << error;
    ASSERT_EQ (script.steps.size (), 3u);
    EXPECT_EQ (script.steps[0].args, (std::vector<std::string> {"2", "1"}));
    EXPECT_EQ (script.steps[1].verb, "modal");
    EXPECT_EQ (script.steps[1].args, (std::vector<std::string> {"{33B3484C-471F-4BBF-9022-8169D84B12D8}"}));
    ASSERT_EQ (script.steps[1].block.size (), 2u);
    EXPECT_EQ (script.steps[1].block[0].line, 3);
    EXPECT_EQ (script.steps[1].block[0].args.back (), "wall \\ slab");
    EXPECT_EQ (script.steps[2].line, 6);
}

std::string ReadText (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);
    return std::string ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char> ());
}

// A program's command line in the transcript: each word stays one word on one line, and no control character of a
// path (a hotlinked module's, say) reaches the terminal as it is.
TEST (RunnerTranscript, CommandLineWordsAreQuotedWhenTheyMustBe)
{
    struct Case {
        const char* word;
        const char* shown;
    } cases[] = {
        {"/usr/bin/opener", "/usr/bin/opener"},
        {"Caf\xC3\xA9.pln", "Caf\xC3\xA9.pln"},
        {"", "\"\""},
        {"/Projects/Demo/Bathroom Pod.pln", "\"/Projects/Demo/Bathroom Pod.pln\""},
        {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
        {"line\nbreak\ttab", "\"line\\nbreak\\ttab\""},
        {"\x1B[31mred\x7F", "\"\\x1B[31mred\\x7F\""},
        {"\xC2\x9B"
         "31m \xC2\xA3",
         "\"\\u009B31m \xC2\xA3\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ (Runner::TranscriptWord (c.word), c.shown) << c.word;
}

// Runs olvanter-host on a script of the given text written into `folder`, which is also the add-on's folder and the
// work folder unless `arguments` name others; `environment` (VAR=value ...) is set for the run.
ProgramRun RunScriptIn (const std::string& folder, const std::string& name, const std::string& text,
                        const std::string& environment = "", const std::string& arguments = "")
{
    std::ofstream (folder + "/" + name + ".script") << text;
    const std::string build = OLV_BUILD_DIR;
    const std::string folders = arguments.empty () ? " --addon-folder " + folder + " --work " + folder : arguments;
    return Execute (environment + " " + build + "/tools/host/olvanter-host --module " + build + "/libOlvanterLCA.so" +
                    folders + " --script " + folder + "/" + name + ".script");
}

// The same in a temporary folder of its own (removed afterwards, whatever the run gave), without a service.
ProgramRun RunScript (const std::string& name, const std::string& text, const std::string& environment = "")
{
    const HostTest::TempFolder temporary;
    return RunScriptIn (temporary.Path (), name, text, environment);
}

TEST (RunnerProgram, AFailingStepStopsTheRunWithItsLine)
{
    const ProgramRun run = RunScript ("fail", "menu 32500 1\nexpect-dialog 32599\nmenu 32500 1\n");
    EXPECT_EQ (run.status, 1) << run.output;
    EXPECT_NE (run.output.find ("fail.script:2: expect-dialog: no open dialog 32599"), std::string::npos) << run.output;
    // The step after the failing one never ran.
    EXPECT_EQ (run.output.find ("  menu 32500 1\n  expect-dialog 32599\n  menu"), std::string::npos) << run.output;
}

TEST (RunnerProgram, AScriptWithAnErrorDoesNotStart)
{
    const ProgramRun run = RunScript ("bad", "menu 32500 1\nclick 32520\n");
    EXPECT_EQ (run.status, 2) << run.output;
    EXPECT_NE (run.output.find ("bad.script:2: expected: click DIALOG ITEM"), std::string::npos) << run.output;
    EXPECT_EQ (run.output.find ("add-on started"), std::string::npos) << run.output;
}

// The usage, after the line that names what was wrong with the arguments when something was.
TEST (RunnerProgram, HelpOrWrongArgumentsPrintTheUsage)
{
    const std::string program = std::string (OLV_BUILD_DIR) + "/tools/host/olvanter-host";
    struct Case {
        const char* arguments;
        int status;
        const char* wrong;  // the line before the usage; empty: the usage comes first
    } cases[] = {{"--help", 0, ""},
                 {"-h", 0, ""},
                 {"", 2, "olvanter-host: missing --module FILE, --addon-folder DIR, --work DIR, --script FILE\n"},
                 {"--module m.so --addon-folder a --script s", 2, "olvanter-host: missing --work DIR\n"},
                 {"--work w --script s --project p", 2, "olvanter-host: missing --module FILE, --addon-folder DIR\n"},
                 {"--module", 2, "olvanter-host: --module needs a file\n"},
                 {"--module m.so --work", 2, "olvanter-host: --work needs a folder\n"},
                 {"--colour red", 2, "olvanter-host: unknown option --colour\n"},
                 {"--script s --colour", 2, "olvanter-host: unknown option --colour\n"}};
    for (const Case& c : cases) {
        const ProgramRun run = Execute (program + " " + c.arguments);
        EXPECT_EQ (run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_EQ (run.output.rfind (std::string (c.wrong) + "usage: olvanter-host", 0), 0u) << c.arguments << "\n"
                                                                                             << run.output;
    }
}

// Every file and folder under a folder, with each file's content: what a run changed there shows as a difference.
std::map<std::string, std::string> FolderContent (const std::string& folder)
{
    std::map<std::string, std::string> content;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (folder))
        content[entry.path ().string ()] = entry.is_directory () ? "(folder)" : ReadText (entry.path ().string ());
    return content;
}

// A file or folder an option names that is not there stops the runner before it loads the module: the option and
// the path named, status 2, nothing written.
TEST (RunnerProgram, AnInputThatIsNotThereIsNamedBeforeAnythingRuns)
{
    const HostTest::TempFolder temporary;
    const std::string& folder = temporary.Path ();
    const std::string build = OLV_BUILD_DIR;
    std::map<std::string, std::string> good = {
        {"--module", build + "/libOlvanterLCA.so"}, {"--addon-folder", temporary.MakeFolder ("addon")},
        {"--work", temporary.MakeFolder ("work")},  {"--script", folder + "/open.script"},
        {"--project", folder + "/project.json"},    {"--pictures", temporary.MakeFolder ("pictures")}};
    std::ofstream (good["--script"]) << "menu 32500 1\n";
    std::ofstream (good["--project"]) << ReadText (OLV_SOURCE_DIR "/samples/sample.project.json");
    const auto run = [&build] (const std::map<std::string, std::string>& options) {
        std::string command = build + "/tools/host/olvanter-host";
        for (const auto& option : options)
            command += " " + option.first + " " + option.second;
        return Execute (command);
    };
    const ProgramRun played = run (good);
    ASSERT_EQ (played.status, 0) << played.output;

    struct Case {
        const char* option;
        const char* path;  // under the temporary folder
        const char* wrong;
    } cases[] = {
        {"--module", "libOlvanterLCA.so", "no such file"},    {"--module", "addon", "a folder, not a file"},
        {"--addon-folder", "add-on", "no such folder"},       {"--addon-folder", "open.script", "not a folder"},
        {"--work", "work/packages", "no such folder"},        {"--work", "project.json", "not a folder"},
        {"--script", "roundtrip.script", "no such file"},     {"--script", "work", "a folder, not a file"},
        {"--project", "sample.project.json", "no such file"}, {"--project", "pictures", "a folder, not a file"},
        {"--pictures", "pictures/run", "no such folder"},     {"--pictures", "open.script", "not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (std::string (c.option) + " " + c.path);
        const std::map<std::string, std::string> before = FolderContent (folder);
        std::map<std::string, std::string> options = good;
        options[c.option] = folder + "/" + c.path;
        const ProgramRun refused = run (options);
        EXPECT_EQ (refused.status, 2) << refused.output;
        EXPECT_EQ (refused.output,
                   "olvanter-host: " + std::string (c.option) + " " + options[c.option] + ": " + c.wrong + "\n");
        EXPECT_EQ (FolderContent (folder), before);
    }
}

// A module named without a folder is the file of that name in the folder the runner was started in, as the check
// that it is there found it, not one that the library path leads to (here none).
TEST (RunnerProgram, AModuleNamedWithoutAFolderIsLoadedFromTheWorkingFolder)
{
    const HostTest::TempFolder temporary;
    const std::string& folder = temporary.Path ();
    std::filesystem::create_symlink (OLV_BUILD_DIR "/libOlvanterLCA.so", folder + "/OlvanterLCA-under-test.so");
    std::ofstream (folder + "/open.script") << "menu 32500 1\n";
    const ProgramRun run =
        Execute ("cd " + folder + " && " OLV_BUILD_DIR "/tools/host/olvanter-host --module " +
                 "OlvanterLCA-under-test.so --addon-folder " + folder + " --work " + folder + " --script open.script");
    EXPECT_EQ (run.status, 0) << run.output;
    EXPECT_NE (run.output.find ("\nadd-on started: "), std::string::npos) << run.output;
    EXPECT_NE (run.output.find ("\nall steps passed\n"), std::string::npos) << run.output;
}

// A value that olvanter-service cannot take is refused before it starts: the option and the value named, status 2,
// and neither the port file nor the CA file (by default in the folder it is started in) written. Values at the ends
// of the ranges are taken: with a seed file that is not there, the double then stops at the seed, writing nothing.
// A run that took a refused value would serve until stopped: the timeout stops it, and its files are seen.
TEST (RunnerProgram, AServiceOptionsValueOutOfItsRangeIsRefusedBeforeAnythingIsWritten)
{
    const HostTest::TempFolder temporary;
    const std::string folder = temporary.MakeFolder ("service");
    const std::string program = OLV_BUILD_DIR "/tools/service/olvanter-service";
    const std::string port = "a whole number from 1 to 65535";
    const std::string lifetime = "a whole number of seconds from 1 to 1000000000";
    struct Case {
        std::string option;
        std::string value;
        std::string wanted;  // empty: the value is taken
    } cases[] = {
        {"--port", "70000", port},
        {"--port", "65536", port},
        {"--port", "0", port},
        {"--port", "-1", port},
        {"--port", "+80", port},
        {"--port", "abc", port},
        {"--port", "80x", port},
        {"--port", "8.5", port},
        {"--port", "''", port},
        {"--port", "99999999999999999999", port},
        {"--token-lifetime", "abc", lifetime},
        {"--token-lifetime", "-3", lifetime},
        {"--token-lifetime", "0", lifetime},
        {"--token-lifetime", "1.5", lifetime},
        {"--token-lifetime", "1000000001", lifetime},
        {"--port", "1", ""},
        {"--port", "65535", ""},
        {"--token-lifetime", "1", ""},
        {"--token-lifetime", "1000000000", ""},
    };
    const std::string noSeed = folder + "/no-seed.json";
    for (const Case& c : cases) {
        SCOPED_TRACE (c.option + " " + c.value);
        const bool taken = c.wanted.empty ();
        const ProgramRun run = Execute ("cd " + folder + " && timeout 30 " + program + " --port-file " + folder +
                                        "/port" + (taken ? " --seed " + noSeed : "") + " " + c.option + " " + c.value);
        const std::string value = c.value == "''" ? "" : c.value;
        EXPECT_EQ (run.status, taken ? 1 : 2) << run.output;
        EXPECT_EQ (run.output, taken ? "olvanter-service: cannot open the seed file " + noSeed + "\n"
                                     : "olvanter-service: " + c.option + " " + value + ": not " + c.wanted + "\n");
        EXPECT_EQ (FolderContent (folder), (std::map<std::string, std::string> {}));
        std::filesystem::remove_all (folder);
        std::filesystem::create_directory (folder);
    }
}

// The summary's times line up whatever the length of the titles, and the transcript says how to read it.
TEST (RunnerProgram, SummaryTimesLineUp)
{
    const ProgramRun run =
        RunScript ("summary", "step \"Log in\"\nstep \"Download the service's values and write every one of them into "
                              "the model\"\nstep x\n");
    ASSERT_EQ (run.status, 0) << run.output;
    EXPECT_NE (run.output.find ("\" / \" stands for a line break"), std::string::npos) << run.output;
    const size_t part = run.output.find ("time per part:\n");
    ASSERT_NE (part, std::string::npos) << run.output;
    std::istringstream lines (run.output.substr (part));
    std::string line;
    std::getline (lines, line);
    std::vector<size_t> columns;
    while (std::getline (lines, line) && line.find (" s  ") != std::string::npos)
        columns.push_back (line.find (" s  "));
    ASSERT_EQ (columns.size (), 3u) << run.output;
    EXPECT_EQ (columns[0], columns[1]) << run.output;
    EXPECT_EQ (columns[1], columns[2]) << run.output;
}

TEST (RunnerProgram, APasswordTypedShowsAsStars)
{
    const ProgramRun run = RunScript ("password", "menu 32500 1\ntype 32520 7 Spruce-42\ntype 32520 2 anna.berg\n");
    EXPECT_EQ (run.status, 0) << run.output;
    EXPECT_EQ (run.output.find ("Spruce-42"), std::string::npos) << run.output;
    EXPECT_NE (run.output.find ("type 32520 7 *********\n"), std::string::npos) << run.output;
    EXPECT_NE (run.output.find ("type 32520 2 anna.berg\n"), std::string::npos) << run.output;
}

// Without the add-on's resources nothing of it can be played: the host says where it looked, and the run stops
// before the first step.
TEST (RunnerProgram, AResourceFolderWithoutTheAddOnsResourcesIsNamed)
{
    const HostTest::TempFolder temporary;
    const std::string& folder = temporary.Path ();
    struct Case {
        const char* name;
        const char* resourceFile;  // written into the folder; null: the folder stays empty
        const char* message;       // what names the folder, before its path
    } cases[] = {
        {"empty", nullptr, "host: the resource folder \""},
        {"other", "STR# 100\n1 Another add-on's text\nEND\n",
         "olvanter-host: the add-on gave no name: its resources are not in the resource folder \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        const std::string resources = folder + "/" + c.name;
        std::filesystem::create_directory (resources);
        if (c.resourceFile != nullptr)
            std::ofstream (resources + "/other.res") << c.resourceFile;
        const ProgramRun run = RunScript ("resources", "menu 32500 1\n", "OLV_RESOURCES_DIR=" + resources);
        EXPECT_EQ (run.status, 1) << run.output;
        EXPECT_NE (run.output.find (c.message + resources + "\""), std::string::npos) << run.output;
        EXPECT_EQ (run.output.find ("  menu 32500 1"), std::string::npos) << run.output;
    }
}

// A run folder given to the main job that holds anything (or is no folder) is refused before anything starts,
// and left as it was.
TEST (RunnerProgram, TheRoundTripRefusesARunFolderThatIsNotEmpty)
{
    const HostTest::TempFolder temporary;
    const std::string& folder = temporary.Path ();
    struct Case {
        const char* name;
        const char* file;  // the one file inside; null: the run folder is itself a file
    } cases[] = {{"notes", "notes.txt"}, {"hidden", ".notes"}, {"plain-file", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        const std::string run = folder + "/" + c.name;
        const std::string kept = c.file != nullptr ? run + "/" + c.file : run;
        if (c.file != nullptr)
            std::filesystem::create_directory (run);
        std::ofstream (kept) << "the user's notes\n";

        const ProgramRun result = Execute ("bash " OLV_SOURCE_DIR "/tools/host/roundtrip.sh " OLV_BUILD_DIR " " + run);
        EXPECT_EQ (result.status, 2) << result.output;
        EXPECT_NE (result.output.find ("roundtrip: " + run + " exists and is not an empty folder; nothing was changed"),
                   std::string::npos)
            << result.output;
        EXPECT_EQ (result.output.find ("Service double:"), std::string::npos) << result.output;
        EXPECT_EQ (ReadText (kept), "the user's notes\n");
        if (c.file != nullptr) {
            std::set<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator (run))
                names.insert (entry.path ().filename ().string ());
            EXPECT_EQ (names, std::set<std::string> {c.file});
        }
    }
}

// A build folder that is not there or holds no build, or a script that is not there, is named before the main job
// starts the service double or makes its run folder, whether a run folder is given or one would be made.
TEST (RunnerProgram, TheRoundTripRefusesAMissingBuildOrScriptBeforeItStarts)
{
    const HostTest::TempFolder temporary;
    const std::string& folder = temporary.Path ();
    const std::string emptyBuild = temporary.MakeFolder ("empty-build");
    struct Case {
        std::string build;
        std::string script;  // OLV_SCRIPT; empty: not set
        std::string refusal;
    } cases[] = {
        {folder + "/build", "", "the build folder " + folder + "/build does not exist"},
        {emptyBuild, "", "the build folder " + emptyBuild + " holds no tools/service/olvanter-service"},
        {OLV_BUILD_DIR, folder + "/my.script",
         "the script " + folder + "/my.script (named by OLV_SCRIPT) does not exist"},
        {OLV_BUILD_DIR, emptyBuild, "the script " + emptyBuild + " (named by OLV_SCRIPT) is a folder, not a file"},
    };
    for (const Case& c : cases) {
        for (const std::string& runFolder : {folder + "/run", std::string ()}) {
            SCOPED_TRACE (c.refusal + (runFolder.empty () ? "" : ", run folder given"));
            const std::map<std::string, std::string> before = FolderContent (folder);
            const ProgramRun result =
                Execute ("TMPDIR=" + folder + (c.script.empty () ? "" : " OLV_SCRIPT=" + c.script) +
                         " bash " OLV_SOURCE_DIR "/tools/host/roundtrip.sh " + c.build + " " + runFolder);
            EXPECT_EQ (result.status, 2) << result.output;
            EXPECT_EQ (result.output.rfind ("roundtrip: " + c.refusal + "; nothing was changed.\n", 0), 0u)
                << result.output;
            EXPECT_EQ (result.output.find ("Service double:"), std::string::npos) << result.output;
            EXPECT_EQ (FolderContent (folder), before);
        }
    }
}

// The write-back asks to open the hotlinked module in a new instance of the host application, a program the add-on
// names in the host's application folder (the run's work folder). The runner shows what it was asked to start and
// starts nothing: a program put where the add-on points, which would leave a mark, stays unrun.
TEST (RunnerProgram, AProgramTheAddOnAsksTheHostToStartIsShownAndNotStarted)
{
    const HostTest::TempFolder temporary;
    const std::string& folder = temporary.Path ();
    OlvService::ServiceDouble::Options options;
    options.seedFile = OLV_SOURCE_DIR "/samples/service-seed.json";
    options.caFile = folder + "/service-ca.pem";
    OlvService::ServiceDouble service (options);
    std::string error;
    ASSERT_TRUE (service.Start (&error)) << error;
    std::filesystem::create_directory (folder + "/addon");
    std::filesystem::create_directory (folder + "/work");
    std::ofstream (folder + "/addon/OlvanterLCA.cfg")
        << "ServerAddress " << service.BaseURL () << "\nCAFile \"" << service.CAFile () << "\"\n";
    const std::string script = "menu 32500 1\n"
                               "type 32520 2 anna.berg\nkey return\ntype 32520 7 Spruce-42\nkey return\n"
                               "choose-text 32527 3 \"Harbour School\"\nchoose-text 32527 7 \"Concept design\"\n"
                               "alert-answers 1\nclick 32326 8\n";
    auto play = [&] () {
        std::ofstream (folder + "/project.json") << ReadText (OLV_SOURCE_DIR "/samples/sample.project.json");
        return RunScriptIn (folder, "launch", script, "",
                            " --addon-folder " + folder + "/addon --work " + folder + "/work --project " + folder +
                                "/project.json");
    };
    const std::string shown = "\n    the add-on asked the host to start: \"";
    const std::string module = "\" \"/Projects/Olvanter Demo/Modules/Bathroom Pod.pln\"\n";

    const ProgramRun first = play ();
    ASSERT_EQ (first.status, 0) << first.output;
    const size_t at = first.output.find (shown);
    ASSERT_NE (at, std::string::npos) << first.output;
    const size_t from = at + shown.size ();
    const std::string program = first.output.substr (from, first.output.find ('"', from) - from);
    EXPECT_EQ (program.rfind (folder + "/work/", 0), 0u) << program;
    EXPECT_EQ (first.output.compare (from + program.size (), module.size (), module), 0) << first.output;
    // After the alert that asked, before the next one.
    EXPECT_LT (first.output.find ("Open the hotlinked files"), at) << first.output;

    std::filesystem::create_directories (std::filesystem::path (program).parent_path ());
    std::ofstream (program) << "#!/bin/sh\necho started > '" << folder << "/started'\n";
    std::filesystem::permissions (program, std::filesystem::perms::owner_all);
    const ProgramRun second = play ();
    EXPECT_EQ (second.status, 0) << second.output;
    EXPECT_NE (second.output.find (shown + program + module), std::string::npos) << second.output;
    EXPECT_FALSE (std::filesystem::exists (folder + "/started"));
}

// A row of the element list drawn grey (a row is 18 pixels high).
const char* const GreyRow = "height=\"18\" fill=\"#ececec\"";

// The README's main job: log in, choose, map, upload, download, write back, save, reopen, check.
TEST (RunnerProgram, TheRoundTripThroughThePalettePasses)
{
    const HostTest::TempFolder temporary;  // removed when the test ends, also when an assertion below fails
    const std::string& folder = temporary.Path ();
    const ProgramRun run =
        Execute ("bash " OLV_SOURCE_DIR "/tools/host/roundtrip.sh " OLV_BUILD_DIR " " + folder + "/run");
    EXPECT_EQ (run.status, 0) << run.output;
    EXPECT_NE (run.output.find ("all steps passed"), std::string::npos) << run.output;
    EXPECT_NE (run.output.find ("  model values changed:   8\n"), std::string::npos) << run.output;

    // The hotlinked module cannot be changed here: its alert's first button asks the host to open it.
    EXPECT_NE (run.output.find ("the add-on asked the host to start: \"" + folder + "/run/work/"), std::string::npos)
        << run.output;

    // The element list's pictures show the mapped columns with their received values, shade a value that differs
    // from the service's, and have the hotlinked wall in view: it is placed twice, two rows grey as rows that cannot
    // be edited (a row cut off at the list's foot is drawn as well, so the rows are counted).
    for (const char* name : {"elements-sub-project-loaded", "elements-written-back"}) {
        SCOPED_TRACE (name);
        std::ifstream file (folder + "/run/pictures/" + name + ".svg");
        ASSERT_TRUE (file.good ());
        const std::string svg ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char> ());
        EXPECT_NE (svg.find (">Carbon class"), std::string::npos);
        EXPECT_NE (svg.find (">Layer thickness"), std::string::npos);
        EXPECT_NE (svg.find ("fill=\"#ff9696\""), std::string::npos);
        size_t greyRows = 0;
        for (size_t at = svg.find (GreyRow); at != std::string::npos; at = svg.find (GreyRow, at + 1))
            ++greyRows;
        EXPECT_EQ (greyRows, 2u);
    }

    // The settings dialog's picture is the dialog, 600 x 480 under its title bar, with its OK and Cancel.
    const std::string settings = ReadText (folder + "/run/pictures/settings.svg");
    EXPECT_EQ (settings.rfind ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"504\"", 0), 0u)
        << settings.substr (0, 200);
    EXPECT_NE (settings.find (">OK</text>"), std::string::npos);
    EXPECT_NE (settings.find (">Cancel</text>"), std::string::npos);
}

}  // namespace
