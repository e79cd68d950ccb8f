#!/usr/bin/env bash
# The updater leaves to the installer packages what is theirs, against a
# loopback update location offering a newer version: Tilvar installed by the
# package, and a copy in a folder the running account cannot write, each
# give no notice when Tilvar starts the updater (the server sees no request
# at all), and started by hand the updater says on its first page that the
# next package updates it. A copy in a writable folder of its own still asks
# for the version file as before (e2e_update_install takes it to the end).
#   TILVAR_PACKAGES: the packages folder of this build.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/update_server.sh"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

package=$(ls "$TILVAR_PACKAGES"/Tilvar-*-x64.msi 2>/dev/null | head -n1)
[[ -f $package ]] || die "no x64 package in $TILVAR_PACKAGES: build it first (scripts/build.sh)"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
update_server_start "$TILVAR_WORK/site"
printf '1.1\r\n' >"$UPDATE_ROOT/version.new"
head -c 4096 /dev/urandom >"$UPDATE_ROOT/Tilvar.zip"
window='Обновление утилиты "Tilvar"'
shots=$TILVAR_SCREENSHOTS/e2e_updater_packages

wine msiexec /i "$(windows_path "$package")" /qn /l*v "$(windows_path "$TILVAR_WORK/install.log")" >/dev/null 2>&1 ||
  die "msiexec /i $(basename "$package") failed"
installed=$(unix_path 'C:\Program Files\Tilvar\')

# A folder the running account cannot write. Wine runs as root here, whom
# file modes do not stop: the immutable attribute does.
locked=$TILVAR_WORK/locked
chattr -i "$locked" 2>/dev/null
rm -rf "$locked" "$TILVAR_WORK/own"
mkdir -p "$locked" "$TILVAR_WORK/own"
trap 'chattr -i "$locked" 2>/dev/null; tilvar_cleanup' EXIT
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tovrik.exe" "$locked/"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tovrik.exe" "$TILVAR_WORK/own/"
for folder in "$installed" "$locked" "$TILVAR_WORK/own"; do
  printf '[Options]\r\nUpdate=%s\r\n' "$UPDATE_URL" >"$folder/Tilvar.INI"
done
if ((EUID == 0)); then
  chattr +i "$locked" || die "chattr +i $locked failed"
else
  chmod a-w "$locked"
fi

requests() { grep -c . "$UPDATE_LOG" 2>/dev/null || true; }

# left_to_packages CASE FOLDER: Tilvar from FOLDER starts its updater, and
# the updater started as Tilvar does it ends by itself without a request;
# started by hand, it shows the package page.
left_to_packages() {
  local case=$1 folder=$2
  : >"$UPDATE_LOG"
  start_program "tilvar-$case" "$folder/Tilvar.exe"
  local tilvar=$TILVAR_PID handle
  handle=$(wait_window Tilvar 60) || { failed "$case: Tilvar shows no window"; return; }
  start_program "updater-$case" "$folder/Tovrik.exe" "$((handle))" "$UPDATE_URL"
  if wait_exit "$TILVAR_PID" 30; then pass "$case: the updater ends by itself"; else failed "$case: the updater still runs"; fi
  assert_eq "$case: the server saw no request" 0 "$(requests)"
  assert_eq "$case: no update folder" no "$([[ -d $folder/Update ]] && echo yes || echo no)"
  stop_program Tilvar "$tilvar" || failed "$case: Tilvar did not end after WM_CLOSE"

  start_program "updater-$case-by-hand" "$folder/Tovrik.exe"
  local updater=$TILVAR_PID
  if wait_window "$window" 30 >/dev/null; then
    wait_label "$case: page 0 says the package updates it" "$window" "Обновление устанавливается пакетом" 10
    screenshot "$shots-$case.png"
    click "$window" Button 1
    assert_ok "$case: Завершить ends it" wait_exit "$updater" 15
  else
    failed "$case: no window when started by hand"
  fi
  assert_eq "$case: still no request" 0 "$(requests)"
}

left_to_packages package "$installed"
left_to_packages locked "$locked"

# The copy of its own: Tilvar's start of the updater asks for the version file.
: >"$UPDATE_LOG"
start_program tilvar-own "$TILVAR_WORK/own/Tilvar.exe"
own=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "Tilvar in a folder of its own shows no window"
assert_ok "own folder: the updater asks for the version file" \
  wait_for "the version file's request" 60 grep -q 'version.new' "$UPDATE_LOG"
stop_program Tilvar "$own" || failed "own folder: Tilvar did not end after WM_CLOSE"

tilvar_finish
