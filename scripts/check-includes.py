#!/usr/bin/env python3
"""Checks that every #include runs the way the layers allow (docs/architecture.md, "Layers and includes").

An include is judged by the file it resolves to, found as the compiler finds it: a quoted include in the
including file's own folder, then the -iquote, -I, -isystem, system and -idirafter folders of the translation
unit; an angled one in the same folders without the file's own. So `<MainPalette.hpp>` and
`<../DG/DialogStore.hpp>` are the files they name wherever they are found. The folders of each translation unit
come from the compile_commands.json of a configured build (CMake writes it). A header is judged with the folders
of each translation unit that reaches it, and a header that none reaches with those of the nearest unit.

A forced include, which the compile command names rather than a line of a file (-include FILE, --include FILE or
--include=FILE, -imacros and --imacros alike, also passed on by -Xclang, -Xpreprocessor or -Wp,...; CMake's
target_precompile_headers gives each unit of the target -include of the cmake_pch.hxx it writes in the build folder),
is judged as an include of the translation unit's file. It is found as the compiler finds it: in the command's working
folder, then as a quoted include. A file of the build folder it reaches (such as cmake_pch.hxx; not a file of the
layers, in a build made in the tree) is read through: each of its includes is judged as an include of the unit's file
too. A forced include the check cannot find is refused.

Includes are read as the compiler reads them: lines joined at a final backslash, comments left out, '%:' for '#'.
The project includes only with #include and a file named in quotes or angle brackets: an include through a macro,
#include_next and #import are refused, as the check could not tell what they reach. Every file under the checked
folders with a C++ extension (cxx_text.EXTENSIONS: .inl, .ipp, .tpp and others besides .cpp and .hpp) is judged,
and an include of a file of the tree with any other extension is refused, so that no code hides where the checks
do not read.

- Src/: each file belongs to one group (listed below by file stem); a group includes the host seam, the general
  library, its own group and the groups below it, and a header of another group only where a listed exception
  says why. A file of Src/ that is in no group fails the check, so a new file gets placed.
- General/: its own files, the host seam, the C and C++ libraries and libcurl.
- Host/: the seam (Host/include) includes only itself; the stand-in's production sources include the seam and
  their internal headers, never the test interface; the test interface's headers (Host/testing/include) include
  the seam and themselves only, since tests cannot see the internal headers.
- tests/, tools/, bench/: the stand-in only through Host/include and Host/testing/include.

Usage: check-includes.py [--root DIR] BUILD-DIR-OR-COMPILE-COMMANDS
Prints each violation as "file:line: message" and exits 1 when there is any.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys

sys.dont_write_bytecode = True  # no cache folder beside the scripts
import cxx_text  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---- Groups of Src/, by file stem (a stem names its .hpp and its .cpp)

GROUPS = {
    # The domain data and its look-ups in the host: mappings, project data and its stored record, the
    # classification table, the service's project tree, grouping, column widths, the key of an element's
    # received values and their conversion to the model's units, and the property picker's item records.
    "data model": [
        "ClassItemTree",
        "ClassificationObjectTypeMappings",
        "ElementKeys",
        "BoundedJSON",
        "ExchangePackageKeys",
        "JSONReadHelpers",
        "JSONValueWeights",
        "NamedWidths",
        "OlvanterData",
        "OlvanterElementGrouping",
        "OlvanterLookups",
        "OlvanterMapping",
        "OlvanterProjects",
        "PackageWeights",
        "PickerItems",
        "RecordLayoutCheck",
        "ValueConversion",
    ],
    # Requests to the service: the only sources that reach libcurl, and the service's base addresses.
    "service client": [
        "OlvanterLCA_Request",
        "ServiceURLs",
        "UcURL",
    ],
    # The core object, the entry points, the exchange package.
    "core": [
        "ExchangePackage",
        "LibPartGuidCache",
        "OlvanterLCA",
        "OlvanterLCA_AddOn",
        "OlvanterLCA_Core",
        "OlvanterLCA_Download",
        "OlvanterLCA_Export",
        "OlvanterLCA_Import",
        "OlvanterLCA_Login",
        "OlvanterLCA_Merge",
        "OlvanterLCA_Picker",
        "OlvanterLCA_Projects",
        "OlvanterLCA_Seed",
        "OlvanterLCA_Upload",
        "OlvanterLCA_WriteBack",
        "main",
    ],
    # The palette, its pages, popups, pickers and dialogs.
    "pages": [
        "ArchicadPropertyAndGDLPickerDialog",
        "ClassificationItemPickerDialog",
        "ClassificationMapping_RollDownPage",
        "ColumnVisibilityPopupDialog",
        "DGPaletteSingleton",
        "DGPanelResizer",
        "ElementFilterPopupDialog",
        "ElementGroupPopupDialog",
        "Elements_RollDownPage",
        "Elements_RollDownPage_Tree",
        "ExportList",
        "ExportProperties_RollDownPage",
        "ExportedPropertiesDialog",
        "Header_TabPage",
        "Login_RollDownPage",
        "MainPalette",
        "PickerDialogGuid",
        "ProjectChooser_RollDownPage",
        "ProjectProperties_RollDownPage",
        "Properties_RollDownPage",
        "SettingsDialog",
        "Teamwork_RollDownPage",
        "UploadUpdate_RollDownPage",
    ],
    # Headers every group may include: the add-on's resource names and texts, and the trace of a step the
    # add-on goes on without.
    "shared": [
        "OlvanterResources",
        "StepTrace",
    ],
}

# The groups each group may include besides itself (the host seam and General/ always).
BELOW = {
    "shared": [],
    "data model": ["shared"],
    "service client": ["shared", "data model"],
    "core": ["shared", "data model", "service client"],
    "pages": ["shared", "data model", "service client"],
}

# Headers of another group that a group reaches, and why.
CROSSING = {
    # The core reaches the palette only through its singleton and the palette's refresh calls.
    ("core", "*", "MainPalette.hpp"): "palette singleton and refresh calls",
    ("core", "*", "DGPaletteSingleton.hpp"): "palette singleton",
    # The log-out resets the login page (through the palette's page pointer).
    ("core", "OlvanterLCA_Login.cpp", "Login_RollDownPage.hpp"): "log-out resets the login page",
    # The core's picker queries gather what the picker gathers, with the picker's own collection.
    ("core", "OlvanterLCA_Picker.cpp", "ArchicadPropertyAndGDLPickerDialog.hpp"): "picker data queries",
    # The pages reach the core only through the one core object.
    ("pages", "*", "OlvanterLCA.hpp"): "the core object",
    ("pages", "*", "OlvanterLCA_AddOn.hpp"): "the core object",
}

# Libraries of the project that the add-on must not include (it reaches them through the host seam).
FOREIGN_LIBRARIES = re.compile(r"^(nlohmann/|openssl/|zip\.h|zipconf\.h|zlib\.h|httplib\.h|gtest/|gmock/)")
CURL = re.compile(r"^curl/")
# A directive's name and the rest of its line; an include's operand, the file's name in angle brackets or quotes.
DIRECTIVE = re.compile(r"\s*(\w+)(.*)", re.S)
OPERAND = re.compile(r'\s*(?:<([^>]+)>|"([^"]+)")\s*$')
INCLUDING = ("include", "include_next", "import")

# The folders whose sources are judged, including the headers no translation unit reaches.
CHECKED = ("Src", "General", "Host", "tests", "tools", "bench")

# What each place is, as a message names it.
PLACES = {
    "seam": "the host seam",
    "test interface": "the stand-in's test interface",
    "stand-in testing": "the stand-in's test sources",
    "stand-in": "a stand-in internal",
    "General": "General/",
    "Src": "the add-on",
    "tests": "a test",
    "tools": "a tool",
    "bench": "a benchmark",
    "other": "a file outside the layers",
}


def place(path):
    """Which part of the tree a file resolved to; "library" outside the tree."""
    rel = os.path.relpath(path, ROOT)
    parts = rel.split(os.sep)
    if parts[0] == os.pardir:
        return "library"
    if parts[0] == "Host":
        if parts[1:2] == ["include"]:
            return "seam"
        if parts[1:3] == ["testing", "include"]:
            return "test interface"
        return "stand-in testing" if parts[1:2] == ["testing"] else "stand-in"
    if parts[0] in ("Src", "General", "tests", "tools", "bench") and len(parts) > 1:
        return parts[0]
    return "other"


def stem(path):
    return os.path.splitext(os.path.basename(path))[0]


# ---- Where an include resolves, as the compiler finds it

INCLUDE_FLAGS = (("-iquote", "quote"), ("-isystem", "system"), ("-idirafter", "after"),
                 ("--include-directory=", "I"), ("-I", "I"))
# Files the compiler reads before the unit's own text: the flag, and whether its file may follow joined ("-includeF")
# or after a "=" ("--include=F"). Clang's -include-pch names a precompiled file, made from a header the command also
# forces with -include (as CMake writes it): its argument is passed over.
FORCED_FLAGS = (("-include", "joined"), ("-imacros", "joined"), ("--include", "="), ("--imacros", "="))
BINARY_FORCED = ("-include-pch", "-include-pth")
# Flags that hand the next argument, or the comma-separated rest of their own, to the preprocessor or the compiler.
PASSED_ON = ("-Xclang", "-Xpreprocessor")
system_cache = {}


def system_folders(compiler, language):
    """The compiler's own include folders (searched after -I and -isystem, before -idirafter)."""
    key = (compiler, language)
    if key not in system_cache:
        folders = []
        try:
            out = subprocess.run([compiler, "-x", language, "-E", "-v", "-"], stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, timeout=60).stderr
            listing = False
            for text in out.splitlines():
                if text.startswith("#include <...> search starts here:"):
                    listing = True
                elif text.startswith("End of search list."):
                    listing = False
                elif listing:
                    folders.append(text.strip().replace(" (framework directory)", ""))
        except (OSError, subprocess.SubprocessError):
            pass  # unknown compiler: an include found nowhere in the tree is judged by its name
        system_cache[key] = folders
    return system_cache[key]


