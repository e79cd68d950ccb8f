#!/usr/bin/env bash
# What the undo journal costs a Restore under Wine, in a fresh prefix (not a
# timed test: it prints the figures and the load average). Build first:
# scripts/build.sh.
#   bash tests/wine/benchmarks/undo_bench.sh [ROUNDS]
source "$(dirname "$0")/../lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
note "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
wine "$TILVAR_WINDOWS_BIN/tilvar_bench_undo.exe" "$@"
note "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
tilvar_finish
