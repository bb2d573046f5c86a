#!/usr/bin/env python3
"""Checks that every resource Src/OlvanterResources.hpp names is in Resources/*.res, as the host reads them, and
that the code names resources only through that header.

- A string list's enum (its list id given by ListOf<Enum>): the list exists and holds every item the enum
  names (an enumerator's value is the item number), no two enumerators name one item, and every item of the
  list is named (but the items UNUSED_ITEMS lists, and the lists of COUNTS, whose items are numbered through).
- The count of a list whose items are numbered through (ObjectTypeNameCount): the list holds exactly the
  items 1 to the count.
- The dialog layouts (namespace Layout) are 'DLG ' resources, the icons (namespace Icon) 'ICON' resources;
  the menu's lists are string lists, its command an item of the menu's list; the 'FILE' resource exists.
A constant or a namespace of constants that this check does not know fails it, so a new one gets placed.

The header is read as the compiler reads it: a constant may be declared with any specifiers and type, and its value
written as a number or as a sum of numbers and other constants. A form the check cannot read fails it, named: a
constant whose value is not such a sum, a macro with a value, an enum that is not an enum class, a declaration
without a value, anything but constants in the namespaces of constants, a function of the header that computes with
a resource constant.

A resource id is a number from ID_FIRST to ID_LAST. Outside the constants and lists the header declares, no source
of Src/ or General/ (the header included) writes such a number: the code names the resource in the header.

A string list is read only through the header and its own source (Src/OlvanterResources.*: Res::Text, Res::Index,
Res::AlertBox, Res::LocText), so every item the code names is an enumerator, which the list holds:
- no other source of Src/ or General/ names ListOf (a list id held in a local, with an item through a constant,
  would reach any item); in the header and its source, an item written as a number after a list's id ListOf<Enum>,
  as the next argument (RSGetIndString (Res::ListOf<Res::Alert>, 99, ...), the number perhaps cast to an integer
  type), is an item the list holds;
- no other source calls or names a reader of string lists, which reads any item of any list by its numbers: the
  host's (RSGetIndString, ACAPI_Resource_GetLocStr and the others of STRING_READERS; every function the host's
  resource header declares and every ACAPI_Resource_ function of its API is known to this check, or fails it), but
  the files of General/ that READERS_ALLOWED lists, whose functions read a list and an item their caller gives; no
  other source of Src/ names a function of General/ that reaches one of the host's (read from General/'s sources),
  nor the header's Res::Detail;
- an item number given beside a menu list's constant (Res::MenuPromptsId, 99), anywhere, is an item the list holds;
- no other source converts a value to a list's enum (static_cast<Res::Alert> (99) and the other casts with angle
  brackets, (Res::Alert) 99, Res::Alert (99), Res::Alert {99}, Res::Alert item {99}, also through an alias of Res or
  of the enum, or in a file that opens Res); in the header and its source, no number is converted so (a function
  there may make an item of a value, as ObjectTypeNameOf does).

Usage: check-resource-ids.py [--root DIR] [--header FILE] [--resources DIR]
Prints each name whose resource is missing, and each form or number the check refuses, as "file:line: message" and
exits 1 when there is any.
"""

import argparse
import glob
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache folder beside the scripts
import cxx_text  # noqa: E402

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

# The add-on's resource ids: every id of Resources/*.res lies here. 32767, the largest short, is left to the code's
# bounds; the host's own icons are negative.
ID_FIRST, ID_LAST = 32000, 32766
# The folders whose sources name resources only through the header.
CODE = ("Src", "General")
# The host's resource functions: every function its resource header declares, and those of the API named
# ACAPI_Resource_... Each is known here: a reader of string lists, which reads any item of any list by its numbers and
# so is refused outside the helpers (Src/OlvanterResources.*), or another, with what it reads. One the check does not
# know fails it, so a new one gets placed.
RESOURCE_HEADER = os.path.join("Host", "include", "RS.hpp")
API_HEADERS = (os.path.join("Host", "include", "ACAPinc.h"), os.path.join("Host", "include", "API_*.h"))
API_RESOURCE = re.compile(r"ACAPI_Resource_\w+$")
STRING_READERS = {"RSGetIndString", "RSGetIndString_ParamAdapter", "ACAPI_Resource_GetLocStr",
                  "ACAPI_Resource_GetFixStr"}
