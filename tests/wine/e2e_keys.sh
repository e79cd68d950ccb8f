#!/usr/bin/env bash
# Keys where Windows puts them: F1 opens Справка, Alt+Д opens Действия and
# its items' access keys choose them; Ctrl+A in the entry panel's title
# field selects its text and starts nothing; a field that gets the focus
# has its text selected. A second click on the open account selector reads
# the account again: a value added meanwhile shows, the marks are gone.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
program=$(unix_path 'C:\Program Files\Tilvar')
mkdir -p "$program" "$(unix_path 'C:\1C\Склад\')" "$(unix_path 'C:\1C\Касса\')"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tilvar.dll" "$program/"
seed_titles 'C:\1C\Касса\' 'Касса' 'C:\1C\Склад\' 'Склад'

start_program tilvar "$program/Tilvar.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"
xdotool search --name '^Tilvar$' windowfocus --sync >/dev/null 2>&1 || true
assert_soon "two entries shown" "Всего информационных баз: 2 , помечено: 0" 20 status_line

# F1: the help window.
key F1
assert_ok "F1 opens Справка" wait_window Справка 20
xdotool search --name '^Справка$' windowfocus --sync >/dev/null 2>&1 || true
key Escape
assert_ok "Esc closes it" probe wait-gone Справка 20
xdotool search --name '^Tilvar$' windowfocus --sync >/dev/null 2>&1 || true

# Alt+Д drops Действия down; Д there is Добавление.
menu_open() { probe windows | grep -qP '\t#32768\tvisible\t'; }
key alt+Cyrillic_de
assert_ok "Alt+Д opens a menu" wait_for "the menu" 10 menu_open
screenshot "$TILVAR_SCREENSHOTS/e2e_keys-actions-menu.png"
key Cyrillic_de
wait_label "and Д there chooses Добавление" Tilvar "Добавление сведений об информационной базе" 20
assert_ok "the title field has the focus" wait_for "the title field's focus" 10 focused_class_is Tilvar Edit

# Ctrl+A in the title field: its text selected, no new Add (which would
# empty the fields).
type_text Tilvar 'Склад 2'
key ctrl+a
assert_soon "Ctrl+A selects the field's text" "0 7" 10 probe selection Tilvar
assert_eq "and the field keeps it" "Edit	Склад 2" "$(probe focused Tilvar | tr -d '\r')"
assert_has_line "the panel is still the same Add" "Добавление сведений об информационной базе" "$(probe texts Tilvar Static)"
key Tab
assert_soon "Tab selects the path field's text (the current entry's)" "0 12" 10 probe selection Tilvar
key Escape
entry_gone() { ! has_line "Добавление сведений об информационной базе" probe texts Tilvar Static; }
assert_ok "Esc closes the entry panel" wait_for "the entry panel to close" 10 entry_gone

# Edit on Касса: the panel opens with the title selected whole; Tab
# selects the path.
key ctrl+e
wait_label "Ctrl+E opens Изменение" Tilvar "Изменение сведений об информационной базе" 20
assert_soon "the title field opens with its text selected" "0 5" 10 probe selection Tilvar
key Tab
assert_soon "Tab selects the path's text" "0 12" 10 probe selection Tilvar
key Escape
edit_gone() { ! has_line "Изменение сведений об информационной базе" probe texts Tilvar Static; }
assert_ok "Esc closes it" wait_for "the entry panel to close" 10 edit_gone

# The account selector: marks, the list dropped down, a value added
# meanwhile, and a second click on the selector.
key F2
assert_soon "F2 marks both rows" "Всего информационных баз: 2 , помечено: 2" 10 status_line
dropped() { probe windows | grep -qP '\tComboLBox\tvisible\t'; }
closed_up() { ! dropped; }
IFS='x+' read -r width height left top <<<"$(probe rect Tilvar ComboBox)"
xdotool mousemove $((left + width / 2)) $((top + height / 2)) click 1
assert_ok "a click drops the selector's list down" wait_for "the drop-down" 10 dropped
reg_add "$TILVAR_TITLES_KEY" 'C:\1C\Новая\' 'Новая'
xdotool mousemove $((left + width / 2)) $((top + height / 2)) click 1
xdotool mousemove 1023 767
assert_ok "a second click closes it" wait_for "the drop-down to close" 10 closed_up
assert_soon "and reads the account again: the new value shows, the marks are gone" \
  "Всего информационных баз: 3 , помечено: 0" 10 status_line
assert_lines "the list as read now" $'Касса\nНовая\nСклад' "$(probe rows Tilvar ListBox | tr -d '\r')"

stop_program Tilvar "$pid" 20 || failed "Tilvar did not close"
tilvar_finish
