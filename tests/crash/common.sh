# Shared by the crash, disk-full and concurrency tests: the program, the
# demo sources, a scratch folder, and small checks. Source it with
#   VORLEX_TMPL=<program> FIXTURE=<tests/cli_demo_fixture> CHECKOUT_DEMO=<data/>
set -u
: "${VORLEX_TMPL:?the vorlex-tmpl program}" "${FIXTURE:?the demo of the tests}" "${CHECKOUT_DEMO:?data/}"
LIBS="$(dirname "$(dirname "$VORLEX_TMPL")")/lib"
SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/vorlex-crash.XXXXXX")"
trap 'rm -rf "$SCRATCH"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# vx ROOT ARGS...: the program on the installation ROOT; output in $out,
# exit code in $rc.
vx() {
  local root="$1"
  shift
  out="$("$VORLEX_TMPL" "$@" --root "$root" 2>&1)"
  rc=$?
}

# The analysis of the samples both demos share a subject for, as one text.
analysis() {
  "$VORLEX_TMPL" analyze --root "$1" "$FIXTURE"/en-ru/samples/{fin,law,med}.txt \
    "$CHECKOUT_DEMO"/en-ru/samples/comp_security.txt 2>&1
  echo "exit $?"
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "all checks passed"
}

# run_killed_at CALL N ARGS...: the program with ARGS, killed (SIGKILL) at
# its N-th system call CALL; quiet.
run_killed_at() {
  local call="$1" n="$2"
  shift 2
  strace -f -qq -o /dev/null -e trace="$call" -e inject="$call":signal=KILL:when="$n" \
    "$VORLEX_TMPL" "$@" >/dev/null 2>&1
}

# Whether strace can trace here and inject faults (ptrace may be refused).
strace_works() {
  command -v strace >/dev/null &&
    strace -qq -o /dev/null -e inject=write:retval=1:when=9999 true 2>/dev/null
}
