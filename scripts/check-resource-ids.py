#!/usr/bin/env python3
"""Checks that every resource Src/OlvanterResources.hpp names is in Resources/*.res, as the host reads them.

- A string list's enum (its list id given by ListOf<Enum>): the list exists and holds every item the enum
  names (an enumerator's value is the item number), no two enumerators name one item, and every item of the
  list is named (but the items UNUSED_ITEMS lists, and the lists of COUNTS, whose items are numbered through).
- The count of a list whose items are numbered through (ObjectTypeNameCount): the list holds exactly the
  items 1 to the count.
- The dialog layouts (namespace Layout) are 'DLG ' resources, the icons (namespace Icon) 'ICON' resources;
  the menu's lists are string lists, its command an item of the menu's list; the 'FILE' resource exists.
A constant or a namespace of constants that this check does not know fails it, so a new one gets placed.

Usage: check-resource-ids.py [--header FILE] [--resources DIR]
Prints each name whose resource is missing as "file:line: message" and exits 1 when there is any.
"""

import argparse
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Constants of the header outside the namespaces below, and what each names.
RESOURCES = {"MenuId": "STR#", "MenuPromptsId": "STR#", "SeedMappingsFile": "FILE"}
ITEMS = {"PaletteMenuItem": "MenuId"}  # an item of the string list the other constant names
COUNTS = {"ObjectTypeNameCount": "ObjectTypeName"}  # the number of items of the enum's list
# Namespaces of constants, and the resource type of each constant in them (None: not the add-on's resources).
NAMESPACES = {"Layout": "DLG ", "Icon": "ICON", "HostIcon": None}
NOT_CONSTANTS = {"Res", "Detail"}  # namespaces of the header that hold no resource ids
# Items of a list that no enumerator names: texts the code does not use. Every other item of an enum's list is named
# by exactly one enumerator, so a number moved onto another existing item leaves a gap or a double and is caught.
UNUSED_ITEMS = {"Alert": {17, 20, 27}}

COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
ENUM = re.compile(r"enum\s+class\s+(\w+)\s*(?::\s*\w+\s*)?\{([^}]*)\}")
LIST_OF = re.compile(r"ListOf<(\w+)>\s*=\s*(-?\d+)\s*;")
CONSTANT = re.compile(r"^constexpr\s+[\w:]+\s+(\w+)\s*=\s*(-?\d+)\s*;", re.M)
NAMESPACE = re.compile(r"^namespace\s+(\w+)\s*\{", re.M)


