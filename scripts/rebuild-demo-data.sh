#!/usr/bin/env bash
# Rebuilds the demo's learned keyword sources and word lists (data/en-ru,
# data/ru-en) from openly licensed texts of Debian packages, with
# `vorlex-tmpl learn`, merged with the hand-kept lines in data/*/hand. Run by hand after a
# change of the learning or of the packages; data/SOURCES.md names them.
#
#   scripts/rebuild-demo-data.sh [BUILD_DIR]     (default: build)
#
# Needs the packages dict-gcide wordnet-base dict-foldoc mueller7-dict fortunes
# fortunes-ru hunspell-ru hunspell-tools and python3.
# The corpus (and the held-out part the accuracy benchmark reads) is left in
# $VORLEX_CORPUS (default /tmp/vorlex-demo-corpus).
set -euo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$checkout/build}
corpus=${VORLEX_CORPUS:-/tmp/vorlex-demo-corpus}
vorlex_tmpl=$build/bin/vorlex-tmpl

for package in dict-gcide wordnet-base dict-foldoc mueller7-dict fortunes fortunes-ru hunspell-ru \
    hunspell-tools; do
  dpkg-query -W -f='${Package} ${Version}\n' "$package"
done
rm -rf "$corpus"
python3 "$checkout/scripts/demo_corpus/extract_corpus.py" "$corpus"

# Each corpus has one more subject, BACKGROUND (general language from fortune
# files, see extract_corpus.py): learned against, so that words of everyday
# language mark no subject, and its own sources thrown away.
drop_background() {
  rm -f "$1/keywords/BACKGROUND.kw" "$1/words/BACKGROUND.txt"
}

# English: every subject learned, against the nine others and the background.
"$vorlex_tmpl" learn "$corpus/en/learn" --language en --hand "$checkout/data/en-ru/hand" \
  --out "$checkout/data/en-ru" --force
drop_background "$checkout/data/en-ru"
# Russian: the Russian side of an English-Russian dictionary, and the
# translation catalogues for computing. The texts are short and show few
# case forms, so the variant lists take the forms that hunspell-ru's
# dictionary expands to (unmunch, from hunspell-tools) as well.
unmunch /usr/share/hunspell/ru_RU.dic /usr/share/hunspell/ru_RU.aff 2>/dev/null \
  > "$corpus/ru_forms.txt"
"$vorlex_tmpl" learn "$corpus/ru/learn" --language ru --hand "$checkout/data/ru-en/hand" \
  --forms "$corpus/ru_forms.txt" --out "$checkout/data/ru-en" --force
drop_background "$checkout/data/ru-en"
