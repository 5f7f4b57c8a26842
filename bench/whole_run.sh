#!/usr/bin/env bash
# Times whole runs of Plovix against the work itself and prints the ratios
# that the speed goals are stated in:
#   - the TTick run against the compute floor, a plain C program outside this
#     tree that does the same whole job on these inputs (outputs byte-identical,
#     checked with cmp after every run of either);
#   - the run of the same areas from Husky's configuration against the TTick
#     run, and their peak memory;
#   - --check against the run (wall time);
#   - a merge into an existing areas.toml against the same run without
#     ngareas, and its peak memory against the old file's size;
#   - the TTick run's peak memory at 1,000 areas and at the largest size.
#
# The inputs come from bench/generate_inputs.py. The commands of a size are
# timed in alternating blocks: a block is one untimed run of a command and
# RUNS timed runs of it, then the next command's block, and so round BLOCKS
# times, so that load on a shared machine falls on all of them alike. Before
# every run its outputs are removed (a run whose outputs did not change would
# replace nothing) and dirty pages written out (sync); a merge gets its old
# areas.toml back. Prints for each command the median, smallest and largest
# wall and CPU time (user + system, whole process) and peak memory, then each
# ratio of medians with the ratios of the blocks' medians as its spread.
#
# Usage: bench/whole_run.sh [BUILD_DIR]     (default: build/bench)
# Environment:
#   PLOVIX_COMPUTE_FLOOR_SOURCE=file.c  the compute floor's source, built here
#                                  with gcc -O2; without it the rows that
#                                  need it say they are skipped
#   PLOVIX_BENCH_PROGRAM=path      time this plovix executable instead of the
#                                  one built here (another build, another
#                                  commit) on the same inputs
#   PLOVIX_BENCH_SIZES="100000 1000000"   areas of the TTick, Husky and
#                                  --check rows; add 4000000 for the largest
#   PLOVIX_BENCH_MERGE_SIZE=100000 areas of the merge row (0 leaves it out)
#   PLOVIX_BENCH_RUNS=7            timed runs in a block
#   PLOVIX_BENCH_BLOCKS=2          blocks of each command
#   PLOVIX_BENCH_ROWS="floor husky check merge memory"   the rows wanted
#   PLOVIX_BENCH_PROFILE=1         also profile (perf record) the TTick and
#                                  the Husky run at the largest size and the
#                                  merge, and print the top 15 functions
#   PLOVIX_BENCH_KEEP=dir          leave the inputs in dir (for perf or diff)
# Needs: cmake, a C++17 compiler, python3; gcc for the floor; perf to profile.
set -euo pipefail

script=whole_run
# shellcheck source=bench/bench_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_common.sh"

sizes=${PLOVIX_BENCH_SIZES:-100000 1000000}
merge_size=${PLOVIX_BENCH_MERGE_SIZE:-100000}
runs=${PLOVIX_BENCH_RUNS:-7}
blocks=${PLOVIX_BENCH_BLOCKS:-2}
rows=" ${PLOVIX_BENCH_ROWS:-floor husky check merge memory} "
outputs="netfile.ctl filearea.mec arealist.txt"

wanted() { [[ $rows == *" $1 "* ]]; }

bench_prepare "${1:-$bench_source/build/bench}"

floor=""
if ! wanted floor; then
  echo "compute floor: not wanted (PLOVIX_BENCH_ROWS)"
elif [ -z "${PLOVIX_COMPUTE_FLOOR_SOURCE:-}" ]; then
  echo "compute floor: skipped, PLOVIX_COMPUTE_FLOOR_SOURCE names no source"
else
  floor=$work/compute_floor
  gcc -O2 -o "$floor" "$PLOVIX_COMPUTE_FLOOR_SOURCE" || fail "building the compute floor failed"
  echo "compute floor: built with gcc -O2 from $PLOVIX_COMPUTE_FLOOR_SOURCE"
fi

# Each command of a group: its folder, program, arguments (words without
# blanks) and whether its outputs are compared with the folder's reference.
declare -A dir_of program_of args_of compared_of
declare -A walls cpus users syss rsss block_walls block_cpus
compared_runs=0 differing_runs=0

add_command() {
  dir_of[$1]=$2 compared_of[$1]=$3 program_of[$1]=$4 args_of[$1]=$5
}

