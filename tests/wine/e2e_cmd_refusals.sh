#!/usr/bin/env bash
# TilvarCmd given what a careless or hurried administrator gives it: a
# damaged list file, a file in another encoding, a typo, a long title, a
# settings file or a list file held open by another program. Each case
# starts from the same key; where the run is refused (an exit code neither
# 0 nor 1, the reason on standard error) the whole 7.7 key is as it was,
# byte for byte in `reg export`; otherwise it holds the sound result.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
account=$(probe whoami) || die "the probe cannot name the running account"
cmd_install
lists=$(unix_path 'C:\lists')
mkdir -p "$lists"
errors() { tr -d '\r' <"$err"; }
told() { cat "$out" "$err" | tr -d '\r'; }  # the report's rows and the messages

# The starting key: three entries, each with its infobase key.
start_key() {
  reg_delete "$infobases"
  seed_titles 'C:\base1\' 'База 1' 'C:\base2\' 'База 2' 'D:\Бух\' 'Бух'
  for title in 'База 1' 'База 2' 'Бух'; do
    wine_checked "reg add" reg add "$infobases\\$title" /f || exit 1
  done
}
start_key
start=$(reg_export "$infobases")

# list_file NAME LINES...: a list file of these lines, CR LF, in Windows-1251.
list_file() {
  local name=$1
  shift
  printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP1251 >"$lists/$name"
}

# refused WHAT REASON ARGS...: TilvarCmd refuses, naming the reason, and
# changes nothing.
refused() {
  local what=$1 reason=$2
  shift 2
  start_key
  tilvar_cmd "$@"
  if ((CODE != 0 && CODE != 1)); then pass "$what: refused ($CODE)"; else failed "$what: exit $CODE"; fi
  if grep -qF -- "$reason" <<<"$(told)"; then pass "$what: the reason is told"; else
    failed "$what: no \"$reason\" in: $(told)"
  fi
  assert_lines "$what: the key is unchanged" "$start" "$(reg_export "$infobases")"
}

# values_after WHAT EXPECTED ARGS...: from the starting key, TilvarCmd ends
# with 0 and the Titles key holds the EXPECTED lines (NAME<TAB>DATA, sorted).
values_after() {
  local what=$1 expected=$2
  shift 2
  start_key
  tilvar_cmd "$@"
  assert_eq "$what: ends with 0" 0 "$CODE"
  assert_lines "$what: the Titles key" "$expected" "$(reg_values "$TILVAR_TITLES_KEY" | sort)"
}
# hold_file WINDOWS_PATH: another program holds the file open, sharing
# writing and deleting but not reading, until let_go; its pid in HOLDER.
hold_file() {
  wine "$TILVAR_WINDOWS_BIN/tilvar_file_peer.exe" hold "$1" >"$TILVAR_WORK/hold.log" 2>&1 &
  HOLDER=$!
  # The first program of a fresh prefix waits for its services: a loaded machine gets a minute.
  wait_for "the file peer to hold $1" 60 grep -q held "$TILVAR_WORK/hold.log" || die "$(cat "$TILVAR_WORK/hold.log")"
}
let_go() {
  probe quit-window '*' TilvarFileHolder >/dev/null || failed "$1: the file peer had no window to quit"
  wait_exit "$HOLDER" 10 || failed "$1: the file peer did not let go"
}
keys_of() { reg_export "$infobases" | sed -n 's/^\[HKEY_CURRENT_USER\\Software\\1C\\1Cv7\\7.7\\\(.*\)\]$/\1/p' | sort; }
start_values=$(reg_values "$TILVAR_TITLES_KEY" | sort)

# 1. A typo in /title: the administrator's backup stays as it was.
printf 'the backup\r\n' >"$lists/backup.ib"
start_key
tilvar_cmd save 'C:\lists\backup.ib' /title:Бух2
assert_eq "1. nothing to save: 1" 1 "$CODE"
assert_eq "1. the old file is kept byte for byte" "the backup" "$(tr -d '\r' <"$lists/backup.ib")"
assert_has_line "1. and it says so" 'Ничего не было сохранено: файл C:\lists\backup.ib оставлен как был.' "$(errors)"
reg_delete "$infobases"
tilvar_cmd save 'C:\lists\empty.ib'
assert_eq "1. an account with no entries: 1" 1 "$CODE"
[[ ! -e $lists/empty.ib ]] && pass "1. and no file is written" || failed "1. an empty list file was written"

# 2. A lost title line: the account's header became a title.
list_file bleed.ib '*Все' 'C:\base1\' "*$account" 'C:\base2\' 'Чужая'
refused "2. section bleed" 'строка 3: "*'"$account"'" на месте названия' restore 'C:\lists\bleed.ib' /section:Все
refused "2. section bleed, own section" 'строка 3' restore 'C:\lists\bleed.ib'

# 3. A blank line where a path stands.
list_file blank.ib "*$account" 'C:\a\' 'A' '' 'C:\base2\' 'B'
refused "3. blank line" 'строка 4: пустая строка на месте пути' restore 'C:\lists\blank.ib'