OTHER_RESOURCE_FUNCTIONS = {
    "RSLoadResource_ParamAdapter": "a resource by its type and id: the 'FILE' resource, named by its constant, which "
    "this check finds in the resource files",
}
# The files of General/ that read string lists with the host's readers, with the reason. Their functions that reach a
# reader read the list and the item their caller gives, so the check reads them (and those of General/ that call
# them) from General/'s sources as readers too: refused in Src/ outside the helpers. General/ knows no list of the
# add-on (it includes nothing of Src/, and a resource id written as a number is refused).
READERS_ALLOWED = {
    os.path.join("General", "UInterface.cpp"): "the general library's alerts, messages, item texts and popups of a "
    "string list's items (AlertBox, ResMessage, SetItemText, FillPopUpFromResource): list and items are the caller's",
    os.path.join("General", "ZEVUzidText.cpp"): "the general library's GetLocStr: list and item are the caller's",
}
# The constants of the header that name string lists the host reads by an item number given beside them (the menu's).
MENU_LISTS = sorted(name for name, kind in RESOURCES.items() if kind == "STR#")
# The words of the integer types a number may be cast to where the check reads it.
INTEGER_TYPES = {"short", "int", "long", "unsigned", "signed", "Int16", "Int32", "UInt16", "UInt32"}
NUMBER = re.compile(r"(?<![\w.])\d(?:'(?=\w)|[\w.])*")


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


def is_id(value):
    return value is not None and ID_FIRST <= value <= ID_LAST