# Compares the outputs in $1 with $1/reference; the first run compared makes
# the reference.
compare_outputs() {
  local dir=$1 name
  if [ ! -d "$dir/reference" ]; then
    mkdir "$dir/reference"
    for name in $outputs; do cp "$dir/$name" "$dir/reference/$name"; done
    return
  fi
  compared_runs=$((compared_runs + 1))
  for name in $outputs; do
    if ! cmp "$dir/$name" "$dir/reference/$name" >"$work/cmp.txt" 2>&1; then
      [ "$differing_runs" = 0 ] && echo "outputs DIFFER: $(cat "$work/cmp.txt")" >&2
      differing_runs=$((differing_runs + 1))
      return
    fi
  done
}

# One run of the command $1 after its outputs are removed; sets what
# run_timed sets.
run_command() {
  local label=$1 dir=${dir_of[$1]}
  # shellcheck disable=SC2086
  (cd "$dir" && rm -f $outputs && { [ ! -f areas.old ] || cp areas.old areas.toml; })
  sync
  # shellcheck disable=SC2086
  run_timed "$dir" "${program_of[$label]}" ${args_of[$label]}
  if [ "$status" != 0 ]; then
    cat "$work/console.txt" >&2
    fail "$label failed in $dir (exit $status)"
  fi
  [ "${compared_of[$label]}" = yes ] && compare_outputs "$dir"
  return 0
}

# Times the commands given in alternating blocks.
measure() {
  local label w c
  for _ in $(seq "$blocks"); do
    for label in "$@"; do
      run_command "$label"
      w=() c=()
      for _ in $(seq "$runs"); do
        run_command "$label"
        walls[$label]+=" $wall" cpus[$label]+=" $cpu" users[$label]+=" $user"
        syss[$label]+=" $sys" rsss[$label]+=" $rss"
        w+=("$wall") c+=("$cpu")
      done
      block_walls[$label]+=" $(median "${w[@]}")"
      block_cpus[$label]+=" $(median "${c[@]}")"
    done
  done
}

# The median and range of a list: "0.123 [0.120, 0.131]".
spread() {
  # shellcheck disable=SC2086
  printf '%s [%s, %s]' "$(median $1)" "$(smallest $1)" "$(largest $1)"
}

print_header() {
  printf '%-22s %-26s %-26s %7s %7s %s\n' command "wall s: median [range]" \
    "CPU s: median [range]" "user s" "sys s" "peak KiB: median [range]"
}

print_command() {
  local label=$1
  # shellcheck disable=SC2086
  printf '%-22s %-26s %-26s %7s %7s %s\n' "$2" "$(spread "${walls[$label]}")" \
    "$(spread "${cpus[$label]}")" "$(median ${users[$label]})" "$(median ${syss[$label]})" \
    "$(spread "${rsss[$label]}")"
}

# The ratio of the medians of $3 (cpu or wall) of the commands $1 and $2,
# with the ratios of their blocks; "$4" names it, $5 is the goal or empty.
print_ratio() {
  local kind=$3 a b per_block="" i ratio_of_medians
  if [ "$kind" = cpu ]; then
    read -r -a a <<<"${block_cpus[$1]}"
    read -r -a b <<<"${block_cpus[$2]}"
    # shellcheck disable=SC2086
    ratio_of_medians=$(ratio "$(median ${cpus[$1]})" "$(median ${cpus[$2]})")
  else
    read -r -a a <<<"${block_walls[$1]}"
    read -r -a b <<<"${block_walls[$2]}"
    # shellcheck disable=SC2086
    ratio_of_medians=$(ratio "$(median ${walls[$1]})" "$(median ${walls[$2]})")
  fi
  for i in "${!a[@]}"; do per_block+=" $(ratio "${a[$i]}" "${b[$i]}")"; done
  printf '%s: %s (blocks:%s)' "$4" "$ratio_of_medians" "$per_block"
  [ -n "$5" ] && printf '; goal at most %s: %s' "$5" "$(verdict "$ratio_of_medians" "$5")"
  printf '\n'
}

section "Inputs"
input_sizes=$sizes
wanted memory && input_sizes="1000 $input_sizes"
for n in $input_sizes; do
  python3 "$bench_source/bench/generate_inputs.py" "$n" "$work/$n" husky
  printf '%9s areas: ttick.cfg %s bytes, Husky files %s bytes, plovix.cfg %s bytes\n' "$n" \
    "$(wc -c <"$work/$n/ttick.cfg")" "$(cat "$work/$n"/husky/* | wc -c)" \
    "$(wc -c <"$work/$n/plovix.cfg")"
done