# 4. Encodings: UTF-8 without a mark, with one, UTF-16; Бух stays Бух.
printf '*%s\r\nD:\\Бух\\\r\nБух\r\nE:\\Касса\\\r\nКасса\r\n' "$account" >"$lists/utf8.ib"
{ printf '\xEF\xBB\xBF'; cat "$lists/utf8.ib"; } >"$lists/marked.ib"
{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$lists/utf8.ib"; } >"$lists/utf16.ib"
with_kassa=$(printf '%s\n%s\n' "$start_values" $'E:\\Касса\\\tКасса' | sort)
for file in utf8 marked utf16; do
  values_after "4. $file" "$with_kassa" restore "C:\\lists\\$file.ib"
  assert_lines "4. $file: the infobase keys, Касса's added, none garbled" \
    "$(printf '%s\n' 'Titles' 'База 1' 'База 2' 'Бух' 'Касса' | sort)" "$(keys_of)"
done

# 5. A NUL byte inside a title (in zero.ib: "nul.ib" would name the NUL device).
printf '*%s\r\nE:\\x\\\r\nTi\0tle\r\n' "$account" >"$lists/zero.ib"
refused "5. NUL" 'строка 3: содержит нулевой знак (NUL)' restore 'C:\lists\zero.ib'

# 6. A lone CR inside a title line; a line break in /title or /newpath.
printf '*%s\r\nE:\\x\\\r\nTi\rtle\r\n' "$account" >"$lists/cr.ib"
refused "6. lone CR" 'строка 3: возврат каретки (CR) внутри строки' restore 'C:\lists\cr.ib'
refused "6. add /title with a line break" 'Название содержит перевод строки.' add /users:me /title:$'Но\nвая' '/path:E:\x\'
refused "6. edit /newpath with a line break" 'Путь содержит перевод строки.' edit /users:me '/title:Бух' /newpath:$'E:\\a\nb\\'

# 7. NoName and NoPath in a settings file another program holds open.
printf '[Setup]\r\nNoName=1\r\nNoPath=1\r\n' >"$program/Tilvar.INI"
list_file rename.ib "*$account" 'C:\base1\' 'Новое имя'
hold_file 'C:\Program Files\Tilvar\Tilvar.INI'
refused "7. settings held open" 'Tilvar.INI' restore 'C:\lists\rename.ib'
assert_eq "7. exit 4" 4 "$CODE"
let_go 7.
rm -f "$program/Tilvar.INI"

# 8. A title longer than a key name: saved, restored without a key, said so.
long=$(printf 'Д%.0s' {1..300})
start_key
reg_add "$TILVAR_TITLES_KEY" 'E:\Long\' "$long"
tilvar_cmd save 'C:\lists\long.ib'
assert_eq "8. save of a long title: 0" 0 "$CODE"
reg_delete "$infobases"
tilvar_cmd restore 'C:\lists\long.ib'
assert_eq "8. its restore: 0" 0 "$CODE"
assert_lines "8. every entry is back" "$(printf '%s\n%s\n' "$start_values" "E:\\Long\\	$long" | sort)" \
  "$(reg_values "$TILVAR_TITLES_KEY" | sort)"
assert_lines "8. the long title has no key" "$(printf '%s\n' 'Titles' 'База 1' 'База 2' 'Бух' | sort)" "$(keys_of)"
grep -qF 'без ключа информационной базы: название длиннее 255 знаков' "$out" &&
  pass "8. the report says so for that entry" || failed "8. the report does not tell the missing key: $(cat "$out")"

# 9. A save onto a folder, and onto a file held open: no row says saved.
start_key
tilvar_cmd save 'C:\lists'
assert_eq "9. save onto a folder: 4" 4 "$CODE"
assert_eq "9. no row on standard output" "" "$(grep -c 'сохранена' "$out" | grep -v '^0$')"
printf 'held list\r\n' >"$lists/held.ib"
hold_file 'C:\lists\held.ib'
tilvar_cmd save 'C:\lists\held.ib'
assert_eq "9. save onto a file held open: 4" 4 "$CODE"
assert_eq "9. no row on standard output either" "" "$(grep -c 'сохранена' "$out" | grep -v '^0$')"
let_go 9.
assert_eq "9. the held file keeps its contents" "held list" "$(tr -d '\r' <"$lists/held.ib")"

# 10. One path twice, one title twice: the later wins, listed once, no spare key.
list_file twice.ib "*$account" 'F:\dup\' 'Первый' 'F:\dup\' 'Второй' 'G:\a\' 'Дубль' 'G:\b\' 'Дубль'
values_after "10. duplicates" "$(printf '%s\n%s\n%s\n' "$start_values" $'F:\\dup\\\tВторой' $'G:\\b\\\tДубль' | sort)" \
  restore 'C:\lists\twice.ib' /format:csv
assert_eq "10. each entry is listed once" 2 "$(grep -c 'добавлена или изменена' "$out")"
assert_lines "10. no spare infobase key" "$(printf '%s\n' 'Titles' 'База 1' 'База 2' 'Бух' 'Второй' 'Дубль' | sort)" \
  "$(keys_of)"

# 11. Refusals with reasons, not "nothing to do".
list_file other.ib '*Другой' 'C:\x\' 'X' '*Третий' 'C:\y\' 'Y'
refused "11. no section for the account" '"Другой", "Третий"' restore 'C:\lists\other.ib'
refused "11. a misspelt /section" '"Другой", "Третий"' restore 'C:\lists\other.ib' /section:Другои
printf '{\\rtf1\\ansi Tilvar}\r\n' >"$lists/help.ib"
refused "11. not a list file" 'строка 1: нет заголовка раздела' restore 'C:\lists\help.ib'
list_file conflict.ib "*$account" 'C:\base1\' 'Бух'
refused "11. an entry that conflicts" 'C:\base1\' restore 'C:\lists\conflict.ib' /nopath
refused "11. edit's clash" 'D:\Бух\' edit /users:me '/title:База 1' '/newpath:D:\Бух\'
start_key
tilvar_cmd restore 'C:\lists\other.ib' /section:Другой
tilvar_cmd restore 'C:\lists\other.ib' /section:Другой
assert_eq "11. a file read whole with all its entries there: 1" 1 "$CODE"

tilvar_finish
