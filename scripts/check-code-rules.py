#!/usr/bin/env python3
"""Checks two rules of the code that the compiler does not see (docs/architecture.md, "Layers and includes").

- Test hooks: a function whose name ends in "ForTesting" is there for the tests. The production code (Src/,
  General/, and the stand-in's Host/ except its test interface Host/testing/) declares and defines it and
  never calls or names it anywhere else. Tests, tools and benchmarks call it freely.
- One door to the JSON parser: every reply of the service is parsed within its bounds by Src/BoundedJSON.cpp,
  so no other file of Src/ or General/ names the host's parsers JDOMStringParser or JDOMParser.

Comments and string literals are left out. Usage: check-code-rules.py [--root DIR]
Prints each break of a rule as "file:line: message" and exits 1 when there is any.
"""

import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp)$")

# Where production code lives, and what of it is not production code.
PRODUCTION = ("Src", "General", "Host")
NOT_PRODUCTION = (os.path.join("Host", "testing"),)

HOOK = re.compile(r"\b\w+ForTesting\b")
CALLED = re.compile(r"\s*\(")
QUALIFIERS = re.compile(r"(?:::\s*)?(?:\w+\s*(?:<[^;=(){}]*>)?\s*::\s*)*$")
# What may stand before a declared or defined function's name on its line: specifiers and a return type.
TYPE_PREFIX = re.compile(r"^\s*(?:[\w:]+(?:\s*<[^;=(){}]*>)?(?:[\s&*]+|$))+$")
NOT_TYPES = {"return", "co_return", "co_yield", "throw", "else", "case", "do", "delete", "new", "sizeof", "goto"}

# The one file that parses JSON with the host's parsers, and their names.
JSON_DOOR = os.path.join("Src", "BoundedJSON.cpp")
JSON_DOOR_FOLDERS = ("Src", "General")
PARSER = re.compile(r"\bJDOM(?:String)?Parser\b")

STRIPPED = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def code_of(path):
    """The file's text with comments and string and character literals blanked, lines kept."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    return STRIPPED.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text).split("\n")


def sources(root, tops, skip=()):
    for top in tops:
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if os.path.relpath(os.path.join(base, d), root) not in skip)
            for name in sorted(files):
                if SOURCE.search(name):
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


def main():
    parser = argparse.ArgumentParser(description="Checks the test hooks and the one door to the JSON parser.")
    parser.add_argument("--root", default=ROOT, help="the source tree (this repository by default)")
    root = os.path.realpath(parser.parse_args().root)

    production = {path: code_of(os.path.join(root, path)) for path in sources(root, PRODUCTION, NOT_PRODUCTION)}
    # The hooks are the functions among the names ending in ForTesting: those called or declared with "(".
    hooks = set()
    for lines in production.values():
        for line in lines:
            for m in HOOK.finditer(line):
                if CALLED.match(line, m.end()):
                    hooks.add(m.group(0))

    problems = []
    for path, lines in production.items():
        json_door_rule = path.split(os.sep)[0] in JSON_DOOR_FOLDERS and path != JSON_DOOR
        for number, line in enumerate(lines, 1):
            for m in HOOK.finditer(line):
                if m.group(0) in hooks and not declares(line, m.start(), m.end()):
                    problems.append("%s:%d: %s is a test hook: production code never calls it"
                                    % (path, number, m.group(0)))
            if json_door_rule:
                for m in PARSER.finditer(line):
                    problems.append("%s:%d: %s: only %s parses JSON (within its bounds)"
                                    % (path, number, m.group(0), JSON_DOOR))
    for problem in problems:
        print(problem)
    if problems:
        print("code rules: %d break(s) of the test-hook and JSON-parser rules" % len(problems))
        return 1
    print("code rules: no test hook called by production code; JSON parsed only in %s" % JSON_DOOR)
    return 0


if __name__ == "__main__":
    sys.exit(main())
