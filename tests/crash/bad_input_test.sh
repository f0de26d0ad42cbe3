#!/bin/bash
# The faults one by one, each as a row: an interrupted store write (a
# writable store is rolled back by its readers, a read-only one asks for
# `store recover`, whose advice keeps the data), documents that are no
# regular files of a sane size, a hive that another process keeps locked
# (the writer waits), a hive that may not be written (the message says
# so), and install over an unchanged installation (nothing is written).
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
root="$SCRATCH/root"
vx "$root" install --demo --demo-source "$FIXTURE"
[ "$rc" -eq 0 ] || { echo "setup failed: $out" >&2; exit 1; }
vx "$root" store export
store_before="$out"

# --- install again over an unchanged installation writes nothing ---
vx "$root" install --demo --demo-source "$FIXTURE" --force
[ "$rc" -eq 0 ] || fail "install again: exit $rc: $out"
# (The machine hive is compared by what it holds: the interface that three
# libraries share names each one's type library in turn, so that one key's
# time changes.)
snapshot() {
  find "$root" -type f ! -name install.lock ! -name machine.hive -printf '%P %s %T@\n' | sort
  "$VORLEX_TMPL" components --root "$root"
}
before="$(snapshot)"
sleep 0.05
vx "$root" install --demo --demo-source "$FIXTURE" --force
[ "$rc" -eq 0 ] || fail "install a third time: exit $rc: $out"
[ "$(snapshot)" = "$before" ] || fail "install over an unchanged installation wrote files:
$(diff <(echo "$before") <(snapshot))"

# --- an interrupted store import leaves a hot journal ---
interrupt_import() {
  sed 's/"LAW"/"LAWX"/' <<<"$store_before" >"$SCRATCH/other.json"
  # Killed at the sync of the database: its pages are written, the journal is whole.
  run_killed_at fdatasync 4 store import "$SCRATCH/other.json" --root "$root"
}
if strace_works; then
  interrupt_import 2>/dev/null
  [ -s "$root/templates.db-journal" ] || fail "the killed import left no journal (test setup)"
  for command in "directions" "store export" "templates --dir 1"; do
    # shellcheck disable=SC2086
    vx "$root" $command
    [ "$rc" -eq 0 ] || fail "$command after an interrupted import: exit $rc: $out"
  done
  vx "$root" store export
  [ "$out" = "$store_before" ] || fail "the interrupted import was not rolled back"

  interrupt_import 2>/dev/null
  chmod 0444 "$root/templates.db"
  for command in "directions" "store export" "analyze $FIXTURE/en-ru/samples/law.txt"; do
    # shellcheck disable=SC2086
    vx "$root" $command
    [ "$rc" -eq 3 ] || fail "$command on a read-only interrupted store: exit $rc"
    grep -q 'interrupted write: run `vorlex-tmpl store recover`' <<<"$out" ||
      fail "$command does not ask for store recover: $out"
    ! grep -q "store import\|install --demo" <<<"$out" || fail "$command advises overwriting: $out"
  done
  vx "$root" store recover
  [ "$rc" -eq 3 ] || fail "store recover without write access: exit $rc"
  chmod 0644 "$root/templates.db"
  vx "$root" store recover
  [ "$rc" -eq 0 ] || fail "store recover: exit $rc: $out"
  vx "$root" store export
  [ "$out" = "$store_before" ] || fail "store recover did not give back the store"
  [ ! -e "$root/templates.db-journal" ] || fail "store recover left the journal"

  # The same for the machine hive, cut off in the middle of a registration.
  vx "$root" regsvr /u "$LIBS/libtmplguess.so"
  run_killed_at fdatasync 4 regsvr "$LIBS/libtmplguess.so" --root "$root" 2>/dev/null
  [ -s "$root/machine.hive-journal" ] || fail "the killed regsvr left no journal (test setup)"
  chmod 0444 "$root/machine.hive"
  vx "$root" analyze "$FIXTURE/en-ru/samples/law.txt"
  [ "$rc" -eq 3 ] && grep -q 'interrupted write: run `vorlex-tmpl store recover`' <<<"$out" ||
    fail "analyze on a read-only interrupted hive: exit $rc: $out"
  chmod 0644 "$root/machine.hive"
  vx "$root" store recover
  [ "$rc" -eq 0 ] && [ ! -e "$root/machine.hive-journal" ] || fail "store recover of the hive: $out"
  vx "$root" regsvr "$LIBS/libtmplguess.so"
else
  echo "SKIP (rows of the interrupted store and hive): strace cannot inject faults here"
fi

# --- documents that are not regular files of a sane size ---
doc="$SCRATCH/doc.json"
mkfifo "$SCRATCH/fifo"
mkdir "$SCRATCH/folder"
truncate -s 17M "$SCRATCH/huge.json"
rows=(
  "$SCRATCH/fifo|not a regular file"
  "/dev/zero|not a regular file"
  "$SCRATCH/folder|not a regular file (a folder)"
  "$SCRATCH/huge.json|larger than"
  "$SCRATCH/missing.json|no such file"
)
for row in "${rows[@]}"; do
  path="${row%%|*}" expected="${row#*|}"
  out="$(timeout 10 "$VORLEX_TMPL" adjust --document "$path" --root "$root" \
    "$FIXTURE/en-ru/samples/law.txt" 2>&1)"
  rc=$?
  [ "$rc" -eq 3 ] || fail "adjust --document $path: exit $rc (124: it hung)"
  grep -qF "$expected" <<<"$out" || fail "adjust --document $path: \"$out\" lacks \"$expected\""
done

# --- the machine hive kept locked by another process: the writer waits ---
if command -v python3 >/dev/null; then
  python3 - "$root/machine.hive" <<'PY' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE")
time.sleep(1.5)
db.execute("COMMIT")
PY
  holder=$!
  sleep 0.3
  vx "$root" regsvr "$LIBS/libtmplguess.so"
  [ "$rc" -eq 0 ] || fail "regsvr beside a locked hive: exit $rc: $out"
  wait "$holder"
else
  echo "SKIP (row of the locked hive): python3 is not installed"
fi

# --- a hive that may not be written: the message names the cause ---
chmod 0444 "$root/machine.hive"
vx "$root" regsvr "$LIBS/libtmplguess.so"
[ "$rc" -eq 3 ] || fail "regsvr on a read-only hive: exit $rc"
grep -q "access denied: the hive file or its folder is not writable" <<<"$out" ||
  fail "regsvr on a read-only hive does not say why: $out"
chmod 0644 "$root/machine.hive"
finish
