#!/usr/bin/env bash
# Builds everything and starts Tilvar as shipped (the stripped release build
# in build/windows/bin) under Wine on a demo prefix whose account has a few
# infobases, some of them with missing folders. With a display Tilvar runs
# in the foreground; without one it runs on a private X server long enough
# for a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

TILVAR_WORK=$PWD/build/demo
source tests/wine/lib.sh

prefix=$PWD/build/demo-prefix
if [[ ! -f $prefix/system.reg ]]; then
  template=$(tilvar_template) || exit 1
  cp -a --reflink=auto "$template" "$prefix" || die "copying the template prefix failed"
  rm -f "$prefix/.tilvar-ready"
fi
had_display=${DISPLAY:-}
[[ -n $had_display ]] || xvfb_start
tilvar_use_prefix "$prefix"
# Xvfb has no window manager, so there Wine draws the window frames itself;
# a real desktop's window manager does that.
if [[ -n $had_display ]]; then
  wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1
else
  reg_add 'HKCU\Software\Wine\X11 Driver' Managed N
fi
# The face of the help and About windows, as close as Wine has it.
reg_add 'HKCU\Software\Wine\Fonts\Replacements' 'Times New Roman' 'Liberation Serif'

# Folder and title of each infobase; the folders of the first three exist.
existing=(
  'C:\1C\Бухгалтерия\' 'Бухгалтерия 2026'
  'C:\1C\Зарплата и кадры\' 'Зарплата и кадры'
  'C:\1C\Торговля\' 'Торговля'
)
missing=(
  'C:\1C\Archive\2019\' 'Old archive'
  'D:\Базы\Склад\' 'Склад (сетевой диск)'
)
for ((i = 0; i < ${#existing[@]}; i += 2)); do mkdir -p "$(unix_path "${existing[i]}")"; done
rm -rf "$(unix_path 'C:\1C\Archive\')"
seed_titles "${existing[@]}" "${missing[@]}"

exe=$TILVAR_WINDOWS_BIN/Tilvar.exe
[[ -f $exe ]] || die "$exe was not built"
# The build puts the help file beside the program, where Помощь → Справка looks.
[[ -f ${exe%.exe}.rtf ]] || die "the help file ${exe%.exe}.rtf is missing"

if [[ -n $had_display ]]; then
  echo "Tilvar runs on $DISPLAY with the demo prefix $prefix; close its window to finish."
  wine "$exe"
  exit
fi

start_program tilvar "$exe"
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar within 60 s; see $TILVAR_WORK/tilvar.log"
# The list fills after the window shows.
wait_for "the list to fill" 20 output_is "Всего информационных баз: $(((${#existing[@]} + ${#missing[@]}) / 2)) , помечено: 0" \
  status_line || die "the list did not fill; see $TILVAR_WORK/tilvar.log"
shot=$TILVAR_SCREENSHOTS/demo.png
screenshot "$shot" 2>/dev/null || die "the screenshot failed"
echo "No display here: Tilvar ran on a private X server; its window is in $shot"
stop_program Tilvar "$TILVAR_PID" 20 || die "Tilvar did not end after WM_CLOSE"
