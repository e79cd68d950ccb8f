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
focus Tilvar
dropped() { probe windows | grep -qP '\tComboLBox\tvisible\t'; }
closed_up() { ! dropped; }

key F2
assert_soon "F2 marks both rows" "Всего информационных баз: 2 , помечено: 2" 10 status_line

# A click on the selector drops its list down; Esc closes only that.
IFS='x+' read -r width height left top <<<"$(probe rect Tilvar ComboBox)"
xdotool mousemove $((left + width / 2)) $((top + height / 2)) click 1
assert_ok "a click on the selector drops its list down" wait_for "the drop-down" 10 dropped
key Escape
# Closing the drop-down is what Esc does first; had it also ended the
# program, the window would be gone by then.
assert_ok "Esc with the list dropped down closes the drop-down" wait_for "the drop-down to close" 10 closed_up
assert_ok "and leaves Tilvar running" probe wait Tilvar 0
assert_eq "the same account stays chosen" 0 "$(probe current Tilvar ComboBox)"
assert_eq "its list was not read again: the marks stay" "Всего информационных баз: 2 , помечено: 2" "$(status_line)"
xdotool mousemove 1023 767

# Настройка, then the missing-folder colour from red to the next swatch
# (lime) and OK: the row shows it without anything else being done.
shot=$TILVAR_SCREENSHOTS/e2e_main_window-colour.png
colour_in() {  # colour_in ROW COLOUR: pixels of the colour in the list row
  convert "$shot" -crop "$(probe row-rect Tilvar ListBox 0 "$1")" \
    -fuzz 30% -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}
# The menu bar's Настройка, left of the selector and above it.
xdotool mousemove $((left - 12)) $((top - 13)) click 1
xdotool mousemove 1023 767
wait_window Настройка 10 >/dev/null || failed "Настройка did not open"
focus Настройка
screenshot "$TILVAR_SCREENSHOTS/e2e_main_window-setup.png"
key Tab Tab Tab Tab Tab Tab Tab Down Return
probe wait-gone Настройка 10 || failed "Настройка did not close with Enter"
row_lime() { import -window root "$shot" && (($(colour_in 0 '#00FF00') > 20)); }
wait_for "the missing folder's row painted lime" 10 row_lime
note "screenshot: $shot"
lime=$(colour_in 0 '#00FF00')
red=$(colour_in 0 '#FF0000')
note "missing row: $lime lime pixels, $red red"
assert_ok "the missing folder's row is lime at once" test "$lime" -gt 20
assert_eq "and no longer red" 0 "$red"
assert_has_line "the colour is kept" "NoExists=65280" "$(iconv -f CP1251 -t UTF-8 "$program/Tilvar.INI" | tr -d '\r')"

focus Tilvar
key Escape
if wait_exit "$pid" 20; then
  pass "Esc with nothing open ends Tilvar"
else
  failed "Esc with nothing open left Tilvar running"
  stop_program Tilvar "$pid" 10
fi
tilvar_finish
