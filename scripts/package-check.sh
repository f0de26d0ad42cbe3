#!/usr/bin/env bash
# package-check.sh BUILD_DIR: installs BUILD_DIR into a temporary prefix, checks the
# installed layout (versioned SONAMEs, help files, man page, shell completion), builds
# examples/analyze_file against the prefix with CMake and with pkg-config and, where the
# installed program and libraries allow it, sets up the demo installation with the
# installed program and has the example client choose a template for one demo sample
# of each direction, which must be the template its samples/expected.tsv names, and has
# the installed program read a DOCX and a PDF through the installed parsers' library. Last,
# the prefix is moved and the installed program must still analyse a sample.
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
            lib/libvxdocuments.so \
            lib/cmake/VorlexTDX/VorlexTDXConfig.cmake \
            lib/cmake/VorlexTDX/VorlexTDXConfigVersion.cmake \
            include/vorlex/idl/template_analyzer_provider.h \
            include/vorlex/platform/com/co_create.h \
            share/vorlex/demo/directions.json \
            lib/pkgconfig/vorlex-tdx.pc lib/libtmpladvice.chm lib/libtmplbroker.chm \
            share/man/man1/vorlex-tmpl.1 share/bash-completion/completions/vorlex-tmpl; do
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

# The libraries clients link carry the major version in their SONAME, and the
# development name links to it; component libraries are loaded by file name and
# keep "libNAME.so".
major=$(sed -n 's/^CMAKE_PROJECT_VERSION_MAJOR:STATIC=//p' "$build/CMakeCache.txt")
for library in vxplatform vxui idiomkit; do
  soname=$(readelf -d "$prefix/lib/lib$library.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = "lib$library.so.$major" ] || fail "lib$library.so has SONAME \"$soname\", not lib$library.so.$major"
  [ -e "$prefix/lib/$soname" ] || fail "$soname is not installed"
done
while IFS= read -r library; do
  [ -z "$library" ] || [ "${library%.so}" != "$library" ] ||
    fail "components.list names $library, not an unversioned libNAME.so"
done <"$prefix/lib/components.list"

# The man page renders and covers every command the program lists.
if command -v man >/dev/null; then
  page=$(MANWIDTH=100 man -l "$prefix/share/man/man1/vorlex-tmpl.1" 2>&1) ||
    fail "the man page does not render"
  commands=$("$prefix/bin/vorlex-tmpl" --help | sed -n 's/^  \([a-z][a-z0-9-]*\)  .*/\1/p')
  [ -n "$commands" ] || fail "no commands found in the help of vorlex-tmpl"
  for command in $commands; do
    grep -q -- "usage: vorlex-tmpl $command" <<<"$page" || fail "the man page lacks the help of $command"
  done
fi
# The completion completes commands and a command's options.
if [ -r /usr/share/bash-completion/bash_completion ]; then
  completed=$(PATH="$prefix/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    COMP_WORDS=(vorlex-tmpl an); COMP_CWORD=1; COMP_LINE="vorlex-tmpl an"; COMP_POINT=${#COMP_LINE}
    _vorlex_tmpl vorlex-tmpl an vorlex-tmpl; echo "${COMPREPLY[*]}"
    COMP_WORDS=(vorlex-tmpl analyze --ex); COMP_CWORD=2; COMP_LINE="vorlex-tmpl analyze --ex"
    COMP_POINT=${#COMP_LINE}
    _vorlex_tmpl vorlex-tmpl --ex analyze; echo "${COMPREPLY[*]}"' _ \
    "$prefix/share/bash-completion/completions/vorlex-tmpl")
  [ "$completed" = $'analyze\n--explain' ] || fail "the completion gave \"$completed\""
fi

# Clients without CMake: the pkg-config file names the include folder and the library.
pc_flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs vorlex-tdx) ||
  fail "pkg-config does not read vorlex-tdx.pc"
# The prefix is named from where the .pc file lies (PREFIX/lib/pkgconfig/../..).
resolved=""
for flag in $pc_flags; do
  case $flag in
    -I* | -L*) resolved+=" ${flag:0:2}$(realpath -m "${flag:2}")" ;;
    *) resolved+=" $flag" ;;
  esac
