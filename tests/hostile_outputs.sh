#!/usr/bin/env bash
# Runs the built program where the system is hostile to its outputs: low
# descriptor limits, full disks and inode tables, read-only folders, another
# user's file in a sticky folder, hard links, ACLs, a redirected standard
# error, a FIFO without a reader, runs at the same time, a run killed with
# SIGKILL, a file bind-mounted on its own, a link past the path limit. Each case checks the rule: after
# a failed run every output is exactly as it was and no new one exists;
# after a good run every output is new and keeps its links and attributes.
#
# usage: tests/hostile_outputs.sh PLOVIX
# As root the cases run as root and again as an ordinary user made for the
# purpose; cases that need root (mounts) are skipped with a note otherwise.
set -uo pipefail

plovix=$(readlink -f "$1")
user=plovixcheck
source "$(dirname "$0")/../.ci/check_helpers.sh"

# A case folder with settings, an input of $1 areas and the outputs of an
# undisturbed run as expected.*.
new_case() {
  dir=$(mktemp -d "$base/case.XXXXXX")
  local i
  for ((i = 0; i < $1; i++)); do
    printf 'Area AREA%d /srv/files/a%d/ Files of area %d\r\n' "$i" "$i" "$i"
  done >"$dir/ttick.cfg"
  printf 'fileareactl netfile.ctl\r\nmeccalist filearea.mec\r\nasciilist arealist.txt\r\n' \
    >"$dir/plovix.cfg"
  local clean
  clean=$(mktemp -d "$base/clean.XXXXXX")
  cp "$dir/ttick.cfg" "$dir/plovix.cfg" "$clean/"
  (cd "$clean" && "$plovix" -q)
  for f in netfile.ctl filearea.mec arealist.txt; do cp "$clean/$f" "$dir/expected.$f"; done
  rm -rf "$clean"
}

# old_outputs: every output of the case holds 200 old lines.
old_outputs() {
  for f in netfile.ctl filearea.mec arealist.txt; do
    seq 200 | sed "s/^/old $f line /" >"$dir/$f"
  done
}

# all_new: each output equals the undisturbed run's.
all_new() {
  local f
  for f in netfile.ctl filearea.mec arealist.txt; do
    cmp -s "$dir/$f" "$dir/expected.$f" || return 1
  done
}

# all_old: each output still holds its 200 old lines.
all_old() {
  local f
  for f in netfile.ctl filearea.mec arealist.txt; do
    [ "$(seq 200 | sed "s/^/old $f line /")" = "$(cat "$dir/$f")" ] || return 1
  done
}

# Hidden files but the lock file every run keeps in the folders it writes in.
no_temporaries() { ! ls -A "$dir" | grep -v '^\.plovix\.lock$' | grep -q '^\.'; }

case_descriptor_limit() {
  new_case 50
  old_outputs
  rm "$dir/filearea.mec"
  (cd "$dir" && ulimit -n 7 && "$plovix" -q 2>"$dir/err")
  check "$who: descriptor limit: exit 1" [ $? -eq 1 ]
  check "$who: descriptor limit: old control file kept whole" \
    [ "$(seq 200 | sed 's/^/old netfile.ctl line /')" = "$(cat "$dir/netfile.ctl")" ]
  check "$who: descriptor limit: no new MECCA list" [ ! -e "$dir/filearea.mec" ]
  check "$who: descriptor limit: no temporary file" no_temporaries
}

# mount_small OPTIONS: a small tmpfs on $dir/small; false where none can be.
mount_small() {
  mkdir "$dir/small"
  mount -t tmpfs -o "$1" tmpfs "$dir/small" 2>/dev/null
}

case_full_disk() {
  if [ "$(id -u)" -ne 0 ]; then echo "skip: $who: full tmpfs needs root"; return; fi
  new_case 3000
  if ! mount_small size=64k; then echo "skip: cannot mount tmpfs"; return; fi
  seq 200 >"$dir/small/netfile.ctl"
  sed -i 's#^fileareactl .*#fileareactl small/netfile.ctl\r#' "$dir/plovix.cfg"
  (cd "$dir" && "$plovix" --check >"$dir/check")
  check "$who: full tmpfs: --check says a run would fail" [ $? -eq 1 ]
  (cd "$dir" && "$plovix" -q 2>"$dir/err")
  local status=$?
  check "$who: full tmpfs: exit 1" [ $status -eq 1 ]
  check "$who: full tmpfs: old control file kept" [ "$(seq 200)" = "$(cat "$dir/small/netfile.ctl")" ]
  check "$who: full tmpfs: no new list" [ ! -e "$dir/filearea.mec" ]
  check "$who: full tmpfs: nothing left on it" \
    [ "$(ls -A "$dir/small" | grep -v '^\.plovix\.lock$')" = netfile.ctl ]
  umount "$dir/small"
}

