#!/usr/bin/env bash
# The updater's pages after the download on the real window (the scene
# tilvar_scene_updater makes up the update, its extraction and installation):
# page 4 after extraction, page 5 while installing, page 6, and Завершить.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
window='Обновление утилиты "Tilvar"'
shots=$TILVAR_SCREENSHOTS/updater_pages

start_program scene "$TILVAR_WINDOWS_BIN/tilvar_scene_updater.exe"
pid=$TILVAR_PID
wait_window "$window" 60 >/dev/null || die "the updater window did not show"
wait_label "page 4 after the extraction" "$window" "Подтверждение начала установки" 10
screenshot "$shots-page4.png"
click "$window" Button 1
wait_label "page 5 while installing" "$window" "Выполнение установки..." 10
screenshot "$shots-page5.png"
wait_label "page 6 once installed" "$window" "Обновление завершено" 20
screenshot "$shots-page6.png"
assert_eq "page 6: the button finishes" "Завершить" "$(probe text "$window" Button 1)"
click "$window" Button 1
assert_ok "Завершить ends it" wait_exit "$pid" 15
tilvar_finish
