#!/usr/bin/env bash
# Runs Plovix on the inputs that a hostile hub or a mistaken sysop could give
# it and reports time and peak memory against the bounds of its cost:
#   tag         a 200 MB tag in the TTick and in the Husky input (and one of
#               50 MB: the time must grow linearly with the input)
#   numberfile  a number file of 10,000,000 lines with a small input (and one
#               of 2,500,000 lines, for linearity), a run and --check
#   check       --check with 300,000 SKIP and Priv lines and 200,000 areas:
#               within 3 × the run's wall time or 2 s, whichever is larger
#               (and a quarter of both, for linearity)
#   groups      20,000 AreaGroup lines × 20,000 FileArea lines: under 5 s (and
#               5,000 × 5,000, for linearity)
#   memory      1,000,000 areas with every output of a revival setup, merged
#               into an areas.toml of as many areas
#   husky       three Husky inputs whose cost once grew faster than their size
#               (100,000 set lines and a line of 7,500 references; 2,000,000
#               unset variables; 100,000 names given twice): under 2 s
# Every run is held to the memory rule: a peak at most 64 MiB above the
# largest file a run holds whole, the old areas.toml or number file where
# there is one; the
# longest line of the log is shown where the case writes one (a log line holds
# at most 4 KiB). The inputs come from bench/cost_inputs.py.
#
# Before every run the outputs and the log are removed, the old areas.toml and
# number file put back and dirty pages written out (sync). Each command runs
# RUNS times; a line gives its exit status, the median and range of the wall
# and CPU time (user + system, whole process) and the largest peak memory.
#
# Usage: bench/cost_cases.sh [CASE...]      (default: every case, in this order)
# Environment:
#   PLOVIX_BENCH_BUILD=dir       the Release tree (default: build/bench)
#   PLOVIX_BENCH_PROGRAM=path    time this plovix executable instead of the one
#                                built here
#   PLOVIX_COST_RUNS=3           runs of each command
#   PLOVIX_BENCH_KEEP=dir        leave the inputs in dir
# Needs: cmake, a C++17 compiler, python3.
set -euo pipefail

script=cost_cases
# shellcheck source=bench/bench_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_common.sh"

all_cases="tag numberfile check groups memory husky"
cases=${*:-$all_cases}
for name in $cases; do
  [[ " $all_cases " == *" $name "* ]] || { echo "usage: $0 [$all_cases]..." >&2; exit 2; }
done
runs=${PLOVIX_COST_RUNS:-3}
kMemoryRule=$((64 * 1024))
over=0

bench_prepare "${PLOVIX_BENCH_BUILD:-$bench_source/build/bench}"

# Writes the inputs of bench/cost_inputs.py CASE SIZE into $work/$3 and
# prints their size.
inputs() {
  python3 "$bench_source/bench/cost_inputs.py" "$1" "$work/$3" ${2:+"$2"}
  echo "inputs $1 ${2:-}: $(du -sh --apparent-size "$work/$3" | cut -f1)"
}

# Puts the folder $1 as it was before a run.
reset_folder() {
  local dir=$1
  rm -f "$dir"/netfile.ctl "$dir"/filearea.mec "$dir"/arealist.txt "$dir"/plovix.log \
    "$dir"/areas.toml "$dir"/numbers.txt
  [ ! -f "$dir/areas.old" ] || cp "$dir/areas.old" "$dir/areas.toml"
  [ ! -f "$dir/numbers.old" ] || cp "$dir/numbers.old" "$dir/numbers.txt"
  sync
}

# Runs PROGRAM [ARGUMENT...] in the folder $2 RUNS times and prints one line
# named $1. Sets med_wall, med_cpu and peak (KiB, the largest).
measure() {
  local name=$1 dir=$2 walls=() cpus=() peaks=() statuses=() limit old=0 log=""
  shift 2
  for _ in $(seq "$runs"); do
    reset_folder "$dir"
    run_timed "$dir" "$@"
    walls+=("$wall") cpus+=("$cpu") peaks+=("$rss") statuses+=("$status")
  done
  med_wall=$(median "${walls[@]}") med_cpu=$(median "${cpus[@]}") peak=$(largest "${peaks[@]}")
  for held in areas.old numbers.old; do
    [ ! -f "$dir/$held" ] || old=$(max "$old" $(($(wc -c <"$dir/$held") / 1024)))
  done
  limit=$((kMemoryRule + old))
  [ "$(verdict "$peak" "$limit")" = met ] || over=$((over + 1))
  [ ! -f "$dir/plovix.log" ] || log="; longest log line $(LC_ALL=C wc -L <"$dir/plovix.log") bytes"
  printf '%-30s exit %s; wall %s s [%s, %s]; CPU %s s [%s, %s]; peak %s MiB%s\n' "$name" \
    "$(printf '%s\n' "${statuses[@]}" | sort -u | paste -sd/)" "$med_wall" \
    "$(smallest "${walls[@]}")" "$(largest "${walls[@]}")" "$med_cpu" \
    "$(smallest "${cpus[@]}")" "$(largest "${cpus[@]}")" "$(mib "$peak")" "$log"
  if [ "$old" = 0 ]; then
    printf '%-30s memory rule: at most 64 MiB (no old file held whole): %s\n' "" \
      "$(verdict "$peak" "$limit")"
  else
    printf '%-30s memory rule: at most %s MiB (64 MiB + the largest old file): %s\n' "" \
      "$(mib "$limit")" "$(verdict "$peak" "$limit")"
  fi
}

# The larger of two whole numbers.
max() { echo $(($1 > $2 ? $1 : $2)); }