case_inodes_exhausted() {
  if [ "$(id -u)" -ne 0 ]; then echo "skip: $who: inode-exhausted tmpfs needs root"; return; fi
  new_case 100
  if ! mount_small nr_inodes=4,size=4m; then echo "skip: cannot mount tmpfs"; return; fi
  local f
  for f in netfile.ctl filearea.mec; do seq 200 >"$dir/small/$f"; done
  # The root folder and the two outputs take three inodes; one more file
  # takes the last, so no staged file can be made there.
  : >"$dir/small/filler"
  printf 'fileareactl small/netfile.ctl\r\nmeccalist small/filearea.mec\r\nasciilist arealist.txt\r\n' \
    >"$dir/plovix.cfg"
  (cd "$dir" && "$plovix" -q 2>"$dir/err")
  check "$who: no inodes: copied in through the temporary folder, exit 0" [ $? -eq 0 ]
  check "$who: no inodes: control file new" cmp -s "$dir/small/netfile.ctl" "$dir/expected.netfile.ctl"
  check "$who: no inodes: MECCA list new" cmp -s "$dir/small/filearea.mec" "$dir/expected.filearea.mec"
  # A new output there cannot be made: nothing is replaced.
  rm "$dir/small/filler"
  seq 200 >"$dir/small/netfile.ctl"
  : >"$dir/small/filler"
  rm "$dir/small/filearea.mec"
  : >"$dir/small/filler2" 2>/dev/null
  (cd "$dir" && "$plovix" --check >"$dir/check")
  check "$who: no inodes, new output: --check says a run would fail" [ $? -eq 1 ]
  (cd "$dir" && "$plovix" -q 2>"$dir/err")
  check "$who: no inodes, new output: exit 1" [ $? -eq 1 ]
  check "$who: no inodes, new output: control file kept" [ "$(seq 200)" = "$(cat "$dir/small/netfile.ctl")" ]
  check "$who: no inodes, new output: not made" [ ! -e "$dir/small/filearea.mec" ]
  umount "$dir/small"
}

case_read_only_folder() {
  if [ "$(id -u)" -eq 0 ]; then echo "skip: root writes to any folder (the bind-mount case covers it)"; return; fi
  new_case 50
  mkdir "$dir/ro"
  seq 200 >"$dir/ro/netfile.ctl"
  chmod 555 "$dir/ro"
  sed -i 's#^fileareactl .*#fileareactl ro/netfile.ctl\r#' "$dir/plovix.cfg"
  (cd "$dir" && "$plovix" -q 2>"$dir/err")
  check "$who: read-only folder: exit 0" [ $? -eq 0 ]
  check "$who: read-only folder: copied in" cmp -s "$dir/ro/netfile.ctl" "$dir/expected.netfile.ctl"
  # A list that fails later leaves it as it was.
  seq 200 | (chmod 755 "$dir/ro"; cat >"$dir/ro/netfile.ctl"; chmod 555 "$dir/ro")
  sed -i 's#^asciilist .*#asciilist /dev/full\r#' "$dir/plovix.cfg"
  (cd "$dir" && "$plovix" -q 2>"$dir/err")
  check "$who: read-only folder, failed run: exit 1" [ $? -eq 1 ]
  check "$who: read-only folder, failed run: old content" [ "$(seq 200)" = "$(cat "$dir/ro/netfile.ctl")" ]
  chmod 755 "$dir/ro"
}