def load_resources(folder):
    """{(type, id)} of the resources and {list id: {item}} of the string lists, read as the host reads them."""
    resources, lists = set(), {}
    for path in sorted(glob.glob(os.path.join(folder, "*.res"))):
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        index = 0
        while index < len(lines):
            line = lines[index].strip()
            index += 1
            if not line or line.startswith("#"):
                continue
            fields = line.split(None, 2)
            if len(fields) < 2 or len(fields[0]) > 4 or not re.fullmatch(r"-?\d+", fields[1]):
                continue
            kind, number = fields[0].ljust(4), int(fields[1])
            rest = fields[2] if len(fields) > 2 else ""
            at = rest.rfind("@")
            body = []
            if not (at >= 0 and (at == 0 or rest[at - 1] in " \t")):
                while index < len(lines) and lines[index].strip() != "END":
                    body.append(lines[index])
                    index += 1
                index += 1
            resources.add((kind, number))
            if kind == "STR#":
                items = lists.setdefault(number, set())
                for text in body:
                    m = re.match(r"\s*(\d+)(?:[ \t]|$)", text)
                    if m and not text.strip().startswith("#"):
                        items.add(int(m.group(1)))
    return resources, lists


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def main():
    parser = argparse.ArgumentParser(description="Checks the header's resource ids against the resource files.")
    parser.add_argument("--header", default=os.path.join(ROOT, "Src", "OlvanterResources.hpp"))
    parser.add_argument("--resources", default=os.path.join(ROOT, "Resources"))
    options = parser.parse_args()
    with open(options.header, encoding="utf-8") as f:
        # Comments blanked, line breaks kept, so offsets still give line numbers.
        text = COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), f.read())
    resources, lists = load_resources(options.resources)
    name = os.path.relpath(options.header)
    problems = []

    def report(offset, message):
        problems.append("%s:%d: %s" % (name, line_of(text, offset), message))

    # String lists: each enum's items.
    list_of = {m.group(1): int(m.group(2)) for m in LIST_OF.finditer(text)}
    for m in ENUM.finditer(text):
        enum, value, items = m.group(1), -1, {}
        for e in re.finditer(r"(\w+)\s*(?:=\s*(-?\d+))?", m.group(2)):
            value = int(e.group(2)) if e.group(2) is not None else value + 1
            items[e.group(1)] = (value, m.start(2) + e.start())
        if enum not in list_of:
            report(m.start(), "enum %s has no ListOf: a string list's enum names its list" % enum)
            continue
        if list_of[enum] not in lists:
            report(m.start(), "%s: string list %d is in no resource file" % (enum, list_of[enum]))
            continue
        named = {}
        for item, (number, offset) in items.items():
            if number not in lists[list_of[enum]]:
                report(offset, "%s::%s: string list %d has no item %d" % (enum, item, list_of[enum], number))
            if number in named:
                report(offset, "%s::%s: item %d is named already by %s::%s" % (enum, item, number, enum, named[number]))
            named.setdefault(number, item)
        if enum in COUNTS.values():
            continue
        for number in sorted(lists[list_of[enum]] - set(named) - UNUSED_ITEMS.get(enum, set())):
            report(m.start(), "%s: item %d of string list %d is named by no enumerator (a text the code does not use "
                   "goes into UNUSED_ITEMS)" % (enum, number, list_of[enum]))

    # Namespaces of constants: each one's resource type.
    outside = text
    for m in NAMESPACE.finditer(text):
        space = m.group(1)
        if space in NOT_CONSTANTS:
            continue
        end = text.find("}", m.end())
        block = text[m.end():end]
        outside = outside[:m.end()] + re.sub(r"[^\n]", " ", block) + outside[end:]
        if space not in NAMESPACES:
            report(m.start(), "namespace %s: tell scripts/check-resource-ids.py what its constants name" % space)
            continue
        kind = NAMESPACES[space]
        for c in CONSTANT.finditer(block):
            if kind is not None and (kind, int(c.group(2))) not in resources:
                report(m.end() + c.start(), "%s::%s: no '%s' resource %s" % (space, c.group(1), kind, c.group(2)))

    # Constants outside the namespaces.
    constants = {c.group(1): (int(c.group(2)), c.start()) for c in CONSTANT.finditer(outside)}
    for constant, (number, offset) in constants.items():
        if constant in RESOURCES:
            if (RESOURCES[constant].ljust(4), number) not in resources:
                report(offset, "%s: no '%s' resource %d" % (constant, RESOURCES[constant], number))
        elif constant in ITEMS:
            listed = constants.get(ITEMS[constant], (None,))[0]
            if number not in lists.get(listed, set()):
                report(offset, "%s: string list %s has no item %d" % (constant, listed, number))
        elif constant in COUNTS:
            listed = list_of.get(COUNTS[constant])
            if lists.get(listed) != set(range(1, number + 1)):
                report(offset, "%s: string list %s does not hold exactly the items 1 to %d"
                       % (constant, listed, number))
        else:
            report(offset, "%s: tell scripts/check-resource-ids.py what this constant names" % constant)

    for problem in problems:
        print(problem)
    if problems:
        print("resource ids: %d name(s) whose resource is not in %s"
              % (len(problems), os.path.relpath(options.resources)))
        return 1
    print("resource ids: every list, item, layout, icon and file named in %s is in the resource files" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
