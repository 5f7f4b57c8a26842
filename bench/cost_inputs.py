#!/usr/bin/env python3
"""Writes the inputs of one case of bench/cost_cases.sh into a directory.

Each case is what a hostile hub or a mistaken sysop could leave a run with,
on top of the ordinary inputs of bench/generate_inputs.py (ttick.cfg,
plovix.cfg, husky/ and husky.cfg):

  tag MB           one area whose tag is MB megabytes long, as a hub's tick
                   file can make the tick processor add it, in both inputs
                   among 1,000 ordinary areas; tag.cfg and husky-tag.cfg keep
                   every output a revival setup has (areas file named by tag,
                   number file, log)
  numberfile N     a number file of N lines (numbers.old): years of areas a
                   hub made and took away again, the 1,000 areas of the input
                   among them, ten of them new; one gone tag in a hundred
                   holds a byte the file writes escaped (a vertical tab, a
                   control byte, a percent sign, as Husky tags can);
                   numbers.cfg
  rules N          N SKIP and Priv lines of a sysop's script over an input
                   of 2N/3 areas: a Priv line for every area, prefix lines
                   before them that hide many, SKIP lines for areas long
                   gone; rules.cfg
  groups N         N AreaGroup lines, one for each of N FileArea lines (a
                   script made a group of every area of the hub's list, in
                   the list's order), a tenth of them with AreaGroupDefaults;
                   groups.cfg
  revival N        N areas with every output of a revival setup: areas file
                   (areas.old, the sysop's own division, into which the first
                   run merges the areas), number file and log; revival.cfg
                   and husky-revival.cfg
  husky-sets       100,000 set lines and a line of 7,500 references
  husky-unset      2,000,000 lines that each name an unset variable
  husky-twice      100,000 area names each given twice (a refused input)
                   (the husky-* cases write NAME.fido and NAME.cfg)

The same arguments always give the same bytes.

Usage: cost_inputs.py CASE DIRECTORY [SIZE]
"""

import os
import random
import sys

# The ordinary inputs are generate_inputs.py's; importing it leaves no
# compiled copy in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate_inputs  # noqa: E402

SEED = 20260105
OUTPUT_KEYS = [b"ngareas      areas.toml", b"numberfile   numbers.txt", b"logfile      plovix.log"]
# Bytes of a tag as the number file writes them: a vertical tab, SOH, "%".
ESCAPED = [b"%0B7", b"%01", b"%25OFF"]
REVIVAL_KEYS = [b"ngpath       E:\\FILES\\*     /srv/bbs/files/",
                b"ngpath       F:\\FILEBASE\\*  /srv/bbs/filebase/",
                b"ngdivision   tick Files from the tick feeds"]


def ordinary(directory, areas):
    """The inputs of generate_inputs.py; returns the tags of the TTick input."""
    if generate_inputs.main(["", str(areas), directory, "husky"]) != 0:
        raise SystemExit("generate_inputs.py failed")
    with open(os.path.join(directory, "ttick.cfg"), "rb") as source:
        return [line.split()[1] for line in source.read().split(b"\r\n")
                if line.startswith(b"Area ")]


def settings(directory, name, keys, husky=False):
    """Writes the generated settings (of the Husky input with husky) plus keys."""
    with open(os.path.join(directory, "husky.cfg" if husky else "plovix.cfg"), "rb") as source:
        text = source.read()
    with open(os.path.join(directory, name), "wb") as out:
        out.write(text + b"".join(key + b"\r\n" for key in keys))


def gone_tag(index):
    """A tag no ordinary area has: ordinary tags hold no dash."""
    stem = generate_inputs.STEMS[index % len(generate_inputs.STEMS)]
    digits = ""
    index //= len(generate_inputs.STEMS)
    while True:
        digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[index % 36] + digits
        index //= 36
        if index == 0:
            return (stem + "-" + digits).encode("ascii")


def insert_after(path, marker_count, prefix, line):
    """Writes `line` after the marker_count-th line of `path` that starts with prefix."""
    with open(path, "rb") as source:
        lines = source.read().split(b"\n")
    seen = 0
    for index, text in enumerate(lines):
        if text.startswith(prefix):
            seen += 1
            if seen == marker_count:
                lines.insert(index + 1, line)
                break
    with open(path, "wb") as out:
        out.write(b"\n".join(lines))


