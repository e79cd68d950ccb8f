#!/usr/bin/env bash
# The whole update in Wine's virtual desktop (the one named "shell", which
# has a taskbar for the notice to sit on): Tilvar 1.0 installed with its
# updater and started normally, a loopback update location offering 1.1
# made by the maker's tool with the build's throwaway key. The notice's news
# window, the offer taken, the pages clicked through. First a read-only
# file in the program folder refuses its copy: page 7, and the folder is
# byte for byte as before. Then, with the file writable again, Tilvar 1.1
# runs from the same folder, and the "Tovrik.new" it brought is the updater.
# The desktop's windows are out of the probe's reach: X shows where they
# are, and the clicks go there.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/update_server.sh"

next_bin=${TILVAR_WINDOWS_NEXT_BIN:-$TILVAR_SOURCE_DIR/build/windows-next/bin}
for program in Tilvar.exe Tovrik.exe; do
  [[ -f $next_bin/$program ]] || die "$next_bin/$program is missing: scripts/build.sh builds the next version"
done
[[ -x ${TILVAR_PUBLISH:-} ]] || die "the maker's tool is missing (TILVAR_PUBLISH=${TILVAR_PUBLISH:-})"
[[ -f ${TILVAR_UPDATE_TEST_PRIVATE_KEY:-} ]] || die "no private key of the build (TILVAR_UPDATE_TEST_PRIVATE_KEY)"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
update_server_start "$TILVAR_WORK/site"

# Version 1.1 as the maker publishes it: the updater goes in as Tovrik.new,
# since the running one cannot be replaced.
files=$TILVAR_WORK/files
rm -rf "$files"
mkdir -p "$files"
cp "$next_bin/Tilvar.exe" "$files/"
cp "$next_bin/Tovrik.exe" "$files/Tovrik.new"
printf '{\\rtf1 1.1}' >"$files/Tilvar.rtf"
printf 'Сохранение быстрее\nНовые ключи\n' >"$TILVAR_WORK/news.txt"
"$TILVAR_PUBLISH" make "$files" 1.1 "$TILVAR_WORK/news.txt" "$UPDATE_ROOT" \
  --key "$TILVAR_UPDATE_TEST_PRIVATE_KEY" >"$TILVAR_WORK/publish.log" 2>&1 || die "tilvar-publish make failed"

install=$TILVAR_WORK/install
rm -rf "$install"
mkdir -p "$install"
cp "$TILVAR_WINDOWS_BIN/Tilvar.exe" "$TILVAR_WINDOWS_BIN/Tovrik.exe" "$install/"
printf '[Options]\r\nUpdate=%s\r\n' "$UPDATE_URL" >"$install/Tilvar.INI"
shots=$TILVAR_SCREENSHOTS/e2e_update_install
window='Обновление утилиты "Tilvar"'

# geometry NAME: "WxH+X+Y" of the X window Wine made for the Windows one.
geometry() {
  xwininfo -root -tree | grep -F "\"$1\": (" | head -n1 | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+'
}

window_up() { [[ -n $(geometry "$1") ]]; }
window_down() { [[ -z $(geometry "$1") ]]; }
# shown NAME SECONDS, gone NAME SECONDS: until the window is there, or not.
shown() { wait_for "the window $1" "$2" window_up "$1"; }
gone() { wait_for "the window $1 to go" "$2" window_down "$1"; }

# window_point NAME DX DY: "X Y" on the screen, DX, DY pixels from the
# window's top left corner; a negative one counts from its right or bottom edge.
window_point() {
  local w h x y
  IFS='x+' read -r w h x y <<<"$(geometry "$1")"
  [[ -n $w ]] || return 1
  (($2 < 0)) && x=$((x + w + $2)) || x=$((x + $2))
  (($3 < 0)) && y=$((y + h + $3)) || y=$((y + $3))
  printf '%s %s\n' "$x" "$y"
}

