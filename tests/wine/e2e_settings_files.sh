#!/usr/bin/env bash
# The settings file as other programs leave it on a real machine: held open
# without read sharing (an editor, a backup agent), marked read-only, saved
# in Unicode by an editor. A file that could not be read is never replaced,
# a read-only one is refused, and a Unicode one is read and written back in
# its own encoding, readable by the profile API afterwards.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
program=$(unix_path 'C:\Program Files\Tilvar')
mkdir -p "$program"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tilvar.dll" "$program/"
ini=$program/Tilvar.INI
ini_path='C:\Program Files\Tilvar\Tilvar.INI'
# The system's reason follows, then that the change lasts for this run only.
unable="Не удалось записать файл настройки $ini_path: "
seed_titles 'C:\1C\Бухгалтерия\' 'Бухгалтерия 2026'

file_peer() { wine "$TILVAR_WINDOWS_BIN/tilvar_file_peer.exe" "$@"; }
# open_setup: "Настройка" on the menu bar, by keyboard.
open_setup() {
  focus Tilvar
  key F10 Right Right Return
  wait_window 'Настройка' 10 >/dev/null || return 1
  focus 'Настройка'
}

# message_then_ok WHAT EXPECTED SHOT [prefix]: a message box shows the text
# (or a text starting with it), seen in the screenshot SHOT, and Enter
# closes it.
message_then_ok() {
  local text
  if text=$(probe message Tilvar 20); then
    screenshot "$TILVAR_SCREENSHOTS/e2e_settings_files-$3.png"
    if [[ ${4:-} == prefix ]]; then
      assert_eq "$1" "$2" "${text:0:${#2}}"
    else
      assert_eq "$1" "$2" "$text"
    fi
  else
    failed "$1: no message box"
  fi
  key Return
}

# same_bytes WHAT EXPECTED_FILE: the settings file holds exactly those bytes.
same_bytes() {
  if cmp -s "$2" "$ini"; then
    pass "$1"
  else
    failed "$1"
    od -c "$ini" | head -20 >&2
  fi
}

# checks MEMOPASS NONAME NOPATH DELNAME DELPATH PROMPT REPORT: the setup
# dialog's boxes as `probe checks` tells them.
checks() {
  local captions=('Сохранять пароли пользователей системы в файле настройки утилиты'
    'Не изменять названия информационных баз при восстановлении и передаче'
    'Не изменять пути информационных баз при восстановлении и передаче'
    'Удалять сведения об информационных базах и по совпадению только названий'
    'Удалять сведения об информационных базах и по совпадению только путей'
    'Выдавать предупреждение перед удалением сведений о ИБ'
    'Выдавать отчет после выполнения одного из действий') i
  for ((i = 0; i < 7; i++)); do printf '%s\t%s\n' "${@:i+1:1}" "${captions[i]}"; done
}

original=$TILVAR_WORK/original.ini
printf '[Setup]\r\nReport=0\r\nPrompt=1\r\n[Options]\r\nNoExists=16711680\r\n[Passwords]\r\nКадровик=0101\r\n' |
  iconv -f UTF-8 -t CP1251 >"$original"

# --- held open without read sharing ----------------------------------------------

cp "$original" "$ini"
wine "$TILVAR_WINDOWS_BIN/tilvar_file_peer.exe" hold "$ini_path" >"$TILVAR_WORK/hold.log" 2>&1 &
holder=$!
# The peer says "held" once it holds the file. The first program of a fresh
# prefix waits for its services, which a loaded machine makes slow.
peer_holds() {
  grep -q held "$TILVAR_WORK/hold.log" && return 0
  kill -0 "$holder" 2>/dev/null || die "the file peer ended: $(cat "$TILVAR_WORK/hold.log")"
  return 1
}
wait_for "the file peer to hold $ini_path" 180 peer_holds || die "the file peer did not hold $ini_path"

start_program tilvar-held "$program/Tilvar.exe"
pid=$TILVAR_PID
probe message Tilvar 60 >/dev/null
message_then_ok "held: start-up tells that the file could not be read" "$ini_path: " held-start prefix
wait_window Tilvar 30 >/dev/null || die "no Tilvar window after the start-up message"
if open_setup; then
  assert_lines "held: the setup dialog shows the defaults, not the file's Report and Prompt" \
    "$(checks 1 0 0 0 0 0 1)" "$(probe checks 'Настройка')"
  key Return
  message_then_ok "held: OK is refused with the settings file's message" "$unable" held-ok prefix
  assert_ok "held: the dialog closes all the same" probe wait-gone 'Настройка' 20
