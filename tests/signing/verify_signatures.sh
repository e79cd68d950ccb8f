#!/usr/bin/env bash
# Every shipped program and installer package of the Windows builds carries
# an Authenticode signature that osslsigncode accepts against the build's
# throwaway certificate, and a file with one byte changed after signing is
# refused.
#   TILVAR_SIGN_TEST_CA      the certificate the build signed with
#   TILVAR_SIGNED_BUILDS     the Windows build folders, separated by blanks
set -uo pipefail
failures=0
checked=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

verify() { osslsigncode verify -CAfile "$TILVAR_SIGN_TEST_CA" -in "$1" >"$work/verify.log" 2>&1; }

# changed_copy FILE: a copy of FILE with one byte in its middle flipped.
changed_copy() {
  local copy=$work/$(basename "$1") size offset byte
  cp "$1" "$copy"
  size=$(stat -c %s "$copy")
  offset=$((size / 2))
  byte=$(od -An -tu1 -j "$offset" -N1 "$copy" | tr -d ' ')
  printf "\\$(printf %03o $(((byte + 1) % 256)))" | dd of="$copy" bs=1 seek="$offset" conv=notrunc status=none
  printf '%s\n' "$copy"
}

for build in $TILVAR_SIGNED_BUILDS; do
  files=("$build"/bin/{Tilvar.exe,Tilvar.dll,TilvarCmd.exe,Tovrik.exe} "$build"/packages/Tilvar-*.msi)
  for file in "${files[@]}"; do
    checked=$((checked + 1))
    if [[ ! -f $file ]]; then
      echo "FAIL: $file is missing"
      failures=$((failures + 1))
    elif verify "$file"; then
      echo "ok: $file is signed"
    else
      echo "FAIL: $file: osslsigncode verify refuses it"
      sed 's/^/  /' "$work/verify.log"
      failures=$((failures + 1))
    fi
  done
  for file in "$build/bin/Tilvar.exe"; do
    [[ -f $file ]] || continue
    if verify "$(changed_copy "$file")"; then
      echo "FAIL: $file with one byte changed still verifies"
      failures=$((failures + 1))
    else
      echo "ok: $file with one byte changed is refused"
    fi
  done
done
((checked > 0)) || { echo "FAIL: no build folders given"; exit 1; }
echo "$checked files, $failures failures"
((failures == 0))
