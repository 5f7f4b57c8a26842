#!/usr/bin/env python3
"""Kills the built program at each system call of its commit, then runs it again.

A run adds two areas to a BBS of eight and replaces its five outputs: the
control file, the MECCA list, the plain list, the areas file (merged) and
the number file. Under strace it is killed (SIGKILL) at the Nth call of one
system call, for every system call the commit makes and every N up to the
count a good run makes of it. After the killed run

  - every output holds its old bytes or its new ones, none torn;
  - every area number an output shows is one the number file holds for
    that tag.

Then the next run, with one of the two new areas gone, must end well, and

  - no file of the temporary form .NAME.plovix-XXXXXX is left;
  - every number an output shows is the number file's, and no number an
    output showed after the kill is given to another tag;
  - the outputs are all new: byte for byte those of a run from the old
    outputs and the number file the killed run left.

A traced good run must also replace the number file before any other
output, sync its folder before the next rename, and sync each folder once
after its last rename.

As root the matrix runs twice: with outputs of root's, and with outputs of
another user's in a folder only root may write (a run as root gives its
staged files the outputs' owner; the next run must remove those too).

  commit_kills.py PLOVIX [--jobs N] [--quick] [--calls renameat2,fsync]

--quick kills only at the calls that write, read again, name, mark, sync,
rename or remove (the commit's own: about 120 kills, a few seconds, as
CTest runs it); without it at every call the commit makes, the looks at
paths included (about 2,000 kills, under a minute, as CI runs it).
Exits 77 (skipped) without strace or its fault injection.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

OUTPUTS = ["netfile.ctl", "filearea.mec", "arealist.txt", "areas.toml", "numbers.txt"]
SETTINGS = (
    "ttickcfg    ttick.cfg\r\n"
    "fileareactl netfile.ctl\r\n"
    "meccalist   filearea.mec\r\n"
    "asciilist   arealist.txt\r\n"
    "ngareas     areas.toml\r\n"
    "numberfile  numbers.txt\r\n"
    "firstnr     100\r\n"
)
# The sysop's own part of the areas file, which every merge keeps.
SYSOP_AREAS = (
    "# The sysop's own areas\n"
    "\n[[division]]\nname = \"Local\"\nkey = \"local\"\ndescription = \"Uploads\"\n"
    "\n[[area]]\nname = \"LOCAL\"\ndescription = \"Local uploads\"\ndivision = \"local\"\n"
)
OLD_TAGS = ["OS2UTIL", "DOSUTIL", "NODEDIFF", "TESTING", "SYSOP", "FIDONEWS", "WINUTIL", "LINUX"]
SKIPPED = 77
# The calls by which the commit writes, reads again, names, marks, syncs,
# renames and removes, which --quick kills at.
COMMIT_STEPS = {"write", "read", "pread64", "lseek", "fchown", "fchmod", "fsetxattr", "fremovexattr", "lsetxattr",
            "lremovexattr", "fsync", "fdatasync", "linkat", "link", "renameat2", "rename",
            "unlink", "unlinkat"}
TEMPORARY = re.compile(r"^\..+\.plovix-[A-Za-z0-9]{6}$")


def ttick(tags):
    return "".join("Area %s /srv/files/%s/ Files of %s\r\n" % (t, t.lower(), t) for t in tags)


OLD_INPUT = ttick(OLD_TAGS)
KILLED_INPUT = ttick(OLD_TAGS[:4] + ["NEWONE"] + OLD_TAGS[4:] + ["NEWTWO"])
NEXT_INPUT = ttick(OLD_TAGS[:4] + OLD_TAGS[4:] + ["NEWTWO"])


# A sanitized build's leak check cannot run under ptrace: it would fail
# every traced run.
ENVIRONMENT = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")


def run(plovix, folder, prefix=()):
    return subprocess.run(list(prefix) + [plovix, "-q"], cwd=folder, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENVIRONMENT)


def read(folder, name):
    try:
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def outputs_of(folder):
    return {name: read(folder, name) for name in OUTPUTS}


def number_file(bytes_):
    numbers = {}
    for line in (bytes_ or b"").split(b"\n"):
        words = line.split()
        if len(words) >= 2:
            numbers[words[0].upper()] = {int(w) for w in words[1:]}
    return numbers


def shown_numbers(folder):
    """The (number, tag) pairs the control file, the plain list and the areas file show."""
    shown = set()
    ctl = read(folder, "netfile.ctl") or b""
    for number, tag in re.findall(rb"FileArea (-?\d+)\r\n.*?Desc +(\S+)", ctl, re.S):
        shown.add((int(number), tag.upper()))
    for line in (read(folder, "arealist.txt") or b"").split(b"\r\n"):
        fields = [f.strip() for f in line.split(b"\xb3")]
        if len(fields) > 3 and re.fullmatch(rb"-?\d+", fields[1]):
            shown.add((int(fields[1]), fields[2].upper()))
    toml = read(folder, "areas.toml") or b""
    for number, tag in re.findall(rb'\[\[area\]\]\nname = "(-?\d+)"\ndescription = "(\S+)', toml):
        shown.add((int(number), tag.upper()))
    return shown


def unrecorded(folder):
    """The numbers shown that the number file does not hold for their tag."""
    numbers = number_file(read(folder, "numbers.txt"))
    return sorted((n, t) for n, t in shown_numbers(folder) if n not in numbers.get(t, set()))


def leftovers(folder):
    return sorted(name for name in os.listdir(folder) if TEMPORARY.match(name))


def copy_folder(source, target):
    shutil.copytree(source, target, symlinks=True)
    stat = os.stat(source)
    os.chown(target, stat.st_uid, stat.st_gid)
    for name in os.listdir(source):
        info = os.lstat(os.path.join(source, name))
        os.lchown(os.path.join(target, name), info.st_uid, info.st_gid)


class Matrix:
    def __init__(self, plovix, work, owner):
        self.plovix = plovix
        self.work = work
        self.owner = owner  # uid the outputs belong to
        self.base = os.path.join(work, "base")
        os.mkdir(self.base)
        os.chmod(self.base, 0o755)
        with open(os.path.join(self.base, "plovix.cfg"), "w", newline="") as f:
            f.write(SETTINGS)
        self.put_input(self.base, OLD_INPUT)
        with open(os.path.join(self.base, "areas.toml"), "w") as f:
            f.write(SYSOP_AREAS)
        first = run(plovix, self.base)
        if first.returncode != 0:
            raise SystemExit("the first run failed: " + first.stderr.decode(errors="replace"))
        for name in OUTPUTS:
            os.chown(os.path.join(self.base, name), owner, owner)
        self.old = outputs_of(self.base)
        good = self.case_folder("good")
        self.put_input(good, KILLED_INPUT)
        trace = os.path.join(self.work, "good.trace")
        done = run(plovix, good, ["strace", "-f", "-qq", "-o", trace])
        if done.returncode != 0:
            raise SystemExit("the good run failed: " + done.stderr.decode(errors="replace"))
        self.new = outputs_of(good)
        self.good_folder = good
        with open(trace) as f:
            self.trace = [line.split(None, 1)[1] for line in f if " " in line]

    @staticmethod
    def put_input(folder, text):
        with open(os.path.join(folder, "ttick.cfg"), "w", newline="") as f:
            f.write(text)

    def case_folder(self, name):
        folder = os.path.join(self.work, name)
        copy_folder(self.base, folder)
        return folder

    def commit_calls(self):
        """Each system call of the commit with the count a good run makes of it: every call
        from the first that makes a staged file durable or gives it its owner on."""
        names = [re.match(r"(\w+)\(", line) for line in self.trace]
        names = [m.group(1) if m else None for m in names]
        start = next(i for i, n in enumerate(names) if n in ("fchown", "fchmod", "fsync"))
        wanted = {n for n in names[start:] if n and n != "exit_group"}
        counts = {}
        for n in names:
            if n in wanted:
                counts[n] = counts.get(n, 0) + 1
        return counts

    def order_faults(self):
        """What a good run's trace shows against the commit's order."""
        faults = []
        folders = {}  # descriptor of an opened folder -> its path
        events = []
        for line in self.trace:
            m = re.match(r'openat\(AT_FDCWD, "([^"]+)", [^)]*O_DIRECTORY[^)]*\) = (\d+)', line)
            if m:
                folders[m.group(2)] = m.group(1)
            m = re.match(r'fsync\((\d+)\)', line)
            if m and m.group(1) in folders:
                events.append(("sync", folders.pop(m.group(1))))
            m = re.match(r'(?:renameat2|rename)\((?:AT_FDCWD, )?"[^"]+", (?:AT_FDCWD, )?"([^"]+)"',
                         line)
            if m:
                events.append(("rename", m.group(1)))
            if re.match(r"close\((\d+)\)", line):
                folders.pop(re.match(r"close\((\d+)\)", line).group(1), None)
        renames = [p for kind, p in events if kind == "rename"]
        if not renames or os.path.basename(renames[0]) != "numbers.txt":
            faults.append("the number file is not renamed first: %s" % renames)
        kinds = [kind for kind, _ in events]
        if kinds[:3] != ["rename", "sync", "rename"]:
            faults.append("its folder is not synced before the next rename: %s" % events)
        last = max(i for i, (kind, _) in enumerate(events) if kind == "rename")
        for folder in {os.path.dirname(p) for p in renames}:
            after = [p for kind, p in events[last + 1:] if kind == "sync" and p == folder]
            if len(after) != 1:
                faults.append("%s synced %d times after its last rename" % (folder, len(after)))
        return faults

    def check_case(self, call, n):
        name = "%s-%d" % (call, n)
        folder = self.case_folder(name)
        self.put_input(folder, KILLED_INPUT)
        inject = "inject=%s:signal=KILL:when=%d" % (call, n)
        killed = run(self.plovix, folder,
                     ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                      inject])
        faults = []
        if killed.returncode == 0:
            faults.append("not killed")
        for output, bytes_ in outputs_of(folder).items():
            if bytes_ != self.old[output] and bytes_ != self.new[output]:
                faults.append("after the kill %s is neither old nor new" % output)
        if unrecorded(folder):
            faults.append("after the kill, numbers the number file lacks: %s" % unrecorded(folder))
        shown = {n: t for n, t in shown_numbers(folder)}
        killed_numbers = read(folder, "numbers.txt")
        self.put_input(folder, NEXT_INPUT)
        after = run(self.plovix, folder)
        if after.returncode != 0:
            faults.append("the next run failed: %s" % after.stderr.decode(errors="replace"))
        if leftovers(folder):
            faults.append("left: %s" % leftovers(folder))
        if unrecorded(folder):
            faults.append("numbers the number file lacks: %s" % unrecorded(folder))
        for number, tag in shown_numbers(folder):
            if number in shown and shown[number] != tag:
                faults.append("number %d of %s given to %s" % (number, shown[number], tag))
        reference = self.case_folder(name + ".ref")
        with open(os.path.join(reference, "numbers.txt"), "wb") as f:
            f.write(killed_numbers)
        os.chown(os.path.join(reference, "numbers.txt"), self.owner, self.owner)
        self.put_input(reference, NEXT_INPUT)
        run(self.plovix, reference)
        if outputs_of(folder) != outputs_of(reference):
            faults.append("the outputs are not all new")
        if not faults:
            shutil.rmtree(folder)
            shutil.rmtree(reference)
        return name, faults


def injection_works(work):
    probe = subprocess.run(["strace", "-qq", "-o", "/dev/null", "-e", "trace=getpid", "-e",
                            "inject=getpid:signal=KILL:when=1", sys.executable, "-c",
                            "import os; os.getpid()"], cwd=work)
    return probe.returncode != 0


def run_matrix(plovix, work, owner, jobs, only, who):
    matrix = Matrix(plovix, work, owner)
    calls = {c: n for c, n in matrix.commit_calls().items() if not only or c in only}
    failed = 0
    for fault in matrix.order_faults():
        print("FAILED: %s: good run: %s" % (who, fault))
        failed += 1
    cases = [(call, n) for call, count in sorted(calls.items()) for n in range(1, count + 1)]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for name, faults in pool.map(lambda c: matrix.check_case(*c), cases):
            for fault in faults:
                print("FAILED: %s: killed at %s: %s" % (who, name, fault))
            failed += 1 if faults else 0
    print("%s: %d system calls, %d kills: %s" % (
        who, len(calls), len(cases), ", ".join("%s %d" % c for c in sorted(calls.items()))))
    return failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("plovix")
    parser.add_argument("--jobs", type=int, default=min(8, len(os.sched_getaffinity(0))))
    parser.add_argument("--quick", action="store_true", help="only the commit's own calls")
    parser.add_argument("--calls", default="", help="only these system calls, comma-separated")
    args = parser.parse_args()
    plovix = os.path.abspath(args.plovix)
    if shutil.which("strace") is None:
        print("skip: strace is not installed")
        return SKIPPED
    only = set(filter(None, args.calls.split(","))) or (COMMIT_STEPS if args.quick else set())
    work = tempfile.mkdtemp(prefix="plovix-kills.")
    try:
        os.chmod(work, 0o755)
        if not injection_works(work):
            print("skip: strace cannot inject a signal here")
            return SKIPPED
        failed = 0
        variants = [(os.getuid(), "outputs of the run's user")]
        if os.getuid() == 0:
            variants.append((65534, "as root, outputs of another user in root's folder"))
        for number, (owner, who) in enumerate(variants):
            folder = os.path.join(work, str(number))
            os.mkdir(folder)
            failed += run_matrix(plovix, folder, owner, args.jobs, only, who)
        print("commit kills: %s" % ("%d failed" % failed if failed else "all passed"))
        return 1 if failed else 0
    finally:
        if os.environ.get("PLOVIX_KEEP_KILLS") is None:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
