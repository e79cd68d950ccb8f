# shellcheck shell=bash
# Shared by the Wine test scripts and scripts/demo.sh: source it, then call
# tilvar_prefix and xvfb_start, in that order and before any wine command
# (the first one starts the prefix's desktop on the display it finds), then
# the helpers below. Each test script ends with tilvar_finish, which exits 0
# when every check passed and 1 otherwise. The variable TILVAR_WINE_LANG
# replaces the Russian locale for a test that needs another one.
#
# Environment (ctest sets them; the defaults suit a manual run):
#   TILVAR_SOURCE_DIR   the source tree
#   TILVAR_WINDOWS_BIN  the built Windows programs (build/windows/bin, or
#                       build/windows-x86/bin for the i686 ones)
#   TILVAR_WORK         this test's work folder
#   TILVAR_SCREENSHOTS  where screenshots go (build/screenshots)
#   TILVAR_WINE_CACHE   where the fresh template prefix is kept
#   TILVAR_KEEP_PREFIX  1: keep the test's prefix after the run
# Checks go on after a failed one, so errexit is off: a step that must work
# says `|| die`.
set -uo pipefail
set +e

TILVAR_SOURCE_DIR=${TILVAR_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
TILVAR_WINDOWS_BIN=${TILVAR_WINDOWS_BIN:-$TILVAR_SOURCE_DIR/build/windows/bin}
TILVAR_WORK=${TILVAR_WORK:-$TILVAR_SOURCE_DIR/build/wine-tests/$(basename "$0" .sh)}
TILVAR_SCREENSHOTS=${TILVAR_SCREENSHOTS:-$TILVAR_SOURCE_DIR/build/screenshots}
TILVAR_WINE_CACHE=${TILVAR_WINE_CACHE:-$TILVAR_SOURCE_DIR/build/wine-template}
TILVAR_TITLES_KEY='HKCU\Software\1C\1Cv7\7.7\Titles'
mkdir -p "$TILVAR_WORK"

export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Once Wine's 32-bit half is installed, Debian's `wine` starts the 32-bit
# loader, and `wine reg` is then the 32-bit tool, which sees HKLM\SOFTWARE
# through the 32-bit view. The 64-bit loader keeps the 64-bit tools and still
# hands i686 programs to the 32-bit half.
export WINELOADER=/usr/lib/wine/wine64
wine() { "$WINELOADER" "$@"; }
# A UTF-8 locale, so that Cyrillic arguments reach Windows programs intact,
# and the Russian one, so that the ANSI code page is 1251 as on the target
# machines. setup.sh generates it.
unset LC_ALL
export LANG=${TILVAR_WINE_LANG:-ru_RU.UTF-8}

# --- reporting ---------------------------------------------------------------

TILVAR_FAILED=0
TILVAR_PASSED=0

note() { printf '%s\n' "$*" >&2; }

# tilvar_where: the test script's lines that led here, innermost first
# ("e2e_save.sh:42 < 57" when a function of the script at line 42 was
# called from line 57); the frames of this file are skipped.
tilvar_where() {
  local i where=
  for ((i = 1; i < ${#BASH_SOURCE[@]}; i++)); do
    [[ ${BASH_SOURCE[i]} == "${BASH_SOURCE[0]}" ]] && continue
    if [[ -z $where ]]; then
      where="${BASH_SOURCE[i]##*/}:${BASH_LINENO[i - 1]}"
    else
      where+=" < ${BASH_LINENO[i - 1]}"
    fi
  done
  printf '%s' "${where:-${0##*/}}"
}

die() {
  note "FATAL at $(tilvar_where): $*"
  exit 1
}
pass() {
  TILVAR_PASSED=$((TILVAR_PASSED + 1))
  note "ok: $1"
}
failed() {
  TILVAR_FAILED=$((TILVAR_FAILED + 1))
  note "FAIL at $(tilvar_where): $1"
}

# assert_eq WHAT EXPECTED ACTUAL
assert_eq() {
  if [[ $2 == "$3" ]]; then
    pass "$1"
  else
    failed "$1"
    note "  expected: [$2]"
    note "  actual:   [$3]"
  fi
}

# assert_lines WHAT EXPECTED ACTUAL: multi-line texts, a diff when they differ.
assert_lines() {
  if [[ $2 == "$3" ]]; then
    pass "$1"
  else
    failed "$1"
    diff -u --label expected --label actual <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/  /' >&2
  fi
}

# assert_has_line WHAT LINE TEXT: one line of TEXT is exactly LINE.
assert_has_line() {
  if grep -qxF -- "$2" <<<"$3"; then
    pass "$1"
  else
    failed "$1"
    note "  no line [$2] in:"
    printf '%s\n' "$3" | sed 's/^/    /' >&2
  fi
}

# assert_ok WHAT COMMAND...: the command succeeds.
assert_ok() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else failed "$what (exit $?: $*)"; fi
}

# --- waiting -----------------------------------------------------------------
# The one way to wait: for a condition, never for a fixed time, so a loaded
# machine only makes a test slower.

# wait_for WHAT SECONDS COMMAND...: runs COMMAND until it succeeds; after
# SECONDS says what it waited for, and where, and fails.
wait_for() {
  local what=$1 seconds=$2 whole fraction deadline
  shift 2
  whole=${seconds%.*} fraction=0
  [[ $seconds == *.* ]] && fraction=${seconds#*.}
  fraction=${fraction}000000
  deadline=$((${EPOCHREALTIME/[.,]/} + ${whole:-0} * 1000000 + 10#${fraction:0:6}))
  until "$@"; do
    if ((${EPOCHREALTIME/[.,]/} > deadline)); then
      note "waited $seconds s at $(tilvar_where) for $what"
      return 1
    fi
    sleep 0.1
  done
}

# not COMMAND...: the command fails, for wait_for.
not() { ! "$@"; }

# output_is EXPECTED COMMAND...: the command's output is EXPECTED (carriage
# returns dropped), for wait_for.
output_is() {
  local expected=$1
  shift
  [[ $("$@" 2>/dev/null | tr -d '\r') == "$expected" ]]
}

# has_line LINE COMMAND...: one line of the command's output is LINE.
has_line() {
  local line=$1
  shift
  "$@" 2>/dev/null | tr -d '\r' | grep -qxF -- "$line"
}

# assert_soon WHAT EXPECTED SECONDS COMMAND...: the command's output
# becomes EXPECTED within SECONDS; a diff when it does not.
assert_soon() {
  local what=$1 expected=$2 seconds=$3
  shift 3
  wait_for "$what" "$seconds" output_is "$expected" "$@"
  assert_lines "$what" "$expected" "$("$@" 2>&1 | tr -d '\r')"
}

tilvar_finish() {
  note "$TILVAR_PASSED passed, $TILVAR_FAILED failed"
  ((TILVAR_FAILED == 0)) && exit 0
  exit 1
}

# --- clean-up ----------------------------------------------------------------
# What a script starts that could outlive it is listed in a file, one
# "prefix DIR" or "xvfb PID" a line. At exit the trap ends it all; a
# watchdog does the same when the script is killed outright (SIGKILL, a
# time-out), which runs no trap. The watchdog has a session of its own, so
# killing the script's process group leaves it to do its work.

TILVAR_LEFTOVERS=$TILVAR_WORK/.leftovers
TILVAR_THROWAWAY=()
TILVAR_XVFB_PID=
: >"$TILVAR_LEFTOVERS"

# tilvar_end_leftovers FILE: the wine servers first (which ends every
# Windows program of their prefixes), then the X servers.
tilvar_end_leftovers() {
  local kind what
  while read -r kind what; do
    [[ $kind == prefix ]] || continue
    WINEPREFIX=$what wineserver -k
    WINEPREFIX=$what wineserver -w
  done <"$1"
  while read -r kind what; do
    [[ $kind == xvfb ]] && kill "$what"
  done <"$1"
  : >"$1"
} 2>/dev/null
export -f tilvar_end_leftovers

setsid bash -c 'while kill -0 "$1"; do sleep 1; done; tilvar_end_leftovers "$2"' \
  tilvar-watchdog "$$" "$TILVAR_LEFTOVERS" </dev/null >/dev/null 2>&1 &

# A failed test keeps its throwaway prefix for a look afterwards.
tilvar_cleanup() {
  local status=$? prefix
  tilvar_end_leftovers "$TILVAR_LEFTOVERS"
  [[ -n $TILVAR_XVFB_PID ]] && wait "$TILVAR_XVFB_PID" 2>/dev/null
  if ((status == 0)) && [[ ${TILVAR_KEEP_PREFIX:-0} != 1 ]]; then
    for prefix in "${TILVAR_THROWAWAY[@]}"; do rm -rf "$prefix"; done
  fi
}
trap tilvar_cleanup EXIT
trap 'exit 130' INT TERM

# --- prefixes ----------------------------------------------------------------

# Bump when the template's recipe changes, so stale caches are rebuilt.
TILVAR_TEMPLATE_RECIPE=4

# Makes the cached fresh prefix for this Wine version if it is not there.
# wineboot costs tens of seconds; a copy of the template costs about two.
tilvar_template() {
  local template
  template=$TILVAR_WINE_CACHE/$(wine --version | tr -c 'A-Za-z0-9.\n-' _)-r$TILVAR_TEMPLATE_RECIPE
  mkdir -p "$TILVAR_WINE_CACHE"
  (
    # Tests running in parallel wait here for the first one's template.
    flock 9
    [[ -f $template/.tilvar-ready ]] && exit 0
    # Templates of other Wine versions or recipes are stale.
    find "$TILVAR_WINE_CACHE" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
    export WINEPREFIX=$template.new
    local started=$SECONDS
    wineboot -i >/dev/null 2>&1 || die "wineboot failed for $WINEPREFIX"
    # No crash dialog: a crash must end the program, not wait for a click.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
    # Xvfb has no window manager: Wine then draws the frames and captions
    # itself, so screenshots show each window's title.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
    # Wine's own Marlett and Tahoma, which its caption buttons and Windows'
    # dialog faces need, and faces close to those of Windows for the rest,
    # so screenshots look as the program does there.
    cp /usr/share/wine/fonts/{marlett,tahoma,tahomabd}.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Microsoft Sans Serif' /t REG_SZ /d Tahoma /f >/dev/null
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /t REG_SZ /d 'Liberation Mono' /f >/dev/null
    wineserver -w
    touch "$WINEPREFIX/.tilvar-ready"
    mv "$WINEPREFIX" "$template"
    note "made the template prefix $template in $((SECONDS - started)) s"
  ) 9>"$TILVAR_WINE_CACHE/.lock" || exit 1
  printf '%s\n' "$template"
}

# tilvar_prefix DIR: a fresh throwaway prefix at DIR, made the current one.
# Its wine server stays up until the script ends, so each wine command
# starts in a fraction of a second.
tilvar_prefix() {
  local dir=$1 template
  template=$(tilvar_template) || exit 1
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  cp -a --reflink=auto "$template" "$dir" || die "copying the template prefix to $dir failed"
  rm -f "$dir/.tilvar-ready"
  TILVAR_THROWAWAY+=("$dir")
  tilvar_use_prefix "$dir"
}

# tilvar_use_prefix DIR: makes an existing prefix the current one.
# The first wine command in it starts the prefix's services and desktop, so
# start the X server before that command. Those processes keep the first
# command's stderr open until the wine server ends: never read a wine
# command's stderr through a pipe, as in $(wine ... 2>&1).
tilvar_use_prefix() {
  export WINEPREFIX=$1
  echo "prefix $1" >>"$TILVAR_LEFTOVERS"
  wineserver -p || die "wineserver did not start for $1"
  prefix_start
}

# prefix_start: waits until the current prefix runs a program. On a loaded
# machine the first program of a prefix fresh from the template has been
# seen not to start at all ("ShellExecuteEx failed"), so the first command
# of a test is not left to meet that. The first program also starts the
# prefix's desktop, so this waits for our own X server to be there.
prefix_start() {
  [[ -n $TILVAR_XVFB_PID && -n ${WINEPREFIX:-} && ${TILVAR_STARTED_PREFIX:-} != "$WINEPREFIX" ]] || return 0
  wait_for "a program to start in $WINEPREFIX" 60 prefix_runs_programs || die "no program starts in $WINEPREFIX"
  TILVAR_STARTED_PREFIX=$WINEPREFIX
}
prefix_runs_programs() { wine reg query 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog >/dev/null 2>&1; }

# windows_path PATH: the Unix path as Wine's drive Z sees it.
windows_path() {
  local path
  path=$(realpath -m "$1")
  printf 'Z:%s\n' "${path//\//\\}"
}

# unix_path PATH: a path on the current prefix's drive C, "C:\1C\Бух\",
# as the Unix path $WINEPREFIX/drive_c/1C/Бух/.
unix_path() {
  local path=${1#[Cc]:\\}
  printf '%s/drive_c/%s\n' "$WINEPREFIX" "${path//\\//}"
}

# --- X server ----------------------------------------------------------------

# xvfb_ready FILE: the X server has written its display number; dies if it ended.
xvfb_ready() {
  [[ -s $1 ]] && return 0
  kill -0 "$TILVAR_XVFB_PID" 2>/dev/null || die "Xvfb did not start: $(cat "$TILVAR_WORK/xvfb.log")"
  return 1
}

# xvfb_start: a private X server on a free display, stopped at exit. Xvfb
# picks the display number itself, so parallel tests do not collide.
xvfb_start() {
  [[ -n $TILVAR_XVFB_PID ]] && return 0
  local file=$TILVAR_WORK/xvfb.display
  rm -f "$file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$file" \
    >"$TILVAR_WORK/xvfb.log" 2>&1 &
  TILVAR_XVFB_PID=$!
  echo "xvfb $TILVAR_XVFB_PID" >>"$TILVAR_LEFTOVERS"
  wait_for "Xvfb's display number" 30 xvfb_ready "$file" || die "Xvfb gave no display number"
  DISPLAY=:$(head -n1 "$file")
  export DISPLAY
  # The pointer starts mid-screen, where it would call up tooltips over the
  # windows being looked at; a corner is out of the way.
  xdotool mousemove 1023 767 || note "xdotool could not park the pointer"
  prefix_start
}

# screenshot FILE: the whole screen as PNG; prints where it went.
screenshot() {
  mkdir -p "$(dirname "$1")"
  import -window root "$1" || {
    failed "screenshot $1"
    return 1
  }
  note "screenshot: $1"
}

# --- registry ------------------------------------------------------------------
# `reg add` and `reg import` store Cyrillic exactly (under a UTF-8 locale).
# `reg query` prints in the OEM code page (866 here) and loses characters
# outside it, so exact reading goes through `reg export`, which writes
# UTF-16. Wine enumerates a key's values sorted by name, whatever order
# they were added in.

# wine_checked WHAT ARGS...: runs wine ARGS; when it fails, says so with its
# output. The output goes through a file: a wine process's stderr may be
# held open by processes it starts, so a pipe on it may never end.
wine_checked() {
  local what=$1 log=$TILVAR_WORK/wine-command.log
  shift
  wine "$@" >"$log" 2>&1 && return 0
  note "$what failed (exit $?): $(iconv -f CP866 -t UTF-8 "$log" | tr -d '\r')"
  return 1
}

# reg_add KEY NAME DATA: a REG_SZ value. On a loaded machine `reg add` has
# been seen to fail without a word; what counts is whether the value is
# there, read back exactly.
reg_add() {
  wine_checked "reg add $1 [$2]=[$3]" reg add "$1" /v "$2" /t REG_SZ /d "$3" /f && return 0
  if reg_values "$1" 2>/dev/null | grep -qxF -- "$2"$'\t'"$3"; then
    note "the value [$2] is in $1 all the same"
    return 0
  fi
  die "reg add $1 [$2]=[$3] did not store the value"
}

# reg_delete KEY: the key and everything below it; no error if it is absent.
reg_delete() {
  wine reg delete "$1" /f >/dev/null 2>&1
  return 0
}

# reg_import FILE: a .reg file written in UTF-8 ("Windows Registry Editor
# Version 5.00" first), converted to the UTF-16 that reg import reads.
reg_import() {
  local converted=$TILVAR_WORK/import.reg
  { printf '\xff\xfe'; sed 's/\r*$/\r/' "$1" | iconv -f UTF-8 -t UTF-16LE; } >"$converted"
  wine_checked "reg import $1" reg import "$(windows_path "$converted")" || exit 1
}

# reg_export KEY: the key as .reg text in UTF-8 with Unix line ends.
reg_export() {
  local file=$TILVAR_WORK/export.reg
  rm -f "$file"
  wine_checked "reg export $1" reg export "$1" "$(windows_path "$file")" /y || return 1
  iconv -f UTF-16 -t UTF-8 "$file" | sed 's/\r$//'
}

# reg_values KEY: "NAME<TAB>DATA" for each REG_SZ value, exactly as stored.
reg_values() {
  reg_export "$1" | perl -CS -ne '
    next unless /^"((?:[^"\\]|\\.)*)"="((?:[^"\\]|\\.)*)"$/;
    my ($name, $data) = ($1, $2);
    s/\\(.)/$1/g for $name, $data;
    print "$name\t$data\n";'
}

# seed_titles FOLDER TITLE [FOLDER TITLE]...: the running account's Titles
# key holds exactly these infobases, added in this order.
seed_titles() {
  reg_delete "$TILVAR_TITLES_KEY"
  while (($# >= 2)); do
    reg_add "$TILVAR_TITLES_KEY" "$1" "$2"
    shift 2
  done
}

# reg_query ARGS...: `reg query` decoded from the OEM code page; for a quick
# look, not for exact comparisons.
reg_query() {
  wine reg query "$@" | iconv -f CP866 -t UTF-8 | sed 's/\r$//'
}

# --- programs ------------------------------------------------------------------

# probe ARGS...: tests/wine/probe, UTF-8 on stdout.
probe() {
  wine "$TILVAR_WINDOWS_BIN/tilvar_probe.exe" "$@"
}

# start_program NAME EXE ARGS...: starts a Windows program in the
# background; its output goes to $TILVAR_WORK/NAME.log and its pid to
# TILVAR_PID.
start_program() {
  local name=$1 exe=$2
  shift 2
  [[ -f $exe ]] || die "$exe is missing: build it first (scripts/build.sh)"
  wine "$exe" "$@" >"$TILVAR_WORK/$name.log" 2>&1 &
  TILVAR_PID=$!
}

# wait_window TITLE SECONDS: prints the window's handle once it shows; on
# time-out prints every window there is and fails.
wait_window() {
  probe wait "$1" "$2" && return 0
  note "windows present:"
  probe windows | sed 's/^/  /' >&2
  return 1
}

# wait_any_window SECONDS TITLE...: prints the title of the first of these
# windows to show (a system dialog is titled in Wine's language); on
# time-out prints every window there is and fails.
wait_any_window() {
  local seconds=$1
  shift
  wait_for "a window titled one of: $*" "$seconds" shown_window "$@" && return 0
  note "windows present:"
  probe windows | sed 's/^/  /' >&2
  return 1
}

# shown_window TITLE...: prints the first of the titles that has a visible window.
shown_window() {
  local title
  for title; do
    probe wait "$title" 0 >/dev/null 2>&1 && printf '%s\n' "$title" && return 0
  done
  return 1
}

# wait_exit PID SECONDS: the process has ended within the time; its exit
# code is then in TILVAR_EXIT_CODE.
wait_exit() {
  wait_for "process $1 to end" "$2" process_ended "$1" || return 1
  wait "$1"
  TILVAR_EXIT_CODE=$?
}

# process_ended PID: the process is gone or a zombie.
process_ended() {
  local state
  # The field after the parenthesised command name.
  state=$(sed 's/.*) //; s/ .*//' "/proc/$1/stat" 2>/dev/null)
  [[ -z $state || $state == Z ]]
}

# prefix_runs EXE: a process of the program EXE (its file name, as Wine
# names the process) runs in the current prefix.
prefix_runs() {
  local pid
  for pid in $(pgrep -x -- "$1"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

# stop_program TITLE PID [SECONDS]: asks the window to close (WM_CLOSE) and
# waits for the process to end; kills it and fails if it does not.
stop_program() {
  local title=$1 pid=$2 seconds=${3:-15}
  probe close "$title" || return 1
  wait_exit "$pid" "$seconds" && return 0
  note "$title (pid $pid) still runs $seconds s after WM_CLOSE; killing it"
  kill -9 "$pid" 2>/dev/null
  return 1
}

# --- driving a window ---------------------------------------------------------

# key KEYS...: keys to the focused window. The program takes them in order;
# what a key does is then waited for (wait_for, assert_soon, wait_window),
# and so is a window a key opens before keys meant for it are sent.
key() { xdotool key --delay 80 "$@"; }

# type_text TITLE TEXT: types TEXT into the focused control of the window
# TITLE, in place of its text, and reads it back: xdotool maps a character
# missing from the keyboard map onto a spare key for the moment of typing
# it, and a busy program that reads the map late gets another character or
# none. So a field that does not read TEXT is typed again, more slowly.
type_text() {
  local title=$1 text=$2 try
  for try in 1 2 3 4 5; do
    key End shift+Home BackSpace
    xdotool type --delay $((60 * try)) -- "$text"
    wait_for "[$text] typed into $title" 5 focused_text_is "$title" "$text" && return 0
    note "typed [$text], the field reads [$(probe focused "$title" | cut -f2-)]; typing again"
  done
  failed "typing [$text] into $title"
  return 1
}

# focus TITLE: the window gets the keyboard focus, and keys sent next go to it.
focus() {
  xdotool search --name "^$1\$" windowfocus --sync >/dev/null 2>&1
  wait_for "$1 to be the foreground window" 10 probe focused "$1" >/dev/null || failed "$1 takes the focus"
}

# focused_class_is TITLE CLASS: the focused control of the window is a CLASS.
focused_class_is() { [[ $(probe focused "$1" 2>/dev/null | cut -f1) == "$2" ]]; }

# focused_text_is TITLE TEXT: the focused control of the window reads TEXT.
focused_text_is() { [[ $(probe focused "$1" 2>/dev/null | tr -d '\r' | cut -f2-) == "$2" ]]; }

# click TITLE CLASS N: a real mouse click on the N-th visible child of the
# window, the pointer then parked in its corner again.
click() {
  local rect w h x y
  rect=$(probe rect "$1" "$2" "$3") || return 1
  IFS='x+' read -r w h x y <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  xdotool mousemove 1023 767
}

# wait_label WHAT WINDOW LINE SECONDS: until a label of the window reads
# LINE, then the assertion that it does.
wait_label() {
  wait_for "label [$3] in $2" "$4" has_line "$3" probe texts "$2" Static
  assert_has_line "$1" "$3" "$(probe texts "$2" Static | tr -d '\r')"
}

# status_line: the text of Tilvar's status line.
status_line() { probe text Tilvar msctls_statusbar32; }

# key_gone KEY: the registry key is not there.
key_gone() { ! wine reg query "$1" >/dev/null 2>&1; }


# cmd_install: TilvarCmd.exe put in C:\Program Files\Tilvar of the prefix,
# as an administrator installs it. Sets program (that folder, as a Unix
# path), out and err (the files tilvar_cmd writes) and infobases (the key
# of the running account's list).
cmd_install() {
  program=$(unix_path 'C:\Program Files\Tilvar')
  mkdir -p "$program"
  cp "$TILVAR_WINDOWS_BIN/TilvarCmd.exe" "$program/"
  out=$TILVAR_WORK/out
  err=$TILVAR_WORK/err
  infobases='HKCU\Software\1C\1Cv7\7.7'
}

# tilvar_cmd ARGS...: TilvarCmd with stdout and stderr in files; its exit
# code in CODE.
tilvar_cmd() {
  wine "$program/TilvarCmd.exe" "$@" >"$out" 2>"$err"
  CODE=$?
}