case_sticky_folder() {
  new_case 50
  mkdir "$dir/sticky"
  chmod 1777 "$dir/sticky"
  seq 200 >"$dir/sticky/netfile.ctl"
  chmod 666 "$dir/sticky/netfile.ctl"
  local owner=$foreign
  chown "$owner" "$dir/sticky/netfile.ctl" 2>/dev/null || owner=$(id -un)
  sed -i 's#^fileareactl .*#fileareactl sticky/netfile.ctl\r#' "$dir/plovix.cfg"
  local inode
  inode=$(stat -c %i "$dir/sticky/netfile.ctl")
  (cd "$dir" && "$plovix" -q 2>"$dir/err")
  local status=$?
  # With fs.protected_regular the kernel refuses another user's file there
  # to an open that may create it, as it refuses the shell's `>`: so does
  # the run, and it changes nothing.
  if [ "$owner" != "$(id -un)" ] && [ "$(cat /proc/sys/fs/protected_regular 2>/dev/null)" = 1 ]; then
    check "$who: sticky folder, protected_regular: exit 1" [ $status -eq 1 ]
    check "$who: sticky folder, protected_regular: the kernel's reason" \
      grep -q 'netfile.ctl: Permission denied' "$dir/err"
    check "$who: sticky folder, protected_regular: unchanged" [ "$(seq 200)" = "$(cat "$dir/sticky/netfile.ctl")" ]
    check "$who: sticky folder, protected_regular: every output as it was" [ ! -e "$dir/filearea.mec" ]
    return
  fi
  check "$who: another user's file in a sticky folder: exit 0" [ $status -eq 0 ]
  check "$who: sticky folder: new content" cmp -s "$dir/sticky/netfile.ctl" "$dir/expected.netfile.ctl"
  check "$who: sticky folder: owner kept" [ "$(stat -c %U "$dir/sticky/netfile.ctl")" = "$owner" ]
  [ "$owner" != "$(id -un)" ] && [ "$(id -u)" -ne 0 ] &&
    check "$who: sticky folder: copied into the same file" \
      [ "$(stat -c %i "$dir/sticky/netfile.ctl")" = "$inode" ]
}

case_hard_link() {
  new_case 50
  old_outputs
  ln "$dir/netfile.ctl" "$dir/other.ctl"
  (cd "$dir" && "$plovix" -q 2>"$dir/err")
  check "$who: hard link: exit 0" [ $? -eq 0 ]
  check "$who: hard link: new content" all_new
  check "$who: hard link: the other name sees it" cmp -s "$dir/other.ctl" "$dir/expected.netfile.ctl"
  check "$who: hard link: two names" [ "$(stat -c %h "$dir/netfile.ctl")" = 2 ]
}

case_acl() {
  if ! command -v setfacl >/dev/null; then echo "skip: setfacl is not installed"; return; fi
  new_case 50
  old_outputs
  if ! setfacl -m "u:$acl_user:r" "$dir/netfile.ctl" 2>/dev/null; then
    echo "skip: $who: no ACLs on this file system"; return
  fi
  local before
  before=$(getfacl -c "$dir/netfile.ctl" 2>/dev/null)
  (cd "$dir" && "$plovix" -q 2>"$dir/err")
  check "$who: ACL: exit 0" [ $? -eq 0 ]
  check "$who: ACL: new content" all_new
  check "$who: ACL: kept" [ "$(getfacl -c "$dir/netfile.ctl" 2>/dev/null)" = "$before" ]
}

case_stderr_redirected() {
  new_case 50
  sed -i 's#^asciilist .*#asciilist /dev/stderr\r#' "$dir/plovix.cfg"
  echo "earlier log line" >"$dir/plovix.log"
  local inode
  inode=$(stat -c %i "$dir/plovix.log")
  (cd "$dir" && "$plovix" 2>>plovix.log)
  check "$who: /dev/stderr to a log: exit 0" [ $? -eq 0 ]
  check "$who: /dev/stderr to a log: same log file" [ "$(stat -c %i "$dir/plovix.log")" = "$inode" ]
  check "$who: /dev/stderr to a log: earlier line kept" [ "$(head -1 "$dir/plovix.log")" = "earlier log line" ]
  check "$who: /dev/stderr to a log: list and banner in it" \
    grep -q 'Fileareas' "$dir/plovix.log"
}

case_fifo_without_reader() {
  new_case 50
  old_outputs
  mkfifo "$dir/list.fifo"
  sed -i 's#^asciilist .*#asciilist list.fifo\r#' "$dir/plovix.cfg"
  (cd "$dir" && timeout 10 "$plovix" -q 2>"$dir/err")
  check "$who: FIFO without reader: exit 1 at once" [ $? -eq 1 ]
  check "$who: FIFO without reader: message" grep -q 'plovix: list.fifo: no process reads this FIFO' "$dir/err"
  check "$who: FIFO without reader: nothing replaced" [ "$(seq 200 | sed 's/^/old netfile.ctl line /')" = "$(cat "$dir/netfile.ctl")" ]
}

