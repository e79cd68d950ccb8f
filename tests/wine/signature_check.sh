#!/usr/bin/env bash
# The CNG signature check of the win32 backends, and the extraction and
# installation on the real file calls, against an update location made by
# the maker's tool with the build's throwaway key.
source "$(dirname "$0")/lib.sh"

exe=$TILVAR_WINDOWS_BIN/tilvar_win32_tests.exe
[[ -f $exe ]] || die "$exe is missing: the windows preset did not build tests/win32 (run scripts/build.sh)"
[[ -x ${TILVAR_PUBLISH:-} ]] || die "the maker's tool is missing (TILVAR_PUBLISH=${TILVAR_PUBLISH:-})"
[[ -f ${TILVAR_UPDATE_TEST_PRIVATE_KEY:-} ]] || die "no private key of the build (TILVAR_UPDATE_TEST_PRIVATE_KEY)"

mkdir -p "$TILVAR_WORK/files"
printf 'MZ new program' >"$TILVAR_WORK/files/Tilvar.exe"
printf 'new updater' >"$TILVAR_WORK/files/Tovrik.new"
printf 'Что нового\n' >"$TILVAR_WORK/news.txt"
"$TILVAR_PUBLISH" make "$TILVAR_WORK/files" 1.1 "$TILVAR_WORK/news.txt" "$TILVAR_WORK/site" \
  --key "$TILVAR_UPDATE_TEST_PRIVATE_KEY" >/dev/null || die "tilvar-publish make failed"

tilvar_prefix "$TILVAR_WORK/prefix"
export TILVAR_SIGNED_UPDATE
TILVAR_SIGNED_UPDATE=$(windows_path "$TILVAR_WORK/site")
# Output through a file: the prefix's services would hold a pipe open.
wine "$exe" --gtest_color=no --gtest_filter='MakersUpdate.*' >"$TILVAR_WORK/gtest.log" 2>&1
cat "$TILVAR_WORK/gtest.log"
grep -q '^\[  PASSED  \] 2 tests' "$TILVAR_WORK/gtest.log" || die "the CNG check did not pass (see above)"
