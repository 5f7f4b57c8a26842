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

doc_quotes.py tells which pieces of a quote are looked up and which stand
for values, so that a limit the program writes from its constant passes.
A bold word that names a section of the page refers to it and is no quote.

The README is also held to README_MAX_WORDS words, as wc -w counts them.

Usage: doc_words.py SOURCE_DIR [README MANUAL]
Exit status 0 when every quote is found, 1 naming each one that is not.
"""

import os
import re
import sys
from pathlib import Path

# Run from the source tree: no compiled copies are left in it.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from doc_quotes import manual_quotes, readme_quotes  # noqa: E402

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
    "areas dropped": ("area", " dropped"),
    "areas dropped (maxdrop": ("area", " dropped", "maxdrop"),
    "let through by --allow-drop": ("; let through by --", "allow-drop"),
}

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


def found(piece, texts):
    """Whether `piece` stands in one of `texts`, a word only as a whole word."""
    # Brackets around a value are the program's own, put around it.
    piece = piece.rstrip(" (").lstrip(") ")
    if not piece:
        return True
    pattern = re.escape(piece)
    if piece[0].isalnum():
        pattern = r"(?<![A-Za-z0-9])" + pattern
    if piece[-1].isalnum():
        pattern += r"(?![A-Za-z0-9])"
    compiled = re.compile(pattern)
    return any(compiled.search(text) for text in texts)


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
    quotes, found_problems = readme_quotes(readme_text, README_SECTIONS)
    problems += found_problems
    more, found_problems = manual_quotes(Path(manual).read_text(encoding="utf-8"), MANUAL_ITEMS)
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
