#!/usr/bin/env bash
# Tilvar's first screen: the running account's infobases sorted by title,
# the status line, the path of the current entry and the account selector;
# then a close request ends the program.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
account=$(probe whoami) || die "the probe cannot name the running account"

# start_and_check CASE EXPECTED_ROWS EXPECTED_PATH FOLDER TITLE...: seeds
# the Titles key in the given order, starts Tilvar, checks its window and
# closes it.
start_and_check() {
  local case=$1 rows=$2 path=$3
  shift 3
  seed_titles "$@"
  local count=$(($# / 2))

  start_program "tilvar-$case" "$TILVAR_WINDOWS_BIN/Tilvar.exe"
  local pid=$TILVAR_PID
  if ! wait_window Tilvar 60 >/dev/null; then
    failed "$case: no window titled Tilvar within 60 s"
    sed 's/^/  log: /' "$TILVAR_WORK/tilvar-$case.log" >&2
    return
  fi
  # The list fills after the window shows.
  assert_soon "$case: infobases sorted by title" "$rows" 10 probe rows Tilvar ListBox
  screenshot "$TILVAR_SCREENSHOTS/e2e_startup-$case.png"
  assert_eq "$case: status line" "Всего информационных баз: $count , помечено: 0" \
    "$(probe text Tilvar msctls_statusbar32)"
  assert_has_line "$case: path line shows the current entry's folder" "$path" \
    "$(probe texts Tilvar Static)"
  assert_has_line "$case: the account selector lists the running account" "$account" \
    "$(probe rows Tilvar ComboBox)"

  assert_ok "$case: WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
  assert_eq "$case: exit code" 0 "${TILVAR_EXIT_CODE:-}"
}

start_and_check latin $'alpha\nBeta\nGamma' 'C:\A\' \
  'D:\B\' Beta 'C:\A\' alpha 'E:\C\' Gamma

# Wine lists values by name (here Я, а, Бета), code points give Бета, Я, а:
# only a Russian case-blind sort gives this order.
start_and_check cyrillic $'а первая\nБета\nЯ последняя' 'C:\Базы\Первая\' \
  'C:\1\' 'Я последняя' 'C:\Базы\Первая\' 'а первая' 'D:\Бета\' 'Бета'

tilvar_finish
