#!/usr/bin/env bash
# Помощь → Справка and Помощь → О программе, opened from the menu: the help
# text beside the program with its heading, the red line when the file is
# missing, the help file of a program run under another name, and the About
# window's version line with the build time.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
# The face both windows ask for, as close as Wine here has it.
reg_add 'HKCU\Software\Wine\Fonts\Replacements' 'Times New Roman' 'Liberation Serif'
richedit=RICHEDIT50W
folder='C:\Program Files\Tilvar'
program=$(unix_path "$folder")
mkdir -p "$program"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tilvar.rtf" "$program/" || die "no Tilvar.exe and Tilvar.rtf to copy"
seed_titles 'C:\1C\Бухгалтерия\' 'Бухгалтерия 2026'

# start_tilvar NAME: NAME.exe from the program folder, waited for and focused.
start_tilvar() {
  start_program "$1" "$program/$1.exe"
  TILVAR_RUNNING=$TILVAR_PID
  wait_window Tilvar 60 >/dev/null || die "no window titled Tilvar from $1.exe"
  focus Tilvar
}

# open_help_item ITEM TITLE: the ITEM-th entry (1 О программе, 2 Справка)
# of "Помощь", the fourth menu of the bar, by keyboard; waits for its window.
open_help_item() {
  focus Tilvar
  key F10 Right Right Right Return
  (($1 == 2)) && key Down
  key Return
  wait_window "$2" 10 >/dev/null || return 1
  focus "$2"
}

# help_text: the help window's text, its paragraphs one a line.
help_text() { probe text 'Справка' "$richedit" | sed 's/\r$//' | tr '\r' '\n'; }

# help_starts LINE: the help window's text begins with the line.
help_starts() { [[ $(help_text 2>/dev/null | head -n1) == "$1" ]]; }

# check_help CASE EXPECTED_FIRST_LINE CLOSE_KEY: opens the help, compares its
# first line, saves a screenshot and closes it with the key.
check_help() {
  if ! open_help_item 2 'Справка'; then
    failed "$1: Помощь → Справка opened no window titled Справка"
    return
  fi
  wait_for "$1: the help text" 10 help_starts "$2"
  screenshot "$TILVAR_SCREENSHOTS/e2e_help_about-$1.png"
  HELP_TEXT=$(help_text)
  assert_eq "$1: the help window's first line" "$2" "$(head -n1 <<<"$HELP_TEXT")"
  key "$3"
  assert_ok "$1: $3 closes the help window" probe wait-gone 'Справка' 20
}

start_tilvar Tilvar
check_help with-file 'Утилита "Tilvar"' Escape
lines=$(wc -l <<<"$HELP_TEXT")
((lines > 30)) && pass "the help text has $lines paragraphs" || failed "the help text has only $lines paragraphs"

# A double click on the caption maximises the window; the text and the
# button strip follow its size.
if open_help_item 2 'Справка'; then
  eval "$(xdotool search --name '^Справка$' getwindowgeometry --shell 2>/dev/null | grep -E '^(X|Y|WIDTH)=')"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click --repeat 2 --delay 100 1 mousemove 1023 767
  # "class<TAB>id<TAB>visible<TAB>left,top,WxH<TAB>text" of the text box and the strip.
  help_box() { probe children 'Справка' | awk -F'\t' -v c="$richedit" 'toupper($1) == c { print $4 }'; }
  help_strip() { probe children 'Справка' | awk -F'\t' '$1 == "TilvarPanel" { print $4 }'; }
  help_fills_screen() {
    box=$(help_box) strip=$(help_strip)
    [[ $box =~ ^0,0,1024x([0-9]+)$ && $strip == "0,${BASH_REMATCH[1]},1024x41" ]]
  }
  wait_for "the help window to fill the screen" 10 help_fills_screen
  screenshot "$TILVAR_SCREENSHOTS/e2e_help_about-maximised.png"
  if help_fills_screen; then
    pass "maximised: the text fills the screen's width above the 41-pixel button strip"
  else
    failed "maximised: text box at [$box], button strip at [$strip]"
    probe children 'Справка' | cut -c1-60 >&2
  fi
  key Return
  assert_ok "maximised: Enter closes the help window" probe wait-gone 'Справка' 20
fi

if open_help_item 1 'О программе'; then
  wait_for "the About window's version line" 10 has_line 'tilvar@tilvar.example' probe texts 'О программе' Static
  screenshot "$TILVAR_SCREENSHOTS/e2e_help_about-about.png"
  texts=$(probe texts 'О программе' Static)
  version=$(grep '^Версия' <<<"$texts")
  if [[ $version =~ ^Версия\ [0-9]+\.[0-9]+\ от\ [0-9]{2}\.[0-9]{2}\.[0-9]{4}(\ [0-9]{1,2}:[0-9]{2}:[0-9]{2})?$ ]]; then
    pass "about: the version line [$version] has the version and the build time in Russian formats"
  else
    failed "about: the version line [$version] in: $texts"
  fi
  assert_has_line "about: the site link" 'http://www.tilvar.example' "$texts"
  assert_has_line "about: the mail link" 'tilvar@tilvar.example' "$texts"
  key Escape
  assert_ok "about: Esc closes the About window" probe wait-gone 'О программе' 20
else
  failed "about: Помощь → О программе opened no window titled О программе"
fi
assert_ok "Tilvar runs on after both windows" probe wait Tilvar 1 >/dev/null
assert_ok "WM_CLOSE ends Tilvar" stop_program Tilvar "$TILVAR_RUNNING" 20

# The same program under another name looks for its own help file.
cp "$program/Tilvar.exe" "$program/Other.exe"
start_tilvar Other
check_help other-name "Файл справки $folder\\Other.rtf не доступен" Return
cp "$program/Tilvar.rtf" "$program/Other.rtf"
check_help other-name-with-file 'Утилита "Tilvar"' Escape
assert_ok "Other: WM_CLOSE ends it" stop_program Tilvar "$TILVAR_RUNNING" 20

# Stamped as a reproducible build of midnight, 24 August 2009 (UTC), would be.
stamp_tool=$TILVAR_WINDOWS_BIN/../tools/stamp_build_time
cp "$program/Tilvar.exe" "$program/Midnight.exe"
if SOURCE_DATE_EPOCH=1251072000 "$stamp_tool" "$program/Midnight.exe"; then
  start_tilvar Midnight
  if open_help_item 1 'О программе'; then
    screenshot "$TILVAR_SCREENSHOTS/e2e_help_about-midnight.png"
    assert_has_line "midnight: the version line has the date alone" "${version%% от *} от 24.08.2009" \
      "$(probe texts 'О программе' Static)"
    key Return
    assert_ok "midnight: Enter closes the About window" probe wait-gone 'О программе' 20
  else
    failed "midnight: Помощь → О программе opened no window"
  fi
  assert_ok "midnight: WM_CLOSE ends it" stop_program Tilvar "$TILVAR_RUNNING" 20
else
  failed "the build's stamp tool $stamp_tool did not stamp a copy of Tilvar.exe"
fi

rm "$program/Tilvar.rtf"
start_tilvar Tilvar
check_help without-file "Файл справки $folder\\Tilvar.rtf не доступен" Escape
assert_ok "without the file: WM_CLOSE ends Tilvar" stop_program Tilvar "$TILVAR_RUNNING" 20

tilvar_finish
