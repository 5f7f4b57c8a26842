#!/usr/bin/env bash
# Builds the Debian package the way the README tells a sysop to (a release
# build without the tests, then cpack) and looks inside it: a stripped
# binary, the manual page compressed, the copyright file in Debian's
# machine-readable format naming the MIT (Expat) licence, and a packaged
# program that runs on the packaged examples.
#
# Usage: .ci/package_check.sh [BUILD_DIR]   (default build/package)
# GoogleTest is kept out of reach of the configure step, which proves that
# the program builds without it.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${1:-$root/build/package}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/check_helpers.sh"
finish() {
  echo "package_check: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

if cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/configure.log" 2>&1 &&
   cmake --build "$build" -j"$(nproc)" >"$work/build.log" 2>&1; then
  pass "release build without GoogleTest"
else
  cat "$work/configure.log" "$work/build.log" 2>/dev/null | tail -n 40
  fail "release build without GoogleTest"
  finish
fi

rm -f "$build"/plovix_*.deb
if (cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1; then
  pass "cpack -G DEB"
else
  cat "$work/cpack.log"
  fail "cpack -G DEB"
  finish
fi
debs=("$build"/plovix_*.deb)
deb="${debs[0]}"
check "one package file" test "${#debs[@]}" -eq 1 -a -f "$deb"

echo "--- dpkg-deb -c $(basename "$deb")"
dpkg-deb -c "$deb" | tee "$work/listing"
echo "---"

version="$(sed -n 's/^project(plovix VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
check "package name plovix" test "$(dpkg-deb -f "$deb" Package)" = plovix
check "package version $version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
maintainer="$(dpkg-deb -f "$deb" Maintainer)"
check "maintainer has a name and an address" bash -c "[[ '$maintainer' =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>\$ ]]"

listed() { grep -qE " \./$1\$" "$work/listing"; }
for path in usr/bin/plovix usr/share/man/man1/plovix.1.gz usr/share/doc/plovix/copyright \
            usr/share/doc/plovix/changelog.gz \
            usr/share/doc/plovix/examples/plovix.cfg usr/share/doc/plovix/examples/ttick.cfg \
            usr/share/doc/plovix/examples/husky.cfg usr/share/doc/plovix/examples/husky/config \
            usr/share/doc/plovix/examples/husky/fileareas \
            usr/lib/systemd/system/plovix.service usr/lib/systemd/system/plovix.timer \
            usr/lib/systemd/system/plovix.path usr/lib/systemd/system/plovix@.service \
            usr/lib/systemd/system/plovix@.timer usr/lib/systemd/system/plovix@.path \
            etc/plovix/; do
  check "listed: /$path" listed "$path"
done
# Installing starts nothing: no maintainer script could enable or start a unit.
check "no maintainer scripts" bash -c \
  "! dpkg-deb --ctrl-tarfile '$deb' | tar -t | grep -qE 'preinst|postinst|prerm|postrm'"
check "no uncompressed manual page" bash -c "! grep -qE ' \./usr/share/man/man1/plovix\.1\$' '$work/listing'"

tree="$work/tree"
dpkg-deb -x "$deb" "$tree"

# The binary: an ELF file without a symbol table and without debug sections.
bin="$tree/usr/bin/plovix"
readelf -S -W "$bin" >"$work/sections" 2>&1 || true
check "binary is an ELF file" grep -q '\.text' "$work/sections"
check "binary has no .symtab" bash -c "! grep -q '\.symtab' '$work/sections'"
check "binary has no .debug_* sections" bash -c "! grep -q '\.debug_' '$work/sections'"
check "binary has no .comment section" bash -c "! grep -q '\.comment' '$work/sections'"
# Hardening: bound at start with a read-only relocation table, and PIE.
readelf -d -W "$bin" >"$work/dynamic" 2>&1 || true
check "binary is bound now" grep -q 'BIND_NOW' "$work/dynamic"
check "binary is position-independent" bash -c "readelf -h '$bin' | grep -q 'DYN'"
readelf -l -W "$bin" >"$work/segments" 2>&1 || true
check "binary has a read-only relocation table" grep -q 'GNU_RELRO' "$work/segments"

# The changelog: Debian's format, its newest entry for this version.
changelog="$tree/usr/share/doc/plovix/changelog.gz"
check "changelog passes gzip -t" gzip -t "$changelog"
check "changelog's newest entry is plovix ($version)" bash -c \
  "gzip -dc '$changelog' | head -n 1 | grep -q '^plovix ($version) '"
check "changelog is the one in packaging/" bash -c "gzip -dc '$changelog' | cmp -s - '$root/packaging/changelog'"

# The manual page: gzip data (magic 1f 8b), intact, without a stored name or
# time stamp (gzip -n), and the page of man/ when unpacked.
man="$tree/usr/share/man/man1/plovix.1.gz"
header="$(od -An -tx1 -N8 "$man" | tr -d ' \n')"
check "manual page is gzip data" test "${header:0:4}" = 1f8b
check "manual page passes gzip -t" gzip -t "$man"
flags=$((16#${header:6:2}))
check "manual page stores no file name" test $((flags & 8)) -eq 0
check "manual page stores no time stamp" test "${header:8:8}" = 00000000
check "manual page unpacks to man/plovix.1" bash -c "gzip -dc '$man' | cmp -s - '$root/man/plovix.1'"
check_manpage_renders "$man"

# The copyright file: Debian's machine-readable format, the Expat licence,
# and the licence text of LICENSE.
copyright="$tree/usr/share/doc/plovix/copyright"
check "copyright starts with the Format: line" test \
  "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
check "copyright has a Files: * paragraph" grep -qx 'Files: \*' "$copyright"
check "copyright names the Expat licence" grep -qx 'License: Expat' "$copyright"
check "copyright names the Plovix authors" grep -q '^Copyright: .*the Plovix authors' "$copyright"
# The licence text is the file's indented lines, one blank and " ." undone.
sed -n 's/^ \.$//p; s/^ \(..*\)$/\1/p' "$copyright" >"$work/licence.deb"
sed -n '/^Permission is hereby granted/,$p' "$root/LICENSE" >"$work/licence.src"
check "copyright carries the full licence text of LICENSE" \
  cmp -s "$work/licence.deb" "$work/licence.src"

# The packaged program on the packaged examples, with no terminal, as from cron.
check_runs_on_examples "packaged plovix" "$bin" "$tree/usr/share/doc/plovix/examples"

# The units: the services run the packaged program, and systemd reads every
# unit without a complaint and rates the template service's exposure 2.0
# or less (where systemd-analyze is installed).
for service in plovix.service plovix@.service; do
  check "$service runs /usr/bin/plovix" \
    grep -q '^ExecStart=/usr/bin/plovix ' "$tree/usr/lib/systemd/system/$service"
done
check_units_with_systemd_analyze "$tree"

# Debian's own package checker, where it is installed: no error or warning,
# and of the hardening and unneeded-section tags only the one for a binary
# without a call that fortify could replace.
if command -v lintian >/dev/null 2>&1; then
  echo "--- lintian -I --pedantic --fail-on error,warning $(basename "$deb")"
  if lintian -I --pedantic --fail-on error,warning "$deb" >"$work/lintian" 2>&1; then
    pass "lintian -I --pedantic --fail-on error,warning"
  else
    fail "lintian -I --pedantic --fail-on error,warning"
  fi
  grep -v '^running with root privileges' "$work/lintian" || true
  echo "---"
  check "lintian: no hardening or unneeded-section tag but fortify" bash -c \
    "! grep -E 'hardening-|binary-has-unneeded-section' '$work/lintian' | grep -vq 'hardening-no-fortify-functions'"
else
  echo "skip: lintian is not installed, package not checked by it"
fi

finish
