#!/usr/bin/env bash
# The default profile end to end: a hive file made with RegSaveKeyW where the
# default profile's path points gives the account selector one more row,
# shown without any password prompt; its list is read from the hive loaded
# under the program's own name, which is unloaded when another account is
# shown and when the program ends. (Wine lists only the running account, so
# a second account's profile cannot be shown here; the host tests cover it.)
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
account=$(probe whoami) || die "the probe cannot name the running account"
program=$(unix_path 'C:\Program Files\Tilvar')
mkdir -p "$program"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tilvar.dll" "$program/"
default_row='Новые пользователи (профиль по умолчанию)'
loaded='HKU\Tilvar-Default'

# Wine's ProfileList has no Default value: the default path applies.
source_key='HKCU\Software\TilvarDefaultHive'
reg_add "$source_key\\Software\\1C\\1Cv7\\7.7\\Titles" 'C:\1C\Общая\' 'Общая база'
reg_add "$source_key\\Software\\1C\\1Cv7\\7.7\\Titles" 'D:\Торговля\' 'Торговля'
mkdir -p "$(unix_path 'C:\users\Default')"
wine_checked "hive_maker" "$TILVAR_WINDOWS_BIN/tilvar_hive_maker.exe" save 'Software\TilvarDefaultHive' \
  'C:\users\Default\NTUSER.DAT' || die "no hive file"
reg_delete "$source_key"
seed_titles 'C:\1C\Своя\' 'Своя база'

start_program tilvar "$program/Tilvar.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"
assert_soon "the selector lists the default profile after the accounts" "$account"$'\n'"$default_row" 10 \
  probe rows Tilvar ComboBox
wait_for "the running account's list" 10 output_is "Всего информационных баз: 1 , помечено: 0" status_line
screenshot "$TILVAR_SCREENSHOTS/e2e_offline_accounts-start.png"
wine reg query "$loaded" >/dev/null 2>&1
assert_eq "nothing is loaded while the running account is shown" 1 "$?"

# choose_row N [SHOT]: the N-th row of the account selector, by mouse, as the
# selector's arrow keys go to the infobase list. The selector stands 40
# pixels above the list and 144 to the right of its left edge.
choose_row() {
  local rect x y
  rect=$(probe row-rect Tilvar ListBox 0 0) || return 1
  x=${rect#*+}
  y=${x#*+}
  x=${x%+*}
  x=$((x + 144 + 100))
  y=$((y - 40 + 8))
  xdotool mousemove "$x" "$y" click 1
  wait_for "the selector's drop-down" 10 dropped || return 1
  [[ -n ${2:-} ]] && screenshot "$2"
  xdotool mousemove "$x" $((y + 11 + 13 * $1 + 6)) click 1 mousemove 1023 767
  wait_for "row $1 of the selector chosen" 10 output_is "$1" probe current Tilvar ComboBox
  wait_for "the drop-down to close" 10 closed_up
}
dropped() { probe windows | grep -qP '\tComboLBox\tvisible\t'; }
closed_up() { ! dropped; }
tooltip_shown() { probe windows | grep -qP '\ttooltips_class32\tvisible\t'; }

choose_row 1 "$TILVAR_SCREENSHOTS/e2e_offline_accounts-rows.png"
assert_eq "the default profile is chosen" 1 "$(probe current Tilvar ComboBox)"
wait_for "the default profile's list" 20 output_is "Всего информационных баз: 2 , помечено: 0" status_line
screenshot "$TILVAR_SCREENSHOTS/e2e_offline_accounts-default.png"
# The selector's tooltip, with the pointer resting on it.
rect=$(probe row-rect Tilvar ListBox 0 0)
x=${rect#*+}
y=${x#*+}
xdotool mousemove $((${x%+*} + 200)) $((y - 32))
wait_for "the selector's tooltip" 20 tooltip_shown || failed "no tooltip over the selector"
screenshot "$TILVAR_SCREENSHOTS/e2e_offline_accounts-tooltip.png"
xdotool mousemove 1023 767
assert_eq "its list is read from its hive file, without a prompt" "Всего информационных баз: 2 , помечено: 0" "$(status_line)"
assert_eq "no password prompt shows" "" "$(probe texts Tilvar Edit)"
assert_lines "the hive is loaded under the program's own name while its list is shown" \
  $'C:\\1C\\Общая\\\tОбщая база\nD:\\Торговля\\\tТорговля' \
  "$(reg_values "$loaded\\Software\\1C\\1Cv7\\7.7\\Titles")"

choose_row 0
assert_soon "the running account is shown again" "Всего информационных баз: 1 , помечено: 0" 20 status_line
wine reg query "$loaded" >/dev/null 2>&1
assert_eq "showing another account unloads the hive" 1 "$?"

choose_row 1
assert_soon "the default profile is loaded again" "Всего информационных баз: 2 , помечено: 0" 20 status_line
assert_ok "WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
wine reg query "$loaded" >/dev/null 2>&1
assert_eq "the end of the program unloads the hive" 1 "$?"
tilvar_finish
