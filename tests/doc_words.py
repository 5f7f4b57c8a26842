#!/usr/bin/env python3
"""Checks that the README and the manual page quote the program's own words.

A sysop greps the log and reads the status block for the words the README
and plovix(1) quote, so every log word, status and message they quote must
be one the program prints: each is looked up in the string literals of
src/. What counts as a quote:

- README.md: every code span in the sections of README_SECTIONS (the log,
  the status block, --check's states), fenced blocks left out.
- man/plovix.1: every text between \\(lq and \\(rq anywhere in the page,
  and every bold word of the items in MANUAL_ITEMS (the log's words).

In a quote the literal text is what stands in bold when any of it does
(the rest, such as NAME in "plovix: NAME: reason", stands for a value),
else all but the italics. Words in capitals (NAME, REASON), numbers and
"..." stand for values too: the rest around them is looked up piece by
piece, so a limit the program writes from its constant passes. A bold word
that names a section of the page refers to it and is no quote.

The README is also held to README_MAX_WORDS words, as wc -w counts them.

Usage: doc_words.py SOURCE_DIR [README MANUAL]
Exit status 0 when every quote is found, 1 naming each one that is not.
"""

import os
import re
import sys
from pathlib import Path

README_MAX_WORDS = 3000
# The README's sections that quote the log, the status block and --check.
README_SECTIONS = ("What a run tells you",)
# The manual's items (the tag's first word) whose bold words are the log's.
MANUAL_ITEMS = ("logfile",)
# Texts the manual quotes from other programs, with whose they are.
OTHER_PROGRAMS = {
    "[div ] tick": "the revival's file area list",
}
# Quoted pieces the program puts together from other literals: a count
# (counted() writes its noun with an "s" past one) and the text after it.
COMPOSED = {
    "more areas left out": ("more area", "left out"),
}

BOLD, ITALIC, ROMAN = "B", "I", "R"


def unescape_cpp(body):
    """The bytes of a C++ string literal's body, as text."""
    simple = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\",
              '"': '"', "'": "'", "?": "?", "a": "\a", "b": "\b",
              "f": "\f", "v": "\v"}
    out = []
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        n = body[i + 1]
        if n == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            out.append(chr(int(m.group(0), 16)))
            i += 2 + len(m.group(0))
        elif n in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(chr(int(m.group(0), 8)))
            i += 1 + len(m.group(0))
        else:
            out.append(simple.get(n, n))
            i += 2
    return "".join(out)


LITERAL = re.compile(
    r'//[^\n]*|/\*.*?\*/'                          # comments
    r"|'(?:\\.|[^'\\\n])*'"                        # character literals
    r'|(?:u8|u|U|L)?R"([^(\s]*)\((.*?)\)\1"'       # raw strings
    r'|(?:u8|u|U|L)?"((?:\\.|[^"\\\n])*)"'         # strings
    r'|\s+|[^\s"\'/]+|/', re.S)


def program_texts(src):
    """Every string literal under src/, adjacent ones joined as C++ joins them."""
    texts = []
    for path in sorted(Path(src).rglob("*")):
        if path.suffix not in (".cc", ".h"):
            continue
        current = None
        for m in LITERAL.finditer(path.read_text(encoding="utf-8", errors="replace")):
            token = m.group(0)
            if m.group(2) is not None or m.group(3) is not None:
                text = m.group(2) if m.group(2) is not None else unescape_cpp(m.group(3))
                current = text if current is None else current + text
            elif token.isspace() or token.startswith(("//", "/*")):
                continue
            else:
                if current is not None:
                    texts.append(current)
                current = None
        if current is not None:
            texts.append(current)
    return texts


# What stands for a value inside a quote: a word in capitals, a number, "...".
PLACEHOLDER = re.compile(r"(?<![\w-])[A-Z][A-Z0-9_]*(?![\w-])|\d[\d.,]*\d|\d|\.\.\.|…")


def literal_pieces(parts):
    """The pieces of a quote to look up: `parts` are its literal texts.

    A quote is also cut where ": " joins a name and a text, as every
    message after "plovix: " does, since the program writes the two apart.
    """
    pieces = []
    for part in parts:
        for between in PLACEHOLDER.split(part):
            for piece in re.split(r":\s", between):
                piece = piece.strip(" \t;,")
                if re.search(r"[A-Za-z]", piece):
                    pieces.append(piece)
    return pieces


