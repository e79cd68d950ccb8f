#!/usr/bin/env bash
# TilvarCmd end to end against Wine's registry: save, delete and restore
# bring the Titles key back as it was; a shared section serves the running
# account; add and edit; a dry run changes nothing; an unreachable account
# is told and the others are done; redirected output is UTF-8 and its JSON
# parses.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
account=$(probe whoami) || die "the probe cannot name the running account"
cmd_install
mkdir -p "$(unix_path 'C:\lists')" "$(unix_path 'C:\1C\Бухгалтерия')"

seed_titles 'D:\Склад\' 'Склад' 'C:\1C\Бухгалтерия\' 'Бухгалтерия, "2026"' '\\srv\1c\ЗП\' 'Зарплата'
before=$(reg_export "$TILVAR_TITLES_KEY")

tilvar_cmd save 'C:\lists\all.ib'
assert_eq "save ends with 0" 0 "$CODE"
expected=$(mktemp)
printf '*%s\r\nC:\\1C\\Бухгалтерия\\\r\nБухгалтерия, "2026"\r\n\\\\srv\\1c\\ЗП\\\r\nЗарплата\r\nD:\\Склад\\\r\nСклад\r\n' \
  "$account" | iconv -f UTF-8 -t CP1251 >"$expected"
if cmp -s "$expected" "$(unix_path 'C:\lists\all.ib')"; then
  pass "save writes the window's list file, byte for byte"
else
  failed "the saved list file differs"
  od -c "$(unix_path 'C:\lists\all.ib')" | head -20 >&2
fi

whole=$(reg_export "$infobases")
tilvar_cmd delete /users:me /title:Склад /title:Зарплата /dry-run
assert_eq "a dry-run delete ends with 0" 0 "$CODE"
assert_eq "a dry-run delete reports both rows as to be deleted" 2 "$(grep -c 'будет удалена' "$out")"
assert_lines "a dry-run delete changes nothing" "$whole" "$(reg_export "$infobases")"

tilvar_cmd delete /users:me -title 'Бухгалтерия, "2026"' /TITLE:Зарплата
assert_eq "delete by titles ends with 0" 0 "$CODE"
tilvar_cmd delete -users me /path:'d:\склад\'
assert_eq "delete by path, letter case aside, ends with 0" 0 "$CODE"
assert_lines "delete takes the three values" "" "$(reg_values "$TILVAR_TITLES_KEY")"

whole=$(reg_export "$infobases")
tilvar_cmd restore 'C:\lists\all.ib' /dry-run /format:csv
assert_eq "a dry-run restore ends with 0" 0 "$CODE"
assert_has_line "a dry-run restore reports the rows in CSV" \
  "$account,\"Бухгалтерия, \"\"2026\"\"\",C:\\1C\\Бухгалтерия\\,будет добавлена или изменена" "$(tr -d '\r' <"$out")"
assert_lines "a dry-run restore changes nothing" "$whole" "$(reg_export "$infobases")"

tilvar_cmd restore 'C:\lists\all.ib'
assert_eq "restore ends with 0" 0 "$CODE"
assert_lines "save, delete and restore give the Titles key back as it was" "$before" "$(reg_export "$TILVAR_TITLES_KEY")"

tilvar_cmd restore 'C:\lists\all.ib'
assert_eq "a second restore has nothing to do: 1" 1 "$CODE"
assert_eq "and prints no table" "" "$(cat "$out")"
assert_eq "but one line saying so" "Ничего не было добавлено или изменено" "$(tr -d '\r' <"$err")"

# One list with a shared section, as a logon script of every user would use.
printf '*Все\r\nE:\\Общая\\\r\nОбщая база\r\n' | iconv -f UTF-8 -t CP1251 >"$(unix_path 'C:\lists\shared.ib')"
tilvar_cmd restore 'C:\lists\shared.ib' /section:Все
assert_eq "restore /section ends with 0" 0 "$CODE"
assert_has_line "the shared section is the running account's now" $'E:\\Общая\\\tОбщая база' \
  "$(reg_values "$TILVAR_TITLES_KEY")"
if tr -d '\r' <"$out" | grep -qxE "$account +Общая база +E:\\\\Общая\\\\ +добавлена или изменена"; then
  pass "its table row names the running account"
else
  failed "no table row of the running account in:"
  cat "$out" >&2
fi

tilvar_cmd add /users:me /title:'Новая база' /path:'F:\Новая\'
assert_eq "add ends with 0" 0 "$CODE"
tilvar_cmd edit /users:me /title:'новая база' /newtitle:'Новая база 2' /dry-run
assert_has_line "a dry-run edit changes nothing" $'F:\\Новая\\\tНовая база' "$(reg_values "$TILVAR_TITLES_KEY")"
tilvar_cmd edit /users:me /title:'новая база' /newtitle:'Новая база 2'
assert_eq "edit ends with 0" 0 "$CODE"
assert_has_line "edit retitles the entry" $'F:\\Новая\\\tНовая база 2' "$(reg_values "$TILVAR_TITLES_KEY")"
assert_has_line "and its infobase key goes with the title" "$infobases\\Новая база 2" \
  "$(reg_export "$infobases" | sed -n 's/^\[HKEY_CURRENT_USER\(.*\)\]$/HKCU\1/p')"
tilvar_cmd delete /users:me /title:'Новая база 2'

tilvar_cmd list /users:"$account",Никто /format:json
assert_eq "an unreachable account gives 3" 3 "$CODE"
assert_has_line "the unreachable account is named on the error stream" \
  'Пользователь "Никто" недоступен: нет такого пользователя.' "$(tr -d '\r' <"$err")"
assert_ok "the redirected output is UTF-8" iconv -f UTF-8 -t UTF-8 "$out" -o /dev/null
assert_ok "the redirected output is JSON" python3 -m json.tool "$out" /dev/null
listed=$(python3 -c "import json,sys; print('\n'.join(r['title'] + '|' + str(r['exists']) for r in json.load(open(sys.argv[1]))))" "$out")
# The server's folder is not there, or does not answer: false or null.
assert_lines "the reachable account is listed, its folders checked" \
  "$(printf '%s\n' 'Бухгалтерия, "2026"|True' 'Зарплата|-' 'Общая база|False' 'Склад|False')" \
  "$(sed -E 's/^(Зарплата)\|(False|None)$/\1|-/' <<<"$listed")"

tilvar_cmd delete /users:me,Никто /title:'Общая база'
assert_eq "a delete with an unreachable account gives 3" 3 "$CODE"
assert_eq "the other account is done" "" "$(reg_values "$TILVAR_TITLES_KEY" | grep Общая)"

tilvar_cmd save
assert_eq "a command line without its file gives 2" 2 "$CODE"
assert_has_line "with the usage line" \
  "TilvarCmd save ФАЙЛ [/users:КТО] [/title:T]... [/path:P]... [/format:...] [/dry-run]" "$(tr -d '\r' <"$err")"
tilvar_cmd restore 'C:\lists\missing.ib'
assert_eq "a list file that is not there gives 4" 4 "$CODE"
tilvar_cmd /?
assert_eq "/? ends with 0" 0 "$CODE"
assert_has_line "/? tells the exit codes" "  3 - часть пользователей недоступна (остальные обработаны);" \
  "$(tr -d '\r' <"$out")"
tilvar_finish
