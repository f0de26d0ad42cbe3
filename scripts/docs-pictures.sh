#!/usr/bin/env bash
# docs-pictures.sh [BUILD_DIR]: takes the pictures of the two dialogs in docs/
# from a demo installation made by the build's vorlex-tmpl, on a virtual screen:
#   docs/keyword-editor.png    vorlex-tmpl keywords --dir 1 (the en-ru direction)
#   docs/analyzer-choice.png   vorlex-tmpl setup
# Run by hand after a build (scripts/main.sh or scripts/build.sh), then commit
# the pictures. Needs, beyond the build's packages: xvfb xauth imagemagick xdotool
#   flock /tmp/apt.lock apt-get install -y --no-install-recommends xvfb xauth imagemagick xdotool
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
tool=$build/bin/vorlex-tmpl
for program in xvfb-run import xdotool; do
  command -v "$program" >/dev/null || { echo "docs-pictures: $program is missing" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORLEX_HOME=$work/installation VORLEX_USER_HIVE=$work/user.hive GSETTINGS_BACKEND=memory
"$tool" install --demo --root "$VORLEX_HOME" >/dev/null

# shoot OUTPUT COMMAND...: starts the dialog, waits for its window, takes the
# window's picture and ends the program.
cat >"$work/shoot.sh" <<'INNER'
set -euo pipefail
shoot() {
  local output=$1
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$! window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "docs-pictures: no window from $*" >&2; kill "$pid"; return 1; }
  sleep 1  # the toolkit draws after mapping the window
  import -window "$window" "$output"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "docs-pictures: wrote $output"
}
shoot "$DOCS/keyword-editor.png" "$TOOL" keywords --dir 1
shoot "$DOCS/analyzer-choice.png" "$TOOL" setup
INNER
DOCS=$top/docs TOOL=$tool xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/shoot.sh"
