#!/usr/bin/env bash
# Looks inside a run of Plovix where bench/whole_run.sh only times it: counts
# the system calls of a run (strace -c -f) and splits its CPU time between the
# program and the kernel (perf stat), on a generated input of 1,000,000 areas,
# and runs the micro-benchmarks of the row writers. The whole-run times, the
# ratios of the speed goals and the profiles are bench/whole_run.sh's.
#
# Usage: bench/run_bench.sh [BUILD_DIR]       (default: build/bench)
# Environment:
#   PLOVIX_BENCH_SIZE=1000000         areas of the input
#   PLOVIX_BENCH_MICRO=0              skip the micro-benchmarks
#   PLOVIX_BENCH_STRACE=0             skip strace but keep perf (strace takes
#                                     minutes at 1,000,000 areas)
#   PLOVIX_BENCH_PROGRAM=path         look at this plovix executable instead of
#                                     the one built here
# Needs: cmake, a C++17 compiler, Google Benchmark (libbenchmark-dev),
# python3; strace and perf when present.
set -euo pipefail

script=run_bench
# shellcheck source=bench/bench_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_common.sh"

size=${PLOVIX_BENCH_SIZE:-1000000}
micro=${PLOVIX_BENCH_MICRO:-1}
strace_wanted=${PLOVIX_BENCH_STRACE:-1}

if [ "$micro" != 0 ]; then
  bench_prepare "${1:-$bench_source/build/bench}" plovix_writer_bench -DPLOVIX_BENCH=ON
else
  bench_prepare "${1:-$bench_source/build/bench}" -DPLOVIX_BENCH=OFF
fi

section "Input"
dir=$work/$size
python3 "$bench_source/bench/generate_inputs.py" "$size" "$dir"
printf '%s areas: ttick.cfg %s bytes\n' "$size" "$(wc -c <"$dir/ttick.cfg")"

section "System calls for $size areas (strace -c -f)"
if [ "$strace_wanted" = 0 ]; then
  echo "skipped (PLOVIX_BENCH_STRACE=0)"
elif command -v strace >/dev/null 2>&1; then
  (cd "$dir" && strace -c -f -o "$work/strace.txt" "$plovix" plovix.cfg 2>/dev/null)
  cat "$work/strace.txt"
  echo
  echo "calls per area:"
  awk -v n="$size" '
    $NF ~ /^(read|pread64|write|lseek)$/ { printf "  %-8s %8.3f\n", $NF, $4 / n }
    $NF == "total" { printf "  %-8s %8.3f\n", "all", $4 / n }' "$work/strace.txt"
else
  echo "strace is not installed: skipped"
fi

section "User and kernel time for $size areas (perf stat)"
if ! command -v perf >/dev/null 2>&1 || ! perf stat -e task-clock true >/dev/null 2>&1; then
  echo "perf does not work here: skipped"
else
  events=task-clock,instructions:u,instructions:k
  probe=$(perf stat -e instructions:u true 2>&1 || true)
  if [[ $probe == *"not supported"* ]]; then
    echo "(instruction counters are not supported on this machine; task-clock only)"
    events=task-clock,page-faults
  fi
  rm -f "$dir"/netfile.ctl "$dir"/filearea.mec "$dir"/arealist.txt
  (cd "$dir" && perf stat -e "$events" -o "$work/perf.txt" "$plovix" plovix.cfg 2>/dev/null)
  awk 'NF && !/^#/' "$work/perf.txt"
  awk '/seconds user/ { u = $1 } /seconds sys/ { s = $1 } END { if (u + s > 0)
      printf "user-space share of CPU time: %.1f %% (user %.3f s, kernel %.3f s)\n",
        100 * u / (u + s), u, s }' "$work/perf.txt"
fi

if [ "$micro" != 0 ]; then
  section "Micro-benchmark: row writers (argument: description length)"
  "$build_dir/plovix_writer_bench" 2>&1
fi
