#!/usr/bin/env python3
"""Checks rules of the code that the compiler does not see (docs/architecture.md, "Layers and includes").

- Test hooks: a function whose name ends in "ForTesting" is there for the tests. The production code (Src/,
  General/, and the stand-in's Host/ except its test interface Host/testing/) declares and defines it and
  never calls or names it anywhere else. Tests, tools and benchmarks call it freely.
- One door to the JSON parser: every reply of the service is parsed within its bounds by Src/BoundedJSON.cpp.
  No other file of Src/ or General/ names a name the host's JSON library declares (Host/include/JSON.hpp,
  Host/include/JSON/*.hpp) but those of JSON_ALLOWED, the values and the writer: a parser, a function that
  parses on its way (ReformatJSON) or a name the library gains later is refused until it is placed there.
- Temporary folders: every test process has a folder of its own as TMPDIR, so the sources of tests/, tools/, bench/
  and the stand-in's test interface Host/testing/ hold no literal absolute temporary path ("/tmp...",
  "/var/tmp..."), run no shell (system, popen), start no program (the exec and posix_spawn families, and the
  project's own launchers: the functions Host/include/Platform/Launcher.hpp declares, Platform::Launch among them,
  and the functions of General/USystem.cpp that start a program, read from their bodies: those that call one of
  those launchers or run a shell or start a program with the calls above, directly or through another function of
  the file that does) and make no temporary file or folder
  from a template of their own (mkdtemp, mkstemp and the rest of their family, whose template may lie anywhere: a
  relative one in the build folder; tests make their folders with HostTest::TempFolder, under TMPDIR), but where
  TEMPORARY_PATHS, SHELL_ALLOWED, PROGRAM_ALLOWED, LAUNCH_ALLOWED or TEMPLATE_ALLOWED lists the file and says why.

Comments are left out, and string literals but for the temporary paths. Usage: check-code-rules.py [--root DIR]
Prints each break of a rule as "file:line: message" and exits 1 when there is any.
"""

import argparse
import glob
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache folder beside the scripts
import cxx_text  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Where production code lives, and what of it is not production code.
PRODUCTION = ("Src", "General", "Host")
NOT_PRODUCTION = (os.path.join("Host", "testing"),)

HOOK = re.compile(r"\b\w+ForTesting\b")
CALLED = re.compile(r"\s*\(")
QUALIFIERS = re.compile(r"(?:::\s*)?(?:\w+\s*(?:<[^;=(){}]*>)?\s*::\s*)*$")
# What may stand before a declared or defined function's name on its line: specifiers and a return type.
TYPE_PREFIX = re.compile(r"^\s*(?:[\w:]+(?:\s*<[^;=(){}]*>)?(?:[\s&*]+|$))+$")
NOT_TYPES = {"return", "co_return", "co_yield", "throw", "else", "case", "do", "delete", "new", "sizeof", "goto"}

# The one file that parses JSON with the host's parsers, the library's headers, and the names of the library that
# the rest of the add-on may use: the value tree and the writer, none of which reads text.
JSON_DOOR = os.path.join("Src", "BoundedJSON.cpp")
JSON_DOOR_FOLDERS = ("Src", "General")
JSON_HEADERS = (os.path.join("Host", "include", "JSON.hpp"), os.path.join("Host", "include", "JSON", "*.hpp"))
JSON_ALLOWED = {
    "Value", "ValueRef", "ObjectValue", "ObjectValueRef", "ArrayValue", "ArrayValueRef", "StringValue",
    "StringValueRef", "NumberValue", "NumberValueRef", "BoolValue", "BoolValueRef", "NullValue", "JDOMStringWriter",
    "MemberKey", "MemberList",
}

