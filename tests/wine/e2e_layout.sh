#!/usr/bin/env bash
# The main window under Wine's fonts at 96 and 144 DPI, and under the
# wider face Wine falls back to when no replacement names one: each
# caption holds its whole text (no ink in its last pixel column, where a
# clipped letter would be cut) and stays clear of the control beside it.
# The screenshots are for looking at.
source "$(dirname "$0")/lib.sh"

xvfb_start

# ink_at_right_edge SHOT RECT: dark pixels in the rectangle's last column.
ink_at_right_edge() {
  local width height left top
  IFS='x+' read -r width height left top <<<"$2"
  ink_in "$1" "1x$height+$((left + width - 1))+$top"
}

# ink_in SHOT RECT: dark pixels in the rectangle.
ink_in() {
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:
}

# captions_painted SHOT: takes the shot; both captions show letters on
# their background (a window not yet painted is black in Xvfb).
captions_painted() {
  local n rect ink width height
  import -window root "$1" || return 1
  for n in 0 1; do
    rect=$(probe rect Tilvar Static $n) || return 1
    IFS='x+' read -r width height _ <<<"$rect"
    ink=$(ink_in "$1" "$rect")
    ((ink > 20 && ink < width * height / 2)) || return 1
  done
}

for setup in 96 144 96-fallback; do
  dpi=${setup%-*}
  tilvar_prefix "$TILVAR_WORK/prefix-$setup"
  # Read by each program as it starts.
  wine_checked "setting $dpi DPI" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f ||
    die "cannot set the DPI"
  if [[ $setup == *-fallback ]]; then
    wine_checked "dropping the face replacement" reg delete 'HKCU\Software\Wine\Fonts\Replacements' \
      /v 'Microsoft Sans Serif' /f || die "cannot drop the face replacement"
  fi
  seed_titles 'D:\1C\Склад\' 'Склад'
  start_program "tilvar-$setup" "$TILVAR_WINDOWS_BIN/Tilvar.exe"
  pid=$TILVAR_PID
  wait_window Tilvar 60 >/dev/null || die "$setup: no window titled Tilvar"
  shot=$TILVAR_SCREENSHOTS/e2e_layout-$setup.png
  # A caption not yet painted has no ink to be cut: the shot counts once
  # both captions show their letters.
  wait_for "$setup: both captions painted" 20 captions_painted "$shot"
  note "screenshot: $shot"

  assert_eq "$setup: the selector's caption" "Пользователи системы" "$(probe text Tilvar Static 0)"
  assert_eq "$setup: the list's caption" "Информационные базы доступные  выбранному пользователю:" \
    "$(probe text Tilvar Static 1)"
  for n in 0 1; do
    rect=$(probe rect Tilvar Static $n)
    note "$setup: caption $n at $rect"
    assert_eq "$setup: caption $n is not cut at its right edge" 0 "$(ink_at_right_edge "$shot" "$rect")"
  done
  IFS='x+' read -r width _ left _ <<<"$(probe rect Tilvar Static 0)"
  IFS='x+' read -r _ _ selector _ <<<"$(probe rect Tilvar ComboBox)"
  assert_ok "$setup: the selector's caption ends before the selector" test $((left + width)) -le "$selector"

  assert_ok "$setup: WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
done
tilvar_finish
