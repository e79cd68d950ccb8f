#!/usr/bin/env bash
# Undo records against Wine's registry: after Delete (keys with subkeys and
# values of every type), Restore and Edit, `reg import` of the account's
# undo file makes `reg export` of the 7.7 key byte-identical to the one
# taken before; the same through `TilvarCmd undo`.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
account=$(probe whoami) || die "the probe cannot name the running account"
cmd_install
mkdir -p "$(unix_path 'C:\lists')"

# export_raw FILE: the 7.7 key exported by reg, bytes as reg writes them.
export_raw() {
  rm -f "$1"
  wine_checked "reg export $infobases" reg export "$infobases" "$(windows_path "$1")" /y || exit 1
}

# The account's undo file of the record the last command named.
record_file() {
  local folder
  folder=$(tr -d '\r' <"$err" | sed -n 's/^Для отмены сохранено: //p' | tail -1)
  [[ -n $folder ]] || { note "$(cat "$err")"; die "the command named no undo record"; }
  printf '%s\n' "$(unix_path "$folder")/$account.reg"
}

seed() {
  reg_delete "$infobases"
  local file=$TILVAR_WORK/seed.reg
  cat >"$file" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\1C\1Cv7\7.7\Titles]
"D:\\Склад\\"="Склад"
"C:\\1C\\Бух\\"="Бухгалтерия"
"\\\\srv\\1c\\ЗП\\"="Зарплата"

[HKEY_CURRENT_USER\Software\1C\1Cv7\7.7\Склад]
@="по умолчанию"
"Флаги"=hex:01,00,ff,7f
"Путь"=hex(2):25,00,55,00,53,00,45,00,52,00,25,00,00,00

[HKEY_CURRENT_USER\Software\1C\1Cv7\7.7\Склад\Пользователи\Иванов]
"Роль"="Главный"
"Число"=dword:0000002a
"Список"=hex(7):61,00,00,00,62,00,00,00,00,00
"Большое"=hex(b):01,02,03,04,05,06,07,08

[HKEY_CURRENT_USER\Software\1C\1Cv7\7.7\Зарплата\Настройки]
"Данные"=hex:de,ad,be,ef
REG
  reg_import "$file"
}

before=$TILVAR_WORK/before.reg
after=$TILVAR_WORK/after.reg
same_as_before() {
  export_raw "$after"
  if cmp -s "$before" "$after"; then
    pass "$1"
  else
    failed "$1"
    diff <(iconv -f UTF-16 -t UTF-8 "$before") <(iconv -f UTF-16 -t UTF-8 "$after") >&2
  fi
}

printf '*%s\r\nD:\\Склад\\\r\nСклад новый\r\nE:\\Новая\\\r\nНовая\r\nC:\\1C\\Бух2\\\r\nБухгалтерия\r\n' "$account" |
  iconv -f UTF-8 -t CP1251 >"$(unix_path 'C:\lists\list.ib')"

commands=(
  "delete /users:me /title:Склад /title:Зарплата"
  "restore C:\\lists\\list.ib"
  "edit /users:me /title:Склад /newtitle:Склад-2 /newpath:F:\\Склад\\"
)
for command in "${commands[@]}"; do
  name=${command%% *}
  seed
  export_raw "$before"
  # shellcheck disable=SC2086  # the command's words
  tilvar_cmd $command
  assert_eq "$name ends with 0" 0 "$CODE"
  export_raw "$after"
  cmp -s "$before" "$after" && failed "$name changed nothing"
  file=$(record_file)
  wine_checked "reg import of the undo file" reg import "$(windows_path "$file")" || exit 1
  same_as_before "after $name, reg import of the undo file gives back the exported key byte for byte"
done

for command in "${commands[@]}"; do
  name=${command%% *}
  seed
  export_raw "$before"
  # shellcheck disable=SC2086
  tilvar_cmd $command
  tilvar_cmd undo /dry-run
  assert_eq "undo /dry-run after $name ends with 0" 0 "$CODE"
  export_raw "$after"
  cmp -s "$before" "$after" && failed "undo /dry-run after $name changed the key"
  tilvar_cmd undo
  assert_eq "undo after $name ends with 0" 0 "$CODE"
  same_as_before "after $name, TilvarCmd undo gives back the exported key byte for byte"
done

tilvar_cmd undo /list /format:csv
assert_eq "undo /list ends with 0" 0 "$CODE"
assert_eq "undo /list names the six runs" 7 "$(tr -d '\r' <"$out" | wc -l)"
newest=$(tr -d '\r' <"$out" | sed -n 2p)
if [[ $newest == *",Изменение,$account (отменено),отменено" ]]; then
  pass "the newest record comes first, undone"
else
  failed "the newest record is not the undone Edit: $newest"
fi
assert_eq "the three records put back by hand are still there to undo" 3 \
  "$(tr -d '\r' <"$out" | grep -c ',выполнено$')"

tilvar_finish