class Header:
    """The constants, string-list enums and ListOf ids the header declares, and the forms it uses that this check
    cannot read (each a (token, message) in refused)."""

    def __init__(self, source):
        self.source = source
        self.tokens = source.code()
        self.pair = {}
        opened = []
        for index, token in enumerate(self.tokens):
            if token.text in "([{" and token.kind == "punct":
                opened.append(index)
            elif token.text in ")]}" and token.kind == "punct" and opened:
                self.pair[opened.pop()] = index
        self.constants = {}  # (namespace path within Res, name) -> (value, token)
        self.enumerators = {}  # same, of the enumerators, for the values written with them
        self.enums = []  # (name, token, {enumerator: (value, token)})
        self.list_of = {}  # enum name -> list id
        self.namespaces = []  # (path within Res, token) of each namespace
        self.read = set()  # offsets of the tokens of what this check reads
        self.bodies = []  # (path, first, end) token ranges of function bodies
        self.refused = []
        self.scope(0, len(self.tokens), ())

    def text(self, first, end):
        return [t.text for t in self.tokens[first:end]]

    def refuse(self, index, message):
        self.refused.append((self.tokens[min(index, len(self.tokens) - 1)], message))

    def close(self, index):
        return self.pair.get(index, len(self.tokens) - 1)

    def after_template(self, first, end):
        """The first token after any 'template <...>' heads, and whether there was one with parameters."""
        parameters = False
        while first < end and self.tokens[first].text == "template" and first + 1 < end \
                and self.tokens[first + 1].text == "<":
            depth, index = 0, first + 1
            while index < end:
                depth += {"<": 1, ">": -1}.get(self.tokens[index].text, 0)
                if depth == 0:
                    break
                index += 1
            parameters = parameters or index > first + 2
            first = index + 1
        return first, parameters

    def top_level(self, first, end, texts):
        """Indexes of the tokens among texts that stand outside brackets, in [first, end)."""
        found, index = [], first
        while index < end:
            if self.tokens[index].text in texts:
                found.append(index)
            index = self.close(index) + 1 if self.tokens[index].text in ("(", "[", "{") else index + 1
        return found

    def scope(self, first, end, path):
        """Reads the declarations of a namespace or class body, tokens [first, end)."""
        start, index = first, first
        constants_only = len(path) == 1 and path[0] in NAMESPACES
        while index < end:
            text = self.tokens[index].text
            if text == ";":
                self.statement(start, index, path, constants_only)
                index += 1
                start = index
            elif text == "{":
                index, ended = self.block(start, index, path, constants_only)
                start = index if ended else start
            elif text in ("(", "["):
                index = self.close(index) + 1
            else:
                index += 1
        if start < end:
            self.refuse(start, "a declaration without its ';'")

    def block(self, start, brace, path, constants_only):
        """A declaration whose head [start, brace) is followed by a '{'. Returns where to go on, and whether the
        declaration ended there (else its ';' ends it)."""
        close = self.close(brace)
        first, _ = self.after_template(start, brace)
        head = self.text(first, brace)
        words = [w for w in head if re.match(r"[^\W\d]\w*$", w)]
        if head[:1] == ["namespace"] or head[:2] == ["inline", "namespace"] or head[:1] == ["extern"]:
            name = tuple(n for n in head[head.index("namespace") + 1:] if n != "::") if "namespace" in head else ()
            inner = path + (name if path or name[:1] != ("Res",) else name[1:])
            if name:
                self.namespaces.append((inner, self.tokens[start]))
            self.scope(brace + 1, close, inner)
            return close + 1, True
        calls = self.top_level(first, brace, ("(",))
        assigned = self.top_level(first, brace, ("=",))
        if head[:1] == ["enum"]:
            kind = "an enum"
        elif head[:1] in (["class"], ["struct"], ["union"]) and not calls and not assigned:
            kind = "a class"
        elif calls and (not assigned or calls[0] < assigned[0]):
            kind = "a function"
        else:
            return close + 1, False  # a value in braces: its ';' ends the declaration
        if constants_only:
            self.refuse(start, "namespace %s: %s; only constants this check reads belong here" % (path[0], kind))
            if kind == "a function":
                return close + 1, True
        elif kind == "an enum":
            self.enum(start, head, brace, close, path)
        elif kind == "a class":
            name = [w for w in words[1:] if w not in ("final", "alignas")][:1]
            self.scope(brace + 1, close, path + tuple(name or ["(unnamed)"]))
        else:
            self.bodies.append((path, brace + 1, close))
            return close + 1, True
        return self.after_statement(close + 1), True

    def after_statement(self, index):
        """Where the declaration a body of which ends before index ends: past its ';'."""
        while index < len(self.tokens) and self.tokens[index].text != ";":
            index = self.close(index) + 1 if self.tokens[index].text in ("(", "[", "{") else index + 1
        return index + 1

    def enum(self, start, head, brace, close, path):
        words = [w for w in head[1:] if re.match(r"[^\W\d]\w*$", w)]
        if head[1:2] not in (["class"], ["struct"]) or len(words) < 2:
            self.refuse(start, "enum %s: an enum that is not an enum class: this check reads a string list's items "
                        "from an enum class" % (words[0] if words else "(unnamed)"))
            return
        name, items = words[1], {}
        self.read.update(t.start for t in self.tokens[start:close + 1])
        first, value = brace + 1, -1
        for comma in self.top_level(brace + 1, close, (",",)) + [close]:
            if first < comma:
                item = self.tokens[first].text
                if comma - first >= 2 and self.tokens[first + 1].text == "=":
                    value = self.evaluate(first + 2, comma, path, {(item_name,): v for item_name, (v, _) in
                                                                   items.items()})
                else:
                    value = value + 1 if value is not None and comma == first + 1 else None
                if value is None:
                    self.refuse(first, "%s::%s: a value this check cannot read (a number, or a sum of numbers and "
                                "constants)" % (name, item))
                else:
                    items[item] = (value, self.tokens[first])
                    self.enumerators[(path + (name,), item)] = value
            first = comma + 1
        self.enums.append((name, self.tokens[start], items))

    def statement(self, start, end, path, constants_only):
        """A declaration [start, end) ended by ';' (with no body, or one read already)."""
        first, parameters = self.after_template(start, end)
        head = self.text(first, end)
        if not head or head[:1] == ["static_assert"]:
            return
        if head[0] in ("using", "typedef", "friend", "class", "struct", "union", "enum", "namespace"):
            if constants_only:
                self.refuse(start, "namespace %s: %s; only constants this check reads belong here"
                            % (path[0], " ".join(head[:2])))
            return
        assigned = self.top_level(first, end, ("=",))
        calls = self.top_level(first, end, ("(",))
        braces = self.top_level(first, end, ("{",))
        if assigned:
            name_end, value_first, value_end = assigned[0], assigned[0] + 1, end
        elif calls and self.evaluate(calls[0] + 1, self.close(calls[0]), path) is not None:
            name_end, value_first, value_end = calls[0], calls[0] + 1, self.close(calls[0])
        elif braces:
            name_end, value_first, value_end = braces[0], braces[0] + 1, self.close(braces[0])
        elif calls:
            if constants_only:
                self.refuse(start, "namespace %s: a function; only constants this check reads belong here" % path[0])
            return  # a function's declaration
        else:
            self.refuse(start, "%s: declared without a value this check can read" % head[-1])
            return
        # The constant's name: the word before its value; ListOf<Enum> is a string list's id.
        declarator = self.text(first, name_end)
        if len(declarator) >= 4 and declarator[-1] == ">" and declarator[-4:-2] == ["ListOf", "<"]:
            name, enum = "ListOf", declarator[-2]
        elif declarator and re.match(r"[^\W\d]\w*$", declarator[-1]) and len(declarator) >= 2:
            name, enum = declarator[-1], None
        else:
            self.refuse(start, "%s: a declaration this check cannot read" % " ".join(declarator))
            return
        if name == "ListOf" and enum is None and parameters:
            return  # the primary template: a type with no list has no id
        if parameters:
            self.refuse(start, "%s: a template of constants: this check reads one constant a declaration" % name)
            return
        if self.top_level(value_first, value_end, (",",)):
            self.refuse(start, "%s: more than one constant in a declaration: this check reads one a declaration" % name)
            return
        value = self.evaluate(value_first, value_end, path)
        if value is None:
            self.refuse(start, "%s: a value this check cannot read (a number, or a sum of numbers and constants)"
                        % name)
            return
        self.read.update(t.start for t in self.tokens[start:end])
        if enum is not None:
            self.list_of[enum] = value
        else:
            self.constants[(path, name)] = (value, self.tokens[start])

    def evaluate(self, first, end, path, local=None):
        """The value of the tokens [first, end) (see evaluate), the names those of the header seen from path, and of
        local (the enumerators of an enum being read)."""
        return evaluate(self.tokens[first:end], lambda key: self.lookup(key, path, local))

    def lookup(self, key, path, local=None):
        if local is not None and key in local:
            return local[key]
        for depth in range(len(path), -1, -1):
            found = (path[:depth] + key[:-1], key[-1]) if key else None
            if found in self.constants:
                return self.constants[found][0]
            if found in self.enumerators:
                return self.enumerators[found]
        return None


