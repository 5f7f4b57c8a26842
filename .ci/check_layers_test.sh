#!/usr/bin/env bash
# Plants faults into a copy of src/ and checks that .ci/check_layers.sh
# fails on each and passes on the copy as it is and on includes that keep
# the layers: a check that passes everything would look just like one that
# passes a sound tree.
#   .ci/check_layers_test.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/check_helpers.sh"

# Each case: name, what the check must tell (empty: it passes), file to add
# the line to (made if missing), the line.
cases=(
  "the tree as it is|||"
  "an include down to the lowest layer||src/cli/program.cc|#include \"text/cp437.h\""
  "an include from the file's own folder||src/text/cp437.cc|#include \"text/decimal.h\""
  "an include up from the lowest layer to the top|src/text/cp437.cc:|src/text/cp437.cc|#include \"cli/program.h\""
  "an include up by one layer|src/run/run.cc:|src/run/run.cc|#include \"check/check_run.h\""
  "an include sideways on one layer|src/ttick/ttick_reader.cc:|src/ttick/ttick_reader.cc|#include \"output/render.h\""
  "an include of a folder outside the layers|src/run/run.cc:|src/run/run.cc|#include \"support/capture_sink.h\""
  "an include that climbs out with ..|src/text/cp437.cc:|src/text/cp437.cc|#include \"text/../cli/program.h\""
  "a folder the layers leave out|src/nodelist/|src/nodelist/nodelist_reader.cc|#include \"text/cp437.h\""
  "a file in src/ outside every folder|src/loose.cc|src/loose.cc|#include \"text/cp437.h\""
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name told file text <<<"$entry"
  rm -rf "$work/tree"
  mkdir -p "$work/tree/docs"
  cp -r "$root/src" "$work/tree/src"
  cp "$root/docs/development.md" "$work/tree/docs/"
  if [ -n "$file" ]; then
    mkdir -p "$(dirname "$work/tree/$file")"
    printf '%s\n' "$text" >>"$work/tree/$file"
  fi
  status=0
  bash "$here/check_layers.sh" "$work/tree" >"$work/out" 2>&1 || status=$?
  # A fault must be told where it was planted, not found somewhere else.
  if [ -z "$told" ] && [ "$status" -eq 0 ]; then
    pass "layers: $name passes"
  elif [ -n "$told" ] && [ "$status" -eq 1 ] && grep -qF "layers: $told" "$work/out"; then
    pass "layers: $name fails, told at $told"
  else
    fail "layers: $name (exit $status)"
    cat "$work/out"
  fi
done
echo "check_layers_test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
