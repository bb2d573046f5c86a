// The environment CTest gives every test process: a dead proxy (port 1 of this computer, where nothing listens) in
// every variable libcurl and the add-on read, and no NO_PROXY exempting this computer, even when the shell that
// started the tests has one. A request to the service double that went through a proxy then fails its test. Every
// test of both trees of the build (the sanitized one and the heap-counted one beside it) runs a program of the build,
// directly or through a wrapper that leaves the proxy variables as they are, or a script the build names: a command
// of any other form could run a program in an environment of its own, so it fails, named.
#include "HostTest/Project.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* DeadProxy = "http://127.0.0.1:1";
const char* const ProxyVariables[] = {"http_proxy", "https_proxy", "HTTP_PROXY", "ALL_PROXY"};
const char* const Exemptions[] = {"NO_PROXY", "no_proxy"};

using Environment = std::map<std::string, std::optional<std::string>>;

// The tests a CTest file defines, as "ctest --show-only=json-v1" lists them: the file is written into a folder of the
// test's own, so CTest writes its log there. To list the build's tests, it names the build as a folder of tests; the
// build's own log belongs to the running suite.
nlohmann::json DefinedTests (const HostTest::TempFolder& folder, const std::string& testFile)
{
    HostTest::WriteAll (folder.File ("CTestTestfile.cmake"), testFile);
    const std::string listing = folder.File ("tests.json");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, listing.c_str (), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = "ctest";
    std::string testDir = "--test-dir";
    std::string where = folder.Path ();
    std::string showOnly = "--show-only=json-v1";
    char* const arguments[] = {program.data (), testDir.data (), where.data (), showOnly.data (), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp (&child, program.c_str (), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);
    int status = -1;
    if (spawned != 0 || waitpid (child, &status, 0) != child || !WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return nullptr;
    return nlohmann::json::parse (HostTest::ReadAll (listing), nullptr, false);
}

// A property of a test as the listing gives it (a list of texts), empty when the test does not declare it.
std::vector<std::string> Property (const nlohmann::json& test, const std::string& name)
{
    for (const nlohmann::json& property : test.value ("properties", nlohmann::json::array ()))
        if (property.value ("name", "") == name && property["value"].is_array ())
            return property["value"].get<std::vector<std::string>> ();
    return {};
}

// The variables asked for as a process of the test finds them, started from a shell whose environment is shell:
// ENVIRONMENT sets its variables, then ENVIRONMENT_MODIFICATION applies its operations in order.
Environment Given (const nlohmann::json& test, Environment shell)
{
    for (const std::string& entry : Property (test, "ENVIRONMENT")) {
        const size_t equals = entry.find ('=');
        if (equals != std::string::npos && shell.count (entry.substr (0, equals)) != 0)
            shell[entry.substr (0, equals)] = entry.substr (equals + 1);
    }
    const Environment declared = shell;
    for (const std::string& entry : Property (test, "ENVIRONMENT_MODIFICATION")) {
        const size_t equals = entry.find ('=');
        const size_t colon = entry.find (':', equals);
        if (equals == std::string::npos || colon == std::string::npos || shell.count (entry.substr (0, equals)) == 0)
            continue;
        std::optional<std::string>& value = shell[entry.substr (0, equals)];
        const std::string operation = entry.substr (equals + 1, colon - equals - 1);
        const std::string operand = entry.substr (colon + 1);
        const std::string old = value.value_or ("");
        const std::string separator = operation.rfind ("path_list", 0) == 0    ? ":"
                                      : operation.rfind ("cmake_list", 0) == 0 ? ";"
                                                                               : "";
        if (operation == "unset")
            value.reset ();
        else if (operation == "set")
            value = operand;
        else if (operation == "reset")
            value = declared.at (entry.substr (0, equals));
        else if (operation.find ("append") != std::string::npos)
            value = old.empty () ? operand : old + separator + operand;
        else if (operation.find ("prepend") != std::string::npos)
            value = old.empty () ? operand : operand + separator + old;
    }
    return shell;
}

std::string Found (const Environment& given, const char* variable)
{
    const std::optional<std::string>& value = given.at (variable);
    return std::string (variable) + (value.has_value () ? "=" + *value : " unset");
}

std::string BaseName (const std::string& path)
{
    return path.substr (path.rfind ('/') + 1);
}

// Whether a path names a program of the build: an absolute path that, its links followed, lies inside one of the
// build folders and is an executable file the linker made (an ELF file, not a script that runs something else).
bool IsProgramOfTheBuild (const std::string& path, const std::vector<std::string>& builds)
{
    if (path.empty () || path[0] != '/')
        return false;
    char* real = realpath (path.c_str (), nullptr);
    if (real == nullptr)
        return false;
    const std::string resolved (real);
    std::free (real);
    const bool inside = std::any_of (builds.begin (), builds.end (), [&resolved] (const std::string& build) {
        char* folder = realpath (build.c_str (), nullptr);
        const bool within = folder != nullptr && resolved.rfind (std::string (folder) + "/", 0) == 0;
        std::free (folder);
        return within;
    });
    struct stat info = {};
    if (!inside || stat (resolved.c_str (), &info) != 0 || !S_ISREG (info.st_mode) || access (resolved.c_str (), X_OK))
        return false;
    const char elf[4] = {0x7f, 'E', 'L', 'F'};
    char magic[4] = {};
    std::ifstream file (resolved, std::ios::binary);
    return file.read (magic, sizeof magic) && std::equal (magic, magic + sizeof magic, elf);
}

// A variable that tells libcurl or the add-on about a proxy: the proxy variables and their exemptions, in any case.
bool IsProxyVariable (std::string name)
{
    std::transform (name.begin (), name.end (), name.begin (), [] (unsigned char c) { return std::tolower (c); });
    return name.size () >= 5 && name.compare (name.size () - 5, 5, "proxy") == 0;
}

// The wrappers a test's command may run its program through, "cmake -E env" and "env", with the arguments this test
// knows: NAME=VALUE and the unsetting of a name, of variables other than the proxy's, and "--". Returns where the
// wrapped command starts; a problem, when a wrapper has another argument or touches a proxy variable.
size_t Unwrap (const std::vector<std::string>& command, std::string& problem)
{
    size_t at = 0;
    while (at < command.size ()) {
        const bool cmakeEnv = BaseName (command[at]) == "cmake" && at + 2 < command.size () &&
                              command[at + 1] == "-E" && command[at + 2] == "env";
        if (!cmakeEnv && BaseName (command[at]) != "env")
            return at;
        const std::string wrapper = cmakeEnv ? "cmake -E env" : "env";
        at += cmakeEnv ? 3 : 1;
        for (; at < command.size (); ++at) {
            const std::string& word = command[at];
            std::string name;
            if (word == "--") {
                ++at;
                break;
            } else if (word.rfind ("--unset=", 0) == 0) {
                name = word.substr (8);
            } else if (!cmakeEnv && (word == "-u" || word == "--unset") && at + 1 < command.size ()) {
                name = command[++at];
            } else if (!cmakeEnv && word.size () > 2 && word.rfind ("-u", 0) == 0) {
                name = word.substr (2);
            } else if (word[0] != '-' && word.find ('=') != std::string::npos && word.find ('=') > 0) {
                name = word.substr (0, word.find ('='));
            } else if (word[0] == '-') {
                problem = wrapper + " with " + word + ", an argument this test does not know";
                return command.size ();
            } else {
                break;
            }
            if (IsProxyVariable (name)) {
                problem = wrapper + " changing " + name;
                return command.size ();
            }
        }
    }
    return at;
}

// The scripts the build names as tests' commands, run by "cmake -P", with the variables each reads (-DNAME=VALUE):
// the temporary folder's, which empties or checks a folder and runs no program.
const std::map<std::string, std::vector<std::string>>& KnownScripts ()
{
    static const std::map<std::string, std::vector<std::string>> scripts = {
        {OLV_SOURCE_DIR "/tests/TemporaryFolder.cmake", {"FOLDER", "MODE"}},
    };
    return scripts;
}

// Whether the command runs a script the build names, as the build runs it: cmake, the variables it reads, -P and the
// script, nothing more.
bool RunsKnownScript (const std::vector<std::string>& command)
{
    if (command.size () < 3 || BaseName (command[0]) != "cmake" || command[command.size () - 2] != "-P")
        return false;
    const auto script = KnownScripts ().find (command.back ());
    if (script == KnownScripts ().end ())
        return false;
    for (size_t at = 1; at + 2 < command.size (); ++at) {
        const size_t equals = command[at].find ('=');
        if (command[at].rfind ("-D", 0) != 0 || equals == std::string::npos ||
            std::find (script->second.begin (), script->second.end (), command[at].substr (2, equals - 2)) ==
                script->second.end ())
            return false;
    }
    return true;
}

// What is wrong with a test, started from a shell whose environment is shell, for a build whose programs lie in the
// folders builds: a command that is none of those this test knows (a program of the build, run directly or through
// a wrapper that leaves the proxy variables as they are, or a script the build names), or, for a program, a proxy
// variable that is not the dead proxy, or an exemption.
std::vector<std::string> Problems (const nlohmann::json& test, const Environment& shell,
                                   const std::vector<std::string>& builds)
{
    const std::vector<std::string> command = test.value ("command", std::vector<std::string> ());
    if (command.empty ())
        return {"no command (its program is not built)"};
    if (RunsKnownScript (command))
        return {};
    std::string problem;
    const size_t program = Unwrap (command, problem);
    if (!problem.empty ())
        return {problem};
    if (program >= command.size ())
        return {BaseName (command[0]) + " with no program"};
    if (!IsProgramOfTheBuild (command[program], builds))
        return {command[program] + ", which is no program of the build nor a script it names"};
    const Environment given = Given (test, shell);
    std::vector<std::string> problems;
    for (const char* variable : ProxyVariables)
        if (given.at (variable) != std::optional<std::string> (DeadProxy))
            problems.push_back (Found (given, variable));
    for (const char* variable : Exemptions)
        if (given.at (variable).has_value ())
            problems.push_back (Found (given, variable));
    return problems;
}

// The environment of the shell the tests are started from: no proxy, and this computer exempted.
Environment ExemptingShell ()
{
    Environment shell;
    for (const char* name : ProxyVariables)
        shell[name] = std::nullopt;
    for (const char* name : Exemptions)
        shell[name] = "127.0.0.1,localhost";
    return shell;
}

std::string Quoted (const std::string& text)
{
    return "\"" + text + "\"";
}

// Whether CTest of the build runs this process: its results then go to the build's Testing/gtest/.
bool RunByCTest ()
{
    const char* output = std::getenv ("GTEST_OUTPUT");
    return output != nullptr && std::string (output).rfind ("xml:" OLV_BUILD_DIR "/Testing/gtest/", 0) == 0;
}

// Every test of a build tree, started from a shell that exempts this computer from its proxy, runs a program of the
// tree behind the dead proxy with no exemption, or a script the build names; each other is named.
void ExpectEveryTestBehindTheDeadProxy (const std::string& build)
{
    HostTest::TempFolder folder;
    const nlohmann::json listing = DefinedTests (folder, "subdirs(\"" + build + "\")\n");
    ASSERT_TRUE (listing.is_object () && listing["tests"].is_array ()) << "ctest --show-only=json-v1 listed nothing";
    // What a test finds that it must not, and the tests that find it.
    std::map<std::string, std::vector<std::string>> wrong;
    size_t programs = 0;
    for (const nlohmann::json& test : listing["tests"]) {
        const std::vector<std::string> problems = Problems (test, ExemptingShell (), {build});
        programs += problems.empty () && !RunsKnownScript (test.value ("command", std::vector<std::string> ()));
        for (const std::string& found : problems)
            wrong[found].push_back (test.value ("name", "(unnamed)"));
    }
    EXPECT_GT (programs, 0u) << "no test of " << build << " runs a program of the build";
    for (const auto& [found, names] : wrong) {
        std::string named;
        for (const std::string& name : names)
            named += (named.empty () ? "" : ", ") + name;
        ADD_FAILURE () << build << ": " << found << " in " << names.size () << " of " << listing["tests"].size ()
                       << " tests: " << named;
    }
}

}  // namespace

TEST (TestEnvironment, EveryTestOfTheBuildRunsBehindTheDeadProxyWithNoExemption)
{
    ExpectEveryTestBehindTheDeadProxy (OLV_BUILD_DIR);
}

// The tree of the heap-counted tests beside the build (scripts/test.sh configures it, as the build's name with
// "-heap" added, before either tree is built). When CTest runs this test it must be there; a program run by hand
// beside no such tree says so and skips it.
TEST (TestEnvironment, EveryTestOfTheHeapTreeRunsBehindTheDeadProxyWithNoExemption)
{
    const std::string heap = OLV_BUILD_DIR "-heap";
    struct stat info = {};
    if (stat ((heap + "/CTestTestfile.cmake").c_str (), &info) != 0) {
        if (RunByCTest ())
            FAIL () << "no tree of the heap-counted tests in " << heap << ": configure it as scripts/test.sh does";
        GTEST_SKIP () << "no tree of the heap-counted tests in " << heap << " (run by hand)";
    }
    ExpectEveryTestBehindTheDeadProxy (heap);
}

// A test's command is held to the forms this test knows: a program of the build, run directly or through a wrapper
// that leaves the proxy variables as they are, or a script the build names. Every other command fails, named, though
// it may run a program of the build in the end: a shell, a script of its own (shell, CMake, Python), a program found
// by a relative name or a link, a wrapper with an argument this test does not know.
TEST (TestEnvironment, OnlyTheCommandsThisTestKnowsPass)
{
    char self[4096] = {};
    ASSERT_GT (readlink ("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string program = Quoted (self);
    const std::string cmake = "cmake";
    const std::string script = Quoted (OLV_SOURCE_DIR "/tests/TemporaryFolder.cmake");
    // A folder of the build for these cases, beside the build itself, with scripts and a link that each run a program.
    HostTest::TempFolder folder;
    const std::string shellScript = folder.File ("run.sh");
    HostTest::WriteAll (shellScript, "#!/bin/sh\nexec " + program + "\n");
    ASSERT_EQ (chmod (shellScript.c_str (), 0700), 0);
    const std::string cmakeScript = folder.File ("find.cmake");
    HostTest::WriteAll (cmakeScript,
                        "find_program(TEST_PROGRAM test_system)\nexecute_process(COMMAND ${TEST_PROGRAM})\n");
    const std::string pythonScript = folder.File ("run.py");
    HostTest::WriteAll (pythonScript, "import os\nos.execv(" + program + ", [" + program + "])\n");
    const std::string link = folder.File ("sh");
    ASSERT_EQ (symlink ("/bin/sh", link.c_str ()), 0);
    struct Case {
        const char* name;
        std::string command;                 // add_test's arguments after the name
        std::optional<std::string> problem;  // what the test finds, none: nothing
    } cases[] = {
        // a program of the build, alone or wrapped with other variables set or unset; the temporary folder's script
        {"direct", program, std::nullopt},
        {"cmake-env-other", cmake + " -E env LANG=C --unset=TZ " + program, std::nullopt},
        {"env-other", "env -u LANG TZ=UTC -- " + program, std::nullopt},
        {"script", cmake + " -DFOLDER=here -DMODE=check -P " + script, std::nullopt},
        // a wrapper that changes a proxy variable or an exemption, or with an argument this test does not know
        {"cmake-env-exempts", cmake + " -E env NO_PROXY=* " + program, "cmake -E env changing NO_PROXY"},
        {"cmake-env-unsets", cmake + " -E env --unset=https_proxy " + program, "cmake -E env changing https_proxy"},
        {"env-unsets", "env -u no_proxy " + program, "env changing no_proxy"},
        {"env-sets", "env \"http_proxy=http://proxy:3128\" " + program, "env changing http_proxy"},
        {"cmake-env-modifies", cmake + " -E env --modify ALL_PROXY=set:http://proxy:3128 " + program,
         "cmake -E env with --modify"},
        {"env-clears", "env -i " + program, "env with -i"},
        {"env-split", "env -S \"NO_PROXY=* prog\" " + program, "env with -S"},
        {"env-alone", "env LANG=C", "env with no program"},
        // a shell, a script of its own, or another program, wrapped or not
        {"shell", "sh -c " + Quoted ("NO_PROXY=* exec $0") + " " + program, "which is no program of the build"},
        {"wrapped-shell", "env TZ=UTC sh -c " + Quoted ("exec " + std::string (self)), "which is no program of"},
        {"shell-script", Quoted (shellScript), "run.sh, which is no program of the build"},
        {"cmake-script", cmake + " -P " + Quoted (cmakeScript), "cmake, which is no program of the build"},
        {"known-script-with-program", cmake + " -DPROGRAM=" + program + " -P " + script,
         "cmake, which is no program of the build"},
        {"python-script", "python3 " + Quoted (pythonScript), "python3, which is no program of the build"},
        {"relative", "env TZ=UTC " + BaseName (self), BaseName (self) + ", which is no program of the build"},
        {"outside", "/bin/true", "/bin/true, which is no program of the build"},
        {"link-outside", Quoted (link), "/sh, which is no program of the build"},
        {"path-outside", Quoted (std::string (OLV_BUILD_DIR) + "/../../../../../../../../../../../bin/true"),
         "/bin/true, which is no program of the build"},
    };
    std::string testFile;
    for (const Case& c : cases)
        testFile += std::string ("add_test(") + c.name + " " + c.command + ")\nset_tests_properties(" + c.name +
                    " PROPERTIES ENVIRONMENT \"http_proxy=http://127.0.0.1:1;https_proxy=http://127.0.0.1:1;"
                    "HTTP_PROXY=http://127.0.0.1:1;ALL_PROXY=http://127.0.0.1:1\" ENVIRONMENT_MODIFICATION "
                    "\"NO_PROXY=unset:;no_proxy=unset:\")\n";
    HostTest::TempFolder listed;
    const nlohmann::json listing = DefinedTests (listed, testFile);
    ASSERT_TRUE (listing.is_object () && listing["tests"].is_array ()) << testFile;
    ASSERT_EQ (listing["tests"].size (), std::size (cases)) << listing.dump (1);
    for (size_t i = 0; i < std::size (cases); ++i) {
        const nlohmann::json& test = listing["tests"][i];
        const std::vector<std::string> problems = Problems (test, ExemptingShell (), {OLV_BUILD_DIR, folder.Path ()});
        std::string found;
        for (const std::string& problem : problems)
            found += problem + "; ";
        if (!cases[i].problem.has_value ())
            EXPECT_TRUE (problems.empty ()) << cases[i].name << ": " << found;
        else
            EXPECT_NE (found.find (*cases[i].problem), std::string::npos) << cases[i].name << ": " << found;
    }
}

// This process itself, when CTest runs it (its results go to the build's Testing/gtest/), finds that environment.
TEST (TestEnvironment, ThisProcessRunsBehindTheDeadProxy)
{
    if (!RunByCTest ())
        GTEST_SKIP () << "not run by CTest";
    for (const char* variable : ProxyVariables) {
        const char* value = std::getenv (variable);
        EXPECT_EQ (std::string (value != nullptr ? value : "(unset)"), DeadProxy) << variable;
    }
    for (const char* variable : Exemptions) {
        const char* value = std::getenv (variable);
        EXPECT_EQ (value, nullptr) << variable << "=" << value;
    }
}
