#!/usr/bin/env bash
# make-fuzz-seeds.sh FUZZ_BUILD_DIR: rewrites the fuzz seeds that programs
# make (run it after a change to a format, then commit fuzz/seeds/):
# - the binary ones from the system's own writers (write_data_seeds:
#   hives, store databases, registration scripts, ELF version notes);
# - the demo store as "store export" writes it.
# The hand-written text seeds (JSON, lists, word lists) are kept as they are.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
cmake --build "$build" --target write_data_seeds vorlex-tmpl template_store topicore tmplguess \
  tmpladvice tmplbroker
"$build/bin/write_data_seeds" "$top/fuzz/seeds"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
VORLEX_HOME="$home" "$build/bin/vorlex-tmpl" install --demo >/dev/null
VORLEX_HOME="$home" "$build/bin/vorlex-tmpl" store export "$top/fuzz/seeds/store_json_fuzz/demo.json"
