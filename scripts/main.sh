#!/usr/bin/env bash
# The main job: install what is missing, build, set up the default
# installation with the demo data and choose the templates of the demo's
# sample texts with both analyzers.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
tool="$top/build/bin/vorlex-tmpl"
"$tool" install --demo
"$tool" components
"$tool" directions
# English and Russian samples in one batch: each text goes to the direction
# of its own language.
for kind in auto semi; do
  "$tool" analyze --kind "$kind" "$top"/data/en-ru/samples/*.txt "$top"/data/ru-en/samples/*.txt
done
"$tool" analyze --explain "$top/data/en-ru/samples/law_contract_dispute.txt"