done
for wanted in "-I$prefix/include/vorlex" "-L$prefix/lib" "-lvxplatform"; do
  grep -q -- " $wanted\( \|$\)" <<<"$resolved" || fail "pkg-config gives \"$pc_flags\", lacking $wanted"
done
echo "package check: building examples/analyze_file with pkg-config ($pc_flags)"
# shellcheck disable=SC2086  # the flags are words
quietly c++ -std=c++20 -Wall -Wextra -Werror -o "$work/analyze_file_pc" \
  "$top/examples/analyze_file/main.cc" $pc_flags -Wl,-rpath,"$prefix/lib"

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

# Before there is an installation, analyze says so and names the command that makes one.
set +e
missing=$("$tool" analyze --dir 1 "$top/data/en-ru/samples/$(cut -f1 <(grep -v '^#' "$top/data/en-ru/samples/expected.tsv") | head -1)" 2>&1)
missing_status=$?
set -e
[ "$missing_status" = 3 ] && grep -q "there is no installation at $VORLEX_HOME" <<<"$missing" &&
  grep -q 'vorlex-tmpl install --demo' <<<"$missing" ||
  fail "analyze without an installation said (exit $missing_status): $missing"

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
# The client built with pkg-config chooses as the CMake one does.
first_sample=$(grep -v -e '^#' -e '^$' "$demo/en-ru/samples/expected.tsv" | head -1)
IFS=$'\t' read -r sample expected_auto _ <<<"$first_sample"
chosen=$("$work/analyze_file_pc" --dir 1 "$demo/en-ru/samples/$sample" | sed -n 's/^Template: //p')
[ "$chosen" = "$expected_auto" ] || fail "the pkg-config client chose \"$chosen\" for $sample"

# Documents are read by the installed parsers' library, opened only for them: the
# program needs none of the parsers, and a DOCX and a PDF choose what their plain
# text chooses.
readelf -d "$tool" | grep -E 'NEEDED.*(libpoppler|libxml2|libzip|libvxdocuments)' &&
  fail "the installed vorlex-tmpl needs the document parsers at its start"
fixtures=$top/document_text/testdata
plain=$("$tool" analyze --dir 1 "$fixtures/law.txt" | sed -n 's/^template \([^ ]*\).*/\1/p')
[ -n "$plain" ] || fail "the installed vorlex-tmpl chose no template for law.txt"
for document in law.docx law.pdf; do
  if ! output=$(LD_DEBUG=files "$tool" analyze --dir 1 "$fixtures/$document" 2>&1); then
    echo "$output"
    fail "the installed vorlex-tmpl does not analyse $document"
  fi
  grep -q "file=$prefix/lib/libvxdocuments.so .*dynamically loaded" <<<"$output" ||
    fail "$document was not read by the installed lib/libvxdocuments.so"
  grep -q "^template $plain " <<<"$output" || fail "$document chose otherwise than law.txt: $output"
done
echo "package check: the installed parsers read law.docx and law.pdf ($plain)"

# A moved prefix: the registered library names no longer resolve; the program
# registers its libraries again from where they are now, says so, and analyses.
moved=$work/moved-prefix
mv "$prefix" "$moved"
if ! output=$("$moved/bin/vorlex-tmpl" analyze --dir 1 "$moved/share/vorlex/demo/en-ru/samples/$sample" 2>&1); then
  echo "$output"
  fail "the moved prefix's vorlex-tmpl does not analyse"
fi
grep -q "notice: libtmplbroker.so moved from .* to $moved/lib/libtmplbroker.so; registered it again" \
  <<<"$output" || fail "the moved prefix's vorlex-tmpl gave no notice: $output"
grep -q "template $expected_auto" <<<"$output" || fail "the moved prefix chose otherwise: $output"
"$moved/bin/vorlex-tmpl" components | grep -q "$moved/lib/libtmplbroker.so" ||
  fail "the moved libraries are not registered where they are now"
echo "package check: the moved prefix analyses ($sample: $expected_auto)"
mv "$moved" "$prefix"

echo "package check: passed"