def evaluate(tokens, lookup):
    """The value of the tokens: numbers and names (lookup gives a name's value from its parts after any Res::, None
    when it has none) joined by + and -, in brackets or cast to an integer type; None for anything else."""
    position = [0]

    def peek():
        return tokens[position[0]].text if position[0] < len(tokens) else None

    def take():
        position[0] += 1
        return tokens[position[0] - 1]

    def take_text(text):
        if peek() == text:
            take()
            return True
        return False

    def name():
        parts = []
        if peek() == "::":
            take()
        while peek() is not None and re.match(r"[^\W\d]\w*$", peek()):
            parts.append(take().text)
            if peek() != "::":
                break
            take()
        if parts[:1] == ["Res"]:
            parts = parts[1:]
        return lookup(tuple(parts))

    def integer_type():
        """Takes the words of an integer type ("short", "unsigned int", "Int32") and says whether there were any."""
        words = 0
        while peek() in INTEGER_TYPES:
            take()
            words += 1
        return words > 0

    def factor():
        text = peek()
        if text is None:
            return None
        if text in ("+", "-"):
            take()
            value = factor()
            return None if value is None else (value if text == "+" else -value)
        if text == "(":
            take()
            if peek() in INTEGER_TYPES:  # a cast: (short) 99
                return factor() if integer_type() and take_text(")") else None
            value = expression()
            return value if take_text(")") else None
        if text == "static_cast":
            take()
            if not take_text("<"):
                return None
            while peek() not in (">", None):
                take()
            return expression_in_brackets() if take_text(">") else None
        if text in INTEGER_TYPES:  # a cast: short (99)
            integer_type()
            return expression_in_brackets()
        if tokens[position[0]].kind == "number":
            return cxx_text.integer(take().text)
        if tokens[position[0]].kind == "ident" or text == "::":
            return name()
        return None

    def expression_in_brackets():
        if not take_text("("):
            return None
        value = expression()
        return value if take_text(")") else None

    def expression():
        value = factor()
        while value is not None and peek() in ("+", "-"):
            sign = take().text
            other = factor()
            value = None if other is None else (value + other if sign == "+" else value - other)
        return value

    value = expression()
    return value if position[0] == len(tokens) else None