def found(piece, texts):
    """Whether `piece` stands in one of `texts`, a word only as a whole word."""
    pattern = re.escape(piece)
    if piece[0].isalnum():
        pattern = r"(?<![A-Za-z0-9])" + pattern
    if piece[-1].isalnum():
        pattern += r"(?![A-Za-z0-9])"
    compiled = re.compile(pattern)
    return any(compiled.search(text) for text in texts)


# --- README.md -------------------------------------------------------------

def readme_quotes(text):
    """(section, quote, pieces) of every code span of README_SECTIONS."""
    sections = {}
    title = None
    in_fence = False
    for line in text.splitlines():
        if line.startswith("```"):
            in_fence = not in_fence
            continue
        if in_fence:
            continue
        if line.startswith("#"):
            title = line.lstrip("#").strip()
            sections.setdefault(title, [])
        elif title is not None:
            sections[title].append(line)
    quotes = []
    problems = []
    for wanted in README_SECTIONS:
        if wanted not in sections:
            problems.append(f'README.md: no section "{wanted}" (named in tests/doc_words.py)')
            continue
        body = " ".join(sections[wanted])
        spans = re.findall(r"`([^`]+)`", body)
        if not spans:
            problems.append(f'README.md: section "{wanted}" quotes nothing in code spans')
        for span in spans:
            quotes.append((f'README.md, "{wanted}"', span, literal_pieces([span])))
    return quotes, problems


# --- man/plovix.1 ----------------------------------------------------------

ROFF_NAMED = {"lq": "“", "rq": "”", "dq": '"', "aq": "'", "rs": "\\", "ga": "`",
              "bu": "•", "br": "|", "em": "—", "en": "–"}
FONT_MACROS = {"B": (BOLD,), "I": (ITALIC,), "R": (ROMAN,), "BR": (BOLD, ROMAN),
               "RB": (ROMAN, BOLD), "BI": (BOLD, ITALIC), "IB": (ITALIC, BOLD),
               "IR": (ITALIC, ROMAN), "RI": (ROMAN, ITALIC)}


def roff_arguments(rest):
    """A request's arguments: words, or text in double quotes ("" is one ")."""
    args = []
    i = 0
    while i < len(rest):
        if rest[i].isspace():
            i += 1
        elif rest[i] == '"':
            j = i + 1
            arg = []
            while j < len(rest):
                if rest.startswith('""', j):
                    arg.append('"')
                    j += 2
                elif rest[j] == '"':
                    break
                else:
                    arg.append(rest[j])
                    j += 1
            args.append("".join(arg))
            i = j + 1
        else:
            j = i
            while j < len(rest) and not rest[j].isspace():
                j += 1
            args.append(rest[i:j])
            i = j
    return args


