#!/bin/bash
# Kills a command with SIGKILL at each of its write, fsync and rename calls
# in turn (strace's fault injection) and checks that the next commands see
# the state before the command or after it, never a broken one, and that
# running the command again completes it.
#
#   kill_test.sh install|regsvr|store|adjust
#
# VORLEX_CRASH_POINTS: at most this many kill points per command, spread
# evenly over its calls (default 40; 0 for every call).
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
scenario="$1"
max_points="${VORLEX_CRASH_POINTS:-40}"
if ! strace_works; then
  echo "SKIP: strace with fault injection is not available"
  exit 0
fi
calls="write,pwrite64,fsync,fdatasync,rename,renameat2"

base="$SCRATCH/base"
run="$SCRATCH/run"
doc_before='{"template": "", "dictionaries": [{"name": "LAW", "enabled": false}, {"name": "FIN", "enabled": false}, {"name": "MED", "enabled": false}]}'

# --- the state before, the command, and what counts as old and new ---
case "$scenario" in
  install)
    # A user's installation (the checkout's demo) replaced by the tests' demo.
    vx "$base" install --demo --demo-source "$CHECKOUT_DEMO"
    command=(install --demo --demo-source "$FIXTURE" --force)
    ;;
  regsvr)
    vx "$base" install --demo --demo-source "$FIXTURE"
    vx "$base" regsvr /u "$LIBS/libtmplguess.so" "$LIBS/libtmplbroker.so"
    command=(regsvr "$LIBS/libtmplguess.so" "$LIBS/libtmplbroker.so")
    ;;
  store)
    vx "$base" install --demo --demo-source "$FIXTURE"
    vx "$base" store export "$SCRATCH/new.json"
    sed -i 's/"LAW"/"LAWX"/; s/"MED"/"MEDX"/' "$SCRATCH/new.json"
    command=(store import "$SCRATCH/new.json")
    ;;
  adjust)
    vx "$base" install --demo --demo-source "$FIXTURE"
    echo "$doc_before" >"$base/doc.json"
    command=(adjust --document "$run/doc.json" "$FIXTURE/en-ru/samples/law.txt")
    ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
[ "$rc" -eq 0 ] || { echo "setup failed: $out" >&2; exit 1; }

# What readers see, one file each in folder $1: the analysis (which reads
# the registry, the store and the data files together), the store, the
# document.
observe() {
  mkdir -p "$1"
  analysis "$run" >"$1/analysis"
  { "$VORLEX_TMPL" store export --root "$run" 2>&1; echo "exit $?"; } >"$1/store"
  cat "$run/doc.json" >"$1/document" 2>/dev/null || echo "no document" >"$1/document"
}

# Whether what readers see in $1 is the old or the new state of each part
# (an analysis may also refuse clearly: then $refusal is set).
judge() {
  refusal=""
  local part
  for part in analysis store document; do
    cmp -s "$1/$part" "$SCRATCH/old/$part" && continue
    cmp -s "$1/$part" "$SCRATCH/new/$part" && continue
    if [ "$part" = analysis ] && grep -q "run it again to finish it\|interrupted write: run" "$1/$part" &&
      grep -q "^exit 3$" "$1/$part"; then
      refusal=yes
      continue
    fi
    echo "$part:" >&2
    diff "$SCRATCH/new/$part" "$1/$part" | head -8 >&2
    return 1
  done
}

fresh() {
  rm -rf "$run"
  cp -a "$base" "$run"
}

fresh
observe "$SCRATCH/old"
"$VORLEX_TMPL" "${command[@]}" --root "$run" >/dev/null 2>&1 || { echo "the command fails unkilled" >&2; exit 1; }
observe "$SCRATCH/new"
! diff -rq "$SCRATCH/old" "$SCRATCH/new" >/dev/null || { echo "the command changes nothing" >&2; exit 1; }

# The calls of one unkilled run, per system call (strace counts each one
# of the injected set separately).
fresh
strace -f -qq -o "$SCRATCH/calls" -e trace="$calls" "$VORLEX_TMPL" "${command[@]}" --root "$run" \
  >/dev/null 2>&1
points=()
for call in ${calls//,/ }; do
  count=$(grep -c "^[0-9]* *$call(" "$SCRATCH/calls")
  for ((n = 1; n <= count; n++)); do points+=("$call:$n"); done
done
total=${#points[@]}
step=1
if [ "$max_points" -gt 0 ] && [ "$total" -gt "$max_points" ]; then
  step=$(((total + max_points - 1) / max_points))
fi

broken=0
unfinished=0
refused=0
tried=0
for ((i = 0; i < total; i += step)); do
  point="${points[$i]}"
  fresh
  run_killed_at "${point%%:*}" "${point##*:}" "${command[@]}" --root "$run" 2>/dev/null
  tried=$((tried + 1))
  rm -rf "$SCRATCH/seen"
  observe "$SCRATCH/seen"
  if ! judge "$SCRATCH/seen"; then
    broken=$((broken + 1))
    echo "killed at $point: readers see a state that is neither the old nor the new one" >&2
  elif [ -n "$refusal" ]; then
    refused=$((refused + 1))
  fi
  # The next run of the same command completes the change.
  "$VORLEX_TMPL" "${command[@]}" --root "$run" >/dev/null 2>&1
  again=$?
  rm -rf "$SCRATCH/seen"
  observe "$SCRATCH/seen"
  # adjust answers 1 when the document already holds the change.
  completed=0
  [ "$scenario" = adjust ] && [ "$again" -eq 1 ] && completed=1
  if { [ "$again" -ne 0 ] && [ "$completed" -eq 0 ]; } ||
     ! diff -rq "$SCRATCH/new" "$SCRATCH/seen" >/dev/null; then
    unfinished=$((unfinished + 1))
    echo "killed at $point: running the command again (exit $again) did not complete it" >&2
  fi
done
echo "$scenario: $tried kill points of $total calls; broken $broken, refused clearly $refused," \
  "not completed by a re-run $unfinished"
[ "$broken" -eq 0 ] || fail "$broken broken states"
[ "$unfinished" -eq 0 ] || fail "$unfinished runs not completed"
finish
