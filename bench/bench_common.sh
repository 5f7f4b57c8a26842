# shellcheck shell=bash
# What the whole-run scripts of bench/ share: the Release build of the
# program and of the timer, the scratch folder, one timed run and the figures
# made of a list of runs. Sourced by bench/whole_run.sh and
# bench/cost_cases.sh, which set `script` to their own name first.
#
# Every run goes through bench/time_child.cc, which reads the CPU time (user +
# system, the whole process) to the microsecond from wait4(); GNU time reads
# it to the hundredth of a second, a third of a floor's CPU at 100,000 areas.

: "${script:?names the script that sources bench_common.sh}"
bench_source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

section() { printf '\n== %s\n' "$1"; }

fail() {
  echo "$script: $*" >&2
  exit 1
}

# Makes the scratch folder ($work; PLOVIX_BENCH_KEEP=dir keeps it, for perf or
# diff), builds the timer and, unless PLOVIX_BENCH_PROGRAM names another build,
# the program in the Release tree $1; more targets and configure options may
# follow ($2 and on: "TARGET" or "-DOPTION=VALUE"). Sets work, timer, plovix
# and build_dir, and prints what is timed and on what machine.
bench_prepare() {
  local targets=plovix_time_child options=() extra commit
  build_dir=$1
  shift
  for extra in "$@"; do
    if [[ $extra == -D* ]]; then options+=("$extra"); else targets="$targets $extra"; fi
  done
  if [ -n "${PLOVIX_BENCH_KEEP:-}" ]; then
    work=$PLOVIX_BENCH_KEEP
    mkdir -p "$work"
    work=$(cd "$work" && pwd)
  else
    work=$(mktemp -d "${TMPDIR:-/tmp}/plovix-$script.XXXXXX")
    trap 'rm -rf "$work"' EXIT
  fi
  mkdir -p "$build_dir"
  build_dir=$(cd "$build_dir" && pwd)
  section "Build (Release) in $build_dir"
  if ! cmake -S "$bench_source" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DPLOVIX_BENCH_TIMER=ON "${options[@]}" >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    fail "configuring failed"
  fi
  [ -z "${PLOVIX_BENCH_PROGRAM:-}" ] && targets="plovix $targets"
  # shellcheck disable=SC2086
  cmake --build "$build_dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target $targets >"$work/build.log" 2>&1 ||
    { cat "$work/build.log" >&2; fail "building failed"; }
  timer=$build_dir/plovix_time_child
  plovix=${PLOVIX_BENCH_PROGRAM:-$build_dir/plovix}
  [ -x "$plovix" ] || fail "no program at $plovix"
  plovix=$(cd "$(dirname "$plovix")" && pwd)/$(basename "$plovix")
  commit=$(git -C "$bench_source" rev-parse --short HEAD 2>/dev/null || echo unknown)
  if [ -n "$(git -C "$bench_source" status --porcelain -- src 2>/dev/null)" ]; then
    commit="$commit with local changes in src/"
  fi
  echo "source: $commit; machine: $(nproc) cores, $(uname -sr); scratch: $work"
  echo "program timed: $plovix"
  echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
}

# Runs PROGRAM [ARGUMENT...] in the folder $1 under the timer, its console
# (both channels) into $work/console.txt. Sets wall, user, sys, cpu (user +
# sys) in seconds, rss (peak resident memory) in KiB and status (the exit
# status); a run that fails is the caller's to judge.
run_timed() {
  local dir=$1
  shift
  status=0
  (cd "$dir" && "$timer" "$work/time.txt" "$@" >"$work/console.txt" 2>&1) || status=$?
  if [ "$status" = 127 ] || [ ! -s "$work/time.txt" ]; then
    cat "$work/console.txt" >&2
    fail "$* could not be run in $dir"
  fi
  # shellcheck disable=SC2034  # rss and cpu are the caller's
  read -r wall user sys rss <"$work/time.txt"
  rm -f "$work/time.txt"
  # shellcheck disable=SC2034
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.4f", u + s }')
  wall=$(awk -v w="$wall" 'BEGIN { printf "%.4f", w }')
  user=$(awk -v u="$user" 'BEGIN { printf "%.4f", u }')
  sys=$(awk -v s="$sys" 'BEGIN { printf "%.4f", s }')
}

# The median of the numbers given; a whole number when they all are.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1; if (index($1, ".")) f = "%.4f\n" }
    END { if (f == "") f = "%.0f\n"
          if (NR % 2) print v[(NR + 1) / 2]; else printf f, (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

smallest() { printf '%s\n' "$@" | sort -g | head -n 1; }

largest() { printf '%s\n' "$@" | sort -g | tail -n 1; }

# $1 divided by $2, to two places; "-" when $2 is zero.
ratio() { awk -v p="$1" -v f="$2" 'BEGIN { if (f > 0) printf "%.2f", p / f; else print "-" }'; }

# "met" when $1 <= $2, else "NOT met".
verdict() { awk -v v="$1" -v l="$2" 'BEGIN { print (v != "-" && v <= l) ? "met" : "NOT met" }'; }

# KiB as MiB, to one place.
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