# concurrent N: N runs at once over one settings file and outputs, each
# with another input: the three outputs end up from one run, whole.
concurrent() {
  new_case 20000
  local i
  for ((i = 0; i < $1; i++)); do
    sed "s/Files of area/Run $i area/" "$dir/ttick.cfg" >"$dir/input.$i"
  done
  # One settings file for all, all writing the same outputs, so all take the
  # lock of their folder in turn; each
  # run reads its own input name. Only the input's digit is rewritten, in
  # place and without truncating: a run still reading the file never sees
  # it empty or cut short (that would send it to the default names).
  local pids=()
  printf 'ttickcfg input.0\r\nfileareactl netfile.ctl\r\nmeccalist filearea.mec\r\nasciilist arealist.txt\r\n' \
    >"$dir/plovix.cfg"
  for ((i = 0; i < $1; i++)); do
    printf '%d' "$i" | dd of="$dir/plovix.cfg" bs=1 seek=15 conv=notrunc status=none
    (cd "$dir" && exec "$plovix" -q 2>"$dir/err.$i") &
    pids+=($!)
    sleep 0.05
  done
  local failures=0
  for pid in "${pids[@]}"; do wait "$pid" || failures=$((failures + 1)); done
  check "$who: $1 runs at once: all succeed" [ $failures -eq 0 ]
  # Which run's control file is it? The other two must be that run's too.
  local run
  run=$(grep -m1 -o 'Run [0-9]*' "$dir/netfile.ctl" | cut -d' ' -f2)
  local mixed=0 f
  for f in netfile.ctl filearea.mec arealist.txt; do
    [ "$(grep -o 'Run [0-9]*' "$dir/$f" | sort -u | wc -l)" -eq 1 ] || mixed=1
    grep -q "Run $run " "$dir/$f" || mixed=1
  done
  check "$who: $1 runs at once: outputs of one run, not mixed" [ $mixed -eq 0 ]
  check "$who: $1 runs at once: no temporary file" no_temporaries
}

case_concurrent_runs() {
  # One settings file: the runs wait for each other.
  concurrent 2
  concurrent 5
}

case_killed_run() {
  new_case 20
  old_outputs
  # The input is a FIFO the script keeps open: the run converts what it got
  # and waits for more when SIGKILL comes, so it surely dies mid-run.
  mkfifo "$dir/ttick.fifo"
  printf 'ttickcfg ttick.fifo\r\n' | cat - "$dir/plovix.cfg" >"$dir/killed.cfg"
  (cd "$dir" && exec "$plovix" -q killed.cfg 2>/dev/null) &
  local pid=$!
  exec 3>"$dir/ttick.fifo"
  local i
  for ((i = 0; i < 20000; i++)); do printf 'Area K%d /k/%d/ Killed %d\r\n' "$i" "$i" "$i"; done >&3
  sleep 0.2
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exec 3>&-
  check "$who: SIGKILL: every output as it was" all_old
  check "$who: SIGKILL: no temporary file left" no_temporaries
  # A named temporary left by a stopped run on a file system without
  # unnamed files, marked as Plovix's: --check names it, the next run
  # removes it and says so. A sysop's files of near names stay.
  : >"$dir/.netfile.ctl.plovix-AbC123"
  python3 -c 'import os,sys; os.setxattr(sys.argv[1], "user.plovix.staged", b"1")' \
    "$dir/.netfile.ctl.plovix-AbC123" 2>/dev/null
  : >"$dir/.netfile.ctl.AbC123"
  : >"$dir/.netfile.ctl.backup"
  (cd "$dir" && "$plovix" --check plovix.cfg >"$dir/out" 2>&1)
  check "$who: after SIGKILL: --check names the leftover" \
    grep -q 'netfile.ctl.plovix-AbC123: a run would remove it' "$dir/out"
  (cd "$dir" && "$plovix" -q 2>"$dir/err")
  check "$who: after SIGKILL: the next run succeeds" [ $? -eq 0 ]
  check "$who: after SIGKILL: leftover removed" [ ! -e "$dir/.netfile.ctl.plovix-AbC123" ]
  check "$who: after SIGKILL: and told" grep -q 'netfile.ctl.plovix-AbC123: removed' "$dir/err"
  check "$who: after SIGKILL: the sysop's files stay" \
    [ -e "$dir/.netfile.ctl.AbC123" -a -e "$dir/.netfile.ctl.backup" ]
  rm -f "$dir/.netfile.ctl.AbC123" "$dir/.netfile.ctl.backup"
}

