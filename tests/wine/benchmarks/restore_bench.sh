#!/usr/bin/env bash
# Restore against reg import under Wine, in one run of one program in a
# fresh prefix (not a timed test: it prints the figures). Build first:
# scripts/build.sh.
source "$(dirname "$0")/../lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
wine "$TILVAR_WINDOWS_BIN/tilvar_bench_restore.exe"
tilvar_finish
