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

focus Tilvar
wait_for "the list to have the focus" 10 focused_class_is Tilvar ListBox

key ctrl+r
wait_label "the users panel is the one of Restore" Tilvar "Восстановление" 10
screenshot "$TILVAR_SCREENSHOTS/e2e_restore-users.png"
key Return

dialog=$(wait_any_window 20 "Open" "Открыть") || die "the open dialog did not open"
type_text "$dialog" 'C:\lists\bases.ib'
key Return

wait_label "the report counts what was added or changed" Tilvar \
  "Добавлены или изменены сведения о 3 информационных базах" 20
screenshot "$TILVAR_SCREENSHOTS/e2e_restore-report.png"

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
assert_soon "the list shows the restored entries, none marked" "Всего информационных баз: 4 , помечено: 0" 10 status_line
# A section whose title line was lost: the account's header became the
# title of the shared section's path, and its entry would retitle Зарплата.
# The file is refused whole with its line, and nothing changes.
printf '*\xC2\xF1\xE5\r\nC:\\base1\\\r\n*%s\r\nC:\\1C\\\xC7\xCF\\\r\nOther\r\n' "$account" >"$(unix_path 'C:\lists\bleed.ib')"
whole=$(reg_export 'HKCU\Software\1C\1Cv7\7.7')
focus Tilvar
key ctrl+r
wait_label "the users panel is the one of Restore again" Tilvar "Восстановление" 10
key Return
dialog=$(wait_any_window 20 "Open" "Открыть") || die "the open dialog did not open again"
type_text "$dialog" 'C:\lists\bleed.ib'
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