class Unit:
    """A translation unit and its include folders, in the order the compiler searches them."""

    def __init__(self, entry):
        directory = entry["directory"]
        args = passed_on(entry.get("arguments") or shlex.split(entry["command"]))
        self.path = os.path.realpath(os.path.join(directory, entry["file"]))
        self.directory = directory
        self.forced = forced_includes(args)
        found = {"quote": [], "I": [], "system": [], "after": []}
        language = "c" if self.path.endswith(".c") else "c++"
        index = 1
        while index < len(args):
            arg = args[index]
            if arg == "-x" and index + 1 < len(args):
                language = args[index + 1]
            for flag, kind in INCLUDE_FLAGS:
                if arg == flag.rstrip("=") and index + 1 < len(args):
                    found[kind].append(args[index + 1])
                    index += 1
                    break
                if arg.startswith(flag) and len(arg) > len(flag):
                    found[kind].append(arg[len(flag):])
                    break
            index += 1
        absolute = {kind: [os.path.join(directory, f) for f in folders] for kind, folders in found.items()}
        self.quote = tuple(absolute["quote"])
        self.bracket = tuple(absolute["I"] + absolute["system"] + system_folders(args[0], language)
                             + absolute["after"])
        self.key = (self.quote, self.bracket)


def passed_on(args):
    """The arguments with those handed on to the preprocessor or the compiler proper (-Xclang X, -Xpreprocessor X,
    -Wp,X,Y) put in their place, as the compiler then reads them."""
    found, index = [], 0
    while index < len(args):
        arg = args[index]
        if arg in PASSED_ON and index + 1 < len(args):
            found.append(args[index + 1])
            index += 1
        elif arg.startswith("-Wp,"):
            found += [part for part in arg[len("-Wp,"):].split(",") if part]
        else:
            found.append(arg)
        index += 1
    return found


