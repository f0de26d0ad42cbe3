#!/usr/bin/env bash
# The main job: install what is missing, build, set up the default
# installation and show what it holds.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
tool="$top/build/bin/vorlex-tmpl"
"$tool" install
"$tool" components
