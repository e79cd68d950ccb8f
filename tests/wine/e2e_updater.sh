#!/usr/bin/env bash
# Tovrik.exe end to end against a loopback update location: page 0 without
# arguments; silent ends (errors and redirects for the version file, a
# version that is not newer, a bad first argument, a server that never
# answers); the notice, its offer taken, the download cancelled, failed and
# finished; an archive already downloaded; and the notice above Wine's
# taskbar in a virtual desktop (Wine gives only the one named "shell" a
# taskbar), started by Tilvar itself.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/update_server.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
update_server_start "$TILVAR_WORK/site"
printf '1.1\r\n\xcd\xee\xe2\xee\xe5\r\n' >"$UPDATE_ROOT/version.new"
archive_size=$((8 << 20))
head -c $archive_size /dev/urandom >"$UPDATE_ROOT/Tilvar.zip"

main_dir=$TILVAR_WORK/main
updater_dir=$TILVAR_WORK/updater
update_dir=$updater_dir/Update
rm -rf "$main_dir" "$updater_dir"
mkdir -p "$main_dir" "$updater_dir"
# Apart, so that Tilvar does not start this updater on its own.
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$main_dir/"
cp "$TILVAR_WINDOWS_BIN/Tovrik.exe" "$updater_dir/"
window='Обновление утилиты "Tilvar"'
shots=$TILVAR_SCREENSHOTS/e2e_updater

start_program tilvar "$main_dir/Tilvar.exe"
tilvar_pid=$TILVAR_PID
handle=$(wait_window Tilvar 60) || die "Tilvar did not show its window"
handle=$((handle))

# fetched_more_than BYTES: the archive in the update folder is larger.
fetched_more_than() { (($(stat -c %s "$update_dir/Tilvar.zip" 2>/dev/null || echo 0) > $1)); }

# rule NAME TEXT: how the server answers NAME (update_server.py).
rule() { printf '%s\n' "$2" >"$UPDATE_ROOT/$1.rule"; }

updater() {
  start_program "updater-$1" "$updater_dir/Tovrik.exe" "${@:2}"
  UPDATER_PID=$TILVAR_PID
}

# ends_silently CASE SECONDS ARGS...: no window, no update folder left.
ends_silently() {
  local case=$1 seconds=$2
  shift 2
  local started=$SECONDS
  updater "$case" "$@"
  if wait_exit "$UPDATER_PID" "$seconds"; then
    pass "$case: ends by itself"
  else
    failed "$case: still running after $seconds s"
    kill -9 "$UPDATER_PID"
  fi
  ENDED_AFTER=$((SECONDS - started))
  assert_eq "$case: no update folder left" no "$([[ -d $update_dir ]] && echo yes || echo no)"
  assert_eq "$case: no request for the archive" 0 "$(grep -c 'Tilvar.zip' "$UPDATE_LOG")"
}

# notice_at_rest: the notice stands on the bottom of the 768-pixel screen.
notice_at_rest() {
  local w h x y
  IFS='x+' read -r w h x y <<<"$(xwininfo -root -tree | grep -F '"Tovrik": ("tovrik.exe"' | head -n1 |
    grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -n1)"
  [[ -n $h ]] && ((y + h == 768))
}

# take_offer CASE: the notice comes up, its action label is clicked and
# page 1 shows.
take_offer() {
  updater "$1" "$handle" "$UPDATE_URL"
  wait_window Tovrik 30 >/dev/null || { failed "$1: no notice"; return 1; }
  # It slides up to the bottom of the screen, then its labels take clicks.
  wait_for "$1: the notice at rest" 30 notice_at_rest || failed "$1: the notice did not come to rest"
  [[ -n ${2:-} ]] && screenshot "$shots-$2.png"
  click Tovrik Static 1 || failed "$1: the action label cannot be clicked"
  wait_window "$window" 30 >/dev/null || { failed "$1: no window after the offer was taken"; return 1; }
  probe wait-gone Tovrik 10 || failed "$1: the notice did not go"
}

# --- page 0 ---------------------------------------------------------------

updater page0
if wait_window "$window" 30 >/dev/null; then
  wait_label "page 0: its title" "$window" "Утилита обновления запущена без параметров" 5
  screenshot "$shots-page0.png"
  click "$window" Button 1
  assert_ok "page 0: Завершить ends it" wait_exit "$UPDATER_PID" 15
else
  failed "page 0: no window"
fi
assert_eq "page 0: no update folder" no "$([[ -d $update_dir ]] && echo yes || echo no)"

# --- silent ends ------------------------------------------------------------

: >"$UPDATE_LOG"
for status in 404 302; do
  rule version.new "status $status"
  ends_silently "version file $status" 30 "$handle" "$UPDATE_URL"
