#!/usr/bin/env bash
# Save end to end: marked entries of the running account go through the users
# panel and the real save dialog into a list file that must be byte-exact.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
account=$(probe whoami) || die "the probe cannot name the running account"
mkdir -p "$(unix_path 'C:\saved')"
# The program runs from a folder of its own, where it keeps its settings file.
program=$(unix_path 'C:\Program Files\Tilvar')
mkdir -p "$program"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tilvar.dll" "$program/"

seed_titles 'D:\Склад\' 'Склад' 'C:\1C\Бухгалтерия\' 'Бухгалтерия 2026' '\\srv\1c\ЗП\' 'Зарплата'
start_program tilvar "$program/Tilvar.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"

focus Tilvar
wait_for "the list to have the focus" 10 focused_class_is Tilvar ListBox

key F2
assert_soon "F2 marks every row" "Всего информационных баз: 3 , помечено: 3" 10 status_line
key ctrl+s
# The panel's list is the visible list box that holds exactly the account.
users_listed() { output_is "$account" probe rows Tilvar ListBox 0 || output_is "$account" probe rows Tilvar ListBox 1; }
wait_for "the users panel" 10 users_listed
assert_ok "the users panel lists the running account, ticked for the action" users_listed
screenshot "$TILVAR_SCREENSHOTS/e2e_save-users.png"
key Return

dialog=$(wait_any_window 20 "Save As" "Save as" "Сохранить как") || die "the save dialog did not open"
screenshot "$TILVAR_SCREENSHOTS/e2e_save-dialog.png"
type_text "$dialog" 'C:\saved\bases.ib'
key Return

wait_label "the report counts what was saved" Tilvar "Сохранены сведения о 3 информационных базах" 20
screenshot "$TILVAR_SCREENSHOTS/e2e_save-report.png"

expected=$(mktemp)
printf '*%s\r\nC:\\1C\\Бухгалтерия\\\r\nБухгалтерия 2026\r\n\\\\srv\\1c\\ЗП\\\r\nЗарплата\r\nD:\\Склад\\\r\nСклад\r\n' \
  "$account" | iconv -f UTF-8 -t CP1251 >"$expected"
if cmp -s "$expected" "$(unix_path 'C:\saved\bases.ib')"; then
  pass "the list file is byte-exact"
else
  failed "the list file differs from the expected bytes"
  od -c "$(unix_path 'C:\saved\bases.ib')" | head -20 >&2
fi

settings=$(iconv -f CP1251 -t UTF-8 "$program/Tilvar.INI")
assert_has_line "the chosen file is remembered" 'FileName=C:\saved\bases.ib' "$(tr -d '\r' <<<"$settings")"

key Escape
assert_soon "the marks come back after the run" "Всего информационных баз: 3 , помечено: 3" 10 status_line
assert_ok "WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
tilvar_finish
