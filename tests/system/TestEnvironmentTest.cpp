// The environment CTest gives every test process: a dead proxy (port 1 of this computer, where nothing listens) in
// every variable libcurl and the add-on read, and no NO_PROXY exempting this computer, even when the shell that
// started the tests has one. A request to the service double that went through a proxy then fails its test.
#include "HostTest/Project.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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

// The tests CTest defines in the build, as "ctest --show-only=json-v1" lists them. CTest writes a log where it is
// pointed, so it is pointed at a folder of the test's own that names the build's tests, not at the build, whose log
// belongs to the running suite.
nlohmann::json DefinedTests (const HostTest::TempFolder& folder)
{
    HostTest::WriteAll (folder.File ("CTestTestfile.cmake"), "subdirs(\"" OLV_BUILD_DIR "\")\n");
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

}  // namespace

// Every process of a test program of the build, started from a shell that exempts this computer from its proxy, runs
// behind the dead proxy with no exemption.
TEST (TestEnvironment, EveryTestProcessRunsBehindTheDeadProxyWithNoExemption)
{
    HostTest::TempFolder folder;
    const nlohmann::json listing = DefinedTests (folder);
    ASSERT_TRUE (listing.is_object () && listing["tests"].is_array ()) << "ctest --show-only=json-v1 listed nothing";
    Environment shell;
    for (const char* name : ProxyVariables)
        shell[name] = std::nullopt;
    for (const char* name : Exemptions)
        shell[name] = "127.0.0.1,localhost";
    // What a process finds that it must not, and the processes that find it.
    std::map<std::string, std::vector<std::string>> wrong;
    size_t processes = 0;
    for (const nlohmann::json& test : listing["tests"]) {
        const nlohmann::json command = test.value ("command", nlohmann::json::array ());
        // The processes of test programs: those that run a program of the build, not a CMake script.
        if (command.empty () || command[0].get<std::string> ().rfind (OLV_BUILD_DIR "/", 0) != 0)
            continue;
        ++processes;
        const Environment given = Given (test, shell);
        auto found = [&given] (const char* variable) {
            const std::optional<std::string>& value = given.at (variable);
            return std::string (variable) + (value.has_value () ? "=" + *value : " unset");
        };
        for (const char* variable : ProxyVariables)
            if (given.at (variable) != std::optional<std::string> (DeadProxy))
                wrong[found (variable)].push_back (test["name"]);
        for (const char* variable : Exemptions)
            if (given.at (variable).has_value ())
                wrong[found (variable)].push_back (test["name"]);
    }
    EXPECT_GT (processes, 0u) << "no test of the build runs a test program";
    for (const auto& [found, names] : wrong)
        ADD_FAILURE () << found << " in " << names.size () << " of " << processes << " test processes, "
                       << names.front () << " the first";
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
