#!/usr/bin/env bash
# A maker starts without any key: the host build of the sources, configured
# without TILVAR_UPDATE_PUBLIC_KEY, builds the maker's tool, whose keygen
# then writes the pair (README, "Publishing an update").
#   TILVAR_SOURCE_DIR  the source tree    TILVAR_KEYLESS_BUILD  a build folder of its own
set -euo pipefail
build=$TILVAR_KEYLESS_BUILD
rm -rf "$build"
mkdir -p "$build"
log=$build/build.log
if ! { cmake -S "$TILVAR_SOURCE_DIR" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  cmake --build "$build/host" --target tilvar-publish --parallel "${TILVAR_JOBS:-$(nproc)}"; } >"$log" 2>&1; then
  cat "$log"
  echo "FAIL: the host build without an update key does not build tilvar-publish"
  exit 1
fi
"$build/host/tools/publish/tilvar-publish" keygen "$build/keys" >/dev/null
[[ -s $build/keys/update.pem && -s $build/keys/update.pub ]] || { echo "FAIL: keygen wrote no pair"; exit 1; }
grep -qE '^04[0-9a-f]{128}$' "$build/keys/update.pub" || { echo "FAIL: update.pub is no P-256 public key"; exit 1; }
rm -rf "$build"
echo "ok: tilvar-publish builds without a key and makes a pair"
