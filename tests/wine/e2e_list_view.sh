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
xdotool search --name '^Tilvar$' windowfocus --sync 2>/dev/null || true
sleep 1

assert_lines "rows by title" $'Архив\nПропавшая\nСклад' "$(probe rows Tilvar ListBox)"
shortened=$(probe texts Tilvar Static | grep -F 'Архив 2026' || true)
note "path line: $shortened"
case $shortened in
  'C:\...\'*'\Северный филиал\Архив 2026\') pass "the long path gives up its leading folders" ;;
  *) failed "the path line shows [$shortened]" ;;
esac

xdotool key F2
sleep 0.5
assert_eq "status line after F2" "Всего информационных баз: 3 , помечено: 3" \
  "$(probe text Tilvar msctls_statusbar32)"
xdotool key Down
sleep 0.5
screenshot "$TILVAR_SCREENSHOTS/e2e_list_view.png"

# Red text pixels: in the missing folder's row (now the selected one) and
# nowhere in the rows of existing folders.
red_in() {
  convert "$TILVAR_SCREENSHOTS/e2e_list_view.png" -crop "$(probe row-rect Tilvar ListBox 0 "$1")" \
    -fuzz 30% -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' -format '%[fx:round(mean*w*h)]' info:
}
missing=$(red_in 1)
present="$(red_in 0)+$(red_in 2)"
note "red pixels: missing row $missing, existing rows $present"
assert_ok "the missing folder's row is red" test "$missing" -gt 20
assert_eq "the existing folders' rows are not" "0+0" "$present"

assert_ok "WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
tilvar_finish
