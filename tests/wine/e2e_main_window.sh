#!/usr/bin/env bash
# The main window as a user meets it: Esc on the open account selector
# closes only the drop-down; a colour changed in Настройка shows at once;
# Esc with nothing open ends the program.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
program=$(unix_path 'C:\Program Files\Tilvar')
mkdir -p "$program" "$(unix_path 'C:\1C\Склад\')"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tilvar.dll" "$program/"
seed_titles 'C:\1C\Склад\' 'Склад' 'D:\Нет такой\' 'Пропавшая'

start_program tilvar "$program/Tilvar.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"
xdotool search --name '^Tilvar$' windowfocus --sync 2>/dev/null || true
sleep 1
dropped() { probe windows | grep -qP '\tComboLBox\tvisible\t'; }

key F2
assert_eq "F2 marks both rows" "Всего информационных баз: 2 , помечено: 2" "$(status_line)"

# A click on the selector drops its list down; Esc closes only that.
IFS='x+' read -r width height left top <<<"$(probe rect Tilvar ComboBox)"
xdotool mousemove $((left + width / 2)) $((top + height / 2)) click 1
sleep 0.7
assert_ok "a click on the selector drops its list down" dropped
key Escape
assert_ok "Esc with the list dropped down leaves Tilvar running" probe wait Tilvar 0
if dropped; then failed "Esc left the drop-down open"; else pass "and closes the drop-down"; fi
assert_eq "the same account stays chosen" 0 "$(probe current Tilvar ComboBox)"
assert_eq "its list was not read again: the marks stay" "Всего информационных баз: 2 , помечено: 2" "$(status_line)"
xdotool mousemove 1023 767

# Настройка, then the missing-folder colour from red to the next swatch
# (lime) and OK: the row shows it without anything else being done.
colour_in() {  # colour_in ROW COLOUR: pixels of the colour in the list row
  convert "$TILVAR_SCREENSHOTS/e2e_main_window-colour.png" -crop "$(probe row-rect Tilvar ListBox 0 "$1")" \
    -fuzz 30% -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}
# The menu bar's Настройка, left of the selector and above it.
xdotool mousemove $((left - 12)) $((top - 13)) click 1
sleep 0.5
xdotool mousemove 1023 767
wait_window Настройка 10 >/dev/null || failed "Настройка did not open"
screenshot "$TILVAR_SCREENSHOTS/e2e_main_window-setup.png"
key Tab Tab Tab Tab Tab Tab Tab Down Return
probe wait-gone Настройка 10 || failed "Настройка did not close with Enter"
sleep 0.5
screenshot "$TILVAR_SCREENSHOTS/e2e_main_window-colour.png"
lime=$(colour_in 0 '#00FF00')
red=$(colour_in 0 '#FF0000')
note "missing row: $lime lime pixels, $red red"
assert_ok "the missing folder's row is lime at once" test "$lime" -gt 20
assert_eq "and no longer red" 0 "$red"
assert_has_line "the colour is kept" "NoExists=65280" "$(iconv -f CP1251 -t UTF-8 "$program/Tilvar.INI" | tr -d '\r')"

key Escape
if wait_exit "$pid" 20; then
  pass "Esc with nothing open ends Tilvar"
else
  failed "Esc with nothing open left Tilvar running"
  stop_program Tilvar "$pid" 10
fi
tilvar_finish
