#!/usr/bin/env bash
# Runs a fuzzer for a few seconds on a corpus seeded with real archives, and
# a signed one when TILVAR_PUBLISH names the maker's tool:
# run_package_fuzzer.sh FUZZER SECONDS CORPUS_FOLDER [more libFuzzer options]
set -euo pipefail
fuzzer=$1 seconds=$2 corpus=$3
shift 3
mkdir -p "$corpus"
if [[ -z $(ls -A "$corpus") ]]; then
  seed=$(mktemp -d)
  trap 'rm -rf "$seed"' EXIT
  mkdir -p "$seed/src/sub"
  printf 'news line\n%.0s' {1..50} >"$seed/src/news.txt"
  printf 'MZ program' >"$seed/src/sub/Tilvar.exe"
  printf '' >"$seed/src/empty.dll"
  (cd "$seed" && zip -q -r "$corpus/infozip.zip" src && zip -q -r -0 -fz "$corpus/zip64.zip" src &&
    python3 -c "
import sys, zipfile
with zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('a/b.txt', 'data ' * 40)
    with z.open('c.new', 'w') as f: f.write(b'streamed')
" | cat >"$corpus/descriptors.zip")
  # With the maker's tool at hand, a signed archive too.
  if [[ -n ${TILVAR_PUBLISH:-} ]]; then
    printf 'news\n' >"$seed/news.txt"
    "$TILVAR_PUBLISH" keygen "$seed/key" >/dev/null
    "$TILVAR_PUBLISH" make "$seed/src" 1.1 "$seed/news.txt" "$seed/site" --key "$seed/key/update.pem" >/dev/null
    cp "$seed/site/Tilvar.zip" "$corpus/signed.zip"
  fi
fi
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" "$corpus"