for n in $sizes; do
  section "$n areas: $blocks blocks of $runs timed runs of each command, alternating"
  dir=$work/$n
  add_command "ttick$n" "$dir" yes "$plovix" plovix.cfg
  group=("ttick$n")
  if [ -n "$floor" ]; then
    add_command "floor$n" "$dir" yes "$floor" plovix.cfg
    group+=("floor$n")
  fi
  if wanted husky; then
    add_command "husky$n" "$dir" no "$plovix" husky.cfg
    group+=("husky$n")
  fi
  if wanted check; then
    add_command "check$n" "$dir" no "$plovix" "--check plovix.cfg"
    group+=("check$n")
  fi
  measure "${group[@]}"
  print_header
  print_command "ttick$n" "TTick run"
  [ -n "$floor" ] && print_command "floor$n" "compute floor"
  wanted husky && print_command "husky$n" "Husky run"
  wanted check && print_command "check$n" "--check"
  if [ -n "$floor" ]; then
    print_ratio "ttick$n" "floor$n" cpu "TTick run ÷ compute floor, CPU" 1.2
    print_ratio "ttick$n" "floor$n" wall "TTick run ÷ compute floor, wall" ""
  elif wanted floor; then
    echo "TTick run ÷ compute floor: skipped (PLOVIX_COMPUTE_FLOOR_SOURCE is not set)"
  fi
  if wanted husky; then
    print_ratio "husky$n" "ttick$n" cpu "Husky run ÷ TTick run, CPU" 1.5
    print_ratio "husky$n" "ttick$n" wall "Husky run ÷ TTick run, wall" ""
    # shellcheck disable=SC2086
    husky_rss=$(median ${rsss[husky$n]}) ttick_rss=$(median ${rsss[ttick$n]})
    limit=$(awk -v t="$ttick_rss" -v n="$n" 'BEGIN { printf "%.0f", t + 16 * n / 1024 }')
    printf 'Husky run peak memory: %s KiB, %s bytes an area above the TTick run; ' \
      "$husky_rss" "$(awk -v h="$husky_rss" -v t="$ttick_rss" -v n="$n" \
        'BEGIN { printf "%.1f", (h - t) * 1024 / n }')"
    printf 'goal at most %s KiB (TTick + 16 bytes an area): %s\n' "$limit" \
      "$(verdict "$husky_rss" "$limit")"
  fi
  if wanted check; then
    goal=""
    [ "$n" -ge 1000000 ] && goal=1.6
    print_ratio "check$n" "ttick$n" wall "--check ÷ run, wall" "$goal"
    print_ratio "check$n" "ttick$n" cpu "--check ÷ run, CPU" ""
  fi
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
done

if [ -n "$floor" ]; then
  if [ "$differing_runs" = 0 ]; then
    echo
    echo "outputs: the compute floor's and the program's byte-identical (cmp) in all" \
      "$compared_runs runs after the first"
  else
    echo
    echo "outputs: $differing_runs of $compared_runs runs DIFFER from the first run's (cmp):" \
      "the floor does not do the same work, its ratios mean nothing"
  fi
fi

