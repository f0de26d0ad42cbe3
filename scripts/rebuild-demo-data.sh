#!/usr/bin/env bash
# Rebuilds the demo's learned keyword sources and word lists (data/en-ru)
# from openly licensed texts of Debian packages, with `vorlex-tmpl learn`,
# merged with the hand-kept lines in data/en-ru/hand. Run by hand after a
# change of the learning or of the packages; data/SOURCES.md names them.
#
#   scripts/rebuild-demo-data.sh [BUILD_DIR]     (default: build)
#
# Needs the packages dict-gcide wordnet-base dict-foldoc fortunes and python3.
# The corpus (and the held-out part the accuracy benchmark reads) is left in
# $VORLEX_CORPUS (default /tmp/vorlex-demo-corpus).
set -euo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$checkout/build}
corpus=${VORLEX_CORPUS:-/tmp/vorlex-demo-corpus}
vorlex_tmpl=$build/bin/vorlex-tmpl

for package in dict-gcide wordnet-base dict-foldoc fortunes; do
  dpkg-query -W -f='${Package} ${Version}\n' "$package"
done
rm -rf "$corpus"
python3 "$checkout/scripts/demo_corpus/extract_corpus.py" "$corpus"

# English: every subject learned, against the nine others.
"$vorlex_tmpl" learn "$corpus/en/learn" --language en --hand "$checkout/data/en-ru/hand" \
  --out "$checkout/data/en-ru" --force
# Russian: the translation catalogues hold computing texts only, too few
# subjects to tell terms apart; ru-en keeps its hand-written sources, whose
# variant lists already spell out every case form.