def check_header(header, resources, lists, report):
    """Reports what the header names that the resource files lack, and the forms it uses that it cannot read."""
    source = header.source
    for start, _, text in source.directives():
        m = re.match(r"\s*define\s+(\w+)(.*)", text, re.S)
        if m and m.group(2).strip():
            report(source, start, "macro %s: this check reads constants, not macros: name a resource with a constant"
                   % m.group(1))
    for token, message in header.refused:
        report(source, token.start, message)

    # String lists: each enum's items.
    for enum, token, items in header.enums:
        if enum not in header.list_of:
            report(source, token.start, "enum %s has no ListOf: a string list's enum names its list" % enum)
            continue
        listed = header.list_of[enum]
        if listed not in lists:
            report(source, token.start, "%s: string list %d is in no resource file" % (enum, listed))
            continue
        named = {}
        for item, (number, at) in items.items():
            if number not in lists[listed]:
                report(source, at.start, "%s::%s: string list %d has no item %d" % (enum, item, listed, number))
            if number in named:
                report(source, at.start, "%s::%s: item %d is named already by %s::%s"
                       % (enum, item, number, enum, named[number]))
            named.setdefault(number, item)
        if enum in COUNTS.values():
            continue
        for number in sorted(lists[listed] - set(named) - UNUSED_ITEMS.get(enum, set())):
            report(source, token.start, "%s: item %d of string list %d is named by no enumerator (a text the code "
                   "does not use goes into UNUSED_ITEMS)" % (enum, number, listed))

    unknown = set()
    for path, token in header.namespaces:
        if path and path[0] not in NAMESPACES and path[0] not in NOT_CONSTANTS or len(path) > 1:
            unknown.add(path)
            report(source, token.start, "namespace %s: tell scripts/check-resource-ids.py what its constants name"
                   % "::".join(path))

    outside = {name: value for (path, name), (value, _) in header.constants.items() if not path}
    for (path, constant), (number, token) in sorted(header.constants.items(), key=lambda c: c[1][1].start):
        if path and path[0] in NAMESPACES and len(path) == 1:
            kind = NAMESPACES[path[0]]
            if kind is not None and (kind, number) not in resources:
                report(source, token.start, "%s::%s: no '%s' resource %d" % (path[0], constant, kind, number))
        elif any(path[:depth] in unknown for depth in range(1, len(path) + 1)):
            continue  # in a namespace the check does not know, reported above
        elif path or constant not in RESOURCES and constant not in ITEMS and constant not in COUNTS:
            report(source, token.start, "%s: tell scripts/check-resource-ids.py what this constant names"
                   % "::".join(path + (constant,)))
        elif constant in RESOURCES:
            if (RESOURCES[constant].ljust(4), number) not in resources:
                report(source, token.start, "%s: no '%s' resource %d" % (constant, RESOURCES[constant], number))
        elif constant in ITEMS:
            listed = outside.get(ITEMS[constant])
            if number not in lists.get(listed, set()):
                report(source, token.start, "%s: string list %s has no item %d" % (constant, listed, number))
        else:
            listed = header.list_of.get(COUNTS[constant])
            if lists.get(listed) != set(range(1, number + 1)):
                report(source, token.start, "%s: string list %s does not hold exactly the items 1 to %d"
                       % (constant, listed, number))

    # A function of the header that computes with a resource constant makes an id this check does not see.
    names = {(path, name) for path, name in header.constants}
    for _, first, end in header.bodies:
        tokens = header.tokens[first:end]
        for index, token in enumerate(tokens):
            qualified = index >= 2 and tokens[index - 1].text == "::"
            if ((tokens[index - 2].text,) if qualified else (), token.text) in names:
                report(source, token.start, "%s: a function of the header computes with a resource constant; "
                       "this check reads only constants" % token.text)

    # Resource ids written as numbers outside what the check reads.
    for token in source.tokens():
        if token.kind == "number" and is_id(cxx_text.integer(token.text)) and token.start not in header.read:
            report(source, token.start, "%s: a resource id outside the constants and lists this check reads"
                   % token.text)


def check_code(root, header, header_path, lists, report):
    """Reports in the sources of CODE: every resource id written as a number (but in the header, which check_header
    reads); a list's ListOf<Enum> outside the helpers (the header and its own source), and in the helpers every item
    number written after it that the list does not hold; every item number written after a menu list's constant that
    the list does not hold; outside the helpers, every reader of string lists of the host's but in the files of
    READERS_ALLOWED, in Src/ every function of General/ that reaches one, and every name of Res::Detail; every
    conversion to a string list's enum outside the helpers, and in the helpers each of a number."""
    helpers = os.path.splitext(os.path.realpath(header_path))[0]
    seam = seam_readers(root, report)
    readers = general_readers(root, seam)  # refused in Src/ outside the helpers, with the host's
    readers[""] = readers.get("", set()) | seam
    enums = {name for name, _, _ in header.enums}
    for top in CODE:
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(base, name)
                if not cxx_text.is_cxx(name):
                    continue
                helper = os.path.splitext(os.path.realpath(path))[0] == helpers
                if os.path.realpath(path) == os.path.realpath(header_path):
                    source = header.source
                else:
                    source = cxx_text.Source.read(path)
                    for m in NUMBER.finditer(source.blanked(("comment", "string", "char"))):
                        if is_id(cxx_text.integer(m.group(0))):
                            report(source, m.start(), "%s: a resource id written as a number: name it in %s"
                                   % (m.group(0), os.path.relpath(header_path, root)), path)
                check_items(source, header, lists, report, path, helper)
                relative = os.path.relpath(path, root)
                if not helper and relative not in READERS_ALLOWED:
                    refused = readers if relative.split(os.sep)[0] != "General" else {"": seam}
                    for start, reader in readers_named(source, refused):
                        report(source, start, "%s: reads any item of any string list; a list is read only through "
                               "%s (Res::Text, Res::LocText, Res::AlertBox, ...): add a function there if none fits"
                               % (reader, os.path.relpath(helpers + ".*", root)), path)
                if not helper:
                    for token in source.tokens():
                        if token.kind == "ident" and token.text == "ListOf":
                            report(source, token.start, "ListOf: a string list is read only through %s (Res::Text, "
                                   "Res::Index, Res::AlertBox, ...): add a function there if none fits"
                                   % os.path.relpath(helpers + ".*", root), path)
                for start, enum, written, number in conversions(source, enums, lambda key: header.lookup(key, ())):
                    if not helper:
                        report(source, start, "%s: makes a Res::%s item of a value: name the item by its "
                               "enumerator (Res::%s::...), or make it in a function of %s"
                               % (written, enum, enum, os.path.relpath(header_path, root)), path)
                    elif number is not None:
                        report(source, start, "%s: makes a Res::%s item of a number: name the item by its "
                               "enumerator" % (written, enum), path)


