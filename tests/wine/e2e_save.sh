#!/usr/bin/env bash
# Save end to end: marked entries of the running account go through the users
# panel and the real save dialog into a list file that must be byte-exact.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
account=$(probe whoami) || die "the probe cannot name the running account"
mkdir -p "$(unix_path 'C:\saved')"
# The program runs from a folder of its own, where it keeps its settings file.
program=$(unix_path 'C:\Program Files\Tilvar')
mkdir -p "$program"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tilvar.dll" "$program/"

seed_titles 'D:\Склад\' 'Склад' 'C:\1C\Бухгалтерия\' 'Бухгалтерия 2026' '\\srv\1c\ЗП\' 'Зарплата'
start_program tilvar "$program/Tilvar.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"

# key X-KEYS...: keys to the window that has Wine's focus.
xdotool search --name '^Tilvar$' windowfocus --sync 2>/dev/null || true
sleep 0.5

key F2
assert_eq "F2 marks every row" "Всего информационных баз: 3 , помечено: 3" \
  "$(probe text Tilvar msctls_statusbar32)"
key ctrl+s
screenshot "$TILVAR_SCREENSHOTS/e2e_save-users.png"
# The panel's list is the visible list box that holds exactly the account.
users=""
for n in 0 1; do
  rows=$(probe rows Tilvar ListBox $n 2>/dev/null) || continue
  [[ $rows == "$account" ]] && users=$rows
done
assert_eq "the users panel lists the running account, ticked for the action" "$account" "$users"
key Return

dialog=""
for ((i = 0; i < 50; i++)); do
  for title in "Save As" "Save as" "Сохранить как"; do
    probe wait "$title" 0 >/dev/null 2>&1 && dialog=$title && break 2
  done
  sleep 0.2
done
[[ -n $dialog ]] || { probe windows >&2; die "the save dialog did not open"; }
screenshot "$TILVAR_SCREENSHOTS/e2e_save-dialog.png"
xdotool type --delay 40 'C:\saved\bases.ib'
key Return

for ((i = 0; i < 50; i++)); do
  [[ -f "$(unix_path 'C:\saved\bases.ib')" ]] && break
  sleep 0.2
done
sleep 1
screenshot "$TILVAR_SCREENSHOTS/e2e_save-report.png"
assert_has_line "the report counts what was saved" "Сохранены сведения о 3 информационных базах" \
  "$(probe texts Tilvar Static)"

expected=$(mktemp)
printf '*%s\r\nC:\\1C\\Бухгалтерия\\\r\nБухгалтерия 2026\r\n\\\\srv\\1c\\ЗП\\\r\nЗарплата\r\nD:\\Склад\\\r\nСклад\r\n' \
  "$account" | iconv -f UTF-8 -t CP1251 >"$expected"
if cmp -s "$expected" "$(unix_path 'C:\saved\bases.ib')"; then
  pass "the list file is byte-exact"
else
  failed "the list file differs from the expected bytes"
  od -c "$(unix_path 'C:\saved\bases.ib')" | head -20 >&2
fi

settings=$(iconv -f CP1251 -t UTF-8 "$program/Tilvar.INI")
assert_has_line "the chosen file is remembered" 'FileName=C:\saved\bases.ib' "$(tr -d '\r' <<<"$settings")"

key Escape
assert_eq "the marks come back after the run" "Всего информационных баз: 3 , помечено: 3" \
  "$(probe text Tilvar msctls_statusbar32)"
assert_ok "WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
tilvar_finish
