#!/usr/bin/env bash
# The main window grows: a size the user gives it is kept in Tilvar.INI and
# comes back at the next start, and so does its maximised state. Maximised
# at 96 and at 144 DPI, a title too long for the list ends with "..." and
# shows whole in the tooltip over its row (the screenshots are for looking
# at).
source "$(dirname "$0")/lib.sh"

xvfb_start
long='Бухгалтерия предприятия, редакция 4.5, для головного офиса и всех его филиалов в Москве, Санкт-Петербурге, Новосибирске, Екатеринбурге и Казани (рабочая), с копией для проверки обновлений конфигурации и отчётов прошлых лет'

# hover_row ROW: the pointer over the middle of the list's row.
hover_row() {
  local w h x y
  IFS='x+' read -r w h x y <<<"$(probe row-rect Tilvar ListBox 0 "$1")"
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  xdotool mousemove $((x + w / 2 + 1)) $((y + h / 2))
}
tooltip_is() { has_line "$1" probe tooltips; }
maximized() { [[ $(probe window Tilvar) == *' maximized' ]]; }

for dpi in 96 144; do
  tilvar_prefix "$TILVAR_WORK/prefix-$dpi"
  wine_checked "setting $dpi DPI" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f ||
    die "cannot set the DPI"
  program=$(unix_path 'C:\Program Files\Tilvar')
  mkdir -p "$program"
  cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tilvar.dll" "$program/"
  seed_titles 'C:\1C\Склад\' 'Склад' 'C:\1C\Бухгалтерия\' "$long"

  # At 144 DPI the window was last on a larger screen, off this one.
  ((dpi == 144)) && printf '[Window]\r\nLeft=3000\r\nTop=2000\r\nWidth=5000\r\nHeight=600\r\n' >"$program/Tilvar.INI"
  start_program "tilvar-$dpi" "$program/Tilvar.exe"
  pid=$TILVAR_PID
  wait_window Tilvar 60 >/dev/null || die "$dpi: no window titled Tilvar"
  first=$(probe window Tilvar)
  note "$dpi: first place $first"
  IFS='x+ ' read -r width height left top state <<<"$first"
  assert_eq "$dpi: the window starts not maximised" normal "$state"
  assert_ok "$dpi: and whole on the screen" test $((left >= 0 && top >= 0 && left + width <= 1024 && top + height <= 768)) = 1

  # The size the user gives is checked at 96 DPI, where what the probe asks
  # is what the window gets; above it Wine scales the probe's coordinates.
  if ((dpi == 96)); then
    # Smaller than the first size is refused: the first size is the smallest.
    probe place Tilvar 200 150 "$left" "$top"
    assert_soon "$dpi: the window does not shrink below its first size" "$first" 10 probe window Tilvar

    # A size given: it is kept at the end and given back at the next start.
    wider=$((width + 150)) taller=$((height + 100))
    probe place Tilvar "$wider" "$taller" 40 30
    assert_soon "$dpi: the window takes the size given" "${wider}x$taller+40+30 normal" 10 probe window Tilvar
    xdotool search --name '^Tilvar$' windowfocus --sync >/dev/null 2>&1 || true
    key Escape
    wait_exit "$pid" 30 || failed "$dpi: Esc did not end Tilvar"
    assert_has_line "$dpi: Tilvar.INI keeps the window's size in its own section" "[Window]" \
      "$(tr -d '\r' <"$program/Tilvar.INI")"
    start_program "tilvar-$dpi-again" "$program/Tilvar.exe"
    pid=$TILVAR_PID
    wait_window Tilvar 60 >/dev/null || die "$dpi: no window titled Tilvar at the second start"
    assert_soon "$dpi: the size is restored at the next start" "${wider}x$taller+40+30 normal" 10 probe window Tilvar
  fi

  # Maximised: the long title is cut with "..." and its tooltip is whole.
  probe maximize Tilvar
  assert_ok "$dpi: the window maximises" wait_for "the window to maximise" 10 maximized
  xdotool search --name '^Tilvar$' windowfocus --sync >/dev/null 2>&1 || true
  hover_row 0
  assert_ok "$dpi: the long title's tooltip shows it whole" wait_for "the tooltip" 15 tooltip_is "$long"
  screenshot "$TILVAR_SCREENSHOTS/e2e_window-maximized-$dpi.png"
  hover_row 1
  assert_ok "$dpi: a title that fits has the list's own tooltip" \
    wait_for "the list's tooltip" 15 tooltip_is "Список информационных баз "
  xdotool mousemove 1023 767
  key Escape
  wait_exit "$pid" 30 || failed "$dpi: Esc did not end Tilvar"
  start_program "tilvar-$dpi-maximized" "$program/Tilvar.exe"
  pid=$TILVAR_PID
  wait_window Tilvar 60 >/dev/null || die "$dpi: no window titled Tilvar at the third start"
  assert_ok "$dpi: it starts maximised again" wait_for "the window to be maximised" 10 maximized
  stop_program Tilvar "$pid" 20 || failed "$dpi: Tilvar did not close"
done
tilvar_finish
