#!/usr/bin/env bash
# package-check.sh BUILD_DIR: installs BUILD_DIR into a temporary prefix, checks the
# installed layout, builds examples/analyze_file against the prefix and, where the
# installed program and libraries allow it, sets up the demo installation with the
# installed program and has the example client choose a template for one demo sample
# of each direction, which must be the template its samples/expected.tsv names.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

# Runs a command with its output kept back unless it fails.
quietly() {
  local log=$work/quietly.log
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "package check: failed: $*" >&2
    return 1
  fi
}
fail() {
  echo "package check: $*" >&2
  exit 1
}

echo "package check: installing into a temporary prefix"
quietly cmake --install "$build" --prefix "$prefix"

for file in bin/vorlex-tmpl lib/libvxplatform.so lib/components.list \
            lib/libvxui.so lib/libtmplbroker_dialogs.so lib/libtmpladvice_dialogs.so \
            lib/cmake/VorlexTDX/VorlexTDXConfig.cmake \
            lib/cmake/VorlexTDX/VorlexTDXConfigVersion.cmake \
            include/vorlex/idl/template_analyzer_provider.h \
            include/vorlex/platform/com/co_create.h \
            share/vorlex/demo/directions.json; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
while IFS= read -r library; do
  [ -z "$library" ] || [ -e "$prefix/lib/$library" ] || fail "components.list names $library, not installed"
done <"$prefix/lib/components.list"
# Installed files find each other only relative to themselves, never in the build tree.
for elf in "$prefix"/bin/* "$prefix"/lib/*.so; do
  # shellcheck disable=SC2016  # $ORIGIN is the loader's, not the shell's
  case $elf in
    "$prefix"/bin/*) wanted='$ORIGIN/../lib' ;;
    *) wanted='$ORIGIN' ;;
  esac
  runpath=$(readelf -d "$elf" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  [ "$runpath" = "$wanted" ] || fail "$elf has run path \"$runpath\", not \"$wanted\""
done

echo "package check: building examples/analyze_file against the prefix"
quietly cmake -S "$top/examples/analyze_file" -B "$work/example" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
quietly cmake --build "$work/example"
client=$work/example/analyze_file
tool=$prefix/bin/vorlex-tmpl

install_usage=$("$tool" install --help 2>&1 || true)
if ! grep -q -- '--demo' <<<"$install_usage"; then
  echo "package check: skipping the demo run: the installed vorlex-tmpl does not support 'install --demo' yet"
  exit 0
fi
if [ ! -e "$prefix/lib/libtmplbroker.so" ]; then
  echo "package check: skipping the demo run: no libtmplbroker.so is installed yet"
  exit 0
fi

for file in en-ru/templates.json en-ru/infobdb.list en-ru/samples/expected.tsv; do
  if [ ! -e "$top/data/$file" ]; then
    echo "package check: skipping the demo run: the demo data is not complete yet (no data/$file)"
    exit 0
  fi
done

export VORLEX_HOME=$work/installation
export VORLEX_USER_HIVE=$work/user.hive
quietly "$tool" install --demo --root "$VORLEX_HOME"

demo=$prefix/share/vorlex/demo

# run_samples DIRID FOLDER [options]: the client, with the automatic and then the
# semi-automatic analyzer, on the first sample that FOLDER/samples/expected.tsv lists
# (<sample> TAB <automatic choice> TAB <semi-automatic choice>); each must print a template.
run_samples() {
  local dir_id=$1 folder=$2
  shift 2
  local samples=$demo/$folder/samples sample="" expected_auto="" expected_semi=""
  IFS=$'\t' read -r sample expected_auto expected_semi \
    < <(grep -v -e '^#' -e '^$' "$samples/expected.tsv") || true
  [ -n "$sample" ] || fail "$folder/samples/expected.tsv lists no sample"
  run_client "$dir_id" "$samples/$sample" "$folder automatic" "$expected_auto" "$@"
  if [ -e "$prefix/lib/libtmpladvice.so" ]; then
    run_client "$dir_id" "$samples/$sample" "$folder semi-automatic" "$expected_semi" --semi "$@"
  else
    echo "package check: skipping the semi-automatic run: no libtmpladvice.so is installed yet"
  fi
}
# run_client DIRID FILE LABEL EXPECTED [options]
run_client() {
  local dir_id=$1 file=$2 label=$3 expected=$4 output chosen
  shift 4
  if ! output=$("$client" "$@" --dir "$dir_id" "$file" 2>&1); then
    echo "$output"
    fail "analyze_file $* --dir $dir_id failed on $file"
  fi
  chosen=$(sed -n 's/^Template: //p' <<<"$output")
  [ -n "$chosen" ] || { echo "$output"; fail "analyze_file $* printed no template for $file"; }
  echo "package check: $label analyzer chose \"$chosen\" for $(basename "$file")" \
       "(expected \"$expected\")"
  [ -z "$expected" ] || [ "$chosen" = "$expected" ] ||
    fail "analyze_file $* --dir $dir_id chose \"$chosen\" for $file, expected \"$expected\""
}

# The directions of data/directions.json: 1 from English ("en-ru"), whose samples the
# analyzer reads itself, and 2 from Russian ("ru-en"), whose UTF-8 samples the client
# converts (--utf8).
run_samples 1 en-ru
if [ -e "$top/data/ru-en/samples/expected.tsv" ]; then
  run_samples 2 ru-en --utf8
else
  echo "package check: skipping the ru-en run: no data/ru-en/samples/expected.tsv yet"
fi
echo "package check: passed"
