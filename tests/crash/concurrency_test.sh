#!/bin/bash
# Eight writers at once, round after round: regsvr of every library,
# install --demo --force and store import (of two different stores), with
# analyze running beside them. No writer and no analysis may fail, and the
# registry and the store end as one writer left them. Then store import
# races into an installation that has no templates.db yet.
#
# VORLEX_CONCURRENCY_ROUNDS: rounds of each part (default 4; the
# benchmark-style run is 50).
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
rounds="${VORLEX_CONCURRENCY_ROUNDS:-4}"
root="$SCRATCH/root"
mapfile -t libraries <"$LIBS/components.list"
for i in "${!libraries[@]}"; do libraries[$i]="$LIBS/${libraries[$i]##*/}"; done

vx "$root" install --demo --demo-source "$FIXTURE"
[ "$rc" -eq 0 ] || { echo "setup failed: $out" >&2; exit 1; }
vx "$root" store export "$SCRATCH/a.json"
sed 's/"LAW"/"LAWX"/' "$SCRATCH/a.json" >"$SCRATCH/b.json"
for store in a b; do
  vx "$root" store import "$SCRATCH/$store.json"
  vx "$root" store export
  echo "$out" >"$SCRATCH/$store.export"
done
vx "$root" install --demo --demo-source "$FIXTURE" --force
vx "$root" components
registry_after="$out"

# One writer: its kind and a number; its output goes to $SCRATCH/w<number>.
writer() {
  case "$1" in
    regsvr) "$VORLEX_TMPL" regsvr --root "$root" "${libraries[@]}" ;;
    install) "$VORLEX_TMPL" install --root "$root" --demo --demo-source "$FIXTURE" --force ;;
    import-a) "$VORLEX_TMPL" store import "$SCRATCH/a.json" --root "$root" ;;
    import-b) "$VORLEX_TMPL" store import "$SCRATCH/b.json" --root "$root" ;;
  esac >"$SCRATCH/w$2" 2>&1
}

# Runs one round of the writers `$@`; counts the ones that failed.
writer_failures=0
round() {
  local pids=() n=0 pid kinds=("$@")
  for kind in "$@"; do
    writer "$kind" "$n" &
    pids+=($!)
    n=$((n + 1))
  done
  n=0
  for pid in "${pids[@]}"; do
    if ! wait "$pid"; then
      writer_failures=$((writer_failures + 1))
      fail "writer $n (${kinds[$n]}) failed: $(head -3 "$SCRATCH/w$n")"
    fi
    n=$((n + 1))
  done
}

# The store is one of the writers' stores, never anything else.
check_store() {
  vx "$root" store export
  [ "$rc" -eq 0 ] || { fail "store export after round $1: $out"; return; }
  [ "$out" = "$(cat "$SCRATCH/a.export")" ] || [ "$out" = "$(cat "$SCRATCH/b.export")" ] ||
    fail "round $1 left a store that no writer wrote"
}

# First: analyze beside the writers.
: >"$SCRATCH/analysis.failures"
(
  while [ ! -e "$SCRATCH/stop" ]; do
    # Exit 1 (no template) is an answer: store b renames the template LAW.
    result="$("$VORLEX_TMPL" analyze --root "$root" "$FIXTURE/en-ru/samples/law.txt" 2>&1)"
    [ $? -le 1 ] || head -1 <<<"$result" >>"$SCRATCH/analysis.failures"
    echo run >>"$SCRATCH/analysis.runs"
  done
) &
analyzer=$!
for ((r = 1; r <= rounds; r++)); do
  round regsvr regsvr install install import-a import-a import-b import-b
  check_store "$r"
  vx "$root" components
  [ "$out" = "$registry_after" ] || fail "round $r left a registry that no writer wrote"
done
touch "$SCRATCH/stop"
wait "$analyzer"
analyses=$(wc -l <"$SCRATCH/analysis.runs")
analysis_failures=$(grep -c "" "$SCRATCH/analysis.failures")
if [ -s "$SCRATCH/analysis.failures" ]; then
  fail "analyses beside the writers failed: $(head -5 "$SCRATCH/analysis.failures")"
fi

# Then: imports racing to create the store.
for ((r = 1; r <= rounds; r++)); do
  rm -f "$root/templates.db"
  round import-a import-b import-a import-b import-a import-b import-a import-b
  [ -s "$root/templates.db" ] || fail "round $r of the creating imports left an empty store"
  check_store "creating $r"
done
echo "$rounds rounds of 8 writers with $analyses analyses beside them, $rounds rounds of 8" \
  "creating imports: $writer_failures writers failed, $analysis_failures analyses failed"
finish
