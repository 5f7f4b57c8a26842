#!/usr/bin/env bash
# Times Plovix against its input and output floor on the same inputs.
#
# The floor (bench/io_floor.cc) reads the TTick file in 64 KiB blocks and
# writes the bytes the program writes for each area into three temporary
# files, in 64 KiB blocks, then fsync and rename: the least a run can do. The
# ratio program/floor tells how much the program's own work adds to it.
#
# Builds a Release tree, generates the inputs (bench/generate_inputs.py) into
# a scratch directory, then for each size runs program and floor once
# untimed and then alternately, RUNS times each. All outputs are regular
# files in the scratch directory; the console goes to a file. Before each
# timed run the outputs of the last one are removed (a run whose outputs did
# not change would replace nothing) and its dirty pages written out (sync),
# so that no run pays for the one before. Prints the median wall time and the
# median CPU time (user + system, the steadier figure on a shared machine),
# each per area and as a ratio program/floor, and the peak memory; last, the
# program's peak memory at a small and a large size, which should differ by
# less than 1 MiB.
#
# Usage: bench/floor_compare.sh [BUILD_DIR]     (default: build/bench)
# Environment:
#   PLOVIX_BENCH_PROGRAM=path          time this plovix executable instead of
#                                      the one built here, e.g. a build of an
#                                      older commit, on the same inputs
#   PLOVIX_FLOOR_SIZES="100000 1000000"   sizes timed against the floor
#   PLOVIX_FLOOR_RUNS=5                timed runs of each, per size
#   PLOVIX_FLOOR_MEMORY_SIZES="1000 1000000"   sizes whose peak memory is
#                                      compared
# Every run goes through bench/time_child.cc, which reads the CPU time to the
# microsecond (GNU time reads it to the hundredth of a second, a third of the
# floor's CPU at 100,000 areas).
# Needs: cmake, a C++17 compiler, python3.
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$source_dir/build/bench}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
sizes=${PLOVIX_FLOOR_SIZES:-100000 1000000}
runs=${PLOVIX_FLOOR_RUNS:-5}
memory_sizes=${PLOVIX_FLOOR_MEMORY_SIZES:-1000 1000000}

section() { printf '\n== %s\n' "$1"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/plovix-floor.XXXXXX")
trap 'rm -rf "$work"' EXIT

section "Build (Release) in $build_dir"
if ! cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DPLOVIX_BENCH_FLOOR=ON >"$work/configure.log" 2>&1; then
  cat "$work/configure.log" >&2
  echo "floor_compare.sh: configuring failed" >&2
  exit 1
fi
targets="plovix_io_floor plovix_time_child"
[ -z "${PLOVIX_BENCH_PROGRAM:-}" ] && targets="plovix $targets"
# shellcheck disable=SC2086
cmake --build "$build_dir" -j2 --target $targets >/dev/null
plovix=${PLOVIX_BENCH_PROGRAM:-$build_dir/plovix}
floor=$build_dir/plovix_io_floor
timer=$build_dir/plovix_time_child
commit=$(git -C "$source_dir" rev-parse --short HEAD 2>/dev/null || echo unknown)
echo "source: $commit; machine: $(nproc) cores, $(uname -sr); scratch: $work"
echo "program timed: $plovix"

# Runs one command in the inputs' directory $1 under the timer, after
# removing the outputs of the run before; leaves the wall time in seconds in
# $wall, the CPU time (user + system) in seconds in $cpu and the peak resident
# set in KiB in $rss.
run_timed() {
  local dir=$1 user sys
  shift
  rm -f "$dir/netfile.ctl" "$dir/filearea.mec" "$dir/arealist.txt"
  sync
  if ! (cd "$dir" && "$timer" "$work/time.txt" "$@" >"$work/console.txt" 2>&1); then
    cat "$work/console.txt" >&2
    echo "floor_compare.sh: $* failed in $dir" >&2
    exit 1
  fi
  read -r wall user sys rss <"$work/time.txt"
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
  wall=$(awk -v w="$wall" 'BEGIN { printf "%.3f", w }')
}

run_program() { run_timed "$1" "$plovix" plovix.cfg; }
run_floor() { run_timed "$1" "$floor" ttick.cfg .; }

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The largest of the numbers given.
largest() { printf '%s\n' "$@" | sort -g | tail -n 1; }

# Microseconds per area for $1 seconds over $2 areas.
per_area() { awk -v s="$1" -v n="$2" 'BEGIN { printf "%.2f", s * 1e6 / n }'; }

# $1 divided by $2, to two places; "-" when $2 is zero.
ratio() { awk -v p="$1" -v f="$2" 'BEGIN { if (f > 0) printf "%.2f", p / f; else print "-" }'; }

section "Inputs"
for n in $(printf '%s\n' $sizes $memory_sizes | sort -nu); do
  python3 "$source_dir/bench/generate_inputs.py" "$n" "$work/$n"
  printf '%9s areas: ttick.cfg %s bytes, plovix.cfg %s bytes\n' "$n" \
    "$(wc -c <"$work/$n/ttick.cfg")" "$(wc -c <"$work/$n/plovix.cfg")"
done

section "Program against the floor (median of $runs alternating runs each)"
# Two bytes of UTF-8 in the "µs" headings take one column.
printf '%9s %-5s %10s %11s %10s %11s %7s\n' areas "" "program s" "µs/area" "floor s" \
  "µs/area" ratio
declare -A peak
for n in $sizes; do
  run_program "$work/$n"
  run_floor "$work/$n"
  program_walls=() floor_walls=() program_cpus=() floor_cpus=() program_rss=() floor_rss=()
  for _ in $(seq "$runs"); do
    run_program "$work/$n"
    program_walls+=("$wall") program_cpus+=("$cpu") program_rss+=("$rss")
    run_floor "$work/$n"
    floor_walls+=("$wall") floor_cpus+=("$cpu") floor_rss+=("$rss")
  done
  peak[$n]=$(largest "${program_rss[@]}")
  p=$(median "${program_walls[@]}")
  f=$(median "${floor_walls[@]}")
  printf '%9s %-5s %10s %10s %10s %10s %7s\n' "$n" wall "$p" "$(per_area "$p" "$n")" "$f" \
    "$(per_area "$f" "$n")" "$(ratio "$p" "$f")"
  p=$(median "${program_cpus[@]}")
  f=$(median "${floor_cpus[@]}")
  printf '%9s %-5s %10s %10s %10s %10s %7s\n' "" CPU "$p" "$(per_area "$p" "$n")" "$f" \
    "$(per_area "$f" "$n")" "$(ratio "$p" "$f")"
  echo "          peak memory: program ${peak[$n]} KiB, floor $(largest "${floor_rss[@]}") KiB"
  echo "          program wall: ${program_walls[*]}"
  echo "          floor wall:   ${floor_walls[*]}"
  echo "          program CPU:  ${program_cpus[*]}"
  echo "          floor CPU:    ${floor_cpus[*]}"
done

section "Peak memory of the program (largest of 3 runs where not timed above)"
for n in $memory_sizes; do
  if [ -z "${peak[$n]:-}" ]; then
    rss_runs=()
    for _ in 1 2 3; do
      run_program "$work/$n"
      rss_runs+=("$rss")
    done
    peak[$n]=$(largest "${rss_runs[@]}")
  fi
  printf '%9s areas: %8s KiB\n' "$n" "${peak[$n]}"
done
first=${memory_sizes%% *}
last=${memory_sizes##* }
growth=$(( ${peak[$last]} - ${peak[$first]} ))
echo "growth from $first to $last areas: $growth KiB (goal: at most 1024 KiB)"
