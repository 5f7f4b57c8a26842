#!/usr/bin/env python3
"""Writes the inputs of one benchmark run into a directory.

ttick.cfg holds N file areas among the other statements and comments of a
TTick configuration; plovix.cfg holds the eleven settings keys with output
names relative to the directory, 10 SKIP and 30 Priv lines and a few
comments. Both files end their lines in CR LF, as on the BBS's machine.
The same N always gives the same bytes, so runs stay comparable.

With "husky" after the directory it also writes the same areas as Husky's
htick reads them: husky/config, which sets a variable, names the uplink
that every area lists as its link, and includes
husky/areas0 to husky/areas9 through [configdir], each with a tenth of the
areas as FileArea lines, and husky.cfg, the same settings with fidoconfig in
place of ttickcfg.

Usage: generate_inputs.py AREAS DIRECTORY [husky]
"""

import itertools
import os
import random
import sys

# Fixed so that every run of the benchmark measures the very same files.
SEED = 20240607
CRLF = b"\r\n"

# Every tag begins with one of these, as file echo tags of a BBS network do.
STEMS = [
    "OS2", "DOS", "WIN", "WIN95", "LINUX", "AMIGA", "ATARI", "MAC", "FIDO",
    "NODE", "NET", "GAME", "UTIL", "PIC", "GIF", "TEXT", "DOC", "MUSIC", "MOD",
    "SND", "SRC", "PASCAL", "CPP", "ASM", "BBS", "DOOR", "MAIL", "FONT",
    "EDIT", "ARC", "ZIP", "VIRUS", "NEWS", "MAG", "ELEC", "HAM", "RADIO",
    "SCI", "EDU", "BIZ", "FIN", "DTP", "CAD", "DB", "COMM", "TERM", "ISDN",
    "MODEM", "PDN", "SDS", "SHARE", "HOBBY", "HIST", "GEO", "MED", "LAW",
    "REL", "KIDS", "HUMOR", "SPORT",
]
# Tag lengths 4 to 12, most of them 6 to 9 characters.
TAG_LENGTHS = [4, 5, 6, 7, 8, 9, 10, 11, 12]
TAG_LENGTH_TOTALS = list(itertools.accumulate([5, 10, 15, 18, 20, 12, 10, 6, 4]))
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
DIGITS = "0123456789"

WORDS = [
    "utilities", "for", "OS/2", "DOS", "Windows", "games", "shareware",
    "archive", "nodelist", "weekly", "files", "the", "and", "of", "graphics",
    "text", "programs", "sound", "music", "source", "code", "Pascal", "tools",
    "BBS", "doors", "FidoNet", "echomail", "newsletter", "patches", "drivers",
    "fonts", "editors", "compression", "virus", "scanners", "updates",
    "Amiga", "Linux", "pictures", "documents", "magazines", "zone", "2",
    "1996", "new", "old", "classic", "freeware", "demos", "modules",
    "terminal", "programs", "ham", "radio", "science", "education", "with",
    "from", "in", "all", "daily", "monthly", "collection", "library",
]
OPTIONS = ["-x", "-p", "-d", "-h", "-r"]
LEVELS = ["Normal", "Privil", "Sysop", "Extra", "Favored", "AsstSysop",
          "Clerk", "Worthy", "Limited"]

# SKIP and Priv patterns that no generated tag can match: none of them is a
# prefix of a stem or begins with one (checked below).
FOREIGN_PATTERNS = [
    "TEST", "JUNK*", "XXX*", "PRIVATE", "ADULT*", "QWK*", "UPLOADS",
    "INCOMING*", "YELLOW*", "JPEG*", "VIDEO*", "OLDSTUFF", "BETA*", "IBM*",
    "POINT*", "REGION24", "ZONE2*", "UFO*", "CHESS", "GOLF*", "OPUS*",
    "QUAKE*", "XENIX", "ORACLE*", "WWW*", "JAVA*", "PERL", "VMS*", "BEOS*",
    "NEXTSTEP", "QNX*",
]


