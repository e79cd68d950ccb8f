#!/usr/bin/env bash
# The password prompt on the real main window. Wine knows only the running
# account, so a scene program makes up a second one whose hive is not loaded
# and switches to it: the prompt shows over the list, OK does nothing while
# the field is empty, and the typed password connects behind the notice,
# after which that account's list shows.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
start_program scene "$TILVAR_WINDOWS_BIN/tilvar_scene_password.exe"
pid=$TILVAR_PID
wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar"

# edit_visible: the password field is on the screen.
edit_visible() { probe children Tilvar | grep -q $'^Edit\t[0-9]*\tvisible'; }
for ((i = 0; i < 50; i++)); do edit_visible && break; sleep 0.2; done
assert_ok "the prompt shows for the account whose hive is not loaded" edit_visible
sleep 0.5
screenshot "$TILVAR_SCREENSHOTS/password_prompt.png"
assert_has_line "the prompt names the account on a line of its own" "buh" \
  "$(probe texts Tilvar Static | tr -d '\r')"
assert_lines "the buttons" $'ОК\nОтмена' "$(probe texts Tilvar Button)"

focus Tilvar
sleep 0.5
key Return
assert_ok "Enter with an empty field leaves the prompt up" edit_visible

xdotool type --delay 40 secret
sleep 0.5
screenshot "$TILVAR_SCREENSHOTS/password_prompt-typed.png"
key Return
screenshot "$TILVAR_SCREENSHOTS/password_prompt-connecting.png"
for ((i = 0; i < 50; i++)); do
  [[ $(probe rows Tilvar ListBox 2>/dev/null) == 'Касса' ]] && break
  sleep 0.2
done
assert_eq "the connected account's list shows" 'Касса' "$(probe rows Tilvar ListBox)"
assert_eq "status line" "Всего информационных баз: 1 , помечено: 0" "$(probe text Tilvar msctls_statusbar32)"
assert_ok "the prompt is gone" test "$(edit_visible && echo up)" = ""
screenshot "$TILVAR_SCREENSHOTS/password_prompt-connected.png"

assert_ok "WM_CLOSE ends the program" stop_program Tilvar "$pid" 20
assert_eq "exit code" 0 "${TILVAR_EXIT_CODE:-}"
tilvar_finish