if wanted memory; then
  section "Peak memory of the TTick run at 1,000 and ${sizes##* } areas"
  add_command ttick_small "$work/1000" no "$plovix" plovix.cfg
  rss_runs=()
  for _ in 1 2 3; do
    run_command ttick_small
    rss_runs+=("$rss")
  done
  small=$(largest "${rss_runs[@]}")
  # shellcheck disable=SC2086
  big=$(largest ${rsss[ttick${sizes##* }]})
  echo "1000 areas: $small KiB (largest of 3), ${sizes##* } areas: $big KiB (largest of all)"
  growth=$((big - small))
  echo "growth: $growth KiB; goal at most 1024 KiB: $(verdict "$growth" 1024)"
fi

if wanted merge && [ "$merge_size" != 0 ]; then
  section "Merge into an areas.toml of $merge_size areas ÷ the same run without ngareas"
  # merge.cfg is the generated settings with ngareas and the keys a revival
  # setup uses; plain.cfg is the generated settings. The old areas.toml is a
  # sysop's own division with one area, and every area of the input in the
  # tick division from a run of merge.cfg with another upload folder, so that
  # each timed merge changes every area's table and replaces the file.
  dir=$work/merge
  python3 "$bench_source/bench/generate_inputs.py" "$merge_size" "$dir" >/dev/null
  cp "$dir/plovix.cfg" "$dir/plain.cfg"
  {
    cat "$dir/plain.cfg"
    printf '%s\n' '; The revival' 'ngareas      areas.toml' \
      'ngpath       E:\FILES\*     /srv/bbs/files/' \
      'ngpath       F:\FILEBASE\*  /srv/bbs/filebase/' \
      'ngdivision   tick Files from the tick feeds' \
      'ngtypes      OS2*   FreeTime FreeSize' 'ngtypes      GAME*  NoNew'
  } >"$dir/merge.cfg"
  printf '%s\n' '# The sysop'"'"'s own areas' '' '[[division]]' 'key = "local"' \
    'description = "Local uploads"' '' '[[area]]' 'name = "up"' \
    'description = "New uploads"' 'acs = "Normal"' 'division = "local"' >"$dir/areas.toml"
  run_timed "$dir" "$plovix" merge.cfg
  [ "$status" = 0 ] || { cat "$work/console.txt" >&2; fail "making the old areas.toml failed"; }
  echo 'ngupload     /srv/bbs/upload/' >>"$dir/merge.cfg"
  mv "$dir/areas.toml" "$dir/areas.old"
  old_size=$(wc -c <"$dir/areas.old")
  printf 'ttick.cfg %s bytes, old areas.toml %s bytes, %s [[area]] tables\n' \
    "$(wc -c <"$dir/ttick.cfg")" "$old_size" "$(grep -c '^\[\[area\]\]' "$dir/areas.old")"
  echo "$blocks blocks of $runs timed runs of each command, alternating"
  add_command plain "$dir" no "$plovix" plain.cfg
  add_command merge "$dir" no "$plovix" merge.cfg
  measure plain merge
  print_header
  print_command plain "run without ngareas"
  print_command merge "merge"
  print_ratio merge plain cpu "merge ÷ run without ngareas, CPU" 1.5
  print_ratio merge plain wall "merge ÷ run without ngareas, wall" ""
  # shellcheck disable=SC2086
  merge_rss=$(median ${rsss[merge]})
  limit=$((old_size / 1024 + 8192))
  echo "merge peak memory: $merge_rss KiB, $((merge_rss - old_size / 1024)) KiB above the old" \
    "file's size; goal at most $limit KiB (old file + 8 MiB): $(verdict "$merge_rss" "$limit")"
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
fi

# Profiles the command $1 over several runs (outputs removed and dirty pages
# written out before each, as for the timed runs) and prints the 15 functions its process spent the most time in, with the
# milliseconds a run.
profile() {
  local label=$1 dir=${dir_of[$1]} comm profile_runs=5
  comm=$(basename "${program_of[$label]}" | cut -c1-15)
  section "Profile: $2 ($profile_runs runs; perf record -e cpu-clock -F 10000, perf report)"
  # shellcheck disable=SC2016,SC2086
  perf record -q -e cpu-clock -F 10000 -o "$work/$label.perf" -- bash -c '
    dir=$1 runs=$2 outputs=$3
    shift 3
    cd "$dir" || exit 1
    for _ in $(seq "$runs"); do
      rm -f $outputs
      [ ! -f areas.old ] || cp areas.old areas.toml
      sync
      "$@" >/dev/null 2>&1 || exit 1
    done' profile "$dir" "$profile_runs" "$outputs" "${program_of[$label]}" \
    ${args_of[$label]} >/dev/null 2>&1 || fail "perf record of $label failed"
  perf report -i "$work/$label.perf" --stdio --no-children --comm "$comm" \
    --percentage relative -F overhead,period,sym 2>/dev/null |
    awk -v runs="$profile_runs" '!/^#/ && NF >= 4 {
        rows[++n] = sprintf("%7s %9.1f ms  %s", $1, $2 / runs / 1e6,
                            substr($0, index($0, $3)))
        total += $2 }
      END { printf "%s process: %.1f ms a run\n", "'"$comm"'", total / runs / 1e6
            for (i = 1; i <= n && i <= 15; i++) print rows[i] }'
}

if [ "${PLOVIX_BENCH_PROFILE:-0}" != 0 ]; then
  command -v perf >/dev/null 2>&1 || fail "PLOVIX_BENCH_PROFILE needs perf"
  largest_size=${sizes##* }
  profile "ttick$largest_size" "TTick run, $largest_size areas"
  wanted husky && profile "husky$largest_size" "Husky run, $largest_size areas"
  wanted merge && [ "$merge_size" != 0 ] && profile merge "merge, $merge_size areas"
fi
[ "$differing_runs" = 0 ] || exit 1