else
  failed "held: the setup dialog did not open"
fi
assert_ok "held: WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
probe quit-window '*' TilvarFileHolder >/dev/null || failed "held: the file peer had no window to quit"
wait_exit "$holder" 10 || failed "held: the file peer did not let go"
same_bytes "held: the settings file is byte-identical afterwards" "$original"

# --- read-only -----------------------------------------------------------------------

cp "$original" "$ini"
# Wine shows a file without write permission as read-only.
chmod a-w "$ini"
start_program tilvar-read-only "$program/Tilvar.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no Tilvar window"
if open_setup; then
  key Return
  message_then_ok "read-only: OK is refused with the settings file's message" "$unable" read-only prefix
else
  failed "read-only: the setup dialog did not open"
fi
assert_ok "read-only: WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
same_bytes "read-only: the settings file is unchanged after OK" "$original"
assert_eq "read-only: and still read-only" "444" "$(stat -c %a "$ini")"
chmod u+w "$ini"

# --- Unicode files ------------------------------------------------------------------

# What the setup dialog reads from the file: MemoPass off, NoName and Prompt
# on, Report off, a blue NoExists (the swatch at 12); and a file name that
# Windows-1251 cannot hold, which must come through unchanged.
unicode_before='[Setup]\r\nMemoPass=0\r\nNoName=1\r\nPrompt=1\r\nReport=0\r\nFileName=D:\\项目\\Bases.ib\r\n[Options]\r\nNoExists=$FF0000\r\n[Passwords]\r\nКадровик=0101\r\n'
# After OK with MemoPass ticked: the nine keys, each in place or added at
# the end of its section.
unicode_after='[Setup]\r\nMemoPass=1\r\nNoName=1\r\nPrompt=0\r\nReport=0\r\nFileName=D:\\项目\\Bases.ib\r\nNoPath=0\r\nDelName=0\r\nDelPath=0\r\n[Options]\r\nNoExists=16711680\r\nNoReg=255\r\n[Passwords]\r\nКадровик=0101\r\n'
# unicode_case NAME MARK ICONV-ENCODING: the file in that encoding, its
# values seen in the setup dialog, OK, then the file as the profile API reads it.
unicode_case() {
  local name=$1 mark=$2 encoding=$3
  local expected=$TILVAR_WORK/$name-after.ini
  { printf "$mark"; printf "$unicode_before" | iconv -f UTF-8 -t "$encoding"; } >"$ini"
  { printf "$mark"; printf "$unicode_after" | iconv -f UTF-8 -t "$encoding"; } >"$expected"
  start_program "tilvar-$name" "$program/Tilvar.exe"
  local pid=$TILVAR_PID
  wait_window Tilvar 60 >/dev/null || die "$name: no Tilvar window"
  if open_setup; then
    screenshot "$TILVAR_SCREENSHOTS/e2e_settings_files-$name.png"
    assert_lines "$name: the setup dialog shows the file's options" "$(checks 0 1 0 0 0 1 0)" "$(probe checks 'Настройка')"
    assert_eq "$name: and its blue" 12 "$(probe current 'Настройка' ComboBox 0)"
    key space  # MemoPass on
    # Prompt off: the sixth box, five tabs on.
    key Tab Tab Tab Tab Tab space
    key Return
    assert_ok "$name: OK closes the dialog" probe wait-gone 'Настройка' 20
  else
    failed "$name: the setup dialog did not open"
  fi
  assert_ok "$name: WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20
  same_bytes "$name: written back in its own encoding, every other line as it was" "$expected"
  local section key value
  while IFS='|' read -r section key value; do
    assert_eq "$name: GetPrivateProfileStringW reads $section/$key" "$value" \
      "$(file_peer profile "$ini_path" "$section" "$key" | tr -d '\r')"
  done <<'EOF'
Setup|MemoPass|1
Setup|Prompt|0
Setup|NoName|1
Setup|FileName|D:\项目\Bases.ib
Options|NoExists|16711680
Passwords|Кадровик|0101
EOF
}

unicode_case utf16le '\xff\xfe' UTF-16LE
unicode_case utf8-mark '\xef\xbb\xbf' UTF-8

tilvar_finish