def roff_runs(text, font):
    """(font, text) runs of one piece of roff text set in `font`."""
    runs = []
    previous = font
    out = []
    i = 0

    def flush():
        if out:
            runs.append((font, "".join(out)))
            out.clear()

    while i < len(text):
        c = text[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        n = text[i + 1] if i + 1 < len(text) else ""
        if n == "f":
            flush()
            code = text[i + 2]
            new = {"B": BOLD, "I": ITALIC, "R": ROMAN}.get(code, previous)
            previous, font = font, new
            i += 3
        elif n == "(":
            out.append(ROFF_NAMED.get(text[i + 2:i + 4], "?"))
            i += 4
        elif n in "-e":
            out.append("-" if n == "-" else "\\")
            i += 2
        elif n == " ":
            out.append(" ")
            i += 2
        else:  # \& \| \c and their kin print nothing
            i += 2
    flush()
    return runs


def manual_parse(text):
    """The page as (section, item, runs) per line; item is the .TP tag's first word."""
    lines = []
    section = ""
    item = None
    tag_next = False
    for line in text.splitlines():
        if line.startswith(('.\\"', "'\\\"")):
            continue
        runs = []
        if line.startswith("."):
            name, _, rest = line[1:].partition(" ")
            args = roff_arguments(rest)
            if name in ("SH", "SS"):
                section = " ".join(args)
                item = None
                lines.append((section, None, [(ROMAN, " ")], True))
                continue
            if name == "TP":
                tag_next = True
                item = None
                lines.append((section, None, [(ROMAN, " ")], True))
                continue
            if name in FONT_MACROS:
                fonts = FONT_MACROS[name]
                if len(fonts) == 1:
                    runs = roff_runs(" ".join(args), fonts[0])
                else:
                    for k, arg in enumerate(args):
                        runs += roff_runs(arg, fonts[k % 2])
            else:
                if name in ("PP", "SH", "SS"):
                    item = None
                lines.append((section, item, [(ROMAN, " ")], True))
                continue
        else:
            runs = roff_runs(line, ROMAN)
        if tag_next:
            words = "".join(t for _, t in runs).split()
            item = words[0] if words else None
            tag_next = False
        lines.append((section, item, runs, False))
    return lines


def quote_parts(runs):
    """The literal texts of a quote's runs: its bold ones if any, else all
    but its italics; blanks between lines join the runs around them."""
    literal = BOLD if any(f == BOLD and t.strip() for f, t in runs) else ROMAN
    parts = []
    last = None
    for font, t in runs:
        is_literal = (font == literal) if t.strip() else last
        if is_literal and last:
            parts[-1] += t
        elif is_literal:
            parts.append(t)
        last = is_literal
    return [re.sub(r"\s+", " ", part) for part in parts]


def manual_quotes(text):
    """(where, quote, pieces) of every quote of the page and bold word of MANUAL_ITEMS."""
    lines = manual_parse(text)
    titles = {section for section, _, _, _ in lines}
    stream = []  # (section, font, text), the page as the reader sees it
    for section, _, runs, _ in lines:
        stream += [(section, font, t) for font, t in runs]
        stream.append((section, ROMAN, " "))
    quotes = []
    inside = None
    for section, font, t in stream:
        for piece in re.split(r"([“”])", t):
            if piece == "“":
                inside = (section, [])
            elif piece == "”" and inside is not None:
                where, runs = inside
                quote = re.sub(r"\s+", " ", "".join(p for _, p in runs)).strip()
                quotes.append((f"plovix(1), {where}", quote, literal_pieces(quote_parts(runs))))
                inside = None
            elif inside is not None and piece:
                inside[1].append((font, piece))
    problems = []
    for wanted in MANUAL_ITEMS:
        words = []
        for section, item, runs, _ in lines:
            if item != wanted:
                continue
            for font, t in runs:
                t = t.strip()
                if font == BOLD and t and t not in titles:
                    words.append((f"plovix(1), {section}, {wanted}", t, literal_pieces([t])))
        if not words:
            problems.append(f'plovix(1): no item "{wanted}" with bold words '
                            "(named in tests/doc_words.py)")
        quotes += words
    return quotes, problems


def check(src, readme, manual):
    """The problems found; empty when every quote is the program's."""
    # The system's error texts are the reasons the program gives for a
    # failed call ("Permission denied").
    texts = program_texts(src) + [os.strerror(e) for e in range(1, 134)]
    readme_text = Path(readme).read_text(encoding="utf-8")
    problems = []
    words = len(readme_text.split())
    if words > README_MAX_WORDS:
        problems.append(f"README.md: {words} words, more than {README_MAX_WORDS}: "
                        "the manual page holds the detail")
    quotes, found_problems = readme_quotes(readme_text)
    problems += found_problems
    more, found_problems = manual_quotes(Path(manual).read_text(encoding="utf-8"))
    quotes += more
    problems += found_problems
    for where, quote, pieces in quotes:
        if quote in OTHER_PROGRAMS:
            continue
        for piece in pieces:
            if not all(found(p, texts) for p in COMPOSED.get(piece, (piece,))):
                problems.append(f'{where}: "{piece}" (in "{quote}") is no text the program '
                                "prints: no string literal of src/ holds it")
    return problems


def main(argv):
    if len(argv) not in (2, 4):
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    root = Path(argv[1])
    readme = argv[2] if len(argv) == 4 else root / "README.md"
    manual = argv[3] if len(argv) == 4 else root / "man" / "plovix.1"
    problems = check(root / "src", readme, manual)
    for problem in problems:
        print(problem)
    if problems:
        print(f"doc_words: {len(problems)} problems")
        return 1
    print("doc_words: every quoted word is the program's; README within "
          f"{README_MAX_WORDS} words")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