case_bind_mounted_file() {
  if [ "$(id -u)" -ne 0 ]; then echo "skip: $who: bind mounts need root"; return; fi
  new_case 50
  old_outputs
  seq 200 >"$dir/real.ctl"
  if ! mount --bind "$dir/real.ctl" "$dir/netfile.ctl" 2>/dev/null; then
    echo "skip: cannot bind-mount here"; return
  fi
  (cd "$dir" && "$plovix" -q 2>"$dir/err")
  local status=$?
  local content_ok=1
  cmp -s "$dir/real.ctl" "$dir/expected.netfile.ctl" || content_ok=0
  umount "$dir/netfile.ctl"
  check "$who: single-file bind mount: exit 0" [ $status -eq 0 ]
  check "$who: single-file bind mount: copied into the mounted file" [ $content_ok -eq 1 ]
}

# A link whose target path is longer than a path may be: an error, and the
# link stays a link.
case_unresolvable_link() {
  new_case 20
  old_outputs
  # Made one folder at a time: no single call may take a path that long.
  (cd "$dir" && python3 -c '
import os
seg = "d" * 200
top = os.getcwd()
for level in range(22):
    os.mkdir(seg)
    os.chdir(seg)
    if level == 10:
        os.symlink("/".join([seg] * 11) + "/x.ctl", "link2")
open("x.ctl", "w").write("old")
os.chdir(top)
os.remove("netfile.ctl")
os.symlink("/".join([seg] * 11) + "/link2", "netfile.ctl")
')
  (cd "$dir" && "$plovix" -q 2>"$dir/err")
  check "$who: link past the path limit: exit 1" [ $? -eq 1 ]
  check "$who: link past the path limit: still a link" [ -L "$dir/netfile.ctl" ]
  check "$who: link past the path limit: reason" grep -q 'File name too long' "$dir/err"
}

run_all() {
  base=$(mktemp -d)
  chmod 755 "$base"
  case_descriptor_limit
  case_full_disk
  case_inodes_exhausted
  case_read_only_folder
  case_sticky_folder
  case_hard_link
  case_acl
  case_stderr_redirected
  case_fifo_without_reader
  case_concurrent_runs
  case_killed_run
  case_bind_mounted_file
  case_unresolvable_link
  rm -rf "$base"
  echo "$who: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

if [ "${2:-}" = as-user ]; then
  who="user $(id -un)"; foreign=root; acl_user=root
  run_all
  exit
fi
who="$(id -un)"
foreign=$user; acl_user=$user
if [ "$(id -u)" -ne 0 ]; then
  foreign=root; acl_user=root
  echo "skip: not root, so the cases run once, as $(id -un)"
  run_all
  exit
fi
id "$user" >/dev/null 2>&1 || useradd --system --no-create-home "$user" 2>/dev/null ||
  foreign=nobody
# Root may open another user's file in a sticky folder only where the
# kernel allows it; the run must not need that.
protected=$(cat /proc/sys/fs/protected_regular 2>/dev/null)
if [ -n "$protected" ] && echo 1 >/proc/sys/fs/protected_regular 2>/dev/null; then
  :
else
  echo "note: fs.protected_regular stays ${protected:-unknown}"
fi
run_all
status=$?
[ -n "$protected" ] && echo "$protected" >/proc/sys/fs/protected_regular 2>/dev/null
if ! id "$user" >/dev/null 2>&1; then
  echo "skip: no ordinary user can be made here, the cases ran as root only"
  exit $status
fi
copy=$(mktemp -d)
chmod 755 "$copy"
mkdir "$copy/tests" "$copy/.ci"
cp "$plovix" "$copy/plovix"
cp "$0" "$copy/tests/"
cp "$(dirname "$0")/../.ci/check_helpers.sh" "$copy/.ci/"
(cd "$copy" && setpriv --reuid="$user" --regid="$user" --clear-groups --reset-env \
  bash tests/hostile_outputs.sh ./plovix as-user)
user_status=$?
rm -rf "$copy"
[ "$status" -eq 0 ] && [ "$user_status" -eq 0 ]