done
rule version.new ""
printf '1.0\r\n' >"$UPDATE_ROOT/version.new"
ends_silently "version not newer" 30 "$handle" "$UPDATE_URL"
printf '1.1\r\n\xcd\xee\xe2\xee\xe5\r\n' >"$UPDATE_ROOT/version.new"
ends_silently "first argument not a number" 30 "12ab" "$UPDATE_URL"
ends_silently "main window gone" 30 "1" "$UPDATE_URL"
rule version.new stall
ends_silently "version file never answered" 60 "$handle" "$UPDATE_URL"
assert_ok "version file never answered: given up after the 30 s time-out" test "$ENDED_AFTER" -ge 25
rule version.new ""

# --- the offer, a download cancelled -----------------------------------------

rule Tilvar.zip "slow 65536 50"
if take_offer cancel notice; then
  wait_label "page 1" "$window" "Подтверждение начала загрузки" 5
  screenshot "$shots-page1.png"
  click "$window" Button 1
  wait_label "page 2" "$window" "Загрузка..." 10
  # Part of the slow archive has come: the progress bar shows it.
  wait_for "the first blocks of the archive" 30 fetched_more_than $((4 * 65536))
  screenshot "$shots-page2.png"
  click "$window" Button 0
  wait_label "cancel during the transfer: page 7" "$window" "Обновление не выполнено!" 10
  wait_label "cancel during the transfer: the download error" "$window" \
    "Ошибка: невозможно загрузить файл \"$UPDATE_URL/Tilvar.zip\"!" 10
  screenshot "$shots-page7.png"
  assert_ok "cancel: the version file stays" test -f "$update_dir/version.new"
  part=$(stat -c %s "$update_dir/Tilvar.zip" 2>/dev/null || echo 0)
  assert_ok "cancel: an incomplete archive stays ($part bytes)" test "$part" -lt "$archive_size"
  assert_ok "page 7: a close request ends it" stop_program "$window" "$UPDATER_PID"
fi

# --- an archive already there: installed at once -----------------------------

: >"$UPDATE_LOG"
# The window shows once the pause and the extraction are over; this archive
# of random bytes carries no signature, so the extraction refuses it.
if take_offer downloaded notice-downloaded; then
  wait_label "downloaded: extracted at once and refused unsigned" "$window" \
    "Ошибка при извлечении файлов для обновления из архива\"$(windows_path "$updater_dir")\\Update\\Tilvar.zip\"!" 10
  screenshot "$shots-page7-extraction.png"
  assert_eq "downloaded: no network" 0 "$(grep -c '^GET' "$UPDATE_LOG")"
  assert_eq "downloaded: the update folder removed" no "$([[ -d $update_dir ]] && echo yes || echo no)"
  assert_ok "page 7: a close request ends it" stop_program "$window" "$UPDATER_PID"
fi
rm -rf "$update_dir"

# --- the archive refused, then fetched whole ---------------------------------

for status in 404 302; do
  rule Tilvar.zip "status $status"
  if take_offer "archive $status"; then
    click "$window" Button 1
    wait_label "archive $status: page 7 names it" "$window" "Ошибка: невозможно загрузить файл \"$UPDATE_URL/Tilvar.zip\"!" 15
    stop_program "$window" "$UPDATER_PID"
  fi
  rm -rf "$update_dir"
done
rule Tilvar.zip ""
if take_offer whole; then
  click "$window" Button 1
  # Random bytes carry no signature: refused as the extraction's error, the
  # folder removed. (e2e_update_install.sh installs a signed archive.)
  wait_label "whole archive: refused unsigned" "$window" \
    "Ошибка при извлечении файлов для обновления из архива\"$(windows_path "$updater_dir")\\Update\\Tilvar.zip\"!" 60
  assert_eq "whole archive: the update folder removed" no "$([[ -d $update_dir ]] && echo yes || echo no)"
  stop_program "$window" "$UPDATER_PID"
fi
assert_ok "WM_CLOSE ends Tilvar" stop_program Tilvar "$tilvar_pid" 20
rm -rf "$update_dir"

# --- Tilvar starts it in a virtual desktop with a taskbar ---------------------

desk=$TILVAR_WORK/desk
rm -rf "$desk"
mkdir -p "$desk"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tovrik.exe" "$desk/"
printf '[Options]\r\nUpdate=%s\r\n' "$UPDATE_URL" >"$desk/Tilvar.INI"
: >"$UPDATE_LOG"
wine explorer /desktop=shell,1024x768 "$desk/Tilvar.exe" >"$TILVAR_WORK/desktop.log" 2>&1 &
# The desktop's windows are out of the probe's reach; X sees the notice.
notice_up() { xwininfo -root -tree | grep -q '"Tovrik": ("tovrik.exe"'; }
notice_geometry() { xwininfo -root -tree | grep '"Tovrik": ("tovrik.exe"' | grep -o '250x100+[0-9]*+[0-9]*'; }
assert_ok "desktop: the notice is up" wait_for "the notice in the desktop" 30 notice_up
assert_ok "desktop: Tilvar started the updater, which asked for the version file" \
  grep -q 'GET /update/version.new' "$UPDATE_LOG"
assert_soon "desktop: the notice rests at the right edge, on the taskbar" "250x100+774+648" 30 notice_geometry
screenshot "$shots-desktop-notice.png"

tilvar_finish
