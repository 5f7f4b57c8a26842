#!/usr/bin/env bash
# Installs a built Plovix into a scratch prefix and runs the installed program
# on the installed examples, the way a sysop would after `cmake --install`.
#
# Usage: .ci/install_check.sh BUILD_DIR
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"

prefix="$(mktemp -d)"
work="$(mktemp -d)"
trap 'rm -rf "$prefix" "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/check_helpers.sh"
non_empty_file() { [ -f "$1" ] && [ -s "$1" ]; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  fail "cmake --install into a scratch prefix"
  echo "install_check: $passed passed, $failed failed"
  exit 1
}
pass "cmake --install into a scratch prefix"

bin="$prefix/bin/plovix"
manpage="$prefix/share/man/man1/plovix.1.gz"
examples="$prefix/share/doc/plovix/examples"
check "installed bin/plovix" test -x "$bin"
check "installed share/man/man1/plovix.1.gz" non_empty_file "$manpage"
check "installed examples/plovix.cfg" non_empty_file "$examples/plovix.cfg"
check "installed examples/ttick.cfg" non_empty_file "$examples/ttick.cfg"
check "installed examples/husky.cfg" non_empty_file "$examples/husky.cfg"
check "installed examples/husky/config" non_empty_file "$examples/husky/config"
check "installed examples/husky/fileareas" non_empty_file "$examples/husky/fileareas"
units="$prefix/lib/systemd/system"
for unit in plovix.service plovix.timer plovix.path plovix@.service plovix@.timer plovix@.path; do
  check "installed lib/systemd/system/$unit" non_empty_file "$units/$unit"
done
# The installed services run the installed program, not the package's
# /usr/bin/plovix; systemd finds it there and reads the units without a
# complaint (where systemd-analyze is installed).
runs_installed() { [[ "$(grep '^ExecStart=' "$1")" == "ExecStart=$bin "* ]]; }
for service in plovix.service plovix@.service; do
  check "$service runs $bin" runs_installed "$units/$service"
done
if command -v systemd-analyze >/dev/null 2>&1; then
  man=()
  command -v man >/dev/null 2>&1 || man=(--man=no)
  status=0
  (cd "$work" && MANPATH="$prefix/share/man" systemd-analyze verify "${man[@]}" \
     "$units"/plovix.{service,timer,path} "$units"/plovix@.{service,timer,path}) \
    >"$work/verify" 2>&1 || status=$?
  cat "$work/verify"
  check "systemd-analyze verify: no complaint about the installed units" \
    test "$status" -eq 0 -a ! -s "$work/verify"
else
  echo "skip: systemd-analyze is not installed, units not checked by it"
fi
check "installed manual page is the one in man/, compressed" \
  bash -c "gzip -dc '$manpage' | cmp -s - '$root/man/plovix.1'"
check "installed copyright file" non_empty_file "$prefix/share/doc/plovix/copyright"

# The run happens with no controlling terminal and no standard input, as from
# cron: the list for the console is then dropped and nothing may wait on it.
check_runs_on_examples "installed plovix" "$bin" "$examples"
# The Husky example: htick's configuration with its include, read in place.
husky_run="$work/husky-run"
mkdir -p "$husky_run"
cp -r "$examples/husky.cfg" "$examples/husky" "$husky_run/"
check "installed plovix on the Husky example exits 0" \
  bash -c "cd '$husky_run' && setsid --wait '$bin' husky.cfg </dev/null >/dev/null 2>&1"
check "Husky example: three areas in the control file" \
  bash -c "test \"\$(grep -c '^FileArea ' '$husky_run/netfile.ctl')\" -eq 3"
check_manpage_renders "$manpage"

echo "install_check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
