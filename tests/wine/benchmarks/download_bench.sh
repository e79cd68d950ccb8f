#!/usr/bin/env bash
# Benchmark, run by hand (it passes or fails nothing): a 100 MB archive from
# the loopback update server, fetched by curl and by the updater's download
# under Wine, each into a file in the same folder. Prints both times and the
# updater's throughput as a share of curl's.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../update_server.sh"

size_mb=${1:-100}
# Figures with a decimal point, whatever the locale the Wine tests set.
export LC_NUMERIC=C
tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
update_server_start "$TILVAR_WORK/site"
head -c $((size_mb << 20)) /dev/urandom >"$UPDATE_ROOT/Tilvar.zip"
url=$UPDATE_URL/Tilvar.zip
# Wine started once before, so its start-up is not timed.
wine "$TILVAR_WINDOWS_BIN/tilvar_bench_download.exe" "$url" "$(windows_path "$TILVAR_WORK/warm.zip")" >/dev/null

started=$(date +%s.%N)
curl --silent --show-error --noproxy '*' -o "$TILVAR_WORK/curl.zip" "$url" || die "curl failed"
curl_seconds=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
ours=$(wine "$TILVAR_WINDOWS_BIN/tilvar_bench_download.exe" "$url" "$(windows_path "$TILVAR_WORK/ours.zip")" | tr -d '\r') ||
  die "the updater's download failed"
cmp -s "$TILVAR_WORK/curl.zip" "$TILVAR_WORK/ours.zip" || die "the two downloads differ"
awk -v mb="$size_mb" -v curl="$curl_seconds" -v ours="$ours" 'BEGIN {
  printf "archive:  %d MB\ncurl:     %.3f s (%.0f MB/s)\nupdater:  %.3f s (%.0f MB/s)\n", mb, curl, mb / curl, ours, mb / ours
  printf "ratio:    %.2f (updater throughput / curl throughput)\n", curl / ours
}'
rm -f "$TILVAR_WORK"/*.zip
