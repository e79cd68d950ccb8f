#!/usr/bin/env bash
# Benchmark, run by hand (it passes or fails nothing): a 100 MB archive from
# the loopback update server, fetched into a file in the same folder by three
# whole processes in turn: the updater's download (its own code, worker
# thread and window loop, under Wine), a bare WinHTTP loop (under Wine) and
# curl. The runs are interleaved; the medians and their ratios are printed,
# with the load average.
#
#   bash tests/wine/benchmarks/download_bench.sh [SIZE_MB] [RUNS]
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../update_server.sh"

size_mb=${1:-100}
runs=${2:-7}
bin=$TILVAR_WINDOWS_BIN
for program in tilvar_bench_download.exe tilvar_bench_winhttp_loop.exe; do
  [[ -f $bin/$program ]] || die "$bin/$program is missing: build the windows presets first"
done
load() { cut -d' ' -f1-3 /proc/loadavg; }
note "load average at the start: $(load)"
tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
update_server_start "$TILVAR_WORK/site"
head -c $((size_mb << 20)) /dev/urandom >"$UPDATE_ROOT/Tilvar.zip"
url=$UPDATE_URL/Tilvar.zip
out=$TILVAR_WORK/out.zip
win_out=$(windows_path "$out")

updater() { wine "$bin/tilvar_bench_download.exe" "$url" "$win_out"; }
winhttp() { wine "$bin/tilvar_bench_winhttp_loop.exe" "$url" "$win_out"; }
curl_get() { curl --silent --show-error --noproxy '*' -o "$out" "$url"; }

declare -A times
# timed NAME COMMAND: the whole process's seconds, and its file checked.
timed() {
  local name=$1 started
  rm -f "$out"
  started=$(date +%s%N)
  "$2" || die "$name failed"
  times[$name]+="$((($(date +%s%N) - started) / 1000)) "
  cmp -s "$out" "$UPDATE_ROOT/Tilvar.zip" || die "$name did not fetch the archive whole"
}
# The prefix's first start is not timed.
updater || die "the updater's download failed"
for ((run = 1; run <= runs; run++)); do
  timed updater updater
  timed winhttp winhttp
  timed curl curl_get
  note "run $run of $runs done, load average $(load)"
done
rm -f "$out"

median() { tr ' ' '\n' <<<"${times[$1]}" | grep . | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
LC_ALL=C awk -v mb="$size_mb" -v runs="$runs" -v load="$(load)" -v u="$(median updater)" -v w="$(median winhttp)" \
  -v c="$(median curl)" 'BEGIN {
  printf "\nMedians of %d interleaved runs, %d MB each; load average at the end %s\n\n", runs, mb, load
  printf "| download | seconds | MB/s | time against it |\n|---|---|---|---|\n"
  printf "| updater (Tovrik'"'"'s download) | %.2f | %.0f | |\n", u / 1e6, mb / (u / 1e6)
  printf "| bare WinHTTP loop | %.2f | %.0f | updater %.2f× |\n", w / 1e6, mb / (w / 1e6), u / w
  printf "| curl | %.2f | %.0f | updater %.2f× |\n", c / 1e6, mb / (c / 1e6), u / c
}'
