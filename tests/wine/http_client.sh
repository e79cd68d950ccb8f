#!/usr/bin/env bash
# The WinHTTP client of the win32 backends against a loopback update server:
# the exact request, error and redirect answers, silent servers, a body
# without a length, a 50 MB archive and Cancel.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/update_server.sh"

exe=$TILVAR_WINDOWS_BIN/tilvar_win32_tests.exe
[[ -f $exe ]] || die "$exe is missing: build it first (scripts/build.sh)"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
update_server_start "$TILVAR_WORK/site"
printf '1.1\r\n\xcd\xee\xe2\xee\xe5\r\n' >"$UPDATE_ROOT/version.new"
head -c $((50 << 20)) /dev/urandom >"$UPDATE_ROOT/big.zip"

export TILVAR_HTTP_BASE=$UPDATE_URL
TILVAR_HTTP_ROOT=$(windows_path "$UPDATE_ROOT")
TILVAR_HTTP_LOG=$(windows_path "$UPDATE_LOG")
export TILVAR_HTTP_ROOT TILVAR_HTTP_LOG
wine "$exe" --gtest_color=no --gtest_filter='HttpTest.*' >"$TILVAR_WORK/http-tests.log" 2>&1
status=$?
cat "$TILVAR_WORK/http-tests.log" >&2
assert_eq "WinHTTP tests against the loopback server" 0 "$status"
tilvar_finish
