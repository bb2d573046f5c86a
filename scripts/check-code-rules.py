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
  and those of USYSTEM_LAUNCHERS, which start programs through them or a shell) and make no temporary file or folder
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
}
TEMPLATE_ALLOWED = {
    os.path.join("tools", "service", "ServiceDouble.cpp"): "the double's own CA file is made in the folder "
    "std::filesystem::temp_directory_path names, which is TMPDIR, and removed with the double",
    os.path.join("Host", "testing", "Project.cpp"): "HostTest::TempFolder, the one maker of the tests' folders, makes "
    "each from a template under TMPDIR",
}
# The project's own launchers: the functions of Platform's launch services (read from their header) and the add-on's
# general library's functions that start a program through them or run a shell. A launcher is refused where it is
# named with its namespace (or an alias of it), or by its name alone in a file that opens the namespace or uses it
# (using namespace), but in the files listed with the reason.
LAUNCHER_HEADER = os.path.join("Host", "include", "Platform", "Launcher.hpp")
USYSTEM_LAUNCHERS = {"RunProgram", "Execute", "OpenURL", "OpenPDF", "OpenFileNewArchicad"}
LAUNCH_ALLOWED = {
    os.path.join("tests", "system", "LauncherTest.cpp"): "the launchers' own tests: what they ask to start goes to "
    "HostTest::LaunchRecorder, and without one only a program that does not exist, /bin/true and printf are started",
}
CALLS = (
    (re.compile(r"\b(?:system|popen)\b"), "runs a shell; call the program or the library directly", SHELL_ALLOWED),
    (re.compile(r"\b(?:execl|execlp|execle|execv|execvp|execvpe|execve|execveat|fexecve|posix_spawn|posix_spawnp)\b"),
     "starts a program; call the library it would run, or list the file in PROGRAM_ALLOWED of "
     "scripts/check-code-rules.py with the reason", PROGRAM_ALLOWED),
    (re.compile(r"\b(?:mkdtemp|mkstemp|mkstemps|mkostemp|mkostemps|mktemp|tmpnam|tmpnam_r|tempnam)\b"),
     "makes a temporary file or folder from a template of its own, which may lie outside TMPDIR (a relative one in "
     "the build folder); make it with HostTest::TempFolder, or list the file in TEMPLATE_ALLOWED of "
     "scripts/check-code-rules.py with the reason", TEMPLATE_ALLOWED),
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


def library_names(source, namespace="JSON", macros=True):
    """The names a header declares in namespace scope of the namespace (classes, functions, types, constants) and,
    with macros, the macros it defines with a value."""
    names = set()
    for _, _, text in source.directives() if macros else ():
        m = re.match(r"\s*define\s+(\w+)(.*)", text, re.S)
        if m and m.group(2).strip():
            names.add(m.group(1))
    depth_kinds, statement = [], []  # of each open brace: the namespace it opens, or "block"
    for token in source.code():
        in_library = namespace in depth_kinds and "block" not in depth_kinds
        if token.text == "{":
            head = [t.text for t in statement]
            if "namespace" in head[:2] or head[:1] == ["extern"]:
                named = "".join(head[head.index("namespace") + 1:]) if "namespace" in head else ""
                depth_kinds.append(named.split("::")[0])
            else:
                if in_library:
                    names.update(declared(head))
                depth_kinds.append("block")
            statement = []
        elif token.text == "}":
            if depth_kinds:
                depth_kinds.pop()
            statement = []
        elif token.text == ";":
            if in_library:
                names.update(declared([t.text for t in statement]))
            statement = []
        else:
            statement.append(token)
    return names


def declared(head):
    """The name a declaration at namespace scope introduces, from its tokens up to its ';' or '{'."""
    while head[:1] == ["template"] and "<" in head:
        depth, index = 0, head.index("<")
        for index in range(index, len(head)):
            depth += {"<": 1, ">": -1}.get(head[index], 0)
            if depth == 0:
                break
        head = head[index + 1:]
    words = [t for t in head if re.match(r"[^\W\d]\w*$", t)]
    if not words:
        return []
    if head[0] in ("class", "struct", "union", "enum"):
        after = [w for w in words[1:] if w not in ("class", "struct", "final", "alignas")]
        return after[:1]
    if head[0] == "typedef":
        return words[-1:]
    if head[0] == "using":
        return [head[1]] if len(head) > 2 and head[2] == "=" else []
    stops = [index for index, t in enumerate(head) if t in ("(", "=", "[")]
    before = head[:stops[0]] if stops else head
    return [t for t in before if re.match(r"[^\W\d]\w*$", t)][-1:]


def json_names(root):
    names = set()
    for pattern in JSON_HEADERS:
        for path in sorted(glob.glob(os.path.join(root, pattern))):
            names |= library_names(cxx_text.Source.read(path))
    return names


def launchers(root):
    """{namespace: names of its functions that start a program}; Platform's read from their header."""
    path = os.path.join(root, LAUNCHER_HEADER)
    platform = library_names(cxx_text.Source.read(path), "Platform", False) if os.path.isfile(path) else set()
    return {"Platform": platform, "USystem": set(USYSTEM_LAUNCHERS)}


def launches(source, known):
    """(offset, namespace::name) of each launcher of known ({namespace: names}) the source names: with its namespace
    or an alias of it, or alone where the file opens or uses the namespace. Directives are read too (a macro)."""
    tokens = [t for t in source.tokens() if t.kind != "comment"]
    texts = [t.text for t in tokens]
    alias = {name: name for name in known}  # a name that stands for a namespace of known -> that namespace
    opened = set()
    for index, text in enumerate(texts):
        if text != "namespace":
            continue
        rest = [t for t in texts[index + 1:index + 6] if t != "::"]
        if rest[1:2] == ["="] and rest[2:3] and rest[2] in alias:  # namespace A = [::]N;
            alias[rest[0]] = alias[rest[2]]
        elif rest[:1] and rest[0] in alias and (texts[index - 1:index] == ["using"] or rest[1:2] == ["{"]):
            opened.add(alias[rest[0]])  # using namespace N; namespace N {
    found = []
    for index, token in enumerate(tokens):
        before = texts[index - 1] if index > 0 else ""
        if token.kind != "ident" or before in (".", "->"):
            continue
        if before == "::" and index > 1 and tokens[index - 2].kind == "ident":  # qualified: N::name, A::name
            space = alias.get(texts[index - 2])
            if space is not None and token.text in known[space]:
                found.append((token.start, "%s::%s" % (space, token.text)))
            continue
        for space in sorted(opened):  # the name alone, called or named
            if token.text in known[space] and texts[index + 1:index + 2] in (["("], [")"], [","], [";"]):
                found.append((token.start, "%s::%s" % (space, token.text)))
    return found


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

    known = launchers(root)
    if not known["Platform"]:
        problems.append("%s:1: no function found in the launcher's header: the launch rule has nothing to keep"
                        % LAUNCHER_HEADER)
    for path in sources(root, OWN_TMPDIR):
        source = cxx_text.Source.read(os.path.join(root, path))
        if path not in LAUNCH_ALLOWED:
            for start, name in launches(source, known):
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
