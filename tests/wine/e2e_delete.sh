#!/usr/bin/env bash
# Delete end to end: Del on the current row, with the question asked, takes
# its Titles value and its infobase key with everything below it, and the
# report says so; the other entries and keys stay.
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

start_program tilvar "$program/Tilvar.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"

xdotool search --name '^Tilvar$' windowfocus --sync 2>/dev/null || true
sleep 0.5

# Rows: Бухгалтерия, Зарплата, Склад. F4 marks the first and moves on, so
# Зарплата is the current row while another one is marked.
key F4
assert_eq "Зарплата is the current row" 1 "$(probe current Tilvar ListBox)"
key Delete
screenshot "$TILVAR_SCREENSHOTS/e2e_delete-users.png"
assert_has_line "the users panel is the one of Delete" "Удаление" "$(probe texts Tilvar Static)"
key Return

# The question box is titled as the program and comes on top of it.
question=""
for ((i = 0; i < 50; i++)); do
  question=$(probe texts Tilvar Static 2>/dev/null | grep 'Удалить' || true)
  [[ -n $question ]] && break
  sleep 0.2
done
screenshot "$TILVAR_SCREENSHOTS/e2e_delete-question.png"
# "свeдения" is written with a Latin e.
assert_eq "the question names the current entry" 'Удалить свeдения об информационной базе "Зарплата"?' "$question"
key Return

report=""
for ((i = 0; i < 50; i++)); do
  report=$(probe texts Tilvar Static 2>/dev/null | grep 'Удалены' || true)
  [[ -n $report ]] && break
  sleep 0.2
done
sleep 0.5
screenshot "$TILVAR_SCREENSHOTS/e2e_delete-report.png"
assert_eq "the report counts the deleted entry" "Удалены сведения об 1 информационной базе" "$report"

assert_lines "the Titles key lost the value of Зарплата alone" \
  $'C:\\1C\\Бухгалтерия\\\tБухгалтерия\nD:\\Склад\\\tСклад' "$(reg_values "$TILVAR_TITLES_KEY" | sort)"
assert_ok "reg query finds no infobase key of Зарплата" key_gone "$keys\\Зарплата"
assert_ok "nor any key below it" key_gone "$keys\\Зарплата\\Пользователи"
assert_has_line "the key of Склад keeps its value" "    Вид    REG_SZ    Торговля" "$(reg_query "$keys\\Склад")"
assert_ok "reg query still finds the Titles key" wine reg query "$TILVAR_TITLES_KEY"

key Escape
assert_lines "the list shows the entries left" $'Бухгалтерия\nСклад' "$(probe rows Tilvar ListBox)"
assert_eq "the status line counts them" "Всего информационных баз: 2 , помечено: 0" \
  "$(probe text Tilvar msctls_statusbar32)"
assert_ok "WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
tilvar_finish
