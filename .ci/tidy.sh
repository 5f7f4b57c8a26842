#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over every source file
# of src/ (and so over the headers they include), on every processor. The
# compilation database comes from a configure of its own with clang, the
# compiler clang-tidy reads the flags as; nothing is built. Every finding is
# an error: the script prints them and exits non-zero.
#   .ci/tidy.sh [BUILD_DIR]   (default build/tidy)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-$root/build/tidy}

# Debian 12's clang-tidy is version 14, the one .clang-tidy names its
# checks for; a plain clang-tidy serves where no versioned one is installed.
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
cxx=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$tidy" ] || [ -z "$cxx" ]; then
  echo "tidy: clang-tidy or clang++ not found"
  exit 1
fi
mkdir -p "$build"
CXX=$cxx cmake -S "$root" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }

mapfile -t files < <(find src -name '*.cc' | sort)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# A few files per call keep every processor busy to the end.
printf '%s\n' "${files[@]}" |
  xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet >"$log" 2>&1 || status=$?
# clang-tidy counts the warnings it hid from system headers; only the
# findings are worth a line.
grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "tidy: findings in src/ (above), $("$tidy" --version | grep -m1 version)"
  exit 1
fi
echo "tidy: ${#files[@]} files of src/ and their headers, no findings"