# Sources that must not escape the TMPDIR each test process has (nor run a shell), and the files that hold a literal
# temporary path, or run a shell, with the reason.
OWN_TMPDIR = ("tests", "tools", "bench", os.path.join("Host", "testing"))
TEMPORARY_PATH = re.compile(r"/(?:var/)?tmp(?:/|$)")
TEMPORARY_PATHS = {
    os.path.join("tests", "fuzz", "InputFile.cpp"): "a fuzz target run by hand, with no TMPDIR, writes its input to "
    "the system's temporary folder",
    os.path.join("Host", "testing", "Project.cpp"): "HostTest::TempFolder makes its folder under TMPDIR, in the "
    "system's temporary folder only for a test run by hand with no TMPDIR",
    os.path.join("tests", "io", "IOTest.cpp"): "location texts: the tests check that nothing is made there",
    os.path.join("tests", "system", "LauncherTest.cpp"): "paths handed to the launch recorder or to a program that "
    "does not exist: nothing is made there",
}
# Calls refused in tests, tools and benchmarks, each with what it does and the files allowed it with the reason. A name
# is refused where it is called or named with a namespace, not as a member or a variable of the same name.
SHELL_ALLOWED = {
    os.path.join("tests", "runner", "ProgramRun.hpp"): "the runner's tests run the scripts of scripts/ and "
    "tools/host/ as the README's commands are typed, with paths of the build and of the test's own folder",
}
PROGRAM_ALLOWED = {
    os.path.join("bench", "hostile_bench.cpp"): "each read is measured in a process of its own: the benchmark "
    "starts itself (/proc/self/exe) with the archive, which it wrote in TMPDIR",
    os.path.join("tests", "system", "TestEnvironmentTest.cpp"): "reads the environment CTest gives every test "
    "process from ctest --show-only, run in the test's own folder",
    os.path.join("tests", "bench_arguments", "BenchArgumentsTest.cpp"): "runs the benchmark programs of the build "
    "and the scripts of bench/ with mistaken arguments, each in a folder of its own under TMPDIR, to see them refused",
}
TEMPLATE_ALLOWED = {
    os.path.join("tools", "service", "ServiceDouble.cpp"): "the double's own CA file is made in the folder "
    "std::filesystem::temp_directory_path names, which is TMPDIR, and removed with the double",
    os.path.join("Host", "testing", "Project.cpp"): "HostTest::TempFolder, the one maker of the tests' folders, makes "
    "each from a template under TMPDIR",
}
# The project's own launchers: the functions of Platform's launch services (read from their header) and the add-on's
# general library's functions that start a program (read from their source: each whose body calls one of Platform's,
# runs a shell or starts a program, or calls another function of the source that does). A launcher is refused where
# it is named with its namespace (or an alias of it), or by its name alone in a file that opens the namespace or uses
# it (using namespace), but in the files listed with the reason.
LAUNCHER_HEADER = os.path.join("Host", "include", "Platform", "Launcher.hpp")
USYSTEM_SOURCE = os.path.join("General", "USystem.cpp")
LAUNCH_ALLOWED = {
    os.path.join("tests", "system", "LauncherTest.cpp"): "the launchers' own tests: what they ask to start goes to "
    "HostTest::LaunchRecorder, and without one only a program that does not exist, /bin/true and printf are started",
}
SHELL_CALLS = ("system", "popen")
PROGRAM_CALLS = ("execl", "execlp", "execle", "execv", "execvp", "execvpe", "execve", "execveat", "fexecve",
                 "posix_spawn", "posix_spawnp")
TEMPLATE_CALLS = ("mkdtemp", "mkstemp", "mkstemps", "mkostemp", "mkostemps", "mktemp", "tmpnam", "tmpnam_r", "tempnam")
CALLS = (
    (re.compile(r"\b(?:%s)\b" % "|".join(SHELL_CALLS)), "runs a shell; call the program or the library directly",
     SHELL_ALLOWED),
    (re.compile(r"\b(?:%s)\b" % "|".join(PROGRAM_CALLS)), "starts a program; call the library it would run, or list "
     "the file in PROGRAM_ALLOWED of scripts/check-code-rules.py with the reason", PROGRAM_ALLOWED),
    (re.compile(r"\b(?:%s)\b" % "|".join(TEMPLATE_CALLS)), "makes a temporary file or folder from a template of its "
     "own, which may lie outside TMPDIR (a relative one in the build folder); make it with HostTest::TempFolder, or "
     "list the file in TEMPLATE_ALLOWED of scripts/check-code-rules.py with the reason", TEMPLATE_ALLOWED),
)

def sources(root, tops, skip=()):
    for top in tops:
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if os.path.relpath(os.path.join(base, d), root) not in skip)
            for name in sorted(files):
                if cxx_text.is_cxx(name):
                    yield os.path.relpath(os.path.join(base, name), root)


def declares(line, start, end):
    """Whether the hook named at line[start:end] is declared or defined there, not called or named."""
    if not CALLED.match(line, end):
        return False  # named without a call: its address taken or passed on
    before = line[:start]
    before = before[: len(before) - len(QUALIFIERS.search(before).group(0))]
    if before.strip() == "":
        return before == ""  # a definition whose return type stands on the line above starts the line
    words = re.findall(r"\w+", before)
    return TYPE_PREFIX.match(before) is not None and words[-1] not in NOT_TYPES


def json_names(root):
    names = set()
    for pattern in JSON_HEADERS:
        for path in sorted(glob.glob(os.path.join(root, pattern))):
            names |= cxx_text.library_names(cxx_text.Source.read(path), "JSON")
    return names


def launchers(root, problems):
    """{namespace: names of its functions that start a program}: Platform's read from their header, USystem's from
    its source. What cannot be read, or holds no launcher, is a problem: the rule would keep nothing."""
    sources = {}
    for relative in (LAUNCHER_HEADER, USYSTEM_SOURCE):
        try:
            sources[relative] = cxx_text.Source.read(os.path.join(root, relative))
        except OSError as error:
            problems.append("%s:1: cannot be read (%s): the launch rule reads the launchers from it"
                            % (relative, error.strerror or error))
    platform = set()
    if LAUNCHER_HEADER in sources:
        platform = cxx_text.library_names(sources[LAUNCHER_HEADER], "Platform", False)
    if LAUNCHER_HEADER in sources and not platform:
        problems.append("%s:1: no function found in the launcher's header: the launch rule has nothing to keep"
                        % LAUNCHER_HEADER)
    usystem = starters(sources[USYSTEM_SOURCE], platform, "USystem") if USYSTEM_SOURCE in sources else set()
    if USYSTEM_SOURCE in sources and platform and not usystem:
        problems.append("%s:1: no function of USystem found that starts a program: the launch rule has nothing of it "
                        "to keep" % USYSTEM_SOURCE)
    return {"Platform": platform, "USystem": usystem}


