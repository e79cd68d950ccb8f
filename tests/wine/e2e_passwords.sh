#!/usr/bin/env bash
# The settings file and remembered passwords end to end: a password stored
# by this prefix's data protection shows in the hidden password list at the
# next start; the same file copied into another prefix shows no password;
# the setup dialog changes the file only when confirmed.
source "$(dirname "$0")/lib.sh"

tests_exe=$TILVAR_WINDOWS_BIN/tilvar_win32_tests.exe
[[ -f $tests_exe ]] || die "$tests_exe is missing: build the windows preset first"
xvfb_start

password='Пароль №7 ё'  # what the recording test stores
other=Кадровик            # a second account, Cyrillic and longer than most
richedit=RICHEDIT50W

# install_tilvar: the program in a folder of its own in the current prefix,
# where it keeps its settings file; prints the Unix path of that file.
install_tilvar() {
  local program
  program=$(unix_path 'C:\Program Files\Tilvar')
  mkdir -p "$program"
  cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$program/" || die "no Tilvar.exe to copy"
  printf '%s/Tilvar.INI\n' "$program"
}

# ini_text: the settings file as UTF-8 with Unix line ends.
ini_text() { iconv -f CP1251 -t UTF-8 "$ini" | sed 's/\r$//'; }

# start_tilvar: starts it and waits for its window; the pid in TILVAR_PID.
start_tilvar() {
  start_program tilvar "$(unix_path 'C:\Program Files\Tilvar\Tilvar.exe')"
  wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"
  focus Tilvar
}

# password_list: the hidden list's text, once it shows; fails when it does not.
password_list() {
  wait_for "the password list" 10 list_shown || return 1
  probe text Tilvar "$richedit" | sed 's/\r$//' | tr '\r' '\n'
}
list_shown() { probe text Tilvar "$richedit" >/dev/null 2>&1; }
list_hidden() { ! list_shown; }

# --- prefix A: store, then read at the next start --------------------------------

tilvar_prefix "$TILVAR_WORK/prefix-a"
account=$(probe whoami) || die "the probe cannot name the running account"
xml=$TILVAR_WORK/stored.xml
rm -f "$xml"
wine "$tests_exe" --gtest_filter=ProtectionTest.RememberedPasswordRoundTripsInItsStoredForm \
  --gtest_output="xml:$(windows_path "$xml")" >"$TILVAR_WORK/store.log" 2>&1 ||
  die "the recording test failed: $(cat "$TILVAR_WORK/store.log")"
stored=$(grep -o 'name="stored" value="[01]*"' "$xml" | head -n1 | sed 's/.*value="//; s/"$//')
[[ -n $stored ]] || die "no stored password recorded in $xml"
pass "a password stored by prefix A's protection (${#stored} characters of 0 and 1)"

ini=$(install_tilvar)
# The running account and the other one, both with the stored password.
printf '[Setup]\r\nReport=1\r\n[Passwords]\r\n%s=%s\r\n%s=%s\r\n' "$account" "$stored" "$other" "$stored" |
  iconv -f UTF-8 -t CP1251 >"$ini"
before=$(ini_text)
seed_titles 'C:\1C\Бухгалтерия\' 'Бухгалтерия 2026'

