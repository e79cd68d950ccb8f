#!/usr/bin/env bash
# Restore end to end: a Windows-1251 list file, its bytes written here one by
# one, goes through the users panel and the real open dialog into the running
# account's Titles key, which `reg` then reads back.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
account=$(probe whoami) || die "the probe cannot name the running account"
program=$(unix_path 'C:\Program Files\Tilvar')
mkdir -p "$program" "$(unix_path 'C:\lists')"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tilvar.dll" "$program/"

seed_titles 'D:\Склад\' 'Склад' 'C:\1C\ЗП\' 'Зарплата'

# Another account's section first (passed over); then this account's: a new
# entry, a path retitled, the same entry as the account has (passed over),
# and a last title with no line break after it. printf turns each \xNN into
# that one byte.
list=$(unix_path 'C:\lists\bases.ib')
{
  printf '*\xC4\xF0\xF3\xE3\xEE\xE9\r\n'                        # *Другой
  printf 'F:\\\xD7\xF3\xE6\xE0\xFF\\\r\n\xD7\xF3\xE6\xE0\xFF\r\n' # F:\Чужая\  Чужая
  printf '*%s\r\n' "$account"
  printf 'C:\\1C\\\xCA\xE0\xF1\xF1\xE0\\\r\n\xCA\xE0\xF1\xF1\xE0\r\n'       # C:\1C\Касса\  Касса
  printf 'D:\\\xD1\xEA\xEB\xE0\xE4\\\r\n\xD1\xEA\xEB\xE0\xE4 \xE3\xEB\xE0\xE2\xED\xFB\xE9\r\n'  # D:\Склад\  Склад главный
  printf 'c:\\1c\\\xE7\xEF\\\r\n\xE7\xE0\xF0\xEF\xEB\xE0\xF2\xE0\r\n'         # c:\1c\зп\  зарплата
  printf 'E:\\\xCF\xEE\xF1\xEB\xE5\xE4\xED\xFF\xFF\\\r\n\xCF\xEE\xF1\xEB\xE5\xE4\xED\xFF\xFF'  # E:\Последняя\  Последняя
} >"$list"

start_program tilvar "$program/Tilvar.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"

xdotool search --name '^Tilvar$' windowfocus --sync 2>/dev/null || true
sleep 0.5

key ctrl+r
screenshot "$TILVAR_SCREENSHOTS/e2e_restore-users.png"
key Return

dialog=""
for ((i = 0; i < 50; i++)); do
  for title in "Open" "Открыть"; do
    probe wait "$title" 0 >/dev/null 2>&1 && dialog=$title && break 2
  done
  sleep 0.2
done
[[ -n $dialog ]] || { probe windows >&2; die "the open dialog did not open"; }
xdotool type --delay 40 'C:\lists\bases.ib'
key Return

report=""
for ((i = 0; i < 50; i++)); do
  report=$(probe texts Tilvar Static 2>/dev/null | grep -m1 '^Добавлены' || true)
  [[ -n $report ]] && break
  sleep 0.2
done
sleep 0.5
screenshot "$TILVAR_SCREENSHOTS/e2e_restore-report.png"
assert_eq "the report counts what was added or changed" \
  "Добавлены или изменены сведения о 3 информационных базах" "$report"

assert_lines "reg reads the merged Titles key" "$(
  printf '%s\t%s\n' 'C:\1C\ЗП\' 'Зарплата' 'C:\1C\Касса\' 'Касса' 'D:\Склад\' 'Склад главный' \
    'E:\Последняя\' 'Последняя' | sort
)" "$(reg_values "$TILVAR_TITLES_KEY" | sort)"
assert_ok "the infobase key of a restored title exists" \
  wine_checked "reg query" reg query 'HKCU\Software\1C\1Cv7\7.7\Касса'
[[ -z $(reg_values "$TILVAR_TITLES_KEY" | grep 'Чужая') ]] && pass "another account's section is passed over" ||
  failed "another account's section was applied"

settings=$(iconv -f CP1251 -t UTF-8 "$program/Tilvar.INI")
assert_has_line "the chosen file is remembered" 'FileName=C:\lists\bases.ib' "$(tr -d '\r' <<<"$settings")"

key Escape
assert_eq "the list shows the restored entries, none marked" "Всего информационных баз: 4 , помечено: 0" \
  "$(probe text Tilvar msctls_statusbar32)"
# A section whose title line was lost: the account's header became the
# title of the shared section's path, and its entry would retitle Зарплата.
# The file is refused whole with its line, and nothing changes.
printf '*\xC2\xF1\xE5\r\nC:\\base1\\\r\n*%s\r\nC:\\1C\\\xC7\xCF\\\r\nOther\r\n' "$account" >"$(unix_path 'C:\lists\bleed.ib')"
whole=$(reg_export 'HKCU\Software\1C\1Cv7\7.7')
xdotool search --name '^Tilvar$' windowfocus --sync 2>/dev/null || true
sleep 0.5
key ctrl+r
key Return
for ((i = 0; i < 50; i++)); do
  probe wait "$dialog" 0 >/dev/null 2>&1 && break
  sleep 0.2
done
xdotool type --delay 40 'C:\lists\bleed.ib'
key Return
if text=$(probe message Tilvar 20); then
  screenshot "$TILVAR_SCREENSHOTS/e2e_restore-refused.png"
  assert_eq "a section-bleed file is refused naming its line" \
    "Файл C:\lists\bleed.ib не является файлом списка, ничего не изменено: строка 3: \"*$account\" на месте названия — заголовок раздела: у пути строкой выше нет строки названия." \
    "$text"
  key Return
else
  failed "a section-bleed file: no message box"
fi
assert_lines "a refused file changes nothing" "$whole" "$(reg_export 'HKCU\Software\1C\1Cv7\7.7')"

assert_ok "WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
tilvar_finish
