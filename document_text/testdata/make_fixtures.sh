#!/usr/bin/env bash
# Writes the document fixtures of document_text's tests, of the end-to-end
# analyze tests and of the fuzz seeds, with the real tools that write these
# formats: pandoc (HTML, DOCX, ODT), translate-toolkit (txt2po, po2xliff),
# groff (PDF), iconv and zip. The results are committed, so the tests need
# only the parsers; run this again after changing a source text.
#   Needs: pandoc translate-toolkit groff zip (Debian package names).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
for tool in pandoc txt2po po2xliff groff zip iconv; do
  command -v "$tool" >/dev/null || { echo "make_fixtures.sh: $tool is missing" >&2; exit 1; }
done
work="$(mktemp -d)"
# Dates in the files stay the same from run to run where the tool allows.
export SOURCE_DATE_EPOCH=1766000000
trap 'rm -rf "$work"' EXIT
cd "$here"

# The texts: two English samples and a Russian one of the checkout's demo.
cp "$root/data/en-ru/samples/law_contract_dispute.txt" law.txt
cp "$root/data/en-ru/samples/med_cardiology.txt" med.txt
cp "$root/data/ru-en/samples/law_contract_dispute.txt" ru_law.txt

# The law text in every format (a title and a footnote are what the formats add).
{
  printf '%% Contract dispute\n\n'
  sed '1s/$/[^1]/' law.txt
  printf '\n[^1]: Judgment of the District Court.\n'
} >"$work/law.md"
for format in html docx odt; do
  pandoc --standalone --metadata lang=en "$work/law.md" -o "law.$format"
done
# txt2po makes a message of every paragraph; po2xliff an XLIFF 1.2 file of them.
txt2po --progress=none law.txt law.po
po2xliff --progress=none law.po law.xlf
# groff reads a line starting with . or ' as a request (such lines get \&),
# and sets ' as a typographic quote (\(aq keeps it ASCII); no hyphenation.
{ printf '.nh\n'; sed -e 's/\\/\\e/g' -e "s/'/\\\\(aq/g" -e 's/^[.]/\\\&&/' law.txt; } |
  groff -k -Tpdf -P-pa4 >law.pdf

# Markup named with computing words around a medical text: the classes
# and elements must not score.
{
  printf -- '---\ntitle: Cardiology\n---\n\n'
  printf '::: {.source .table .database .server .class}\n'
  cat med.txt
  printf '\n:::\n'
} >"$work/med.md"
pandoc --standalone --metadata lang=en "$work/med.md" -o med_markup.html
txt2po --progress=none med.txt "$work/med.po"
po2xliff --progress=none "$work/med.po" med.xlf

# The Russian text in a single-byte code page and in UTF-16, with and
# without a byte-order mark.
iconv -f UTF-8 -t WINDOWS-1251 ru_law.txt >ru_law.cp1251.txt
iconv -f UTF-8 -t UTF-16 ru_law.txt >ru_law.utf16.txt
iconv -f UTF-8 -t UTF-16LE ru_law.txt >ru_law.utf16le.txt

# Bad input. A DOCX cut in half; a ZIP bomb (80 MiB of zeros in the body);
# XLIFF with an external entity; a PDF whose cross-reference table, its
# offset and the trailer are damaged (poppler rebuilds a table from the
# objects when only the table is damaged, and finds no trailer here); a PO
# file with the header and no message.
head -c "$(( $(stat -c %s law.docx) / 2 ))" law.docx >bad_truncated.docx
mkdir -p "$work/bomb/word"
printf '<?xml version="1.0"?><Types/>' >"$work/bomb/[Content_Types].xml"
head -c $((80 << 20)) /dev/zero >"$work/bomb/word/document.xml"
rm -f bad_zip_bomb.docx
(cd "$work/bomb" && zip -q -9 -X "$here/bad_zip_bomb.docx" '[Content_Types].xml' word/document.xml)
cat >bad_external_entity.xlf <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xliff [ <!ENTITY secret SYSTEM "file:///etc/passwd"> ]>
<xliff version="1.2" xmlns="urn:oasis:names:tc:xliff:document:1.2">
  <file original="law.txt" source-language="en" datatype="plaintext">
    <body><trans-unit id="1"><source>&secret;</source></trans-unit></body>
  </file>
</xliff>
XML
sed -e 's/^\([0-9]\{10\}\) 00000 n/9999999999 00000 n/' -e '/^startxref/{n;s/.*/99999999/}' -e 's/^trailer$/trai1er/' \
  law.pdf >bad_broken_xref.pdf
sed '/^$/q' law.po >bad_empty.po
echo "fixtures written to $here"

# The fuzz target's seeds: each fixture behind the byte that picks its
# reader (0-6, DocumentFormat's order) or lets the content choose (255).
seeds="$root/fuzz/seeds/document_text_fuzz"
mkdir -p "$seeds"
seed() { { printf "\\$(printf '%03o' "$1")"; cat "$2"; } >"$seeds/$3"; }
for row in 0:law.txt 0:ru_law.cp1251.txt 1:law.html 2:law.xlf 3:law.po 4:law.docx 5:law.odt 6:law.pdf; do
  byte=${row%%:*}; file=${row#*:}
  seed "$byte" "$file" "${file//./_}"
  seed 255 "$file" "found_${file//./_}"
done
for file in ru_law.utf16le.txt med_markup.html bad_external_entity.xlf bad_empty.po bad_truncated.docx \
            bad_broken_xref.pdf; do
  seed 255 "$file" "found_${file//./_}"
done
