#!/usr/bin/env bash
# Measures Plovix on generated inputs of 1,000, 100,000 and 1,000,000 areas.
#
# Builds a Release tree with the micro-benchmarks, generates the inputs
# (bench/generate_inputs.py) into a scratch directory, runs the program on
# each size (best of 3 up to 100,000 areas, once above) and prints seconds,
# areas per second and peak memory. For the largest size it then counts the
# system calls (strace -c -f), splits the CPU time between the program and
# the kernel (perf stat) and lists the functions the program's own time goes
# to (perf record); last come the micro-benchmarks of the row writers.
#
# Usage: bench/run_bench.sh [BUILD_DIR]       (default: build/bench)
# Environment:
#   PLOVIX_BENCH_SIZES="1000 100000"  other sizes (the last one gets the
#                                     system-call analysis)
#   PLOVIX_BENCH_ANALYSE=0            skip strace, perf and the profile (strace
#                                     alone takes about 20 minutes for
#                                     1,000,000 areas on a 2-core machine)
#   PLOVIX_BENCH_MICRO=0              skip the micro-benchmarks
#   PLOVIX_BENCH_STRACE=0             skip strace but keep perf (strace is
#                                     the slow part of the analysis)
#   PLOVIX_BENCH_HUSKY=100000         areas of the comparison of the two inputs:
#                                     the same areas read from a Husky
#                                     configuration in 10 includes and from a
#                                     TTick file (0 skips it)
#   PLOVIX_BENCH_PROGRAM=path         time this plovix executable instead of
#                                     the one built here, e.g. a build of an
#                                     older commit, on the same inputs
# Needs: cmake, a C++17 compiler, Google Benchmark (libbenchmark-dev),
# python3, GNU time (package time); strace and perf when present.
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$source_dir/build/bench}
# The runs happen in the inputs' folder, so a relative build folder is made
# absolute first.
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
sizes=${PLOVIX_BENCH_SIZES:-1000 100000 1000000}
analyse=${PLOVIX_BENCH_ANALYSE:-1}
micro=${PLOVIX_BENCH_MICRO:-1}
strace_wanted=${PLOVIX_BENCH_STRACE:-1}
husky_size=${PLOVIX_BENCH_HUSKY:-100000}

if [ ! -x /usr/bin/time ]; then
  echo "run_bench.sh: peak memory needs GNU time (apt-get install time)" >&2
  exit 1
fi