def forced_includes(args):
    """(flag, file) of each file the command forces into the unit, in the order written."""
    found, index = [], 1
    while index < len(args):
        arg = args[index]
        if arg in BINARY_FORCED:
            index += 2
            continue
        for flag, joined in FORCED_FLAGS:
            if arg == flag and index + 1 < len(args):
                found.append((flag, args[index + 1]))
                index += 1
                break
            if joined == "=" and arg.startswith(flag + "="):
                found.append((flag, arg[len(flag) + 1:]))
                break
            if joined == "joined" and arg.startswith(flag) and len(arg) > len(flag) \
                    and not arg.startswith(BINARY_FORCED):
                found.append((flag, arg[len(flag):]))
                break
        index += 1
    return found


def resolve_forced(unit, name):
    """The file a forced include names and, outside the tree, its name: found in the command's working folder first,
    then as a quoted include is found, but not in the unit's own folder."""
    folders = ("",) if os.path.isabs(name) else (unit.directory,) + unit.quote + unit.bracket
    return find(unit, folders, name)


def resolve(unit, including, angled, name):
    """The file an include names (None when found nowhere) and, outside the tree, its name in its folder."""
    if os.path.isabs(name):
        folders = ("",)
    elif angled:
        folders = unit.bracket
    else:
        folders = (os.path.dirname(including),) + unit.quote + unit.bracket
    return find(unit, folders, name)


