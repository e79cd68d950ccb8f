#!/usr/bin/env bash
# The list as the user sees it: a missing folder in red, an existing one in
# the list's own colour, a long path shortened in the path line, F2 counted
# in the status line.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
long='C:\1C\Базы предприятия\Бухгалтерия\Филиалы\Северный филиал\Архив 2026\'
mkdir -p "$(unix_path "$long")" "$(unix_path 'C:\1C\Склад\')"
seed_titles "$long" 'Архив' 'C:\1C\Склад\' 'Склад' 'D:\Нет такой\' 'Пропавшая'

start_program tilvar "$TILVAR_WINDOWS_BIN/Tilvar.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"
focus Tilvar

assert_soon "rows by title" $'Архив\nПропавшая\nСклад' 10 probe rows Tilvar ListBox
shortened=$(probe texts Tilvar Static | grep -F 'Архив 2026' || true)
note "path line: $shortened"
case $shortened in
  'C:\...\'*'\Северный филиал\Архив 2026\') pass "the long path gives up its leading folders" ;;
  *) failed "the path line shows [$shortened]" ;;
esac

key F2
assert_soon "status line after F2" "Всего информационных баз: 3 , помечено: 3" 10 status_line
key Down
wait_for "the missing folder's row to be current" 10 output_is 1 probe current Tilvar ListBox

# Red text pixels: in the missing folder's row (now the selected one) and
# nowhere in the rows of existing folders.
shot=$TILVAR_SCREENSHOTS/e2e_list_view.png
red_in() {
  convert "$shot" -crop "$(probe row-rect Tilvar ListBox 0 "$1")" \
    -fuzz 30% -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' -format '%[fx:round(mean*w*h)]' info:
}
# The shot counts once the selected row is painted.
selected_row_painted() { import -window root "$shot" && (($(red_in 1) > 20)); }
wait_for "the missing folder's row painted" 20 selected_row_painted
note "screenshot: $shot"
missing=$(red_in 1)
present="$(red_in 0)+$(red_in 2)"
note "red pixels: missing row $missing, existing rows $present"
assert_ok "the missing folder's row is red" test "$missing" -gt 20
assert_eq "the existing folders' rows are not" "0+0" "$present"

assert_ok "WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
tilvar_finish