def check_foreign(pattern):
    prefix = pattern.rstrip("*")
    for stem in STEMS:
        if stem.startswith(prefix) or prefix.startswith(stem):
            raise SystemExit("pattern %s could match stem %s" % (pattern, stem))


def make_tag(rng, taken):
    while True:
        length = rng.choices(TAG_LENGTHS, cum_weights=TAG_LENGTH_TOTALS)[0]
        stem = rng.choice(STEMS)
        while len(stem) > length:
            stem = rng.choice(STEMS)
        fill = DIGITS if rng.random() < 0.3 else LETTERS
        tag = stem + "".join(rng.choices(fill, k=length - len(stem)))
        if tag not in taken:
            taken.add(tag)
            return tag


def make_words(rng, shortest, longest):
    target = rng.randint(shortest, longest)
    # Sixteen words always reach the longest description.
    words = rng.choices(WORDS, k=16)
    text = words[0][0].upper() + words[0][1:]
    for word in words[1:]:
        if len(text) >= target or len(text) + 1 + len(word) > longest:
            break
        text += " " + word
    while len(text) < shortest:
        text += " files"
    return text


def area_line(rng, tag):
    drive = rng.choice(["E:\\FILES\\", "E:\\FILES\\", "F:\\FILEBASE\\"])
    path = drive + tag + "\\"
    roll = rng.random()
    options = ""
    if roll < 0.05:
        options = " ".join(rng.sample(OPTIONS, 2)) + " "
    elif roll < 0.25:
        options = rng.choice(OPTIONS) + " "
    description = make_words(rng, 10, 90)
    return "Area  %-12s %-26s %s%s" % (tag, path, options, description)


def node(rng):
    return "2:%d/%d" % (rng.randint(240, 2499), rng.randint(1, 999))


def other_line(rng):
    kind = rng.randrange(5)
    if kind == 0:
        return ""
    if kind == 1:
        return "; " + make_words(rng, 10, 60)
    if kind == 2:
        return "Password    %s %s" % (node(rng), rng.choice(["SECRET", "FILES", "TICKET"]))
    if kind == 3:
        return "Hold        %s" % node(rng)
    return rng.choice(["LogFile     D:\\TTICK\\TTICK.LOG", "Inbound     D:\\FIDO\\INBOUND\\",
                       "Outbound    D:\\FIDO\\OUTBOUND\\"])


def write_ttick(path, areas, rng, wanted):
    """Writes the configuration; returns the tags at the indexes in `wanted`."""
    taken = set()
    picked = {}
    header = [
        "; TTick configuration of a busy file distribution hub",
        "LogFile     D:\\TTICK\\TTICK.LOG",
        "Inbound     D:\\FIDO\\INBOUND\\",
        "Outbound    D:\\FIDO\\OUTBOUND\\",
        "Password    2:2490/1234 SECRET",
        "",
    ]
    with open(path, "wb") as out:
        lines = list(header)
        for index in range(areas):
            tag = make_tag(rng, taken)
            if index in wanted:
                picked[index] = tag
            lines.append(area_line(rng, tag))
            if rng.random() < 0.2:
                lines.append(other_line(rng))
            if len(lines) >= 4096:
                out.write(CRLF.join(l.encode("ascii") for l in lines) + CRLF)
                lines = []
        if lines:
            out.write(CRLF.join(l.encode("ascii") for l in lines) + CRLF)
    return [picked[i] for i in sorted(picked)]