def find(unit, folders, name):
    for folder in folders:
        candidate = os.path.join(folder, name)
        if os.path.isfile(candidate):
            target = os.path.realpath(candidate)
            if place(target) != "library":
                return target, None
            names = [os.path.relpath(target, os.path.realpath(f)) for f in unit.bracket if f]
            names = [n for n in names if not n.startswith(os.pardir)]
            return target, min(names, key=len) if names else os.path.normpath(name)
    return None, os.path.normpath(name)


# ---- The rules

def library_rule(library, curl_allowed):
    if FOREIGN_LIBRARIES.match(library):
        return "the add-on reaches %s through the host seam only" % library
    if CURL.match(library) and not curl_allowed:
        return "only the service client and General/ reach libcurl"
    return None


def judge(path, target, library, group_of):
    """Why an include of the file at path that resolves to target breaks the layers (None when it does not)."""
    where = place(path)
    to = place(target) if target is not None else "library"
    if to == "library":
        if where == "Src":
            return library_rule(library, group_of.get(stem(path)) == "service client")
        return library_rule(library, True) if where == "General" else None
    if where == "Src":
        group = group_of.get(stem(path))
        if group is None or to in ("seam", "General"):
            return None  # a file in no group is reported once, on its own
        if to == "Src":
            other = group_of.get(stem(target))
            included = os.path.basename(target)
            if (other is None or other == group or other in BELOW[group]
                    or (group, os.path.basename(path), included) in CROSSING or (group, "*", included) in CROSSING):
                return None
            return "%s includes a header of the %s" % (group, other)
        return "the add-on includes %s: it sees the host through Host/include only" % PLACES[to]
    if where == "General":
        if to in ("General", "seam"):
            return None
        return "General/ includes only itself, the host seam and libraries, not %s" % PLACES[to]
    if where == "seam":
        return None if to == "seam" else "the seam includes only itself"
    if where == "stand-in":
        if to in ("test interface", "stand-in testing"):
            return "the stand-in's production code never includes the test interface"
        if to not in ("seam", "stand-in"):
            return "the stand-in's production code includes only itself and the seam, not %s" % PLACES[to]
        return None
    if where == "test interface":
        return None if to in ("test interface", "seam") else "the test interface includes only itself and the seam"
    if where in ("tests", "tools", "bench") and to in ("stand-in", "stand-in testing"):
        return "reach the stand-in through Host/include and Host/testing/include"
    return None


# ---- Walking the translation units

