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

xdotool search --name '^Tilvar$' windowfocus --sync 2>/dev/null || true
wait_for "the list to have the focus" 10 focused_class_is Tilvar ListBox

# ---- Add ----
key ctrl+a
wait_label "the panel is the one of Add" Tilvar "Добавление сведений об информационной базе" 10
assert_soon "Add opens on the current entry" $'Зарплата\nC:\\1C\\ЗП\\' 10 probe texts Tilvar Edit
type_text Tilvar 'Склад'
key Tab
wait_for "the path field to have the focus" 10 has_line $'Edit\tC:\\1C\\ЗП\\' probe focused Tilvar
type_text Tilvar 'C:\1C\Sklad'
key Tab  # to the browse button: the path gets its backslash
assert_soon "leaving the path field ends it with a backslash" $'Склад\nC:\\1C\\Sklad\\' 10 probe texts Tilvar Edit
wait_for "the browse button to have the focus" 10 focused_class_is Tilvar Button
screenshot "$TILVAR_SCREENSHOTS/e2e_add_edit-panel.png"

key space
browser=""
browser_open() {
  local title
  for title in "Обзор" "Browse for Folder" "Обзор папок"; do
    probe wait "$title" 0 >/dev/null 2>&1 && browser=$title && return 0
  done
  return 1
}
wait_for "the folder browser" 10 browser_open || { probe windows >&2; die "the folder browser did not open"; }
# The browser fills its tree after it shows.
wait_for "the browser's prompt" 10 has_line "Выбор каталога" probe texts "$browser" Static
screenshot "$TILVAR_SCREENSHOTS/e2e_add_edit-browser.png"
assert_has_line "the browser asks for a folder" "Выбор каталога" "$(probe texts "$browser" Static)"
key Escape
probe wait-gone "$browser" 10 || failed "Esc closes the folder browser"
assert_lines "a cancelled browser leaves the field" $'Склад\nC:\\1C\\Sklad\\' "$(probe texts Tilvar Edit)"

key Return  # OK from the path field
wait_label "the users panel is the one of Add" Tilvar "Добавление" 10
key Return
wait_label "the report counts the added entry" Tilvar "Добавлены сведения об 1 информационной базе" 20
assert_lines "the Titles key holds the new entry" \
  $'C:\\1C\\Sklad\\\tСклад\nC:\\1C\\ЗП\\\tЗарплата' "$(reg_values "$TILVAR_TITLES_KEY" | sort)"
assert_ok "reg query finds the infobase key of Склад" wine reg query "$keys\\Склад"
key Escape
assert_soon "the list shows it" $'Зарплата\nСклад' 10 probe rows Tilvar ListBox

# ---- Edit of Зарплата's title ----
key Home
wait_for "the first row to be current" 10 output_is 0 probe current Tilvar ListBox
key ctrl+e
wait_label "the panel is the one of Edit" Tilvar "Изменение сведений об информационной базе" 10
type_text Tilvar 'Оклады'
screenshot "$TILVAR_SCREENSHOTS/e2e_add_edit-edit.png"
key Return
wait_label "the users panel is the one of Edit" Tilvar "Изменение" 10
key Return
wait_label "the report counts the edited entry" Tilvar "Изменены сведения об 1 информационной базе" 20
assert_lines "the path carries the new title" \
  $'C:\\1C\\Sklad\\\tСклад\nC:\\1C\\ЗП\\\tОклады' "$(reg_values "$TILVAR_TITLES_KEY" | sort)"
assert_ok "reg query finds no infobase key of Зарплата" key_gone "$keys\\Зарплата"
assert_ok "nor any key below it" key_gone "$keys\\Зарплата\\Пользователи"
assert_ok "reg query finds the infobase key of Оклады" wine reg query "$keys\\Оклады"
assert_eq "which is empty" "" "$(reg_query "$keys\\Оклады" /s | grep -v '^$' | grep -vFx 'HKEY_CURRENT_USER\Software\1C\1Cv7\7.7\Оклады')"

key Escape
assert_soon "the list shows the new title" $'Оклады\nСклад' 10 probe rows Tilvar ListBox
assert_ok "WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
tilvar_finish