def res_names(texts):
    """The names that stand for Res in a file of these token texts (Res and its aliases), and whether the file opens
    Res (namespace Res {, using namespace Res;, using Res::Alert;), so that a name of it may stand alone."""
    res, opens = {"Res"}, False
    for index, text in enumerate(texts):
        following = [t for t in texts[index + 1:index + 6] if t != "::"]
        if text == "namespace" and following[1:2] == ["="]:
            if following[2:3] and following[2] in res:
                res.add(following[0])  # namespace R = Res;
        elif text in ("namespace", "using") and following[:1] and following[0] in res:
            opens = True
    return res, opens


# Casts whose type is written in angle brackets; the words that may stand before a '(' that opens a C-style cast (a
# cast follows no other word: a function's name, sizeof); the words after a parenthesised type that start no
# operand (a parameter list's end).
ANGLE_CASTS = {"static_cast", "reinterpret_cast", "const_cast", "bit_cast"}
BEFORE_CAST = {"return", "co_return", "co_yield", "throw", "case", "else", "do"}
NOT_OPERANDS = {"const", "volatile", "override", "final", "noexcept", "throw", "mutable", "requires", "try", "->"}
OPERAND_STARTS = {"(", "{", "-", "+", "~", "!", "::"}


def conversions(source, enums, lookup):
    """(offset, the enum, the conversion as written, the value converted when it is a number (0 for empty
    brackets), else None) of each conversion to a string list's enum the source writes: static_cast<Res::Alert> (v)
    and the other casts with angle brackets, (Res::Alert) v, Res::Alert (v), Res::Alert {v}, and a variable declared
    Res::Alert item {v} (or = {v}) with anything but an enumerator of that enum. The enum is written with Res:: (or
    an alias of Res), through a type alias of it, or alone in a file that opens Res (namespace Res, using namespace
    Res, using Res::...). Directives are read too (a macro)."""
    tokens = [t for t in source.tokens() if t.kind != "comment"]
    texts = [t.text for t in tokens]
    pair, opened = {}, []
    for index, text in enumerate(texts):
        if text in ("(", "[", "{"):
            opened.append(index)
        elif text in (")", "]", "}") and opened:
            pair[opened.pop()] = index

    def closing(index):
        return pair.get(index, len(texts) - 1)

    res, opens = res_names(texts)
    aliases = {}  # type -> enum

    def enum_at(index):
        """The enum the name at index stands for (None when it stands for none) and where its name starts."""
        before = texts[index - 1] if index > 0 else ""
        if before in (".", "->"):
            return None, index
        if before == "::" and index > 1 and tokens[index - 2].kind == "ident":
            if texts[index] not in enums or texts[index - 2] not in res:
                return None, index
            return texts[index], index - 3 if texts[index - 3:index - 2] == ["::"] else index - 2
        if texts[index] in aliases:
            return aliases[texts[index]], index
        if texts[index] in enums and opens:
            return texts[index], index - 1 if before == "::" else index
        return None, index

    for index, text in enumerate(texts):  # type aliases: using Item = Res::Alert; typedef Res::Alert Item;
        end = index
        while end < len(texts) and texts[end] != ";":
            end += 1
        if text == "using" and texts[index + 2:index + 3] == ["="] and end > index + 3:
            enum, _ = enum_at(end - 1)
            if enum is not None:
                aliases[texts[index + 1]] = enum
        elif text == "typedef" and end > index + 2:
            enum, _ = enum_at(end - 2)
            if enum is not None:
                aliases[texts[end - 1]] = enum

    def c_style(start, index):
        """Whether (Res::Alert) at start..index is a cast: a '(' after no name (but return and its kind), and an
        operand after the ')' (not the end of a parameter list)."""
        if texts[start - 1:start] != ["("] or texts[index + 1:index + 2] != [")"] or index + 2 >= len(texts):
            return False
        word = tokens[start - 2] if start >= 2 else None
        if word is not None and (word.kind == "ident" and word.text not in BEFORE_CAST or word.text in (")", "]", ">")):
            return False
        after = tokens[index + 2]
        return after.text not in NOT_OPERANDS and (after.kind in ("ident", "number") or after.text in OPERAND_STARTS)

    def operand(first):
        """Where the operand of a C-style cast that starts at first ends: a unary operator's, a bracket's, a name's
        or a number's, with the calls and subscripts after it."""
        end = first
        while end < len(texts) and texts[end] in ("-", "+", "~", "!"):
            end += 1
        if end < len(texts) and texts[end] in ("(", "{"):
            end = closing(end) + 1
        else:
            while end < len(texts) and (tokens[end].kind in ("ident", "number") or texts[end] == "::"):
                end += 1
        while end < len(texts) and texts[end] in ("(", "["):
            end = closing(end) + 1
        return end

    found = []
    for index, token in enumerate(tokens):
        if token.kind != "ident":
            continue
        enum, start = enum_at(index)
        if enum is None or texts[index + 1:index + 2] == ["::"]:
            continue
        after = texts[index + 1] if index + 1 < len(texts) else ""
        if texts[start - 1:start] == ["<"] and start >= 2 and texts[start - 2] in ANGLE_CASTS and after == ">" and \
                texts[index + 2:index + 3] == ["("]:
            first = start - 4 if texts[start - 4:start - 2] == ["std", "::"] else start - 2
            value, end = index + 3, closing(index + 2)  # static_cast<Res::Alert> (v)
            last = end + 1
        elif c_style(start, index):
            first, value = start - 1, index + 2  # (Res::Alert) v
            end = last = operand(value)
        elif after in ("(", "{") and texts[start - 1:start] not in (["enum"], ["class"], ["struct"]):
            first, value, end = start, index + 2, closing(index + 1)  # Res::Alert (v), Res::Alert {v}
            last = end + 1
        elif index + 2 < len(tokens) and tokens[index + 1].kind == "ident":
            if texts[index + 2] == "{":
                brace = index + 2
            elif texts[index + 2:index + 4] == ["=", "{"]:
                brace = index + 3
            else:
                continue
            inside = [t for t in texts[brace + 1:closing(brace)] if t != "::"]
            if len(inside) >= 2 and inside[-2] == enum and all(t in res for t in inside[:-2]):
                continue  # Res::Alert item {Res::Alert::Ok}
            first, value, end = start, brace + 1, closing(brace)  # Res::Alert item {v}
            last = end + 1
        else:
            continue
        written = " ".join(texts[first:last])
        number = evaluate(tokens[value:end], lookup) if end > value else 0
        found.append((tokens[first].start, enum, written, number))
    return found


