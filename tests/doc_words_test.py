#!/usr/bin/env python3
"""Plants a wrong word in each place doc_words.py reads and checks that it
names it, so that the check cannot pass by reading nothing.

Each case changes a copy of README.md or man/plovix.1 where the check
looks (after a section's heading, inside a quote, inside a log item), not
at a sentence of today's wording, so that the cases outlive a rewording.

Usage: doc_words_test.py SOURCE_DIR
"""

import sys
import tempfile
from pathlib import Path

# Run from the source tree: no compiled copies are left in it.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import doc_words  # noqa: E402

WRONG = "zorblax"


def after_line(text, start, insert):
    """`text` with `insert` as a line of its own after the line starting `start`."""
    at = text.index(start)
    end = text.index("\n", at) + 1
    return text[:end] + insert + "\n" + text[end:]


def plant_readme_span(readme, manual):
    section = "## " + doc_words.README_SECTIONS[0]
    return after_line(readme, section, f"\nA run says `{WRONG}` here.\n"), manual


def plant_readme_length(readme, manual):
    return readme + "\nword" * (doc_words.README_MAX_WORDS + 1) + "\n", manual


def rename_readme_section(readme, manual):
    section = "## " + doc_words.README_SECTIONS[0]
    return readme.replace(section, "## Something else", 1), manual


def plant_manual_quote(readme, manual):
    return readme, after_line(manual, ".SH ", f"The run says \\(lq{WRONG} done\\(rq.")


def plant_manual_message(readme, manual):
    quote = f'.RB \\(lq "plovix:" " NAME" ": {WRONG}" \\(rq'
    return readme, after_line(manual, ".SH ", quote)


def plant_manual_log_word(readme, manual):
    return readme, after_line(manual, ".BI " + doc_words.MANUAL_ITEMS[0], f".B {WRONG}")


def unchanged(readme, manual):
    return readme, manual


# (name, change, text the report must hold; None: the check passes)
CASES = [
    ("the pages as they are", unchanged, None),
    ("a wrong word in the README's log section", plant_readme_span, f'"{WRONG}"'),
    ("the README's log section renamed", rename_readme_section, "no section"),
    ("a README too long", plant_readme_length, "words, more than"),
    ("a wrong word in a quote of the manual", plant_manual_quote, f'"{WRONG} done"'),
    ("a wrong bold word in a message the manual quotes", plant_manual_message, f'"{WRONG}"'),
    ("a wrong bold word in the manual's log item", plant_manual_log_word, f'"{WRONG}"'),
]


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = Path(argv[1])
    readme = (root / "README.md").read_text(encoding="utf-8")
    manual = (root / "man" / "plovix.1").read_text(encoding="utf-8")
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        for name, change, expected in CASES:
            planted_readme, planted_manual = change(readme, manual)
            readme_path = Path(scratch) / "README.md"
            manual_path = Path(scratch) / "plovix.1"
            readme_path.write_text(planted_readme, encoding="utf-8")
            manual_path.write_text(planted_manual, encoding="utf-8")
            problems = doc_words.check(root / "src", readme_path, manual_path)
            if expected is None:
                ok = not problems
            else:
                ok = any(expected in problem for problem in problems)
            print(f"{'pass' if ok else 'FAIL'}: {name}")
            if not ok:
                failed += 1
                for problem in problems or ["(no problem reported)"]:
                    print(f"  {problem}")
    print(f"doc_words_test: {len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
