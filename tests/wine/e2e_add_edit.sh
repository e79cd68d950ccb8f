#!/usr/bin/env bash
# Add and Edit end to end: an entry typed on the entry panel (the folder
# browser opened and cancelled on the way) lands in the Titles key with its
# infobase key; an Edit of another entry's title replaces that entry's
# infobase key, subkeys and all, by an empty one of the new title.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
program=$(unix_path 'C:\Program Files\Tilvar')
mkdir -p "$program" "$(unix_path 'C:\1C\Sklad')"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tilvar.dll" "$program/"

keys='HKCU\Software\1C\1Cv7\7.7'
seed_titles 'C:\1C\ЗП\' 'Зарплата'
reg_delete "$keys\\Склад"
reg_delete "$keys\\Оклады"
reg_add "$keys\\Зарплата\\Пользователи\\Иванов" 'Роль' 'Кассир'

start_program tilvar "$program/Tilvar.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"

# Replaces the focused field's text (Ctrl+A would start Add again).
retype() { key End shift+Home; xdotool type --delay 40 "$1"; sleep 0.3; }
xdotool search --name '^Tilvar$' windowfocus --sync 2>/dev/null || true
sleep 0.5

# ---- Add ----
key ctrl+a
assert_has_line "the panel is the one of Add" "Добавление сведений об информационной базе" \
  "$(probe texts Tilvar Static)"
assert_lines "Add opens on the current entry" $'Зарплата\nC:\\1C\\ЗП\\' "$(probe texts Tilvar Edit)"
retype 'Склад'
key Tab
retype 'C:\1C\Sklad'
key Tab  # to the browse button: the path gets its backslash
screenshot "$TILVAR_SCREENSHOTS/e2e_add_edit-panel.png"
assert_lines "leaving the path field ends it with a backslash" $'Склад\nC:\\1C\\Sklad\\' "$(probe texts Tilvar Edit)"

key space
browser=""
for ((i = 0; i < 50; i++)); do
  for title in "Обзор" "Browse for Folder" "Обзор папок"; do
    probe wait "$title" 0 >/dev/null 2>&1 && browser=$title && break 2
  done
  sleep 0.2
done
[[ -n $browser ]] || { probe windows >&2; die "the folder browser did not open"; }
sleep 1
screenshot "$TILVAR_SCREENSHOTS/e2e_add_edit-browser.png"
assert_has_line "the browser asks for a folder" "Выбор каталога" "$(probe texts "$browser" Static)"
key Escape
assert_lines "a cancelled browser leaves the field" $'Склад\nC:\\1C\\Sklad\\' "$(probe texts Tilvar Edit)"

key Return  # OK from the path field
assert_has_line "the users panel is the one of Add" "Добавление" "$(probe texts Tilvar Static)"
key Return
report=""
for ((i = 0; i < 50; i++)); do
  report=$(probe texts Tilvar Static 2>/dev/null | grep 'Добавлены' || true)
  [[ -n $report ]] && break
  sleep 0.2
done
assert_eq "the report counts the added entry" "Добавлены сведения об 1 информационной базе" "$report"
assert_lines "the Titles key holds the new entry" \
  $'C:\\1C\\Sklad\\\tСклад\nC:\\1C\\ЗП\\\tЗарплата' "$(reg_values "$TILVAR_TITLES_KEY" | sort)"
assert_ok "reg query finds the infobase key of Склад" wine reg query "$keys\\Склад"
key Escape
assert_lines "the list shows it" $'Зарплата\nСклад' "$(probe rows Tilvar ListBox)"

# ---- Edit of Зарплата's title ----
key Home
key ctrl+e
assert_has_line "the panel is the one of Edit" "Изменение сведений об информационной базе" \
  "$(probe texts Tilvar Static)"
retype 'Оклады'
screenshot "$TILVAR_SCREENSHOTS/e2e_add_edit-edit.png"
key Return
key Return
report=""
for ((i = 0; i < 50; i++)); do
  report=$(probe texts Tilvar Static 2>/dev/null | grep 'Изменены' || true)
  [[ -n $report ]] && break
  sleep 0.2
done
assert_eq "the report counts the edited entry" "Изменены сведения об 1 информационной базе" "$report"
assert_lines "the path carries the new title" \
  $'C:\\1C\\Sklad\\\tСклад\nC:\\1C\\ЗП\\\tОклады' "$(reg_values "$TILVAR_TITLES_KEY" | sort)"
assert_ok "reg query finds no infobase key of Зарплата" key_gone "$keys\\Зарплата"
assert_ok "nor any key below it" key_gone "$keys\\Зарплата\\Пользователи"
assert_ok "reg query finds the infobase key of Оклады" wine reg query "$keys\\Оклады"
assert_eq "which is empty" "" "$(reg_query "$keys\\Оклады" /s | grep -v '^$' | grep -vFx 'HKEY_CURRENT_USER\Software\1C\1Cv7\7.7\Оклады')"

key Escape
assert_lines "the list shows the new title" $'Оклады\nСклад' "$(probe rows Tilvar ListBox)"
assert_ok "WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
tilvar_finish
