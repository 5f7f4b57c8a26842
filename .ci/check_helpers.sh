# Counters and helpers shared by the check scripts: each check prints "ok:"
# or "FAILED:" and is counted; the script ends with the two counts.
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1"; }
# check NAME COMMAND...: passes when the command succeeds.
check() {
  local name="$1"
  shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}

# check_manpage_renders GZ_FILE: the compressed manual page renders without
# a groff warning (skipped where groff is not installed). Needs $work.
check_manpage_renders() {
  if ! command -v groff >/dev/null 2>&1; then
    echo "skip: groff is not installed, manual page not rendered"
    return
  fi
  if gzip -dc "$1" | groff -man -ww -Tutf8 >/dev/null 2>"$work/groff.log" &&
     [ ! -s "$work/groff.log" ]; then
    pass "manual page renders without warnings"
  else
    fail "manual page renders without warnings"
    cat "$work/groff.log"
  fi
}

# check_runs_on_examples WHAT BIN EXAMPLES_DIR: BIN run on the examples with
# no controlling terminal and no standard input, as from cron, exits 0,
# writes the control file and the MECCA list and nothing on standard
# output. Needs $work.
check_runs_on_examples() {
  local what="$1" bin="$2" examples="$3" run="$work/run" status=0
  mkdir -p "$run"
  cp "$examples/plovix.cfg" "$examples/ttick.cfg" "$run/" || true
  (cd "$run" && setsid --wait "$bin" </dev/null >"$work/stdout" 2>"$work/stderr") || status=$?
  if [ "$status" -eq 0 ]; then
    pass "$what on the examples exits 0"
  else
    fail "$what on the examples exits 0 (got $status)"
    cat -v "$work/stderr"
  fi
  check "control file written" test -s "$run/netfile.ctl"
  check "MECCA list written" test -s "$run/filearea.mec"
  check "nothing on standard output" test ! -s "$work/stdout"
}

# check_units_with_systemd_analyze TREE: the units installed in TREE (a
# package's files, /usr/lib/systemd/system and /usr/bin/plovix in it) as
# systemd reads them: "systemd-analyze verify" of each unit, the templates
# for the user bbs, says nothing (an unknown key is only a warning there,
# so its silence is the test), and "systemd-analyze security" rates
# plovix@bbs.service 2.0 or less. Skipped where systemd-analyze is not
# installed. Needs $work.
check_units_with_systemd_analyze() {
  if ! command -v systemd-analyze >/dev/null 2>&1; then
    echo "skip: systemd-analyze is not installed, units not checked by it"
    return
  fi
  # A root of the package's files and the machine's targets, which the
  # units are ordered against.
  local root="$work/units-root" units=(plovix@bbs.service plovix@bbs.timer plovix@bbs.path
    plovix.service plovix.timer plovix.path) man=() status=0 score
  mkdir -p "$root"
  cp -a "$1/." "$root/"
  mkdir -p "$root/usr/lib/systemd/system"
  cp -n /usr/lib/systemd/system/*.target "$root/usr/lib/systemd/system/" 2>/dev/null || true
  # Documentation= is looked up with man, in the package's pages.
  command -v man >/dev/null 2>&1 || man=(--man=no)
  echo "--- systemd-analyze verify ${units[*]}"
  MANPATH="$root/usr/share/man" systemd-analyze verify "${man[@]}" --root="$root" "${units[@]}" \
    >"$work/verify" 2>&1 || status=$?
  cat "$work/verify"
  echo "---"
  check "systemd-analyze verify: no complaint about the units" \
    test "$status" -eq 0 -a ! -s "$work/verify"
  systemd-analyze security --offline=yes --root="$root" plovix@bbs.service >"$work/security" 2>&1 || true
  score="$(sed -n 's/.*Overall exposure level for plovix@bbs\.service: \([0-9.]*\).*/\1/p' "$work/security")"
  if [ -z "$score" ]; then
    cat "$work/security"
  fi
  check "systemd-analyze security: plovix@bbs.service exposure ${score:-unknown} <= 2.0" \
    awk -v score="$score" 'BEGIN { exit !(score != "" && score + 0 <= 2.0) }'
}
