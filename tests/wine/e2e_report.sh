#!/usr/bin/env bash
# The report of a 40-entry Delete is a panel of its own while the rest of
# the window waits: the mouse wheel over its grid scrolls it to the last
# row, Enter leaves it up, Ctrl+C puts its rows on the clipboard, and a
# click on OK closes it.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
program=$(unix_path 'C:\Program Files\Tilvar')
mkdir -p "$program"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tilvar.dll" "$program/"
# No question before deleting: the report comes right after the users panel.
printf '[Setup]\r\nPrompt=0\r\n' >"$program/Tilvar.INI"

reg_delete "$TILVAR_TITLES_KEY"
seed=$TILVAR_WORK/seed.reg
{
  printf 'Windows Registry Editor Version 5.00\n\n[%s]\n' "HKEY_CURRENT_USER${TILVAR_TITLES_KEY#HKCU}"
  for n in $(seq -w 1 40); do printf '"C:\\\\1C\\\\База %s\\\\"="База %s"\n' "$n" "$n"; done
} >"$seed"
reg_import "$seed"

start_program tilvar "$program/Tilvar.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"
xdotool search --name '^Tilvar$' windowfocus --sync >/dev/null 2>&1 || true
assert_soon "40 entries shown" "Всего информационных баз: 40 , помечено: 0" 20 status_line

key F2
assert_soon "F2 marks them all" "Всего информационных баз: 40 , помечено: 40" 10 status_line
key ctrl+d
wait_label "the users panel of Delete" Tilvar "Удаление" 20
key Return
wait_label "the report counts the 40 entries" Tilvar "Удалены сведения о 40 информационных базах" 30
wait_for "the report's grid" 10 probe rect Tilvar SysListView32 >/dev/null
# A row per entry, and a last one naming the run's undo record.
assert_eq "it holds a row per entry and the record's" 41 "$(probe rows Tilvar SysListView32 | wc -l)"

key Return
assert_ok "Enter leaves the report up" probe rect Tilvar SysListView32

# A notch of the wheel over the grid scrolls it; clicks on the vertical
# bar's track below its thumb page down to the last row; a click on the
# horizontal bar's track brings in the path column, past the panel's edge.
IFS='x+' read -r width height left top <<<"$(probe rect Tilvar SysListView32)"
scroll() { probe scroll Tilvar SysListView32 | cut -d' ' -f"$1"; }
last_row_shown() {
  local first perPage count offset
  read -r first perPage count offset <<<"$(probe scroll Tilvar SysListView32)"
  ((first + perPage >= count))
}
xdotool mousemove $((left + width / 2)) $((top + height / 2)) click 5
assert_ok "the wheel scrolls the grid" wait_for "the grid to scroll" 10 eval '(($(scroll 1) > 0))'
for ((page = 0; page < 20; page++)); do
  last_row_shown && break
  before=$(scroll 1)
  xdotool mousemove $((left + width - 10)) $((top + height - 35)) click 1
  wait_for "a page down" 10 eval '(($(scroll 1) > before))' || break
done
assert_ok "clicks on the scroll bar's track bring the last row in" last_row_shown
xdotool mousemove $((left + width - 60)) $((top + height - 10)) click 1
assert_ok "the horizontal scroll bar moves the columns" wait_for "the grid to scroll right" 10 eval '(($(scroll 4) < 0))'
note "grid: $(probe scroll Tilvar SysListView32) (first shown, per page, rows, left edge)"
xdotool mousemove 1023 767
screenshot "$TILVAR_SCREENSHOTS/e2e_report-last-row.png"

key ctrl+c
copied() { has_line "Пользователи	Названия информационных баз	Пути информационных баз" probe clipboard; }
assert_ok "Ctrl+C puts the rows on the clipboard" wait_for "the clipboard" 10 copied
user=$(probe whoami)
assert_has_line "the last row among them, tab-separated" "$user	База 40	C:\\1C\\База 40\\" "$(probe clipboard | tr -d '\r')"
assert_eq "the headings, the 40 rows and the record's" 42 "$(probe clipboard | tr -d '\r' | grep -c .)"
last=$(probe clipboard | tr -d '\r' | grep . | tail -1)
if [[ $last == $'\t\tДля отмены сохранено: '*'\Tilvar\Undo\'*-delete ]]; then
  pass "the last row names the undo record"
else
  failed "the last row names no undo record: $last"
fi

click Tilvar Button 0
report_gone() { ! probe rect Tilvar SysListView32 >/dev/null 2>&1; }
assert_ok "a click on OK closes the report" wait_for "the report to close" 10 report_gone
assert_soon "the list is empty" "Всего информационных баз: 0 , помечено: 0" 10 status_line
assert_ok "and Tilvar runs on" probe wait Tilvar 0

stop_program Tilvar "$pid" 20 || failed "Tilvar did not close"
tilvar_finish