def starters(source, platform, namespace):
    """The names of the functions of the namespace that the source defines and that start a program: whose body
    calls a launcher of Platform (platform: their names), runs a shell or starts a program with the system's calls,
    or calls a function of the source that does."""
    launched = [offset for offset, _ in cxx_text.named(source, {"Platform": platform})]
    system = set(SHELL_CALLS + PROGRAM_CALLS)

    def starts(source, tokens, first, end):
        start = tokens[first].start if first < len(tokens) else len(source.text)
        stop = tokens[end].start if end < len(tokens) else len(source.text)
        return any(start <= offset < stop for offset in launched) or bool(cxx_text.called(tokens, first, end) & system)

    return {name.split("::")[-1] for name in cxx_text.reaching([source], starts) if name.split("::")[0] == namespace}


def main():
    parser = argparse.ArgumentParser(description="Checks the test hooks, the one door to the JSON parser and the "
                                     "temporary folders, shells and programs of tests and tools.")
    parser.add_argument("--root", default=ROOT, help="the source tree (this repository by default)")
    root = os.path.realpath(parser.parse_args().root)
    problems = []

    production = {}
    for path in sources(root, PRODUCTION, NOT_PRODUCTION):
        source = cxx_text.Source.read(os.path.join(root, path))
        text = source.blanked(("comment", "string", "char"))
        production[path] = (source, text, source.lines(text))

    # The hooks are the functions among the names ending in ForTesting: those called or declared with "(".
    hooks = set()
    for _, _, lines in production.values():
        for _, line in lines:
            for m in HOOK.finditer(line):
                if CALLED.match(line, m.end()):
                    hooks.add(m.group(0))

    library = json_names(root)
    if not library:
        problems.append("%s:1: no name found in the JSON library's headers: the JSON door has nothing to keep"
                        % JSON_HEADERS[0])
    refused = re.compile(r"\b(?:%s)\b" % "|".join(sorted(library - JSON_ALLOWED))) if library - JSON_ALLOWED else None
    for path, (source, text, lines) in production.items():
        for number, line in lines:
            for m in HOOK.finditer(line):
                if m.group(0) in hooks and not declares(line, m.start(), m.end()):
                    problems.append("%s:%d: %s is a test hook: production code never calls it"
                                    % (path, number, m.group(0)))
        if refused and path.split(os.sep)[0] in JSON_DOOR_FOLDERS and path != JSON_DOOR:
            for m in refused.finditer(text):
                problems.append("%s:%d: JSON::%s: only %s parses JSON (within its bounds); a name of the JSON "
                                "library that parses no text goes into JSON_ALLOWED of scripts/check-code-rules.py"
                                % (path, source.line(m.start()), m.group(0), JSON_DOOR))

    known = launchers(root, problems)
    for path in sources(root, OWN_TMPDIR):
        source = cxx_text.Source.read(os.path.join(root, path))
        if path not in LAUNCH_ALLOWED:
            for start, name in cxx_text.named(source, known):
                problems.append("%s:%d: %s: starts a program through the project's launcher; call the library it "
                                "would run, or list the file in LAUNCH_ALLOWED of scripts/check-code-rules.py with "
                                "the reason" % (path, source.line(start), name))
        if path not in TEMPORARY_PATHS:
            for kind, start, literal in source.literals():
                body = cxx_text.string_body(literal) if kind == "string" else None
                if body is not None and TEMPORARY_PATH.match(body):
                    problems.append("%s:%d: %s: a fixed temporary path escapes the TMPDIR of the test process; "
                                    "make the folder under TMPDIR (HostTest::TempFolder in tests)"
                                    % (path, source.line(start), literal))
        code = source.blanked(("comment", "string", "char"))
        for names, what, allowed in CALLS:
            if path in allowed:
                continue
            for m in names.finditer(code):
                before = code[max(0, m.start() - 80):m.start()].rstrip()
                after = code[m.end():m.end() + 80].lstrip()
                member = before.endswith(".") or before.endswith("->")
                if not member and (before.endswith("::") or after.startswith("(")):
                    problems.append("%s:%d: %s: %s" % (path, source.line(m.start()), m.group(0), what))

    for problem in problems:
        print(problem)
    if problems:
        print("code rules: %d break(s) of the test-hook, JSON-parser, temporary-folder, shell and program rules"
              % len(problems))
        return 1
    print("code rules: no test hook called by production code; JSON parsed only in %s; no fixed temporary folder "
          "or template, no shell and no program started in tests, tools, benchmarks and the test interface"
          % JSON_DOOR)
    return 0


if __name__ == "__main__":
    sys.exit(main())
