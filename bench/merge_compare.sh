#!/usr/bin/env bash
# Times a run that merges into an existing areas.toml against the same run
# without ngareas.
#
# Generates the inputs (bench/generate_inputs.py) into a scratch directory
# and writes two settings files beside them: plain.cfg, the generated
# settings, and merge.cfg, the same with ngareas and the keys a revival
# setup uses (ngpath for both download trees, ngupload, ngdivision, ngtypes).
# The old areas.toml is made once: a sysop's own division with a few areas,
# then a run of merge.cfg with another upload directory puts every area of
# the input into the tick division. Before each timed merge that file is put
# back, so that every area's table changes and the run replaces the file
# (a run whose outputs did not change would replace nothing); before every
# timed run the other outputs are removed and the dirty pages written out.
# The two runs alternate, RUNS times each. Prints the median CPU time (user +
# system, the steadier figure on a shared machine) and wall time of each, the
# ratio merge/plain (goal: CPU at most 1.5) and the peak memory.
#
# Usage: bench/merge_compare.sh [BUILD_DIR]     (default: build/bench)
# Environment:
#   PLOVIX_BENCH_PROGRAM=path   time this plovix executable instead of the
#                               one built here, e.g. a build of an older
#                               commit, on the same inputs
#   PLOVIX_MERGE_SIZE=100000    areas of the input and of the old areas.toml
#   PLOVIX_MERGE_RUNS=5         timed runs of each
#   PLOVIX_MERGE_KEEP=dir       leave the inputs in dir (for perf or diff)
# Every run goes through bench/time_child.cc, which reads the CPU time to the
# microsecond.
# Needs: cmake, a C++17 compiler, python3.
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$source_dir/build/bench}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
size=${PLOVIX_MERGE_SIZE:-100000}
runs=${PLOVIX_MERGE_RUNS:-5}

section() { printf '\n== %s\n' "$1"; }

if [ -n "${PLOVIX_MERGE_KEEP:-}" ]; then
  work=$PLOVIX_MERGE_KEEP
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/plovix-merge.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi

section "Build (Release) in $build_dir"
if ! cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DPLOVIX_BENCH_FLOOR=ON >"$work/configure.log" 2>&1; then
  cat "$work/configure.log" >&2
  echo "merge_compare.sh: configuring failed" >&2
  exit 1
fi
targets=plovix_time_child
[ -z "${PLOVIX_BENCH_PROGRAM:-}" ] && targets="plovix $targets"
# shellcheck disable=SC2086
cmake --build "$build_dir" -j2 --target $targets >/dev/null
timer=$build_dir/plovix_time_child
plovix=${PLOVIX_BENCH_PROGRAM:-$build_dir/plovix}
plovix=$(cd "$(dirname "$plovix")" && pwd)/$(basename "$plovix")
commit=$(git -C "$source_dir" rev-parse --short HEAD 2>/dev/null || echo unknown)
echo "source: $commit; machine: $(nproc) cores, $(uname -sr); scratch: $work"
echo "program timed: $plovix"

section "Inputs"
dir=$work/input
python3 "$source_dir/bench/generate_inputs.py" "$size" "$dir" >/dev/null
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
if ! (cd "$dir" && "$plovix" merge.cfg >"$work/console.txt" 2>&1); then
  cat "$work/console.txt" >&2
  echo "merge_compare.sh: making the old areas.toml failed" >&2
  exit 1
fi
echo 'ngupload     /srv/bbs/upload/' >>"$dir/merge.cfg"
cp "$dir/areas.toml" "$dir/areas.old"
printf 'ttick.cfg %s bytes, old areas.toml %s bytes, %s [[area]] tables\n' \
  "$(wc -c <"$dir/ttick.cfg")" "$(wc -c <"$dir/areas.old")" \
  "$(grep -c '^\[\[area\]\]' "$dir/areas.old")"

# Runs plovix on the settings file $1 under the timer, after removing the
# outputs of the run before; leaves the wall and CPU (user + system) time in
# seconds in $wall and $cpu, the peak resident set in KiB in $rss.
run_timed() {
  local user sys
  rm -f "$dir/netfile.ctl" "$dir/filearea.mec" "$dir/arealist.txt"
  cp "$dir/areas.old" "$dir/areas.toml"
  sync
  if ! (cd "$dir" && "$timer" "$work/time.txt" "$plovix" "$1" >"$work/console.txt" 2>&1); then
    cat "$work/console.txt" >&2
    echo "merge_compare.sh: plovix $1 failed" >&2
    exit 1
  fi
  read -r wall user sys rss <"$work/time.txt"
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
  wall=$(awk -v w="$wall" 'BEGIN { printf "%.3f", w }')
}

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# $1 divided by $2, to two places; "-" when $2 is zero.
ratio() { awk -v p="$1" -v f="$2" 'BEGIN { if (f > 0) printf "%.2f", p / f; else print "-" }'; }

section "Merge against plain (median of $runs alternating runs each)"
run_timed plain.cfg
run_timed merge.cfg
plain_cpu=() merge_cpu=() plain_wall=() merge_wall=() plain_rss=() merge_rss=()
for _ in $(seq "$runs"); do
  run_timed plain.cfg
  plain_cpu+=("$cpu") plain_wall+=("$wall") plain_rss+=("$rss")
  run_timed merge.cfg
  merge_cpu+=("$cpu") merge_wall+=("$wall") merge_rss+=("$rss")
done
p=$(median "${plain_cpu[@]}")
m=$(median "${merge_cpu[@]}")
printf 'CPU  plain %s s, merge %s s, merge/plain %s (goal: at most 1.5)\n' "$p" "$m" \
  "$(ratio "$m" "$p")"
p=$(median "${plain_wall[@]}")
m=$(median "${merge_wall[@]}")
printf 'wall plain %s s, merge %s s, merge/plain %s\n' "$p" "$m" "$(ratio "$m" "$p")"
echo "plain CPU:  ${plain_cpu[*]}"
echo "merge CPU:  ${merge_cpu[*]}"
echo "plain wall: ${plain_wall[*]}"
echo "merge wall: ${merge_wall[*]}"
echo "peak memory: plain $(median "${plain_rss[@]}") KiB, merge $(median "${merge_rss[@]}") KiB"