class Check:
    def __init__(self, units, group_of, build):
        self.units = units
        self.group_of = group_of
        self.build = build
        self.parsed = {}
        self.seen = set()
        self.reached = set()
        self.problems = set()

    def includes(self, path):
        """(line, angled, name) of each include of the file. An include this check cannot resolve by reading it (a
        macro's, #include_next, #import) is a problem of the file."""
        if path not in self.parsed:
            found = []
            source = cxx_text.Source.read(path)
            for offset, _, text in source.directives():
                m = DIRECTIVE.match(text)
                if not m or m.group(1) not in INCLUDING:
                    continue
                line = source.line(offset)
                operand = OPERAND.match(m.group(2))
                if m.group(1) != "include":
                    message = "#%s: the project includes with #include only" % m.group(1)
                elif not operand:
                    message = ("#include %s: an include names its file in quotes or angle brackets, not through a "
                               "macro" % m.group(2).strip())
                else:
                    found.append((line, operand.group(1) is not None, operand.group(1) or operand.group(2)))
                    continue
                self.problems.add((os.path.relpath(path, ROOT), line, message))
            self.parsed[path] = found
        return self.parsed[path]

    def judged(self, including, line, written, target, library, after=""):
        """Judges an include of the file at including, on its line, that resolved to target; returns the file of the
        tree it reaches, to be visited, or None. A message names the include as written, the file of the tree it
        reached, and what is after."""
        inside = target is not None and place(target) != "library"
        written += (" (%s)" % os.path.relpath(target, ROOT) if inside else "") + after
        message = judge(including, target, library, self.group_of)
        if message:
            self.problems.add((os.path.relpath(including, ROOT), line, "%s: %s" % (written, message)))
        if not inside:
            return None
        if not cxx_text.is_cxx(target):
            self.problems.add((os.path.relpath(including, ROOT), line, "%s: the checks read only C++ files (%s): "
                               "give it one of these extensions" % (written, " ".join(cxx_text.EXTENSIONS))))
        return target

    def visit(self, path, unit):
        """Judges every include of path and of the files of the tree it reaches, with the unit's folders."""
        stack = [path]
        while stack:
            current = stack.pop()
            if (current, unit.key) in self.seen or not os.path.isfile(current):
                continue
            self.seen.add((current, unit.key))
            self.reached.add(current)
            for line, angled, name in self.includes(current):
                target, library = resolve(unit, current, angled, name)
                reached = self.judged(current, line, written_as(angled, name), target, library)
                if reached:
                    stack.append(reached)

    def force(self, unit):
        """Judges the files the unit's command forces into it as includes of the unit's file (named on its first
        line), reading through the files of the build folder they reach: CMake's precompiled header lists there
        the headers a target asked for."""
        forced = ", forced by the compile command"
        for flag, name in unit.forced:
            target, library = resolve_forced(unit, name)
            written = "%s %s" % (flag, name)
            if target is None:
                self.problems.add((os.path.relpath(unit.path, ROOT), 1, "%s%s: not found, so the check cannot judge "
                                   "what it brings into the unit" % (written, forced)))
                continue
            # (the include as the message names it, what it resolved to, what follows the name in the message)
            pending, read = [(written, target, library, forced)], set()
            while pending:
                written, target, library, after = pending.pop()
                if self.generated(target):
                    if target not in read:
                        read.add(target)
                        self.reached.add(target)
                        for _, angled, name in self.includes(target):
                            included, its_library = resolve(unit, target, angled, name)
                            pending.append(("%s%s, which includes %s" % (written, after, written_as(angled, name)),
                                            included, its_library, ""))
                    continue
                reached = self.judged(unit.path, 1, written, target, library, after)
                if reached:
                    self.visit(reached, unit)

    def generated(self, path):
        """Whether a file is one the build writes (in the build folder, outside the layers), read through."""
        return path is not None and place(path) in ("other", "library") and is_within(path, self.build)

    def nearest_unit(self, path):
        folder = os.path.dirname(path)
        return max(self.units, key=lambda u: len(os.path.commonpath([folder, os.path.dirname(u.path)])))

    def run(self):
        for unit in self.units:
            self.visit(unit.path, unit)
            self.force(unit)
        # Headers (and sources) that no translation unit reaches are judged with the nearest unit's folders.
        for top in CHECKED:
            for path in sources(os.path.join(ROOT, top)):
                if path not in self.reached and self.units:
                    self.visit(path, self.nearest_unit(path))


def written_as(angled, name):
    return "<%s>" % name if angled else '"%s"' % name


def is_within(path, folder):
    return os.path.commonpath([path, folder]) == folder


def sources(folder):
    for base, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if cxx_text.is_cxx(name):
                yield os.path.realpath(os.path.join(base, name))


def load_units(place_given):
    """The translation units of the build's compile_commands.json, and the build folder (the file's own)."""
    path = place_given
    if os.path.isdir(path):
        path = os.path.join(path, "compile_commands.json")
    if not os.path.isfile(path):
        sys.exit("include check: %s not found: configure the build first (cmake -S . -B BUILD-DIR); CMake "
                 "writes it" % path)
    with open(path, encoding="utf-8") as f:
        return [Unit(entry) for entry in json.load(f)], os.path.dirname(os.path.realpath(path))


def main():
    global ROOT
    parser = argparse.ArgumentParser(description="Checks that every #include runs the way the layers allow.")
    parser.add_argument("--root", default=ROOT, help="the source tree (this repository by default)")
    parser.add_argument("build", help="the configured build folder, or its compile_commands.json")
    options = parser.parse_args()
    ROOT = os.path.realpath(options.root)

    problems = []
    group_of = {}
    for group, stems in GROUPS.items():
        for name in stems:
            if name in group_of:
                problems.append("scripts/check-includes.py:1: %s is in two groups" % name)
            group_of[name] = group
    for path in sources(os.path.join(ROOT, "Src")):
        if stem(path) not in group_of:
            problems.append("%s:1: Src file in no group: add it to a group of scripts/check-includes.py"
                            % os.path.relpath(path, ROOT))

    units, build = load_units(options.build)
    check = Check(units, group_of, build)
    check.run()
    problems += ["%s:%d: %s" % problem for problem in sorted(check.problems)]
    for problem in problems:
        print(problem)
    if problems:
        print("include check: %d include(s) against the layers (docs/architecture.md)" % len(problems))
        return 1
    print("include check: every include runs the way the layers allow")
    return 0


if __name__ == "__main__":
    sys.exit(main())
