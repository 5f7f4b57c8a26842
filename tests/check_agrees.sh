#!/usr/bin/env bash
# Does `plovix --check` tell what a run does? Builds random mixes of good
# and broken outputs (missing folders, read-only files and folders, links,
# devices, FIFOs, sockets, names of descriptors, repeated names, another
# user's file in a sticky folder, descriptor limits), asks --check, then
# runs the program on the same files and compares the two verdicts. They
# may differ only where a write alone can tell (/dev/full, a FIFO without
# a reader), and --check must then say so. Every failed run must also
# leave each old output byte for byte as it was and make no new one.
#
# usage: tests/check_agrees.sh PLOVIX [CASES] [SEED]
# (a fourth word, as-user, is how the script calls itself as that user)
# As root it runs the cases as root and again as an ordinary user it
# creates for the purpose; as another user, once as that user.
set -uo pipefail

plovix=$(readlink -f "$1")
cases=${2:-300}
seed=${3:-18}
user=plovixcheck

# One case in the folder $1 with the random numbers from $RANDOM.
make_case() {
  local dir=$1
  mkdir -p "$dir/ro" "$dir/sticky"
  chmod 1777 "$dir/sticky"
  cat >"$dir/ttick.cfg" <<'EOF'
Area OS2UTIL E:\FILES\OS2UTIL\ -x OS/2 utilities and tools
Area GAMES E:\FILES\GAMES\ Games for DOS and OS/2
EOF
  : >"$dir/plovix.cfg"
  local key
  for key in fileareactl meccalist asciilist ngareas; do
    [ "$key" = ngareas ] && [ $((RANDOM % 3)) -ne 0 ] && continue
    # Not in a subshell: the cases must follow from the seed alone.
    make_output "$dir" "$key"
    echo "$key $name_out" >>"$dir/plovix.cfg"
  done
  [ $((RANDOM % 10)) -eq 0 ] && echo "ttickcfg missing.cfg" >>"$dir/plovix.cfg"
  # A descriptor limit now and then, low enough to bite.
  limit=""
  [ $((RANDOM % 8)) -eq 0 ] && limit=$((5 + RANDOM % 5))
  return 0
}

# Sets name_out to an output name for `key` of the case in $1, making what
# it needs.
make_output() {
  local dir=$1 key=$2 name=out.$2
  case $((RANDOM % 24)) in
    0 | 1 | 2) name_out="$name" ;;
    3 | 4 | 5) printf 'old %s\r\n' "$key" >"$dir/$name"; name_out="$name" ;;
    6) printf 'old\r\n' >"$dir/$name"; chmod 444 "$dir/$name"; name_out="$name" ;;
    7) name_out="nodir/$name" ;;
    8) mkdir -p "$dir/$name"; name_out="$name" ;;
    9) printf 'old\r\n' 2>/dev/null >"$dir/ro/$name"; chmod 555 "$dir/ro"; name_out="ro/$name" ;;
    10) chmod 555 "$dir/ro"; name_out="ro/$name" ;;
    11) printf 'old\r\n' >"$dir/t.$key"; ln -sf "t.$key" "$dir/$name"; name_out="$name" ;;
    12) ln -sf "nodir/x" "$dir/$name"; name_out="$name" ;;
    13) ln -sf "$name" "$dir/$name" 2>/dev/null; name_out="$name" ;;
    14) name_out=/dev/null ;;
    15) name_out=/dev/full ;;
    16) name_out=/dev/stdout ;;
    17) name_out=/dev/stderr ;;
    18) mkfifo "$dir/$name"; name_out="$name" ;;
    19) python3 -c "import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])" \
          "$dir/$name"; name_out="$name" ;;
    20) printf 'old\r\n' >"$dir/$name"; ln "$dir/$name" "$dir/also.$key"; name_out="$name" ;;
    21) name_out="./ttick.cfg" ;;
    22) printf 'old\r\n' >"$dir/sticky/$name"; chmod 666 "$dir/sticky/$name"
        chown "$foreign" "$dir/sticky/$name" 2>/dev/null; name_out="sticky/$name" ;;
    23) name_out="/proc/self/fd/$((7 + RANDOM % 3))" ;;
  esac
}

# The regular files of the case and their checksums, links not followed.
snapshot() {
  (cd "$1" && find . -type f ! -name 'ttick.cfg' ! -name '.plovix.lock' -print0 | sort -z |
    xargs -0 -r sha1sum 2>/dev/null)
}

run_cases() {
  local base agree=0 allowed=0 disagree=0 kept_fail=0 i
  base=$(mktemp -d)
  RANDOM=$seed
  for ((i = 0; i < cases; i++)); do
    local dir=$base/$i
    mkdir -p "$dir"
    make_case "$dir"
    local checked ran before after
    checked=$(cd "$dir" && { [ -z "$limit" ] || ulimit -n "$limit"; } &&
      "$plovix" --check 2>/dev/null)
    local check_status=$?
    before=$(snapshot "$dir")
    (cd "$dir" && { [ -z "$limit" ] || ulimit -n "$limit"; } &&
      timeout 20 "$plovix" -q >/dev/null 2>"$dir.err")
    local run_status=$?
    after=$(snapshot "$dir")
    if [ "$run_status" -ne 0 ] && [ "$before" != "$after" ]; then
      kept_fail=$((kept_fail + 1))
      echo "case $i: a failed run changed an output"; cat "$dir/plovix.cfg"
    fi
    if ls -A "$dir" "$dir/ro" "$dir/sticky" 2>/dev/null | grep -q '^\.out\.'; then
      kept_fail=$((kept_fail + 1))
      echo "case $i: a temporary file was left"
    fi
    if { [ "$check_status" -eq 0 ] && [ "$run_status" -eq 0 ]; } ||
       { [ "$check_status" -ne 0 ] && [ "$run_status" -ne 0 ]; }; then
      agree=$((agree + 1))
    elif [ "$check_status" -eq 0 ] && grep -q 'can only be found by writing' <<<"$checked"; then
      allowed=$((allowed + 1))
    else
      disagree=$((disagree + 1))
      echo "case $i: --check $check_status, run $run_status, limit '${limit}'"
      cat "$dir/plovix.cfg"; grep -v '^  \|^$' "$dir.err" | head -4
    fi
    chmod -R u+w "$dir" 2>/dev/null
  done
  rm -rf "$base"
  echo "$(id -un): $cases cases: $agree agree, $allowed differ where only a write can tell," \
    "$disagree disagree; $kept_fail broke the rule for failed runs"
  [ "$disagree" -eq 0 ] && [ "$kept_fail" -eq 0 ]
}

if [ "${4:-}" = as-user ]; then
  foreign=root
  run_cases
  exit
fi

if [ "$(id -u)" -ne 0 ]; then
  foreign=root
  echo "skip: not root, so the cases run once, as $(id -un)"
  run_cases
  exit
fi

foreign=nobody
run_cases
status=$?
if ! id "$user" >/dev/null 2>&1 && ! useradd --system --no-create-home "$user" 2>/dev/null; then
  echo "skip: no ordinary user can be made here, the cases ran as root only"
  exit $status
fi
copy=$(mktemp -d)
chmod 755 "$copy"
cp "$plovix" "$copy/plovix"
cp "$0" "$copy/check_agrees.sh"
(cd "$copy" && setpriv --reuid="$user" --regid="$user" --clear-groups --reset-env \
  bash ./check_agrees.sh ./plovix "$cases" "$seed" as-user)
user_status=$?
rm -rf "$copy"
[ "$status" -eq 0 ] && [ "$user_status" -eq 0 ]
