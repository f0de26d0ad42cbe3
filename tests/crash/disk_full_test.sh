#!/bin/bash
# A full disk (a small tmpfs, filled up): a write that does not fit fails
# with a message and a non-zero exit, leaves no part-written file and keeps
# the original (the document, the data files, the store). Also every
# command that prints results fails when standard output cannot take them
# (/dev/full). Skipped where mounting is not allowed.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
disk="$SCRATCH/disk"
mkdir -p "$disk"
if ! mount -t tmpfs -o size=4m tmpfs "$disk" 2>/dev/null; then
  echo "SKIP: cannot mount a tmpfs here (needs root or CAP_SYS_ADMIN)"
  exit 0
fi
trap 'umount "$disk"; rm -rf "$SCRATCH"' EXIT

fill_disk() {
  dd if=/dev/zero of="$disk/filler" bs=4k status=none 2>/dev/null
  sync
}

# No temporary file of a failed write stays behind: ".NAME.XXXXXX".
no_temporaries() {
  local left
  left="$(find "$disk" -name '.*.??????' -type f)"
  [ -z "$left" ] || fail "$1 left temporary files: $left"
}

# --- adjust: the document survives ---
root="$disk/root"
vx "$root" install --demo --demo-source "$FIXTURE"
[ "$rc" -eq 0 ] || { echo "setup failed: $out" >&2; exit 1; }
doc='{"template": "", "dictionaries": [{"name": "LAW", "enabled": false}, {"name": "FIN", "enabled": false}]}'
echo "$doc" >"$disk/doc.json"
fill_disk
vx "$root" adjust --document "$disk/doc.json" "$FIXTURE/en-ru/samples/law.txt"
[ "$rc" -eq 3 ] || fail "adjust on a full disk: exit $rc ($out)"
grep -q "No space left" <<<"$out" || fail "adjust does not say the disk is full: $out"
[ "$(cat "$disk/doc.json")" = "$doc" ] || fail "adjust on a full disk changed the document"
no_temporaries adjust

# --- store export to a file and to standard output ---
vx "$root" store export "$disk/backup.json"
[ "$rc" -ne 0 ] || fail "store export to a full disk exits 0"
[ ! -e "$disk/backup.json" ] || fail "store export left a part-written backup.json"
"$VORLEX_TMPL" store export --root "$root" >"$disk/stdout.json" 2>"$SCRATCH/err"
rc=$?
[ "$rc" -ne 0 ] || fail "store export > file on a full disk exits 0"
grep -q "standard output" "$SCRATCH/err" || fail "no message for the lost output: $(cat "$SCRATCH/err")"
rm -f "$disk/stdout.json"
no_temporaries "store export"

# --- install --demo --force: every file is the old one or the new one ---
rm -f "$disk/filler"
vx "$root" install --demo --demo-source "$CHECKOUT_DEMO" --force
[ "$rc" -eq 0 ] || { echo "setup failed: $out" >&2; exit 1; }
old="$SCRATCH/old" new="$SCRATCH/new"
cp -a "$root" "$old"
vx "$new" install --demo --demo-source "$FIXTURE"
vx "$root" store export
old_store="$out"
vx "$new" store export
new_store="$out"
fill_disk
vx "$root" install --demo --demo-source "$FIXTURE" --force
[ "$rc" -eq 3 ] || fail "install on a full disk: exit $rc"
while IFS= read -r -d '' file; do
  relative="${file#"$root"/}"
  case "$relative" in machine.hive | templates.db* | install.lock | demo-install.pending) continue ;; esac
  cmp -s "$file" "$old/$relative" || cmp -s "$file" "$new/$relative" ||
    fail "install on a full disk left $relative neither old nor new"
done < <(find "$root/TDX" -type f -print0)
vx "$root" store export
[ "$out" = "$old_store" ] || [ "$out" = "$new_store" ] || fail "install on a full disk damaged the store"
no_temporaries install
rm -f "$disk/filler"
vx "$root" install --demo --demo-source "$FIXTURE" --force
[ "$rc" -eq 0 ] || fail "install after the disk was freed: exit $rc ($out)"

# --- results lost on standard output: every printing command fails ---
commands=(
  "directions --root $root" "templates --dir 1 --root $root" "components --root $root"
  "store export --root $root" "analyze --root $root $FIXTURE/en-ru/samples/law.txt"
  "dump $(ls "$root"/TDX/DATA/en-ru/*.bdb | head -1)" "infofile dump $root/TDX/DATA/en-ru/infobdb.tdx"
)
for command in "${commands[@]}"; do
  # shellcheck disable=SC2086
  "$VORLEX_TMPL" $command >/dev/full 2>"$SCRATCH/err"
  rc=$?
  [ "$rc" -ne 0 ] || fail "$command > /dev/full exits 0"
  grep -q "standard output" "$SCRATCH/err" || fail "$command > /dev/full: no message"
done
finish
