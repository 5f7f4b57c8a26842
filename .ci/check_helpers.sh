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
