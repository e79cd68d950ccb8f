#!/usr/bin/env bash
# Delete end to end: Del on the current row, with the question asked, takes
# its Titles value and its infobase key with everything below it, and the
# report says so; the other entries and keys stay. Ctrl+Z then asks and puts
# it all back: `reg export` of the 7.7 key is byte-identical to the one before.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
program=$(unix_path 'C:\Program Files\Tilvar')
mkdir -p "$program"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tilvar.dll" "$program/"
# Prompt on: the program asks before it deletes.
printf '[Setup]\r\nPrompt=1\r\n' >"$program/Tilvar.INI"

keys='HKCU\Software\1C\1Cv7\7.7'
seed_titles 'C:\1C\Бухгалтерия\' 'Бухгалтерия' 'D:\Склад\' 'Склад' 'C:\1C\ЗП\' 'Зарплата'
reg_add "$keys\\Зарплата\\Пользователи\\Иванов" 'Роль' 'Кассир'
reg_add "$keys\\Склад" 'Вид' 'Торговля'
wine_checked "reg add of a binary value" reg add "$keys\\Зарплата" /v 'Флаги' /t REG_BINARY /d 01ff7f /f || exit 1

# raw_export FILE: the 7.7 key as reg exports it, byte for byte.
raw_export() {
  rm -f "$1"
  wine_checked "reg export $keys" reg export "$keys" "$(windows_path "$1")" /y || exit 1
}
raw_export "$TILVAR_WORK/before.reg"

start_program tilvar "$program/Tilvar.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"

focus Tilvar
wait_for "the list to have the focus" 10 focused_class_is Tilvar ListBox

# Rows: Бухгалтерия, Зарплата, Склад. F4 marks the first and moves on, so
# Зарплата is the current row while another one is marked.
key F4
assert_soon "Зарплата is the current row" 1 10 probe current Tilvar ListBox
key Delete
wait_label "the users panel is the one of Delete" Tilvar "Удаление" 10
screenshot "$TILVAR_SCREENSHOTS/e2e_delete-users.png"
key Return

# The question box is titled as the program and comes on top of it.
# "свeдения" is written with a Latin e.
wait_label "the question names the current entry" Tilvar 'Удалить свeдения об информационной базе "Зарплата"?' 20
screenshot "$TILVAR_SCREENSHOTS/e2e_delete-question.png"
key Return

wait_label "the report counts the deleted entry" Tilvar "Удалены сведения об 1 информационной базе" 20
screenshot "$TILVAR_SCREENSHOTS/e2e_delete-report.png"

assert_lines "the Titles key lost the value of Зарплата alone" \
  $'C:\\1C\\Бухгалтерия\\\tБухгалтерия\nD:\\Склад\\\tСклад' "$(reg_values "$TILVAR_TITLES_KEY" | sort)"
assert_ok "reg query finds no infobase key of Зарплата" key_gone "$keys\\Зарплата"
assert_ok "nor any key below it" key_gone "$keys\\Зарплата\\Пользователи"
assert_has_line "the key of Склад keeps its value" "    Вид    REG_SZ    Торговля" "$(reg_query "$keys\\Склад")"
assert_ok "reg query still finds the Titles key" wine reg query "$TILVAR_TITLES_KEY"

key Escape
assert_soon "the list shows the entries left" $'Бухгалтерия\nСклад' 10 probe rows Tilvar ListBox
assert_soon "the status line counts them" "Всего информационных баз: 2 , помечено: 0" 10 status_line

# Ctrl+Z asks, naming the action, its time and the account, then puts back
# what Delete took.
key ctrl+z
undo_asked() {
  probe texts Tilvar Static | tr -d '\r' | grep -q '^Отменить действие "Удаление" от .* для пользователей: .*?$'
}
wait_for "the undo question" 20 undo_asked || failed "Ctrl+Z asked nothing"
screenshot "$TILVAR_SCREENSHOTS/e2e_delete-undo-question.png"
key Return
wait_label "the report counts the entry put back" Tilvar "Восстановлены сведения об 1 информационной базе" 20
key Escape
assert_soon "the list shows the entry again" $'Бухгалтерия\nЗарплата\nСклад' 10 probe rows Tilvar ListBox
raw_export "$TILVAR_WORK/after.reg"
if cmp -s "$TILVAR_WORK/before.reg" "$TILVAR_WORK/after.reg"; then
  pass "after Ctrl+Z, reg export of the 7.7 key is byte-identical to the one before Delete"
else
  failed "Ctrl+Z did not give the 7.7 key back byte for byte"
  diff <(iconv -f UTF-16 -t UTF-8 "$TILVAR_WORK/before.reg") <(iconv -f UTF-16 -t UTF-8 "$TILVAR_WORK/after.reg") >&2
fi
assert_ok "WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
tilvar_finish