def write_settings(path, rng, known_tags):
    foreign = list(FOREIGN_PATTERNS)
    rng.shuffle(foreign)
    # Two areas are left out; every other SKIP pattern matches nothing.
    skips = foreign[:8] + known_tags[:2]
    rng.shuffle(skips)
    # Seven Priv lines match some areas (four stems, three exact tags); as on
    # a real board most areas fall through to defaultpriv.
    privs = [stem + "*" for stem in rng.sample(STEMS, 4)] + known_tags[2:5] + foreign[8:31]
    rng.shuffle(privs)
    lines = [
        "; Plovix settings of the benchmark",
        "ttickcfg     ttick.cfg",
        "fileareactl  netfile.ctl",
        "meccalist    filearea.mec",
        "asciilist    arealist.txt",
        "defaultpriv  Disgrace",
        "bordercol    lightcyan on blue",
        "textcol      yellow on blue",
        "nrcol        white on blue",
        "tagcol       lightgreen on blue",
        "desccol      gray on blue",
        "firstnr      100",
        "; Areas left out of every output",
    ]
    lines += ["SKIP         " + pattern for pattern in skips]
    lines.append("; Access levels by area tag; the first match wins")
    lines += ["Priv         %-12s %s" % (pattern, rng.choice(LEVELS)) for pattern in privs]
    with open(path, "wb") as out:
        out.write(CRLF.join(l.encode("ascii") for l in lines) + CRLF)
    return len(skips), len(privs)


HUSKY_PARTS = 10


def write_husky(directory):
    """Writes the areas of ttick.cfg as a Husky configuration in ten includes."""
    folder = os.path.join(directory, "husky")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(directory, "ttick.cfg"), "rb") as source:
        areas = [line.decode("ascii").split() for line in source.read().split(CRLF)
                 if line.startswith(b"Area ")]
    with open(os.path.join(folder, "config"), "wb") as out:
        lines = ["# htick configuration of a busy file distribution hub",
                 "address 2:2490/1234", "set FILES=/srv/fido/files", "",
                 "# the hub's uplink, which every file echo names",
                 "Link Uplink", "Aka 2:2490/1", ""]
        lines += ["include [configdir]areas%d" % part for part in range(HUSKY_PARTS)]
        out.write(b"".join(l.encode("ascii") + b"\n" for l in lines))
    per_part = (len(areas) + HUSKY_PARTS - 1) // HUSKY_PARTS
    for part in range(HUSKY_PARTS):
        lines = ["# file echoes, part %d" % part]
        for words in areas[part * per_part:(part + 1) * per_part]:
            tag, rest = words[1], words[3:]
            while rest and rest[0] in OPTIONS:
                rest = rest[1:]
            lines.append('FileArea %-12s [FILES]/%s 2:2490/1 -p 30 -d "%s"'
                         % (tag, tag.lower(), " ".join(rest)))
        with open(os.path.join(folder, "areas%d" % part), "wb") as out:
            out.write(b"".join(l.encode("ascii") + b"\n" for l in lines))
    with open(os.path.join(directory, "plovix.cfg"), "rb") as source:
        settings = source.read().replace(b"ttickcfg     ttick.cfg", b"fidoconfig   husky/config")
    with open(os.path.join(directory, "husky.cfg"), "wb") as out:
        out.write(settings)


def main(argv):
    husky = len(argv) == 4 and argv[3] == "husky"
    if len(argv) not in (3, 4) or (len(argv) == 4 and not husky) or not argv[1].isdigit() \
            or int(argv[1]) < 5:
        sys.stderr.write("usage: generate_inputs.py AREAS DIRECTORY [husky] (AREAS >= 5)\n")
        return 2
    areas = int(argv[1])
    directory = argv[2]
    for pattern in FOREIGN_PATTERNS:
        check_foreign(pattern)
    os.makedirs(directory, exist_ok=True)
    rng = random.Random(SEED)
    wanted = {areas * k // 6 for k in range(1, 6)}
    known = write_ttick(os.path.join(directory, "ttick.cfg"), areas, rng, wanted)
    # Its own generator keeps the settings the same whatever the number of areas.
    settings_rng = random.Random(SEED + 1)
    skips, privs = write_settings(os.path.join(directory, "plovix.cfg"), settings_rng, known)
    if (skips, privs) != (10, 30):
        raise SystemExit("settings hold %d SKIP and %d Priv lines" % (skips, privs))
    if husky:
        write_husky(directory)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
