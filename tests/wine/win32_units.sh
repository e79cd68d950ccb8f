#!/usr/bin/env bash
# The GoogleTest program of the win32 backends (tests/win32), under a fresh
# prefix and a private X server: the backends make real windows.
source "$(dirname "$0")/lib.sh"

exe=$TILVAR_WINDOWS_BIN/tilvar_win32_tests.exe
[[ -f $exe ]] || die "$exe is missing: the windows preset did not build tests/win32 (run scripts/build.sh)"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
wine "$exe" --gtest_color=no "$@"
