"""C++ source text as the compiler's first phases see it, for the checks of this folder.

Lines ending in a backslash are joined to the next one (so a name or a directive split over lines is whole), and
the text is cut into tokens: comments, string literals (raw ones included), character literals, numbers (with
digit separators), identifiers and punctuation. Offsets are into the joined text; line() gives the line of the
file an offset stands on, so a check names the line an editor shows. Over the tokens, it reads what the checks
learn from the code itself: the names a header declares, where a source names a namespace's functions, the functions
a source defines with what their bodies call, and those that reach a given call through one another.
"""

import bisect
import re

# The files the checks read as C++, by extension; an include of a file of another kind is refused.
EXTENSIONS = (".c", ".cc", ".cpp", ".cxx", ".c++", ".h", ".hh", ".hpp", ".hxx", ".h++", ".inl", ".ipp", ".tpp",
              ".tcc", ".inc")

SPLICE = re.compile(r"\\\r?\n")
TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?(?:\*/|\Z))
  | (?P<raw>(?:u8|[uUL])?R"(?P<delim>[^()\\\s"]{0,16})\(.*?\)(?P=delim)")
  | (?P<string>(?:u8|[uUL])?"(?:\\.|[^"\\\n])*")
  | (?P<number>\.?\d(?:[eEpP][+-]|'(?=\w)|[\w.])*)
  | (?P<char>(?:u8|[uUL])?'(?:\\.|[^'\\\n])*')
  | (?P<ident>[^\W\d]\w*)
  | (?P<punct>%:%:|%:|\#\#|::|->|[=!<>]=|[^\s\w])
""", re.S | re.X)
# The comments and literals alone, for blanking them quickly: a run of other characters and of names and numbers
# not followed by a quote, then a comment, a literal, a number with a digit separator, or a name or a '/' that the
# run could not take (so no literal starts inside a name or a number).
LITERAL = re.compile(r"""(?:[^/"'\w]|\w+(?![\w"']))*(?:
    (?P<comment>//[^\n]*|/\*.*?(?:\*/|\Z))
  | (?P<string>(?:u8|[uUL])?R"(?P<delim>[^()\\\s"]{0,16})\(.*?\)(?P=delim)"|(?:u8|[uUL])?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|[uUL])?'(?:\\.|[^'\\\n])*')
  | \d(?:'(?=\w)|\w)* | \w+ | /)""", re.S | re.X)
NEWLINE = re.compile(r"\n")
BLANKS = re.compile(r"[^\n]")
DIRECTIVE_START = re.compile(r"^[ \t\f\v]*(?:#|%:)", re.M)
STRING_BODY = re.compile(r'^(?:u8|[uUL])?(?:R"[^(]*\((?P<raw>.*)\)[^)]*"|"(?P<plain>.*)")$', re.S)


def is_cxx(path):
    return path.lower().endswith(EXTENSIONS)


class Token:
    __slots__ = ("kind", "text", "start")

    def __init__(self, kind, text, start):
        self.kind, self.text, self.start = kind, text, start

    def __repr__(self):
        return "%s(%r)" % (self.kind, self.text)


class Source:
    """A file's text with its line splices joined, and its tokens."""

    def __init__(self, text):
        self.splices = []  # offsets in the joined text where a splice was taken out
        parts, last, removed = [], 0, 0
        for m in SPLICE.finditer(text):
            parts.append(text[last:m.start()])
            last = m.end()
            self.splices.append(m.start() - removed)
            removed += m.end() - m.start()
        self.text = "".join(parts) + text[last:] if parts else text
        self.line_starts = None
        self._tokens = None

    @classmethod
    def read(cls, path):
        with open(path, encoding="utf-8", errors="replace") as f:
            return cls(f.read())

    def line(self, offset):
        """The line of the file (from 1) the offset of the joined text stands on."""
        if self.line_starts is None:
            self.line_starts = [0] + [m.end() for m in NEWLINE.finditer(self.text)]
        return bisect.bisect_right(self.line_starts, offset) + bisect.bisect_right(self.splices, offset)

    def tokens(self):
        """Every token, comments included, in order."""
        if self._tokens is None:
            self._tokens = [Token("string" if m.lastgroup in ("raw", "delim") else m.lastgroup, m.group(0), m.start())
                            for m in TOKEN.finditer(self.text)]
        return self._tokens

    def code(self):
        """The tokens without the comments and the preprocessor directives."""
        spans = [(start, end) for start, end, _ in self.directives()]
        found, index = [], 0
        for token in self.tokens():
            while index < len(spans) and spans[index][1] < token.start:
                index += 1
            if token.kind != "comment" and not (index < len(spans) and spans[index][0] <= token.start):
                found.append(token)
        return found

    def literals(self):
        """(kind, offset, text) of each comment, string and character literal, in order; quicker than tokens()."""
        for m in LITERAL.finditer(self.text):
            kind = "string" if m.lastgroup == "delim" else m.lastgroup
            if kind is not None:
                yield kind, m.start(kind), m.group(kind)

    def blanked(self, kinds, spans=None):
        """The joined text with the comments, strings or character literals (the kinds named) made blanks, line
        breaks kept. spans, when given, gets the (start, end) of every string that runs over more than one line."""
        parts, last = [], 0
        for kind, start, text in self.literals():
            if spans is not None and kind == "string" and "\n" in text:
                spans.append((start, start + len(text)))
            if kind in kinds:
                parts.append(self.text[last:start])
                parts.append(BLANKS.sub(" ", text))
                last = start + len(text)
        parts.append(self.text[last:])
        return "".join(parts)

    def lines(self, text):
        """(line of the file, line) of each line of a text as long as the joined text (blanked, for one)."""
        splices, index, offset, found = self.splices, 0, 0, []
        for number, line in enumerate(text.split("\n"), 1):
            while index < len(splices) and splices[index] <= offset:
                index += 1
            found.append((number + index, line))
            offset += len(line) + 1
        return found

    def directives(self):
        """(start, end, text) of each preprocessor directive line, comments blanked; the text starts after the '#' (or
        '%:'). A '#' within a string (a raw one that spans lines) starts none."""
        found, strings = [], []
        text = self.blanked(("comment",), strings)
        for m in DIRECTIVE_START.finditer(text):
            if any(start < m.start() < end for start, end in strings):
                continue
            end = text.find("\n", m.end())
            end = len(text) if end < 0 else end
            found.append((m.start(), end, text[m.end():end]))
        return found


def string_body(text):
    """The characters between the quotes of a string literal token (escapes as written)."""
    m = STRING_BODY.match(text)
    if not m:
        return None
    return m.group("raw") if m.group("raw") is not None else m.group("plain")


def integer(text):
    """The value of an integer literal token; None for a floating one."""
    digits = text.replace("'", "").lower()
    m = re.fullmatch(r"(0x[0-9a-f]+|0b[01]+|0[0-7]*|[1-9]\d*)(?:[uz]?l{0,2}|l{1,2}u|zu|uz)", digits)
    if not m:
        return None
    body = m.group(1)
    if body.startswith("0x"):
        return int(body, 16)
    if body.startswith("0b"):
        return int(body, 2)
    if body.startswith("0") and len(body) > 1:
        return int(body, 8)
    return int(body)


def definitions(tokens):
    """(name, first, end) of each function defined at namespace scope among tokens (Source.code(): no comments or
    directives): its name with the namespaces it stands in and the qualifiers written before it ("USystem::Execute";
    an anonymous namespace adds nothing), and the range of its body's tokens. Class bodies and brace-initialised
    values are passed over."""
    pair, opened = {}, []
    for index, token in enumerate(tokens):
        if token.kind == "punct" and token.text in "({[":
            opened.append(index)
        elif token.kind == "punct" and token.text in ")}]" and opened:
            pair[opened.pop()] = index
    found, spaces, start, index = [], [], 0, 0  # spaces: of each open namespace brace, its names
    while index < len(tokens):
        text = tokens[index].text
        if text == ";":
            start = index + 1
        elif text == "}":
            if spaces:
                spaces.pop()
            start = index + 1
        elif text in ("(", "["):
            index = pair.get(index, len(tokens))
        elif text == "{":
            head = [t.text for t in tokens[start:index]]
            close = pair.get(index, len(tokens))
            if "namespace" in head or head[:1] == ["extern"]:
                names = head[head.index("namespace") + 1:] if "namespace" in head else []
                spaces.append([n for n in names if n not in ("::", "inline")])
                start = index + 1
            else:
                call = next((k for k, t in enumerate(head) if t == "("), None)
                assigned = next((k for k, t in enumerate(head) if t == "="), None)
                if call is not None and head[:1] not in (["class"], ["struct"], ["union"], ["enum"]) and \
                        (assigned is None or assigned > call):
                    name = call - 1
                    while name >= 2 and head[name - 1] == "::" and re.match(r"[^\W\d]\w*$", head[name - 2]):
                        name -= 2
                    if name >= 0 and re.match(r"[^\W\d]\w*$", head[call - 1]):
                        qualified = [n for space in spaces for n in space] + \
                            [t for t in head[name:call] if t != "::"]
                        found.append(("::".join(qualified), index + 1, close))
                    start = close + 1
                index = close  # a class's or a value's body: its declaration ends at its ';'
        index += 1
    return found


def library_names(source, namespace, macros=True, functions=False):
    """The names a header declares in namespace scope of the namespace (None: the global namespace, extern blocks
    included) and, with macros, the macros it defines with a value: classes, functions, types, constants; with
    functions, only the functions."""
    names = set()
    for _, _, text in source.directives() if macros else ():
        m = re.match(r"\s*define\s+(\w+)(.*)", text, re.S)
        if m and m.group(2).strip():
            names.add(m.group(1))
    depth_kinds, statement = [], []  # of each open brace: the namespace it opens, or "block"
    for token in source.code():
        if namespace is None:
            in_library = all(kind == "" for kind in depth_kinds)
        else:
            in_library = namespace in depth_kinds and "block" not in depth_kinds
        if token.text == "{":
            head = [t.text for t in statement]
            if "namespace" in head[:2] or head[:1] == ["extern"]:
                named = "".join(head[head.index("namespace") + 1:]) if "namespace" in head else ""
                depth_kinds.append(named.split("::")[0])
            else:
                if in_library and (not functions or is_function(head)):
                    names.update(declared(head))
                depth_kinds.append("block")
            statement = []
        elif token.text == "}":
            if depth_kinds:
                depth_kinds.pop()
            statement = []
        elif token.text == ";":
            if in_library and (not functions or is_function([t.text for t in statement])):
                names.update(declared([t.text for t in statement]))
            statement = []
        else:
            statement.append(token)
    return names


def is_function(head):
    """Whether a declaration at namespace scope, its tokens up to its ';' or '{', declares a function."""
    if head[:1] in (["typedef"], ["using"], ["class"], ["struct"], ["union"], ["enum"], ["friend"]):
        return False
    stops = [t for t in head if t in ("(", "=", "[")]
    return stops[:1] == ["("]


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


def named(source, known):
    """(offset, namespace::name) of each name of known ({namespace: names}) the source names: with its namespace or an
    alias of it, or alone where the file opens or uses the namespace. Directives are read too (a macro)."""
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


def called(tokens, first, end):
    """The names tokens[first:end] call or name with a qualifier: each name before a '(' or after a '::', not a
    member's."""
    names = set()
    for index in range(first, min(end, len(tokens))):
        before = tokens[index - 1].text if index > 0 else ""
        after = tokens[index + 1].text if index + 1 < len(tokens) else ""
        if tokens[index].kind == "ident" and before not in (".", "->") and (after == "(" or before == "::"):
            names.add(tokens[index].text)
    return names


def reaching(sources, direct):
    """The names (with their namespaces) of the functions the sources define whose body does something itself
    (direct(source, tokens, first, end), given the code's tokens and the body's range) or calls a function of the
    sources that does, directly or through others. A call is matched by the function's last name: overloads and
    namespaces are not told apart."""
    bodies = []  # (name, does it itself, the names it calls)
    for source in sources:
        tokens = source.code()
        for name, first, end in definitions(tokens):
            bodies.append((name, direct(source, tokens, first, end), called(tokens, first, end)))
    found = {name for name, itself, _ in bodies if itself}
    grown = True
    while grown:
        last = {name.split("::")[-1] for name in found}
        grown = False
        for name, _, calls in bodies:
            if name not in found and calls & last:
                found.add(name)
                grown = True
    return found
