#!/usr/bin/env bash
# fuzz-smoke.sh BUILD_DIR SECONDS: runs every fuzz target for SECONDS each
# from its checked-in seeds, as many at once as there are cores; a crash
# fails the run and prints the end of that target's log.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "$1" && pwd); seconds=$2

# fuzz_one TARGET: one target over a scratch copy of its seeds.
fuzz_one() {
  local target=$1 name scratch status=0
  name=$(basename "$target")
  scratch=$(mktemp -d)
  mkdir "$scratch/corpus"
  [ -d "$top/fuzz/seeds/$name" ] && cp -r "$top/fuzz/seeds/$name/." "$scratch/corpus/"
  echo "fuzzing $name for ${seconds}s"
  # Each target runs in a scratch folder of its own, so that what a target
  # leaves behind (crash inputs among it) never lands in the checkout.
  (cd "$scratch" && "$target" -max_total_time="$seconds" -print_final_stats=0 corpus \
     2>fuzz.log) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "fuzz target $name failed:"
    tail -n 40 "$scratch/fuzz.log"
  fi
  rm -rf "$scratch"
  return "$status"
}
export -f fuzz_one
export top seconds

shopt -s nullglob
targets=("$dir"/bin/*_fuzz)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $dir/bin"; exit 1; }
printf '%s\0' "${targets[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'fuzz_one "$1"' _
echo "fuzzed ${#targets[@]} targets for ${seconds}s each"
