#!/usr/bin/env bash
# fuzz-smoke.sh BUILD_DIR SECONDS: runs every fuzz target for SECONDS each
# from its checked-in seeds; a crash fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; seconds=$2
shopt -s nullglob
for target in "$dir"/bin/*_fuzz; do
  name=$(basename "$target")
  corpus=$(mktemp -d)
  [ -d "$top/fuzz/seeds/$name" ] && cp -r "$top/fuzz/seeds/$name/." "$corpus/"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>"$corpus.log" || {
    tail -n 40 "$corpus.log"; exit 1; }
  rm -rf "$corpus" "$corpus.log"
done
