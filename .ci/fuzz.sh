#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed time.
#   .ci/fuzz.sh [--require] [SECONDS]   (default 60 seconds per target)
# The corpora are seeded from tests/data and examples/ into a temporary
# folder, so nothing tracked is written. Exits non-zero on any finding and
# when a target ends before its time; exits 0 with a message when clang++ or
# libFuzzer is not available, unless --require (as CI says) makes that a
# failure too.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
require=false
if [ "${1:-}" = --require ]; then
  require=true
  shift
fi
seconds=${1:-60}
build=${PLOVIX_FUZZ_BUILD:-$root/build/fuzz}

missing() {
  echo "fuzz: $1"
  if $require; then exit 1; fi
  echo "fuzz: skipped"
  exit 0
}
# Debian 12's clang is version 14 (package clang-14, libFuzzer in
# libclang-rt-14-dev); a plain clang serves where no versioned one is.
cc=$(command -v clang-14 || command -v clang || true)
cxx=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$cc" ] || [ -z "$cxx" ]; then missing "clang/clang++ not found"; fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  >"$probe/probe.cc"
"$cxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cc" -o "$probe/probe" \
  >/dev/null 2>&1 || missing "$cxx has no libFuzzer runtime"

CC=$cc CXX=$cxx cmake -S "$root" -B "$build" -DPLOVIX_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzzers -j"$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$probe" "$work"' EXIT
separator=$'\n====\n'
seed_files=()
while IFS= read -r -d '' file; do seed_files+=("$file"); done \
  < <(find "$root/tests/data" "$root/examples" -type f -size -64k -print0 2>/dev/null | sort -z)

# The settings target reads a whole file as settings and asks the program's
# own lookups; the conversion target reads settings, the separator line and a
# TTick configuration, so every file serves once in each role beside the
# bundled example.
mkdir -p "$work/settings_lookup_fuzzer" "$work/conversion_fuzzer" "$work/fidoconfig_reader_fuzzer"
n=0
for file in "${seed_files[@]}"; do
  n=$((n + 1))
  cp "$file" "$work/settings_lookup_fuzzer/seed$n"
  { cat "$root/examples/plovix.cfg"; printf '%s' "$separator"; cat "$file"; } \
    >"$work/conversion_fuzzer/ttick$n"
  { cat "$file"; printf '%s' "$separator"; cat "$root/examples/ttick.cfg"; } \
    >"$work/conversion_fuzzer/settings$n"
  cp "$file" "$work/fidoconfig_reader_fuzzer/seed$n"
done
# Husky's reader gets each fixture configuration with its include behind the
# separator, named as the fuzzer names the second file, and a cycle.
for dir in "$root"/tests/data/fidoconfig/*/; do
  [ -f "$dir/config" ] || continue
  n=$((n + 1))
  { sed 's/include \[configdir\][A-Za-z]*/include a/' "$dir/config"; printf '%s' "$separator"
    for part in "$dir"/*; do [ -f "$part" ] && [ "$(basename "$part")" != config ] && \
      [ "$(basename "$part")" != plovix.cfg ] && cat "$part"; done; } \
    >"$work/fidoconfig_reader_fuzzer/husky$n"
done
printf 'include a\nFileArea X /x%sinclude b\n%sinclude a\n' "$separator" "$separator" \
  >"$work/fidoconfig_reader_fuzzer/cycle"

status=0
# Settings files are short; long enough inputs cross the 254-byte cut of a
# rest of a line several times over.
declare -A max_len=([settings_lookup_fuzzer]=2048 [conversion_fuzzer]=4096
  [fidoconfig_reader_fuzzer]=4096)
for fuzzer in settings_lookup_fuzzer conversion_fuzzer fidoconfig_reader_fuzzer; do
  echo "fuzz: $fuzzer for $seconds seconds"
  mkdir -p "$work/artifacts/$fuzzer"
  if ! (cd "$work" && timeout $((seconds + 120)) "$build/$fuzzer" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=${max_len[$fuzzer]} \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$fuzzer/" \
    "$work/$fuzzer" >"$work/$fuzzer.log" 2>&1); then
    status=1
    echo "fuzz: $fuzzer found a fault:"
    tail -n 60 "$work/$fuzzer.log"
    for artifact in "$work/artifacts/$fuzzer"/*; do
      [ -e "$artifact" ] || continue
      echo "fuzz: reproducer $(basename "$artifact") as hex:"
      od -An -tx1 -v "$artifact" | head -n 40
    done
  elif done_line=$(grep -E '^Done [0-9]+ runs in [0-9]+ second' "$work/$fuzzer.log") &&
    read -r _ _ _ _ ran _ <<<"$done_line" && [ "$ran" -ge "$seconds" ]; then
    echo "fuzz: $fuzzer ran its $seconds s: $done_line"
  else
    # A target that stops early without a finding has not fuzzed its time.
    status=1
    echo "fuzz: $fuzzer ended before its $seconds s:"
    tail -n 20 "$work/$fuzzer.log"
  fi
done
exit $status
