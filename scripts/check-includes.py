#!/usr/bin/env python3
"""Checks that every #include runs the way the layers allow (docs/architecture.md, "Layers and includes").

- Src/: each file belongs to one group (listed below by file stem); a group includes the host seam, the general
  library, its own group and the groups below it, and a header of another group only where a listed exception
  says why. A file of Src/ that is in no group fails the check, so a new file gets placed.
- General/: its own files, the host seam, the C and C++ libraries and libcurl.
- Host/: the seam (Host/include) includes only itself; the stand-in's production sources include the seam and
  their internal headers, never the test interface; the test interface's headers (Host/testing/include) include
  the seam and themselves only, since tests cannot see the internal headers.
- tests/, tools/, bench/: the stand-in only through Host/include and Host/testing/include.

Prints each violation as "file:line: message" and exits 1 when there is any.
"""

import os
import re
import sys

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
        "JSONReadHelpers",
        "NamedWidths",
        "OlvanterData",
        "OlvanterElementGrouping",
        "OlvanterLookups",
        "OlvanterMapping",
        "OlvanterProjects",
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
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

SEAM = os.path.join(ROOT, "Host", "include")
HOST = os.path.join(ROOT, "Host")
TEST_INTERFACE = os.path.join(ROOT, "Host", "testing", "include")
HOST_TESTING = os.path.join(ROOT, "Host", "testing")
GENERAL = os.path.join(ROOT, "General")
SRC = os.path.join(ROOT, "Src")

SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp)$")

problems = []


def report(path, line, message):
    problems.append("%s:%d: %s" % (os.path.relpath(path, ROOT), line, message))


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, text in enumerate(f, 1):
            m = INCLUDE.match(text)
            if m:
                yield number, m.group(1) == "<", m.group(2)


def inside(path, folder):
    return os.path.commonpath([os.path.realpath(path), os.path.realpath(folder)]) == os.path.realpath(folder)


def find(name, folders):
    for folder in folders:
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def sources(folder, skip=()):
    for base, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if os.path.join(base, d) not in skip)
        for name in sorted(files):
            if SOURCE.search(name):
                yield os.path.join(base, name)


def library_include(path, line, name, curl_allowed):
    if find(name, [HOST, TEST_INTERFACE]) and not find(name, [SEAM]):
        report(path, line, "<%s> is the stand-in's internal or test header" % name)
    elif FOREIGN_LIBRARIES.match(name):
        report(path, line, "<%s>: the add-on reaches this library through the host seam only" % name)
    elif CURL.match(name) and not curl_allowed:
        report(path, line, "<%s>: only the service client and General/ reach libcurl" % name)


# ---- Src/

def check_src():
    group_of = {}
    for group, stems in GROUPS.items():
        for stem in stems:
            if stem in group_of:
                report(os.path.join(ROOT, "scripts", "check-includes.py"), 1, "%s is in two groups" % stem)
            group_of[stem] = group
    for path in sources(SRC):
        name = os.path.basename(path)
        stem = os.path.splitext(name)[0]
        group = group_of.get(stem)
        if group is None:
            report(path, 1, "Src file in no group: add it to a group of scripts/check-includes.py")
            continue
        for line, angled, included in includes(path):
            if angled:
                library_include(path, line, included, group == "service client")
                continue
            target = find(included, [SRC]) if "/" not in included else None
            if target is None:
                if find(included, [SEAM, GENERAL]):
                    continue
                report(path, line, '"%s" is neither the host seam, General/ nor a file of Src/' % included)
                continue
            other = group_of.get(os.path.splitext(os.path.basename(target))[0])
            if other is None or other == group or other in BELOW[group]:
                continue
            if (group, name, included) in CROSSING or (group, "*", included) in CROSSING:
                continue
            report(path, line, '%s includes "%s" of the %s' % (group, included, other))


# ---- General/

def check_general():
    for path in sources(GENERAL):
        for line, angled, included in includes(path):
            if angled:
                library_include(path, line, included, True)
            elif not find(included, [os.path.dirname(path), SEAM]):
                report(path, line, '"%s": General/ includes only itself and the host seam' % included)


# ---- Host/

def check_host():
    for path in sources(SEAM):
        for line, angled, included in includes(path):
            if not angled and not find(included, [os.path.dirname(path), SEAM]):
                report(path, line, '"%s": the seam includes only itself' % included)
    for path in sources(HOST, skip=(SEAM, HOST_TESTING)):
        for line, angled, included in includes(path):
            target = find(included, [os.path.dirname(path), HOST, SEAM])
            if (included.startswith("HostTest/") or find(included, [TEST_INTERFACE])
                    or (target is not None and inside(target, HOST_TESTING))):
                report(path, line, '"%s": the stand-in\'s production code never includes the test interface'
                       % included)
            elif not angled and target is None:
                report(path, line, '"%s" is not a header of the stand-in' % included)
    for path in sources(TEST_INTERFACE):
        for line, angled, included in includes(path):
            if not angled and not find(included, [os.path.dirname(path), TEST_INTERFACE, SEAM]):
                report(path, line, '"%s": the test interface includes only itself and the seam' % included)


# ---- tests/, tools/, bench/

def check_users():
    for top in ("tests", "tools", "bench"):
        for path in sources(os.path.join(ROOT, top)):
            for line, angled, included in includes(path):
                if angled:
                    continue
                target = find(included, [os.path.dirname(path)])
                if target is None and find(included, [SEAM, TEST_INTERFACE]):
                    continue
                if target is not None and not inside(target, HOST):
                    continue
                if target is not None and (inside(target, SEAM) or inside(target, TEST_INTERFACE)):
                    continue
                if target is not None or find(included, [HOST]):
                    report(path, line, '"%s": reach the stand-in through Host/include and Host/testing/include'
                           % included)


def main():
    check_src()
    check_general()
    check_host()
    check_users()
    for problem in problems:
        print(problem)
    if problems:
        print("include check: %d include(s) against the layers (docs/architecture.md)" % len(problems))
        return 1
    print("include check: every include runs the way the layers allow")
    return 0


if __name__ == "__main__":
    sys.exit(main())
