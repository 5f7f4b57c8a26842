"""The texts README.md and man/plovix.1 quote from the program, for
doc_words.py to look up.

Each quote comes as (where, quote, pieces): where it stands, the quote as a
reader sees it, and the pieces of it that are the program's literal text.
In a manual quote the literal text is what stands in bold when any of it
does (the rest, such as NAME in "plovix: NAME: reason", stands for a value),
else all but the italics. Words in capitals (NAME, REASON), numbers and
"..." stand for values everywhere, and a quote is cut where ": " joins a
name and a text, as every message after "plovix: " does, since the program
writes the two apart.
"""

import re

BOLD, ITALIC, ROMAN = "B", "I", "R"

# What stands for a value inside a quote: a word in capitals, a number, "...".
PLACEHOLDER = re.compile(r"(?<![\w-])[A-Z][A-Z0-9_]*(?![\w-])|\d[\d.,]*\d|\d|\.\.\.|…")


def literal_pieces(parts):
    """The pieces of a quote to look up: `parts` are its literal texts."""
    pieces = []
    for part in parts:
        for between in PLACEHOLDER.split(part):
            for piece in re.split(r":\s", between):
                piece = piece.strip(" \t;,")
                if re.search(r"[A-Za-z]", piece):
                    pieces.append(piece)
    return pieces


def readme_quotes(text, wanted_sections):
    """The code spans of the README's `wanted_sections`, fenced blocks left
    out, and the problems: a section missing or quoting nothing."""
    sections = {}
    title = None
    in_fence = False
    for line in text.splitlines():
        if line.startswith("```"):
            in_fence = not in_fence
        elif in_fence:
            continue
        elif line.startswith("#"):
            title = line.lstrip("#").strip()
            sections.setdefault(title, [])
        elif title is not None:
            sections[title].append(line)
    quotes = []
    problems = []
    for wanted in wanted_sections:
        if wanted not in sections:
            problems.append(f'README.md: no section "{wanted}" (named in tests/doc_words.py)')
            continue
        spans = re.findall(r"`([^`]+)`", " ".join(sections[wanted]))
        if not spans:
            problems.append(f'README.md: section "{wanted}" quotes nothing in code spans')
        quotes += [(f'README.md, "{wanted}"', span, literal_pieces([span])) for span in spans]
    return quotes, problems


ROFF_NAMED = {"lq": "“", "rq": "”", "dq": '"', "aq": "'", "rs": "\\", "ga": "`",
              "bu": "•", "br": "|", "em": "—", "en": "–"}
ROFF_FONTS = {"B": BOLD, "I": ITALIC, "R": ROMAN}
# The font requests: the fonts their arguments take in turn.
FONT_MACROS = {"B": (BOLD,), "I": (ITALIC,), "R": (ROMAN,), "BR": (BOLD, ROMAN),
               "RB": (ROMAN, BOLD), "BI": (BOLD, ITALIC), "IB": (ITALIC, BOLD),
               "IR": (ITALIC, ROMAN), "RI": (ROMAN, ITALIC)}


def roff_arguments(rest):
    """A request's arguments: words, or text in double quotes ("" is one ")."""
    return [m.group(1).replace('""', '"') if m.group(1) is not None else m.group(2)
            for m in re.finditer(r'"((?:[^"]|"")*)"?|(\S+)', rest)]


def roff_runs(text, font):
    """(font, text) runs of one piece of roff text set in `font`."""
    runs = []
    previous = font
    for token in re.findall(r"\\f.|\\\(..|\\.|[^\\]+", text):
        if token.startswith("\\f"):
            previous, font = font, ROFF_FONTS.get(token[2], previous)
            continue
        if token.startswith("\\("):
            token = ROFF_NAMED.get(token[2:], "?")
        elif token in ("\\-", "\\e", "\\ "):
            token = {"\\-": "-", "\\e": "\\", "\\ ": " "}[token]
        elif token.startswith("\\"):  # \& \| \c and their kin print nothing
            continue
        if runs and runs[-1][0] == font:
            runs[-1] = (font, runs[-1][1] + token)
        else:
            runs.append((font, token))
    return runs


def manual_lines(text):
    """The page as (section, item, runs) per line of text; item is the first
    word of the tag of the .TP item the line stands in, else None."""
    lines = []
    section = ""
    item = None
    tag_next = False
    for line in text.splitlines():
        if line.startswith('.\\"'):
            continue
        name, _, rest = line[1:].partition(" ") if line.startswith(".") else ("", "", "")
        if name in ("SH", "SS"):
            section, item = " ".join(roff_arguments(rest)), None
        elif name == "TP":
            tag_next, item = True, None
        elif name == "PP":
            item = None
        if line.startswith(".") and name not in FONT_MACROS:
            lines.append((section, item, [(ROMAN, " ")]))
            continue
        runs = []
        if not name:
            runs = roff_runs(line, ROMAN)
        elif len(FONT_MACROS[name]) == 1:
            runs = roff_runs(" ".join(roff_arguments(rest)), FONT_MACROS[name][0])
        else:
            for k, arg in enumerate(roff_arguments(rest)):
                runs += roff_runs(arg, FONT_MACROS[name][k % 2])
        if tag_next:
            words = "".join(t for _, t in runs).split()
            item, tag_next = (words[0] if words else None), False
        lines.append((section, item, runs + [(ROMAN, " ")]))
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


def manual_quotes(text, wanted_items):
    """Every text of the page between \\(lq and \\(rq, and every bold word of
    the items `wanted_items` that names no section; and the problems: an
    item missing or without bold words."""
    lines = manual_lines(text)
    titles = {section for section, _, _ in lines}
    quotes = []
    inside = None
    for section, _, runs in lines:
        for font, t in runs:
            for piece in re.split(r"([“”])", t):
                if piece == "“":
                    inside = (section, [])
                elif piece == "”" and inside is not None:
                    where, quoted = inside
                    quote = re.sub(r"\s+", " ", "".join(p for _, p in quoted)).strip()
                    pieces = literal_pieces(quote_parts(quoted))
                    quotes.append((f"plovix(1), {where}", quote, pieces))
                    inside = None
                elif inside is not None and piece:
                    inside[1].append((font, piece))
    problems = []
    for wanted in wanted_items:
        words = [(f"plovix(1), {section}, {wanted}", t.strip(), literal_pieces([t]))
                 for section, item, runs in lines if item == wanted
                 for font, t in runs
                 if font == BOLD and t.strip() and t.strip() not in titles]
        if not words:
            problems.append(f'plovix(1): no item "{wanted}" with bold words '
                            "(named in tests/doc_words.py)")
        quotes += words
    return quotes, problems