section() { printf '\n== %s\n' "$1"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/plovix-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

section "Build (Release) in $build_dir"
if ! cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DPLOVIX_BENCH=ON \
    -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1; then
  cat "$work/configure.log" >&2
  echo "run_bench.sh: configuring failed (Google Benchmark: apt-get install libbenchmark-dev)" >&2
  exit 1
fi
cmake --build "$build_dir" -j2 --target plovix plovix_writer_bench >/dev/null
plovix=${PLOVIX_BENCH_PROGRAM:-$build_dir/plovix}
commit=$(git -C "$source_dir" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [ -n "$(git -C "$source_dir" status --porcelain -- src 2>/dev/null)" ]; then
  commit="$commit with local changes in src/"
fi
echo "source: $commit; machine: $(nproc) cores, $(uname -sr)"
[ -n "${PLOVIX_BENCH_PROGRAM:-}" ] && echo "program timed: $plovix"

# Runs the program once in the inputs' directory $1; leaves the wall time in
# seconds in $wall and GNU time's report in $work/time.txt.
run_once() {
  local dir=$1 start end
  start=$(date +%s%N)
  if ! (cd "$dir" && /usr/bin/time -v -o "$work/time.txt" "$plovix" "${2:-plovix.cfg}" \
        2>"$work/console.txt"); then
    cat "$work/console.txt" >&2
    echo "run_bench.sh: plovix failed in $dir" >&2
    exit 1
  fi
  end=$(date +%s%N)
  wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }')
}

# $1 divided by $2, rounded to a whole number; "-" when $2 is zero.
rate() { awk -v n="$1" -v d="$2" 'BEGIN { if (d > 0) printf "%.0f", n / d; else print "-" }'; }

# The value of the GNU time report line that starts with $1.
time_field() { awk -F': ' -v k="$1" 'index($0, k) { print $2 }' "$work/time.txt" | tr -d ' \t'; }

section "Inputs"
for n in $sizes; do
  python3 "$source_dir/bench/generate_inputs.py" "$n" "$work/$n"
  printf '%9s areas: ttick.cfg %s bytes, plovix.cfg %s bytes\n' "$n" \
    "$(wc -c <"$work/$n/ttick.cfg")" "$(wc -c <"$work/$n/plovix.cfg")"
done

section "Whole runs (best of 3 up to 100,000 areas, one run above)"
# Wall time suffers when others share the machine; the CPU seconds (user +
# system, from GNU time) give a second rate that suffers less.
printf '%9s %10s %13s %14s %9s %9s %15s %10s\n' \
  areas seconds areas/second "peak RSS KiB" "user s" "sys s" "areas/CPU sec" "areas out"
for n in $sizes; do
  runs=3
  [ "$n" -gt 100000 ] && runs=1
  best="" rss=0 user="" sys=""
  for _ in $(seq "$runs"); do
    run_once "$work/$n"
    this_rss=$(time_field "Maximum resident set size")
    [ "$this_rss" -gt "$rss" ] && rss=$this_rss
    if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$wall
      user=$(time_field "User time (seconds)")
      sys=$(time_field "System time (seconds)")
    fi
  done
  converted=$(grep -c '^FileArea ' "$work/$n/netfile.ctl" || true)
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
  printf '%9s %10s %13s %14s %9s %9s %15s %10s\n' "$n" "$best" "$(rate "$n" "$best")" \
    "$rss" "$user" "$sys" "$(rate "$n" "$cpu")" "$converted"
done

if [ "$husky_size" != 0 ]; then
  section "Husky input against TTick input, $husky_size areas (best of 3)"
  python3 "$source_dir/bench/generate_inputs.py" "$husky_size" "$work/husky$husky_size" husky
  # Wall time includes the wait for the disk at the end of each run, the
  # same for both; CPU seconds show the readers' own share.
  printf '%-28s %10s %8s %14s %10s\n' input seconds "CPU s" "peak RSS KiB" "areas out"
  declare -A husky_best husky_cpu
  for settings in plovix.cfg husky.cfg; do
    best="" rss=0 cpu=""
    for _ in 1 2 3; do
      run_once "$work/husky$husky_size" "$settings"
      this_rss=$(time_field "Maximum resident set size")
      [ "$this_rss" -gt "$rss" ] && rss=$this_rss
      this_cpu=$(awk -v u="$(time_field "User time (seconds)")" \
        -v s="$(time_field "System time (seconds)")" 'BEGIN { print u + s }')
      if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then
        best=$wall
      fi
      if [ -z "$cpu" ] || awk -v a="$this_cpu" -v b="$cpu" 'BEGIN { exit !(a < b) }'; then
        cpu=$this_cpu
      fi
    done
    husky_best[$settings]=$best
    husky_cpu[$settings]=$cpu
    label="TTick file"
    [ "$settings" = husky.cfg ] && label="Husky config, 10 includes"
    printf '%-28s %10s %8s %14s %10s\n' "$label" "$best" "$cpu" "$rss" \
      "$(grep -c '^FileArea ' "$work/husky$husky_size/netfile.ctl" || true)"
  done
  awk -v h="${husky_best[husky.cfg]}" -v t="${husky_best[plovix.cfg]}" \
    'BEGIN { printf "Husky time / TTick time: %.2f (must stay within 1.5)\n", h / t }'
  awk -v h="${husky_cpu[husky.cfg]}" -v t="${husky_cpu[plovix.cfg]}" \
    'BEGIN { if (t > 0) printf "Husky CPU / TTick CPU: %.2f\n", h / t }'
fi

largest=${sizes##* }
if [ "$analyse" != 0 ]; then
  section "System calls for $largest areas (strace -c -f)"
  if [ "$strace_wanted" = 0 ]; then
    echo "skipped (PLOVIX_BENCH_STRACE=0)"
  elif command -v strace >/dev/null 2>&1; then
    (cd "$work/$largest" && strace -c -f -o "$work/strace.txt" "$plovix" plovix.cfg \
      2>/dev/null)
    cat "$work/strace.txt"
    echo
    echo "calls per area:"
    awk -v n="$largest" '
      $NF ~ /^(read|pread64|write|lseek)$/ { printf "  %-8s %8.3f\n", $NF, $4 / n }
      $NF == "total" { printf "  %-8s %8.3f\n", "all", $4 / n }' "$work/strace.txt"
  else
    echo "strace is not installed: skipped"
  fi

  section "User and kernel time for $largest areas (perf stat)"
  if ! command -v perf >/dev/null 2>&1 || ! perf stat -e task-clock true >/dev/null 2>&1; then
    echo "perf does not work here: skipped"
  else
    events=task-clock,instructions:u,instructions:k
    probe=$(perf stat -e instructions:u true 2>&1 || true)
    if [[ $probe == *"not supported"* ]]; then
      echo "(instruction counters are not supported on this machine; task-clock only)"
      events=task-clock,page-faults
    fi
    (cd "$work/$largest" && perf stat -e "$events" -o "$work/perf.txt" "$plovix" plovix.cfg \
      2>/dev/null)
    awk 'NF && !/^#/' "$work/perf.txt"
    awk '/seconds user/ { u = $1 } /seconds sys/ { s = $1 } END { if (u + s > 0)
        printf "user-space share of CPU time: %.1f %% (user %.3f s, kernel %.3f s)\n",
          100 * u / (u + s), u, s }' "$work/perf.txt"

    section "Where the program's own time goes, $largest areas (perf record -e cpu-clock)"
    (cd "$work/$largest" && perf record -q -e cpu-clock -o "$work/perf.data" "$plovix" \
      plovix.cfg >/dev/null 2>&1)
    perf report -i "$work/perf.data" --stdio --no-children -F overhead,dso,sym \
      >"$work/perf-report.txt" 2>/dev/null
    awk '!/^#/ && NF { sub(/ +$/, ""); print; if (++shown == 25) exit }' "$work/perf-report.txt"
    # The same samples by where they ran: the program's own code (with its
    # libraries), the C library's system-call stubs, or the kernel.
    awk '!/^#/ && NF >= 4 { sub("%", "", $1)
        if ($2 == "[kernel.kallsyms]") k += $1
        else if ($2 ~ /^libc/ && $NF ~ /(write|pread|pread64|read|lseek)$/) c += $1
        else u += $1 }
      END { printf "samples: program %.1f %%, system-call stubs %.1f %%, kernel %.1f %%\n",
        u, c, k }' "$work/perf-report.txt"
  fi
fi

if [ "$micro" != 0 ]; then
  section "Micro-benchmark: row writers (argument: description length)"
  "$build_dir/plovix_writer_bench" 2>&1
fi
