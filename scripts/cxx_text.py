"""C++ source text as the compiler's first phases see it, for the checks of this folder.

Lines ending in a backslash are joined to the next one (so a name or a directive split over lines is whole), and
the text is cut into tokens: comments, string literals (raw ones included), character literals, numbers (with
digit separators), identifiers and punctuation. Offsets are into the joined text; line() gives the line of the
file an offset stands on, so a check names the line an editor shows.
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