def check_items(source, header, lists, report, path, list_of):
    """Reports each item number given beside a string list's id as the next argument that the list does not hold:
    after a menu list's constant (Res::MenuPromptsId, 99; but one that follows the other, as the menu's two lists are
    given together, is followed by no item), and with list_of after a list's ListOf<Enum>
    (RSGetIndString (Res::ListOf<Res::Alert>, 99, ...)). An item given as anything but a number or an item constant
    of the header (an enumerator through Res::Index, a variable) is the enum's, which check_header holds to the
    list, or is not read here."""
    tokens = source.code()
    texts = [t.text for t in tokens]
    res, opens = res_names(texts)
    menus = {name: header.constants[((), name)][0] for name in MENU_LISTS if ((), name) in header.constants}
    items = {(name,): header.constants[((), name)][0] for name in ITEMS if ((), name) in header.constants}
    for index, token in enumerate(tokens):
        if token.text == "ListOf" and list_of and texts[index + 1:index + 2] == ["<"]:
            close = index + 2
            while close < len(tokens) and texts[close] not in (">", ";", "(", ")"):
                close += 1
            enum = texts[close - 1]
            if texts[close:close + 1] != [">"] or enum not in header.list_of:
                continue
            written, listed, comma = "ListOf<%s>" % enum, header.list_of[enum], close + 1
        elif token.kind == "ident" and token.text in menus:
            qualified = texts[index - 1:index] == ["::"] and index >= 2 and texts[index - 2] in res
            if not qualified and not (opens and texts[index - 1:index] not in (["::"], ["."], ["->"])):
                continue
            start = index - 2 if qualified else index
            start -= 1 if texts[start - 1:start] == ["::"] else 0
            if texts[start - 1:start] == [","] and texts[start - 2:start - 1] and texts[start - 2] in menus:
                continue  # the menu's and its prompts' lists given together (ACAPI_MenuItem_RegisterMenu): no item
            written, listed, comma = token.text, menus[token.text], index + 1
        else:
            continue
        if texts[comma:comma + 1] != [","] or listed not in lists:
            continue
        first = end = comma + 1
        depth = 0
        while end < len(tokens) and not (depth == 0 and texts[end] in (",", ")", "]", "}", ";")):
            depth += {"(": 1, "[": 1, "{": 1, ")": -1, "]": -1, "}": -1}.get(texts[end], 0)
            end += 1
        number = evaluate(tokens[first:end], items.get)
        if number is not None and number not in lists[listed]:
            report(source, tokens[first].start, "%s, %s: string list %d has no item %d"
                   % (written, " ".join(texts[first:end]), listed, number), path)


