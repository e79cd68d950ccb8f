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
assert_ok "the prompt shows for the account whose hive is not loaded" wait_for "the prompt" 20 edit_visible
wait_label "the prompt names the account on a line of its own" Tilvar "buh" 10
screenshot "$TILVAR_SCREENSHOTS/password_prompt.png"
assert_lines "the buttons" $'ОК\nОтмена' "$(probe texts Tilvar Button)"

focus Tilvar
wait_for "the password field to have the focus" 10 focused_class_is Tilvar Edit
key Return
# Typed after the Enter, the password lands in the field only if the prompt
# is still up.
type_text Tilvar secret
assert_ok "Enter with an empty field leaves the prompt up" edit_visible
screenshot "$TILVAR_SCREENSHOTS/password_prompt-typed.png"
key Return
screenshot "$TILVAR_SCREENSHOTS/password_prompt-connecting.png"
assert_soon "the connected account's list shows" 'Касса' 20 probe rows Tilvar ListBox
assert_soon "status line" "Всего информационных баз: 1 , помечено: 0" 10 status_line
assert_ok "the prompt is gone" test "$(edit_visible && echo up)" = ""
screenshot "$TILVAR_SCREENSHOTS/password_prompt-connected.png"

assert_ok "WM_CLOSE ends the program" stop_program Tilvar "$pid" 20
assert_eq "exit code" 0 "${TILVAR_EXIT_CODE:-}"
tilvar_finish