# Prints whether $2 is within $3 and counts a miss; $1 says what is held.
bound() {
  local outcome
  outcome=$(verdict "$2" "$3")
  [ "$outcome" = met ] || over=$((over + 1))
  printf '%-30s %s: %s, at most %s: %s\n' "" "$1" "$2" "$3" "$outcome"
}

# The time at four times the input ($1 seconds) ÷ the time at the input ($2):
# 4 for a cost linear in the input, held here to 6 (for the noise of a shared
# machine and the part of a run that is the same at every size).
linear() { bound "time at 4 × the input ÷ time at the input, CPU" "$(ratio "$1" "$2")" 6; }

cost_tag() {
  section "A tag of 200 MB (and of 50 MB) among 1,000 areas, every output on"
  local mb cpu_ttick=() cpu_husky=()
  for mb in 50 200; do
    inputs tag "$mb" "tag$mb"
    measure "TTick input, $mb MB tag" "$work/tag$mb" "$plovix" -q tag.cfg
    cpu_ttick+=("$med_cpu")
    measure "Husky input, $mb MB tag" "$work/tag$mb" "$plovix" -q husky-tag.cfg
    cpu_husky+=("$med_cpu")
    rm -rf "$work/tag$mb"
  done
  echo "TTick input:"
  linear "${cpu_ttick[1]}" "${cpu_ttick[0]}"
  echo "Husky input:"
  linear "${cpu_husky[1]}" "${cpu_husky[0]}"
}

cost_numberfile() {
  section "A number file of 10,000,000 lines (and of 2,500,000) with 1,000 areas"
  local lines cpus=()
  for lines in 2500000 10000000; do
    inputs numberfile "$lines" "numbers$lines"
    measure "$lines lines" "$work/numbers$lines" "$plovix" -q numbers.cfg
    cpus+=("$med_cpu")
    measure "$lines lines, --check" "$work/numbers$lines" "$plovix" --check numbers.cfg
    rm -rf "$work/numbers$lines"
  done
  linear "${cpus[1]}" "${cpus[0]}"
}

cost_check() {
  section "--check with 300,000 SKIP and Priv lines and 200,000 areas (and a quarter of both)"
  local rules run_wall cpus=()
  for rules in 75000 300000; do
    inputs rules "$rules" "rules$rules"
    measure "$rules rules, run" "$work/rules$rules" "$plovix" -q rules.cfg
    run_wall=$med_wall
    measure "$rules rules, --check" "$work/rules$rules" "$plovix" --check rules.cfg
    cpus+=("$med_cpu")
    rm -rf "$work/rules$rules"
  done
  bound "--check wall s (3 × the run or 2 s)" "$med_wall" \
    "$(awk -v r="$run_wall" 'BEGIN { l = 3 * r; if (l < 2) l = 2; printf "%.4f", l }')"
  linear "${cpus[1]}" "${cpus[0]}"
}

cost_groups() {
  section "20,000 AreaGroup lines × 20,000 FileArea lines (and 5,000 × 5,000)"
  local groups mode cpus=()
  for groups in 5000 20000; do
    inputs groups "$groups" "groups$groups"
    for mode in run --check; do
      if [ "$mode" = run ]; then
        measure "$groups groups and areas, run" "$work/groups$groups" "$plovix" -q groups.cfg
        cpus+=("$med_cpu")
      else
        measure "$groups groups and areas, --check" "$work/groups$groups" "$plovix" --check groups.cfg
      fi
      [ "$groups" = 5000 ] || bound "wall s" "$med_wall" 5
    done
    rm -rf "$work/groups$groups"
  done
  linear "${cpus[1]}" "${cpus[0]}"
}

cost_memory() {
  section "1,000,000 areas merged into an areas.toml of as many, number file and log on"
  local dir=$work/revival
  inputs revival 1000000 revival
  # The first run makes the old areas.toml and number file; with another
  # upload folder every later run changes every area's table.
  reset_folder "$dir"
  run_timed "$dir" "$plovix" -q revival.cfg
  [ "$status" = 0 ] || { cat "$work/console.txt" >&2; fail "making the old areas.toml failed"; }
  mv "$dir/areas.toml" "$dir/areas.old"
  mv "$dir/numbers.txt" "$dir/numbers.old"
  printf 'ngupload     /srv/bbs/upload/\r\n' | tee -a "$dir/revival.cfg" >>"$dir/husky-revival.cfg"
  echo "old areas.toml: $(wc -c <"$dir/areas.old") bytes; number file: $(wc -l <"$dir/numbers.old") lines"
  measure "TTick input" "$dir" "$plovix" -q revival.cfg
  measure "Husky input" "$dir" "$plovix" -q husky-revival.cfg
  measure "--check, TTick input" "$dir" "$plovix" --check revival.cfg
  rm -rf "$dir"
}

cost_husky() {
  section "Husky inputs whose cost once grew faster than their size"
  local name mode
  for name in sets unset twice; do
    inputs "husky-$name" "" "husky-$name"
    for mode in run --check; do
      if [ "$mode" = run ]; then
        measure "$name, run" "$work/husky-$name" "$plovix" -q "husky-$name.cfg"
      else
        measure "$name, --check" "$work/husky-$name" "$plovix" --check "husky-$name.cfg"
      fi
      bound "wall s" "$med_wall" 2
    done
    rm -rf "$work/husky-$name"
  done
}

echo "runs of each command: $runs"
for name in $cases; do
  "cost_$name"
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
done
echo
echo "bounds not kept: $over"
