#!/bin/bash
# Times the Husky reader on the three inputs whose cost once grew faster
# than their size, for a run and for --check: 100,000 set lines with a line
# of 7,500 references, 2,000,000 lines each naming an unset variable, and
# 100,000 area names each given twice. Each should take well under 2 s and
# 64 MB; on a busy machine read the processor time.
#   bench/husky_cost.sh BUILD_DIR
set -euo pipefail
build=${1:-build/default}
plovix=$(realpath "$build/plovix")
peak=$(realpath "$build/plovix_peak_memory")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

python3 - <<'PY'
with open("sets.fido", "w") as f:
    f.write("Address 2:5020/1\n")
    for i in range(100000):
        f.write("set v%d=x\n" % i)
    f.write("FileArea A /a -d \"" + "[v99999]" * 7500 + "\"\n")
with open("unset.fido", "w") as f:
    f.write("Address 2:5020/1\n")
    f.write("[Un]\n" * 2000000)
with open("twice.fido", "w") as f:
    f.write("Address 2:5020/1\n")
    for i in range(100000):
        f.write("FileArea AREA%d /files/%d\n" % (i, i))
    for i in range(100000):
        f.write("FileArea area%d /files/again/%d\n" % (i, i))
PY

for input in sets unset twice; do
  printf 'fidoconfig %s.fido\nfileareactl /dev/null\nmeccalist /dev/null\nasciilist /dev/null\n' \
    "$input" >"$input.cfg"
  for mode in run check; do
    args=("$input.cfg")
    [ "$mode" = check ] && args=(--check "$input.cfg")
    # Elapsed and processor time: on a busy machine the second is the one
    # that tells the reader's cost.
    TIMEFORMAT='%R %U'
    times=$({ time "$peak" "$plovix" "${args[@]}" >"$mode.kib" || true; } 2>&1)
    printf '%-6s %-5s %6s s elapsed %6s s cpu %8s KiB peak\n' "$input" "$mode" $times \
      "$(cat "$mode.kib")"
  done
done