start_tilvar
pid=$TILVAR_PID
key ctrl+alt+shift+F7
# Each name padded to the longer one, then one blank: the passwords line up.
widest=$((${#account} > ${#other} ? ${#account} : ${#other}))
own_name=$account$(printf '%*s' $((widest - ${#account} + 1)) '')
other_name=$other$(printf '%*s' $((widest - ${#other} + 1)) '')
expected="$own_name$password"$'\n'"$other_name$password"
if list=$(password_list); then
  assert_lines "prefix A: the hidden list shows both passwords, aligned in one column" "$expected" "$list"
else
  failed "prefix A: Ctrl+Alt+Shift+F7 showed no password list"
fi
screenshot "$TILVAR_SCREENSHOTS/e2e_passwords-list.png"
# Enter, then Esc: had Enter hidden the list, Esc would end the program.
key Return
key Escape
assert_ok "prefix A: Esc hides the list" wait_for "the list to hide" 10 list_hidden
tilvar_shown() { probe wait Tilvar 1 >/dev/null; }
assert_ok "prefix A: Enter left the list shown, and Esc leaves Tilvar running" tilvar_shown

# --- the setup dialog --------------------------------------------------------------

# open_setup: "Настройка" on the menu bar, by keyboard.
open_setup() {
  focus Tilvar
  key F10 Right Right Return
  wait_window 'Настройка' 10 >/dev/null || return 1
  focus 'Настройка'
}

if open_setup; then
  screenshot "$TILVAR_SCREENSHOTS/e2e_passwords-setup.png"
  assert_lines "setup: seven check boxes, then OK and Cancel" \
    "$(printf '%s\n' \
      'Сохранять пароли пользователей системы в файле настройки утилиты' \
      'Не изменять названия информационных баз при восстановлении и передаче' \
      'Не изменять пути информационных баз при восстановлении и передаче' \
      'Удалять сведения об информационных базах и по совпадению только названий' \
      'Удалять сведения об информационных базах и по совпадению только путей' \
      'Выдавать предупреждение перед удалением сведений о ИБ' \
      'Выдавать отчет после выполнения одного из действий' \
      'ОК' 'Отмена')" \
    "$(probe texts 'Настройка' Button)"
  assert_lines "setup: the two colour rows" \
    $'Цвет текста для несуществующей информационной базы\nЦвет текста для недоступного пользователя системы' \
    "$(probe texts 'Настройка' Static)"
  key space  # on the first check box: MemoPass off
  key Escape
  assert_ok "setup: Esc closes the dialog" probe wait-gone 'Настройка' 20
  assert_lines "setup: Esc leaves the file as it was" "$before" "$(ini_text)"
else
  failed "setup: the dialog did not open from the menu"
fi

if open_setup; then
  key space  # MemoPass off
  key Return
  assert_ok "setup: Enter closes the dialog" probe wait-gone 'Настройка' 20
  assert_lines "setup: Enter writes all nine keys, the passwords stay" \
    "$(printf '%s\n' '[Setup]' 'Report=1' 'MemoPass=0' 'NoName=0' 'NoPath=0' 'DelName=0' 'DelPath=0' 'Prompt=0' \
      '[Passwords]' "$account=$stored" "$other=$stored" '[Options]' 'NoExists=255' 'NoReg=255')" \
    "$(ini_text)"
else
  failed "setup: the dialog did not open a second time"
fi

assert_ok "prefix A: WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20

# --- prefix B: the same file on another "machine" ------------------------------

tilvar_prefix "$TILVAR_WORK/prefix-b"
# A copy of the template is a clone of prefix A; a machine of its own has
# an identity of its own, as wineboot gives every new prefix.
# (Not through a command substitution: the prefix's first program starts
# services that would hold its pipe open.)
wine reg add 'HKLM\SOFTWARE\Microsoft\Cryptography' /reg:64 /v MachineGuid /t REG_SZ \
  /d "$(cat /proc/sys/kernel/random/uuid)" /f >/dev/null 2>&1 || die "cannot give prefix B an identity"
copy=$(install_tilvar)
cp "$ini" "$copy"
start_tilvar
pid=$TILVAR_PID
key ctrl+alt+shift+F7
if list=$(password_list); then
  assert_lines "prefix B: the copied passwords do not unprotect and show as none" \
    "$own_name"$'\n'"$other_name" "$list"
else
  failed "prefix B: Ctrl+Alt+Shift+F7 showed no password list"
fi
screenshot "$TILVAR_SCREENSHOTS/e2e_passwords-other-prefix.png"
assert_ok "prefix B: WM_CLOSE ends Tilvar" stop_program Tilvar "$pid" 20

tilvar_finish