def seam_readers(root, report):
    """The host's readers of string lists, from its headers: every function its resource header declares and every
    ACAPI_Resource_ function of the API, each known to this check; one it does not know is reported."""
    declared = {}  # name -> the header that declares it
    paths = [os.path.join(root, RESOURCE_HEADER)]
    for pattern in API_HEADERS:
        paths += sorted(glob.glob(os.path.join(root, pattern)))
    for path in paths:
        try:
            source = cxx_text.Source.read(path)
        except OSError as error:
            report(cxx_text.Source(""), 0, "cannot be read (%s): the string lists' readers are read from it"
                   % (error.strerror or error), path)
            continue
        for name in cxx_text.library_names(source, None, False, functions=True):
            if path == paths[0] or API_RESOURCE.match(name):
                declared.setdefault(name, (source, path))
    for name, (source, path) in sorted(declared.items()):
        if name not in STRING_READERS and name not in OTHER_RESOURCE_FUNCTIONS:
            offset = next((t.start for t in source.code() if t.text == name), 0)
            report(source, offset, "%s: tell scripts/check-resource-ids.py whether it reads a string list "
                   "(STRING_READERS) or what else it reads (OTHER_RESOURCE_FUNCTIONS)" % name, path)
    readers = STRING_READERS & set(declared)
    if not readers:
        report(cxx_text.Source(""), 0, "no reader of string lists found in the host's headers: the readers' rule "
               "has nothing to keep", paths[0])
    return readers


def general_readers(root, readers):
    """{namespace: names} of the functions of General/ that read a string list: whose body calls a reader of the
    host's (readers), or a function of General/ that does. The global namespace is ""."""
    sources = []
    for base, dirs, files in os.walk(os.path.join(root, "General")):
        dirs.sort()
        sources += [cxx_text.Source.read(os.path.join(base, name)) for name in sorted(files) if cxx_text.is_cxx(name)]
    found = {}
    for name in cxx_text.reaching(sources, lambda _, tokens, first, end: bool(cxx_text.called(tokens, first, end)
                                                                               & readers)):
        space, _, last = name.rpartition("::")
        found.setdefault(space.rpartition("::")[2], set()).add(last)
    return found


def readers_named(source, readers):
    """(offset, name) of each reader of readers ({namespace: names}; those of "", the global namespace's, however
    they are written) and of each name of Res::Detail the source names, but as a member. Directives are read too (a
    macro)."""
    found = [(offset, name) for offset, name in cxx_text.named(source, {k: v for k, v in readers.items() if k})]
    tokens = [t for t in source.tokens() if t.kind != "comment"]
    texts = [t.text for t in tokens]
    res, opens = res_names(texts)
    for index, token in enumerate(tokens):
        before = texts[index - 1] if index > 0 else ""
        if token.kind != "ident" or before in (".", "->"):
            continue
        qualifier = texts[index - 2] if before == "::" and index >= 2 and tokens[index - 2].kind == "ident" else None
        if token.text in readers.get("", ()):
            found.append((token.start, token.text))
        elif token.text == "Detail" and (qualifier in res or qualifier is None and opens and
                                         texts[index + 1:index + 2] == ["::"]):
            found.append((token.start, "Res::Detail"))
    return sorted(found)


def main():
    parser = argparse.ArgumentParser(description="Checks the header's resource ids against the resource files.")
    parser.add_argument("--root", default=ROOT, help="the source tree (this repository by default)")
    parser.add_argument("--header", help="the header (ROOT/Src/OlvanterResources.hpp by default)")
    parser.add_argument("--resources", help="the resource folder (ROOT/Resources by default)")
    options = parser.parse_args()
    root = os.path.realpath(options.root)
    header_path = options.header or os.path.join(root, "Src", "OlvanterResources.hpp")
    resources, lists = load_resources(options.resources or os.path.join(root, "Resources"))
    problems = []

    def report(source, offset, message, path=header_path):
        problems.append((os.path.relpath(path, root), source.line(offset), message))

    header = Header(cxx_text.Source.read(header_path))
    check_header(header, resources, lists, report)
    check_code(root, header, header_path, lists, report)
    for problem in problems:
        print("%s:%d: %s" % problem)
    name = os.path.relpath(header_path, root)
    if problems:
        print("resource ids: %d name(s) or number(s) against %s and the resource files" % (len(problems), name))
        return 1
    print("resource ids: every list, item, layout, icon and file named in %s is in the resource files; the code "
          "writes no resource id as a number, reads the lists only through %s and makes no item of a number"
          % (name, os.path.splitext(name)[0] + ".*"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
