// The environment CTest gives every test process: a dead proxy (port 1 of this computer, where nothing listens) in
// every variable libcurl and the add-on read, and no NO_PROXY exempting this computer, even when the shell that
// started the tests has one, nor a wrapper of the test's command. A request to the service double that went through a
// proxy then fails its test.
#include "HostTest/Project.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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

// Whether a word names a program by its path: an executable regular file.
bool IsProgram (const std::string& word)
{
    struct stat info = {};
    return !word.empty () && word[0] == '/' && stat (word.c_str (), &info) == 0 && S_ISREG (info.st_mode) &&
           access (word.c_str (), X_OK) == 0;
}

// Whether an argument names a program: itself, or a word of it (of a shell's command text, of NAME=PATH).
bool NamesProgram (const std::string& argument)
{
    size_t start = 0;
    while (start <= argument.size ()) {
        const size_t end = argument.find_first_of (" \t\n\"'=;:&|()`<>", start);
        if (IsProgram (argument.substr (start, end == std::string::npos ? std::string::npos : end - start)))
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// The wrappers this test reads, "cmake -E env" and "env", applied to the environment: returns where the command
// they wrap starts, or the command's size when a wrapper has an option this test cannot read.
size_t Unwrap (const std::vector<std::string>& command, Environment& given)
{
    const auto set = [&given] (const std::string& entry) {
        const size_t equals = entry.find ('=');
        if (given.count (entry.substr (0, equals)) != 0)
            given[entry.substr (0, equals)] = entry.substr (equals + 1);
    };
    const auto unset = [&given] (const std::string& name) {
        if (given.count (name) != 0)
            given[name].reset ();
    };
    size_t at = 0;
    while (at < command.size ()) {
        const bool cmakeEnv = BaseName (command[at]) == "cmake" && at + 2 < command.size () &&
                              command[at + 1] == "-E" && command[at + 2] == "env";
        if (!cmakeEnv && BaseName (command[at]) != "env")
            return at;
        at += cmakeEnv ? 3 : 1;
        for (; at < command.size (); ++at) {
            const std::string& word = command[at];
            if (word == "--") {
                ++at;
                break;
            }
            if (word.rfind ("--unset=", 0) == 0) {
                unset (word.substr (8));
            } else if (!cmakeEnv && (word == "-u" || word == "--unset") && at + 1 < command.size ()) {
                unset (command[++at]);
            } else if (!cmakeEnv && word.rfind ("-u", 0) == 0) {
                unset (word.substr (2));
            } else if (!cmakeEnv && (word == "-i" || word == "-" || word == "--ignore-environment")) {
                for (auto& [name, value] : given)
                    value.reset ();
            } else if (cmakeEnv && word == "--modify" && at + 1 < command.size ()) {
                nlohmann::json modification;
                modification["name"] = "ENVIRONMENT_MODIFICATION";
                modification["value"] = nlohmann::json::array ({command[++at]});
                given = Given (nlohmann::json ({{"properties", nlohmann::json::array ({modification})}}), given);
            } else if (word[0] == '-') {
                return command.size ();  // an option that may change anything: -S, --chdir with a shell, ...
            } else if (word.find ('=') != std::string::npos) {
                set (word);
            } else {
                break;
            }
        }
    }
    return at;
}

// Whether the command's arguments from the given one on name a program.
bool NamesProgram (const std::vector<std::string>& command, size_t from)
{
    return std::any_of (command.begin () + static_cast<std::ptrdiff_t> (std::min (from, command.size ())),
                        command.end (), [] (const std::string& argument) { return NamesProgram (argument); });
}

// Whether a test's command runs a program: every command does but a CMake script that names none (such as the
// temporary folder's).
bool RunsProgram (const std::vector<std::string>& command)
{
    return !command.empty () &&
           !(BaseName (command[0]) == "cmake" && std::find (command.begin (), command.end (), "-P") != command.end () &&
             !NamesProgram (command, 1));
}

// What is wrong with the environment a process of a test that runs a program finds, started from a shell whose
// environment is shell: a proxy variable that is not the dead proxy, an exemption, or a wrapper this test cannot
// read.
std::vector<std::string> Problems (const nlohmann::json& test, const Environment& shell)
{
    const std::vector<std::string> command = test.value ("command", std::vector<std::string> ());
    Environment given = Given (test, shell);
    const size_t program = Unwrap (command, given);
    if (program >= command.size ())
        return {"a wrapper whose options this test cannot read (" + BaseName (command[0]) + ")"};
    const std::string name = BaseName (command[program]);
    if (NamesProgram (command, program + 1) || name == "sh" || name == "bash" || name == "dash")
        return {"a program run through " + name + ", a wrapper this test cannot read"};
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

}  // namespace

// Every test process that runs a program, wrapped or not, whatever tree of the build it comes from, started from a
// shell that exempts this computer from its proxy, runs behind the dead proxy with no exemption.
TEST (TestEnvironment, EveryTestProcessRunsBehindTheDeadProxyWithNoExemption)
{
    HostTest::TempFolder folder;
    const nlohmann::json listing = DefinedTests (folder, "subdirs(\"" OLV_BUILD_DIR "\")\n");
    ASSERT_TRUE (listing.is_object () && listing["tests"].is_array ()) << "ctest --show-only=json-v1 listed nothing";
    // What a process finds that it must not, and the processes that find it.
    std::map<std::string, std::vector<std::string>> wrong;
    size_t processes = 0;
    for (const nlohmann::json& test : listing["tests"]) {
        if (!RunsProgram (test.value ("command", std::vector<std::string> ())))
            continue;
        ++processes;
        for (const std::string& found : Problems (test, ExemptingShell ()))
            wrong[found].push_back (test["name"]);
    }
    EXPECT_GT (processes, 0u) << "no test of the build runs a program";
    for (const auto& [found, names] : wrong)
        ADD_FAILURE () << found << " in " << names.size () << " of " << processes << " test processes, "
                       << names.front () << " the first";
}

// A test is held to that environment however its command runs a program: a wrapper that changes the proxy variables,
// or one this test cannot read, fails it; a CMake script that names no program is left alone.
TEST (TestEnvironment, WrappedProgramsAreHeldToTheEnvironment)
{
    char self[4096] = {};
    ASSERT_GT (readlink ("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string program = Quoted (self);
    const std::string cmake = "cmake";
    const std::string script = Quoted (OLV_SOURCE_DIR "/tests/TemporaryFolder.cmake");
    struct Case {
        const char* name;
        std::string command;  // add_test's arguments after the name
        const char* problem;  // what the test finds, nullptr: nothing
    } cases[] = {
        {"direct", program, nullptr},
        {"cmake-env-other", cmake + " -E env LANG=C " + program, nullptr},
        {"env-other", "env -u LANG TZ=UTC " + program, nullptr},
        {"cmake-env-exempts", cmake + " -E env NO_PROXY=* " + program, "NO_PROXY=*"},
        {"cmake-env-unsets", cmake + " -E env --unset=https_proxy " + program, "https_proxy unset"},
        {"cmake-env-modifies", cmake + " -E env --modify ALL_PROXY=set:http://proxy:3128 " + program,
         "ALL_PROXY=http://proxy:3128"},
        {"env-clears", "env -i " + program, "http_proxy unset"},
        {"env-sets", "env \"http_proxy=http://proxy:3128\" " + program, "http_proxy=http://proxy:3128"},
        {"env-split", "env -S \"NO_PROXY=* prog\" " + program, "a wrapper whose options this test cannot read"},
        {"shell", "sh -c " + Quoted ("NO_PROXY=* exec $0") + " " + program, "a program run through sh"},
        {"shell-text", "sh -c " + Quoted ("NO_PROXY=* " + std::string (self)), "a program run through sh"},
        {"script-with-program", cmake + " -DPROGRAM=" + program + " -P " + script, "a program run through cmake"},
        {"script", cmake + " -DFOLDER=here -DMODE=check -P " + script, nullptr},
    };
    std::string testFile;
    for (const Case& c : cases)
        testFile += std::string ("add_test(") + c.name + " " + c.command + ")\nset_tests_properties(" + c.name +
                    " PROPERTIES ENVIRONMENT \"http_proxy=http://127.0.0.1:1;https_proxy=http://127.0.0.1:1;"
                    "HTTP_PROXY=http://127.0.0.1:1;ALL_PROXY=http://127.0.0.1:1\" ENVIRONMENT_MODIFICATION "
                    "\"NO_PROXY=unset:;no_proxy=unset:\")\n";
    HostTest::TempFolder folder;
    const nlohmann::json listing = DefinedTests (folder, testFile);
    ASSERT_TRUE (listing.is_object () && listing["tests"].is_array ()) << testFile;
    ASSERT_EQ (listing["tests"].size (), std::size (cases)) << listing.dump (1);
    for (size_t i = 0; i < std::size (cases); ++i) {
        const nlohmann::json& test = listing["tests"][i];
        const std::vector<std::string> problems = RunsProgram (test.value ("command", std::vector<std::string> ()))
                                                      ? Problems (test, ExemptingShell ())
                                                      : std::vector<std::string> ();
        std::string found;
        for (const std::string& problem : problems)
            found += problem + "; ";
        if (cases[i].problem == nullptr)
            EXPECT_TRUE (problems.empty ()) << cases[i].name << ": " << found;
        else
            EXPECT_NE (found.find (cases[i].problem), std::string::npos) << cases[i].name << ": " << found;
    }
}

// This process itself, when CTest runs it (its results go to the build's Testing/gtest/), finds that environment.
TEST (TestEnvironment, ThisProcessRunsBehindTheDeadProxy)
{
    const char* output = std::getenv ("GTEST_OUTPUT");
    if (output == nullptr || std::string (output).rfind ("xml:" OLV_BUILD_DIR "/Testing/gtest/", 0) != 0)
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
