#!/usr/bin/env bash
# make_man_page.sh PROGRAM VERSION STATIC.h2m OUTPUT.1
#   The man page of vorlex-tmpl, made by help2man from the program's own help:
#   the top-level --help for the synopsis and the list of commands, then one
#   subsection per command with that command's --help (the commands are the
#   ones the top-level help lists), then the static sections of STATIC.h2m.
set -euo pipefail
program=$1 version=$2 static=$3 output=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The build may be a sanitizer build: its leak report is no part of the help.
export ASAN_OPTIONS=detect_leaks=0

# roff text: a backslash is written \e, a line that begins with a dot or an
# apostrophe gets \& before it.
roff_text() { sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"; }

commands=$("$program" --help | sed -n 's/^  \([a-z][a-z0-9-]*\)  .*/\1/p')
if [ -z "$commands" ]; then
  echo "make_man_page: no commands found in the help of $program" >&2
  exit 1
fi
{
  echo "[COMMANDS]"
  for command in $commands; do
    echo ".SS $command"
    echo ".nf"
    "$program" "$command" --help 2>&1 | roff_text
    echo ".fi"
  done
} >"$work/commands.h2m"

help2man --no-info --no-discard-stderr --version-string="$version" \
  --name="choose the subject template of texts before machine translation" \
  --include="$work/commands.h2m" --include="$static" \
  --output="$work/page.1" "$program"
mv "$work/page.1" "$output"