# ink_at NAME DX DY WxH [LEVEL]: pixels darker than LEVEL percent (40: text,
# not a greyed caption) in the part of the window DX, DY from its top left
# corner (window_point).
ink_at() {
  local point
  point=$(window_point "$1" "$2" "$3") || return 1
  import -window root -crop "$4+${point/ /+}" +repage png:- 2>/dev/null |
    convert - -colorspace Gray -threshold "${5:-40}%" -negate -format '%[fx:round(mean*w*h)]' info:
}
# painted NAME DX DY WxH [LEVEL]: that part of the window shows text on its
# background (not yet painted, it is black).
painted() {
  local ink size=$4
  ink=$(ink_at "$@") && ((ink > 10 && ink < ${size%x*} * ${size#*x} / 2))
}
# The Next button, right in the bottom strip, enabled: its caption is black.
next_enabled() { painted "$window" -100 -27 90x24; }
# window_image NAME: a digest of what the window shows now.
window_image() {
  local g
  g=$(geometry "$1") || return 1
  import -window root -crop "$g" +repage rgb:- 2>/dev/null | md5sum
}
# next_page_after IMAGE: the window shows another page than IMAGE, its Next
# button enabled.
next_page_after() { next_enabled && [[ $(window_image "$window") != "$1" ]]; }

# click_at NAME DX DY: a click at that point of the window (window_point).
click_at() {
  local x y
  read -r x y <<<"$(window_point "$1" "$2" "$3")"
  [[ -n $y ]] || return 1
  xdotool mousemove "$x" "$y" click 1
  xdotool mousemove 1023 767
}

# The window's Next button: right in its bottom strip.
click_next() { click_at "$window" -55 -15; }

# start_tilvar: Tilvar started normally in the desktop; its updater's notice shows.
start_tilvar() {
  wine explorer /desktop=shell,1024x768 "$(windows_path "$install/Tilvar.exe")" >>"$TILVAR_WORK/desktop.log" 2>&1 &
  shown Tovrik 60 || die "no notice: $(cat "$TILVAR_WORK/desktop.log")"
  # It slides up onto the taskbar, then its labels take clicks.
  wait_for "the notice at rest on the taskbar" 30 output_is "250x100+774+648" geometry Tovrik
  # Translucent, it shows its text grey; the action label blinks, the news one stays.
  wait_for "the notice's labels" 10 painted Tovrik 140 70 70x20 80 || die "the notice shows no labels"
}

# take_offer: the notice's Загрузить..., then Продолжить on page 1 runs the
# download and the extraction up to page 4.
take_offer() {
  click_at Tovrik 75 80
  shown "$window" 30 || die "the offer was taken, but no updater window came"
  assert_ok "notice: it goes once the offer is taken" gone Tovrik 15
  wait_for "page 1's Next button" 20 next_enabled || die "page 1 shows no Next button"
  [[ -n ${1:-} ]] && screenshot "$1"
  local page1
  page1=$(window_image "$window")
  click_next
  wait_for "the extraction" 30 extracted
  # Page 4 follows with Next enabled again.
  wait_for "page 4" 30 next_page_after "$page1" || failed "no page 4 after the extraction"
}
extracted() { [[ ! -f $install/Update/Tilvar.zip && -f $install/Update/Tilvar.exe ]]; }

# The program folder's files with their contents and modes.
folder_state() { (cd "$install" && find . -path ./Update -prune -o -type f -printf '%p %m\n' -exec sha256sum {} \; | sort); }

# --- a refused copy puts everything back --------------------------------------

printf '{\\rtf1 1.0}' >"$install/Tilvar.rtf"
chmod a-w "$install/Tilvar.rtf"  # read-only to Wine
before=$(folder_state)
: >"$UPDATE_LOG"
start_tilvar
take_offer
page4=$(window_image "$window")
click_next
# Tilvar 1.0 is asked to close before the copies.
assert_ok "read-only target: Tilvar 1.0 has closed" gone Tilvar 10
wait_for "page 7" 30 next_page_after "$page4" || failed "read-only target: no page after the copies"
screenshot "$shots-page7-copy.png"
assert_eq "read-only target: the program folder byte for byte as before" "$before" "$(folder_state)"
assert_ok "read-only target: the update folder stays with what was extracted" \
  test -f "$install/Update/version.new" -a -f "$install/Update/Tilvar.exe"
assert_eq "read-only target: no kept copies left" "" "$(find "$install" -maxdepth 1 -name '*.kept*' -o -maxdepth 1 -name '*.tmp')"
click_next
assert_ok "page 7: Завершить ends the updater" gone "$window" 15
# The updater starts Tilvar, if it does, before it ends.
assert_ok "page 7: the updater ends" wait_for "Tovrik.exe to end" 30 not prefix_runs Tovrik.exe
assert_ok "page 7: Tilvar is not started again" not prefix_runs Tilvar.exe
chmod u+w "$install/Tilvar.rtf"

# --- the update installed -------------------------------------------------------

: >"$UPDATE_LOG"
start_tilvar
screenshot "$shots-notice.png"

# The news window over the notice, with the news lines; Esc closes it.
news='Что нового в версии 1.1'
click_at Tovrik 175 80
if shown "$news" 15; then
  pass "news: the window opens under its caption"
  # Painted, it is the foreground window that takes the Esc.
  wait_for "the news lines" 10 painted "$news" 10 30 200x40
  screenshot "$shots-news.png"
  xdotool key Escape
  assert_ok "news: Esc closes it" gone "$news" 10
else
  failed "news: no window"
fi

take_offer "$shots-page1.png"
assert_ok "extracted: the archive's files in the update folder" \
  test -f "$install/Update/Tilvar.exe" -a -f "$install/Update/Tovrik.new" -a -f "$install/Update/Tilvar.rtf"
assert_ok "extracted: the archive goes" test ! -e "$install/Update/Tilvar.zip"
screenshot "$shots-page4.png"

page4=$(window_image "$window")
click_next
# The installation closes Tilvar 1.0 and copies; page 6 follows.
assert_ok "installed: the update folder is gone" wait_for "the update folder to go" 30 test ! -d "$install/Update"
assert_ok "installed: Tilvar.exe is the 1.1 program" cmp -s "$next_bin/Tilvar.exe" "$install/Tilvar.exe"
assert_eq "installed: the new help file in place of the old" '{\rtf1 1.1}' "$(cat "$install/Tilvar.rtf")"
assert_ok "installed: Tilvar 1.0 has closed" gone Tilvar 10
wait_for "page 6" 30 next_page_after "$page4" || failed "installed: no page 6"
screenshot "$shots-page6.png"

click_next
assert_ok "page 6: Завершить ends the updater" gone "$window" 15
map_state() {
  local id
  id=$(xwininfo -root -tree | grep -F '"Tilvar": (' | head -n1 | awk '{print $1}')
  [[ -n $id ]] && xwininfo -id "$id" | sed -n 's/.*Map State: //p'
}
if shown Tilvar 60; then
  pass "Tilvar 1.1 started from the same folder"
  assert_soon "Tilvar 1.1: its window is visible though started hidden" IsViewable 20 map_state
  wait_for "Tilvar 1.1's window painted" 20 painted Tilvar 10 30 200x60
  screenshot "$shots-tilvar-1.1.png"
else
  failed "Tilvar 1.1 did not show its window"
fi
# At its start Tilvar 1.1 puts Tovrik.new in place and starts that updater,
# which finds 1.1 installed and ends without a word.
new_updater_asked() { [[ ! -f $install/Tovrik.new ]] && (($(grep -c 'GET /update/version.new' "$UPDATE_LOG") >= 2)); }
wait_for "the new updater to ask for the version file" 30 new_updater_asked
assert_ok "next start: Tovrik.new is gone" test ! -e "$install/Tovrik.new"
assert_ok "next start: Tovrik.exe is the 1.1 updater" cmp -s "$next_bin/Tovrik.exe" "$install/Tovrik.exe"
assert_eq "next start: the new updater asked for the version file" 2 "$(grep -c 'GET /update/version.new' "$UPDATE_LOG")"
assert_eq "the archive fetched once" 1 "$(grep -c 'GET /update/Tilvar.zip' "$UPDATE_LOG")"
assert_ok "next start: the new updater ends" wait_for "Tovrik.exe to end" 30 not prefix_runs Tovrik.exe
assert_eq "next start: no offer of what is installed" "" "$(geometry Tovrik)"

tilvar_finish
