#!/usr/bin/env python3
"""Randomized comparison of Plovix's Husky reader with the library's.

Generates configurations from a seed, each mixing the constructs that decide
which file areas htick sees: Address, Link and Aka, FileArea with options,
links and masks, FileAreaDefaults, EchoAreaDefaults, AreaGroup and
AreaGroupDefaults, conditions with wildcards, directive words, NUL bytes and
other white bytes; and a list of group cases written out. For each it
compares Plovix's verdict (refused, or the areas that store files: name,
path, description) with the library's.

  husky_differential.py PLOVIX --table FILE            compare with FILE
  husky_differential.py PLOVIX --tparser TP --seeds 1,2,3 --count 2000
  husky_differential.py PLOVIX --tparser TP --record FILE   write FILE

With PLOVIX_TPARSER set, a --table run compares live instead, over the seeds
in PLOVIX_DIFF_SEEDS (1,2,3) with PLOVIX_DIFF_COUNT (500) configurations each.

The table holds the library's verdicts for the fixed seed, recorded with
its tparser; CI, which has no tparser, compares with it. Configurations the
two read differently on purpose are left out by class (see CLASSES).
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile

# Classes of configurations whose answers differ on purpose: Plovix refuses
# where the library reads past its strings or takes what memory holds.
CLASSES = {
    "lone-backslash": "a pattern ending in a lone \\ (the library reads past it)",
    "name-alone": "a name-only FileArea under passthrough defaults (read past the line)",
    "group-links": "group defaults with more links than EchoAreaDefaults (read from memory)",
    "library-crash": "the library ends by a signal",
    "tparser-check": "tparser's own checks after reading (two links with one Aka) stop it; "
                     "the library, and htick, read the configuration",
}

ADDRESSES = ["2:5020/1", "2:5020/2", "2:5020/3", "2:5020/1.5", "1:2/3"]
MASKS = ["2:5020/*", "3:*/*", "2:50*/*.*", "*:*/*", "2:5020/*[12]", "1:2/*?"]
PATTERNS = ["ht*", "h?ick", "[a-z]tick", "[!x]tick", "h\\tick", "HT*", "*k", "h[st]tick",
            "[h-i]t[!a-c]ck", "h*[]]", "[!h]*", "#tick", "htick\\\\", "ab\\"]
GOOD_OPTIONS = ["-h", "-hide", "-nohide", "-pass", "-crc", "-r", "-w", "-p 5", "-lw 10",
                "-a 2:5020/1", "-g g1", "-d \"a  b\"", "-d x", "-D \"q", "-dupecheck move",
                "-diz", "-nopause", "-sendorig"]
BAD_OPTIONS = ["-tinysb", "-def", "-mn", "-p x", "-lr 08", "-a 2:5020/9", "-b squish",
               "-scan never", "-$m 5", "-bogus", "stray", "2:5020/9"]
NAMES = ["A", "B", "C", "a", "\"Q\"", "G1X", "G2Y"]


def words(rng, pool, low, high):
    return [rng.choice(pool) for _ in range(rng.randint(low, high))]


def area_words(rng):
    chosen = []
    for _ in range(rng.randint(0, 4)):
        roll = rng.random()
        if roll < 0.06:
            chosen.append(rng.choice(BAD_OPTIONS))
        elif roll < 0.55:
            chosen.append(rng.choice(GOOD_OPTIONS))
        elif roll < 0.8:
            chosen.append(rng.choice(ADDRESSES[:2] * 4 + ADDRESSES[2:]))
        else:
            chosen.append(rng.choice(MASKS))
    return chosen


# How often each kind of line comes, out of the weights' sum.
KIND_WEIGHTS = [12, 3, 3, 3, 3, 3, 2, 1, 3, 2, 3, 2, 4, 1, 1, 1, 1, 1, 12]


def line(rng):
    kind = rng.choices(range(len(KIND_WEIGHTS)), KIND_WEIGHTS)[0]
    if kind == 18:
        kind = 0
    # A few names come again (in another case too), most are new.
    name = rng.choice(NAMES) if rng.random() < 0.15 else "%s%d" % (rng.choice("GXY"), rng.randint(0, 999))
    if kind <= 5:
        path = rng.choice(["/f/" + name.strip('"').lower()] * 20 +
                          ["passthrough"] * 4 + ["rel/x", "C:\\f", "-h", "2:5020/2"])
        return " ".join(["FileArea", name, path] + area_words(rng))
    if kind == 6:
        return "Link l%d" % rng.randint(1, 3)
    if kind == 7:
        return "Aka " + rng.choice(ADDRESSES + ["bad"])
    if kind == 8:
        return " ".join(["FileAreaDefaults"] + words(rng, ["passthrough", "-pass", "-r", "-w",
                                                          "-def", "off"] + MASKS + ADDRESSES,
                                                   0, 3))
    if kind == 9:
        return " ".join(["EchoAreaDefaults"] + words(rng, ["-d \"echo d\"", "-sendorig", "-b jam",
                                                          "stray", "passthrough", "-tinysb",
                                                          "2:5020/2"], 0, 3))
    if kind == 10:
        return "AreaGroup g%d %s" % (rng.randint(1, 2), rng.choice(["G1*", "G2*,a", "[ab]",
                                                                    "*X", "G[!2]*"]))
    if kind == 11:
        return " ".join(["AreaGroupDefaults", "g%d" % rng.randint(1, 3)] +
                        words(rng, ["passthrough", "-pass", "-crc", "-r", "2:5020/*", "-b jam",
                                    "2:5020/2"], 1, 3))
    if kind == 12:
        pattern = rng.choice(PATTERNS)
        op = rng.choice(["=~", "!~"])
        return "if [module]%s%s\nFileArea I%d /i -d %s\nendif" % (op, pattern, rng.randint(0, 99),
                                                                   pattern)
    if kind == 13:
        return rng.choice(["set", "set\tv=x", "ifdef", "if", "commentChar #", "commentChar",
                           "Foo bar", "set v=1", "elif", "set v=1", "commentChar ;", "set w=/f"])
    if kind == 14:
        return "FileArea N%d /f/n\0junk -d \"x\"" % rng.randint(0, 99)
    if kind == 15:
        return rng.choice(["\vFileArea V /v", "\fFileArea V /v", " \tFileArea T /t"])
    if kind == 16:
        return "Address " + rng.choice(ADDRESSES + ["bad"])
    if kind == 17:
        return "LinkDefaults " + rng.choice(["", "begin", "end", "destroy", "x"])
    return " ".join(["FileArea", name, "/f/" + str(kind)] + area_words(rng))


def configuration(rng):
    lines = []
    if rng.random() < 0.95:
        lines.append("Address " + rng.choice(ADDRESSES[:3]))
    for aka in ADDRESSES:
        if rng.random() < (0.8 if aka in ADDRESSES[:2] else 0.2):
            lines.append("Link l\nAka " + aka)
    for _ in range(rng.randint(2, 6)):
        lines.append(line(rng))
    return ("\n".join(lines) + "\n").encode("latin-1")


def tparser_verdict(tparser, path):
    try:
        done = subprocess.run([tparser, "-Dmodule=htick", path], capture_output=True, timeout=20)
    except subprocess.TimeoutExpired:
        return "library-crash"
    if done.returncode < 0:
        return "library-crash"
    if done.returncode == 255:
        return "tparser-check"
    if done.returncode == 78:
        return "refused"
    text = done.stdout.decode("latin-1")
    if "=== FileAreas ===" not in text:
        return "refused"
    section = text.split("=== FileAreas ===", 1)[1].split("=== BbsAreas ===", 1)[0]
    areas = []
    for block in section.split("-------\n"):
        rows = block.strip("\n").split("\n")
        if len(rows) < 3 or not rows[1].startswith("Description: "):
            continue
        if rows[2].startswith("Passthrough"):
            continue
        path = rows[2][len("Path: "):].split("\t")[0]
        areas.append("%s|%s|%s" % (rows[0].rstrip(" "), path.rstrip("/"),
                                   rows[1][len("Description: "):].strip(" ")))
    return "areas " + " ; ".join(areas)


def plovix_verdict(plovix, folder, path):
    settings = os.path.join(folder, "plovix.cfg")
    control = os.path.join(folder, "out.ctl")
    with open(settings, "w") as f:
        # Every output goes to the scratch folder.
        f.write("fidoconfig %s\nfileareactl %s\nmeccalist %s\nasciilist %s\n" %
                (path, control, os.path.join(folder, "out.mec"), os.path.join(folder, "out.txt")))
    if os.path.exists(control):
        os.remove(control)
    check = subprocess.run([plovix, "--check", settings], capture_output=True, timeout=20,
                           cwd=folder)
    out = check.stdout.decode("latin-1")
    for marker, name in (("ends in a lone", "lone-backslash"), ("name alone under", "name-alone"),
                         ("from memory", "group-links")):
        if marker in out:
            return name
    done = subprocess.run([plovix, settings], capture_output=True, timeout=20, cwd=folder)
    if done.returncode != 0:
        return "refused"
    areas = []
    tag = None
    with open(control, "rb") as f:
        for row in f.read().decode("latin-1").replace("\r\n", "\n").split("\n"):
            row = row.strip(" ")
            if row.startswith("Desc "):
                rest = row[len("Desc"):].lstrip(" ")
                tag = rest.split(" ", 1)[0]
                desc = rest[len(tag):].strip(" ")
            elif row.startswith("Download ") and tag is not None:
                areas.append("%s|%s|%s" % (tag, row[len("Download"):].strip(" "), desc))
    return "areas " + " ; ".join(areas)


# Which group an area falls in, written out: a group's defaults that make
# its areas passthrough show in the verdict which group won. A name given
# again keeps its group's first place, names and plain patterns compare in
# any case of A to Z, escaped bytes and classes exactly, and the first group
# in that order wins over every later one whatever its patterns.
GROUP_HEAD = "Address 2:5020/1\n"
GROUP_CASES = [
    "AreaGroup g1 X*\nAreaGroup g2 AB\nAreaGroup G1 ab\nAreaGroupDefaults g1 passthrough\n"
    "FileArea AB /f/ab\nFileArea XY /f/xy\nFileArea AC /f/ac",
    "AreaGroup g1 X*\nAreaGroup g2 AB\nAreaGroup G1 ab\nAreaGroupDefaults g2 passthrough\n"
    "FileArea AB /f/ab\nFileArea XY /f/xy",
    "AreaGroup grp ab,Cd*,\x8e*\nAreaGroupDefaults GRP passthrough\nFileArea aB /f/ab\n"
    "FileArea cDE /f/cde\nFileArea ABC /f/abc\nFileArea \x8eY /f/y\nFileArea \x84Y /f/y2",
    "AreaGroup g1 A?\nAreaGroup g2 AB\nAreaGroupDefaults g2 passthrough\n"
    "FileArea AB /f/ab\nFileArea ABC /f/abc",
    "AreaGroup g1 AB\nAreaGroupDefaults g1 passthrough\nAreaGroup g2 A?\n"
    "AreaGroupDefaults g2 -h\nFileArea AB /f/ab\nFileArea AC /f/ac",
    "AreaGroup g1 \\a*,A[[]b]\nAreaGroupDefaults g1 passthrough\nAreaGroup g2 *\n"
    "AreaGroupDefaults g2 -h\nFileArea ABC /f/abc\nFileArea abd /f/abd\nFileArea Ab /f/ab\n"
    "FileArea AB2 /f/ab2",
    "AreaGroup g AB**\nAreaGroupDefaults g passthrough\nAreaGroupDefaults g -h\n"
    "FileArea AB /f/ab\nFileArea ABC /f/abc",
    "FileArea AB /f/ab\nAreaGroup g *\nAreaGroupDefaults g passthrough\nFileArea AC /f/ac\n"
    "AreaGroup h AD\nAreaGroupDefaults h -h\nFileArea AD /f/ad",
    "AreaGroup g \x8e*,\x84x\nAreaGroupDefaults g passthrough\n"
    "FileArea \x84X /f/1\nFileArea \x8eY /f/2\nFileArea \x84x2 /f/3",
    "AreaGroup g1 Q*\nAreaGroup g2 QA\nAreaGroupDefaults g2 passthrough\nAreaGroup g3 QB\n"
    "AreaGroup g1 QB?\nAreaGroupDefaults g1 passthrough\nFileArea QA /f/qa\nFileArea QBC /f/qbc"
    "\nFileArea QB /f/qb",
]


def cases(seed, count):
    rng = random.Random(seed)
    for index in range(count):
        yield "%d/%d" % (seed, index), configuration(rng)


def group_cases():
    for index, text in enumerate(GROUP_CASES):
        yield "groups/%d" % index, (GROUP_HEAD + text + "\n").encode("latin-1")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("plovix")
    parser.add_argument("--tparser")
    parser.add_argument("--table")
    parser.add_argument("--record")
    parser.add_argument("--seeds", default="1")
    parser.add_argument("--count", type=int, default=120)
    args = parser.parse_args()
    # With the library's tparser at hand the comparison is live, over more
    # seeds, instead of against the recorded table.
    if os.environ.get("PLOVIX_TPARSER") and not args.tparser:
        args.tparser = os.environ["PLOVIX_TPARSER"]
        args.table = None
        args.seeds = os.environ.get("PLOVIX_DIFF_SEEDS", "1,2,3")
        args.count = int(os.environ.get("PLOVIX_DIFF_COUNT", "500"))
    table = {}
    if args.table:
        with open(args.table, encoding="latin-1") as f:
            for row in f:
                key, verdict = row.rstrip("\n").split("\t", 1)
                table[key] = verdict
    recorded = []
    counts = {"agree": 0, "differ": 0}
    scratch = tempfile.TemporaryDirectory()
    folder = scratch.name
    path = os.path.join(folder, "c.fido")
    every = [cases(int(seed), args.count) for seed in args.seeds.split(",")] + [group_cases()]
    for configurations in every:
        for key, text in configurations:
            with open(path, "wb") as f:
                f.write(text)
            theirs = tparser_verdict(args.tparser, path) if args.tparser else table.get(key)
            if theirs is None:
                continue
            recorded.append((key, theirs))
            if theirs in CLASSES:
                counts[theirs] = counts.get(theirs, 0) + 1
                continue
            ours = plovix_verdict(os.path.abspath(args.plovix), folder, path)
            if ours in CLASSES:
                counts[ours] = counts.get(ours, 0) + 1
                continue
            if ours == theirs:
                counts["agree"] += 1
            else:
                counts["differ"] += 1
                print("DIFFER %s\n  config: %r\n  library: %s\n  plovix:  %s" %
                      (key, text, theirs, ours))
    if args.record:
        with open(args.record, "w", encoding="latin-1") as f:
            for key, verdict in recorded:
                f.write("%s\t%s\n" % (key, verdict))
    print(" ".join("%s=%d" % item for item in sorted(counts.items())))
    return 1 if counts["differ"] else 0


if __name__ == "__main__":
    sys.exit(main())