def case_tag(directory, megabytes):
    ordinary(directory, 1000)
    pattern = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    tag = b"OS2" + pattern * (megabytes * 1000000 // len(pattern))
    insert_after(os.path.join(directory, "ttick.cfg"), 500, b"Area ",
                 b"Area  " + tag + b" E:\\FILES\\NEW\\ New files from the hub\r")
    insert_after(os.path.join(directory, "husky", "areas5"), 50, b"FileArea ",
                 b"FileArea " + tag + b' [FILES]/new 2:2490/1 -d "New files from the hub"')
    keys = OUTPUT_KEYS + REVIVAL_KEYS + [b"ngname       tag"]
    settings(directory, "tag.cfg", keys)
    settings(directory, "husky-tag.cfg", keys, husky=True)


def case_numberfile(directory, lines):
    tags = ordinary(directory, 1000)
    rng = random.Random(SEED)
    # The input's areas, the last ten excepted, stand among the gone ones.
    places = sorted(rng.sample(range(lines), len(tags) - 10))
    known = dict(zip(places, tags))
    gone = 0
    with open(os.path.join(directory, "numbers.old"), "wb") as out:
        chunk = []
        for line in range(lines):
            tag = known.get(line)
            if tag is None:
                tag = gone_tag(gone)
                if gone % 100 == 99:
                    tag += ESCAPED[gone // 100 % len(ESCAPED)]
                gone += 1
            chunk.append(b"%s %d\n" % (tag, 100 + line))
            if len(chunk) == 65536:
                out.write(b"".join(chunk))
                chunk = []
        out.write(b"".join(chunk))
    settings(directory, "numbers.cfg", [b"numberfile   numbers.txt", b"logfile      plovix.log"])


def case_rules(directory, rules):
    tags = ordinary(directory, rules * 2 // 3)
    rng = random.Random(SEED)
    fill = generate_inputs.LETTERS + generate_inputs.DIGITS
    levels = generate_inputs.LEVELS
    prefixes = set()
    wanted = min(rules // 6, len(generate_inputs.STEMS) * len(fill) ** 2)
    while len(prefixes) < wanted:
        prefixes.add(rng.choice(generate_inputs.STEMS) + "".join(rng.choices(fill, k=2)))
    lines = [b"; Access levels from the sysop's script"]
    lines += [b"Priv         %-12s %s" % (p.encode("ascii") + b"*", rng.choice(levels).encode())
              for p in sorted(prefixes)]
    exact = tags[:max(0, rules - len(prefixes))]
    lines += [b"Priv         %-12s %s" % (t, rng.choice(levels).encode()) for t in exact]
    lines.append(b"; Areas the hub dropped")
    lines += [b"SKIP         " + gone_tag(i) for i in range(rules - len(prefixes) - len(exact))]
    settings(directory, "rules.cfg", lines)


def case_groups(directory, groups):
    tags = ordinary(directory, groups)
    # A script of the sysop's made a group of every area of the hub's list,
    # which is sorted by tag; the areas stand in the order they came.
    lines = [b"# One group for every area of the hub's list"]
    for index, tag in enumerate(sorted(tags)):
        lines.append(b"AreaGroup g%d %s" % (index, tag))
        if index % 10 == 0:
            lines.append(b"AreaGroupDefaults g%d -p 60" % index)
    config = os.path.join(directory, "husky", "config")
    with open(config, "rb") as source:
        text = source.read()
    # The groups stand before the includes that hold the areas.
    at = text.index(b"include ")
    with open(config, "wb") as out:
        out.write(text[:at] + b"\n".join(lines) + b"\n" + text[at:])
    settings(directory, "groups.cfg", [], husky=True)


def case_revival(directory, areas):
    ordinary(directory, areas)
    keys = OUTPUT_KEYS + REVIVAL_KEYS
    settings(directory, "revival.cfg", keys)
    settings(directory, "husky-revival.cfg", keys, husky=True)
    with open(os.path.join(directory, "areas.old"), "wb") as out:
        out.write(b'# The sysop\'s own areas\n\n[[division]]\nkey = "local"\n'
                  b'description = "Local uploads"\n\n[[area]]\nname = "up"\n'
                  b'description = "New uploads"\nacs = "Normal"\ndivision = "local"\n')


def husky_case(directory, name, lines):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name + ".fido"), "w") as out:
        out.write("Address 2:5020/1\n")
        out.writelines(lines)
    with open(os.path.join(directory, name + ".cfg"), "w") as out:
        out.write("fidoconfig %s.fido\nfileareactl /dev/null\nmeccalist /dev/null\n"
                  "asciilist /dev/null\n" % name)


def main(argv):
    cases = {
        "tag": (case_tag, 200), "numberfile": (case_numberfile, 10000000),
        "rules": (case_rules, 300000), "groups": (case_groups, 20000),
        "revival": (case_revival, 1000000),
    }
    husky = {
        "husky-sets": ["set v%d=x\n" % i for i in range(100000)] +
                      ['FileArea A /a -d "' + "[v99999]" * 7500 + '"\n'],
        "husky-unset": ["[Un]\n"] * 2000000,
        "husky-twice": ["FileArea AREA%d /files/%d\n" % (i, i) for i in range(100000)] +
                       ["FileArea area%d /files/again/%d\n" % (i, i) for i in range(100000)],
    }
    if len(argv) not in (3, 4) or (argv[1] not in cases and argv[1] not in husky) or \
            (len(argv) == 4 and not argv[3].isdigit()):
        sys.stderr.write("usage: cost_inputs.py CASE DIRECTORY [SIZE]\n")
        return 2
    os.makedirs(argv[2], exist_ok=True)
    if argv[1] in husky:
        husky_case(argv[2], argv[1], husky[argv[1]])
    else:
        write, size = cases[argv[1]]
        write(argv[2], int(argv[3]) if len(argv) == 4 else size)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
