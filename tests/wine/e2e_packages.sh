#!/usr/bin/env bash
# The Windows Installer package through Wine's msiexec, for one architecture
# (TILVAR_PACKAGE_ARCH, x64 or x86: the x86 one on Wine's 32-bit half, into
# Program Files (x86)): installed quietly, Tilvar started from Program Files;
# the next version's package over it leaves one Uninstall entry and the new
# files; the older package over the newer is refused and changes nothing;
# the uninstall removes every file, the folder, the Uninstall entry, the
# shortcut and the package's record.
#   TILVAR_PACKAGES, TILVAR_NEXT_PACKAGES: the packages folders of this
#   build and of the next version's (scripts/build.sh makes both).
source "$(dirname "$0")/lib.sh"
# No desktop entries for the shortcut in this machine's own menus.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

arch=${TILVAR_PACKAGE_ARCH:-x64}
# package_in FOLDER: the one package of this architecture there.
package_in() {
  local found=("$1"/Tilvar-*-"$arch".msi)
  ((${#found[@]} == 1)) && [[ -f ${found[0]} ]] || die "not one $arch package in $1: ${found[*]}"
  printf '%s\n' "${found[0]}"
}
old=$(package_in "$TILVAR_PACKAGES")
new=$(package_in "$TILVAR_NEXT_PACKAGES")
old_version=$(basename "$old" | sed 's/^Tilvar-//; s/-[^-]*$//')
new_version=$(basename "$new" | sed 's/^Tilvar-//; s/-[^-]*$//')
shipped=(Tilvar.exe Tilvar.dll TilvarCmd.exe Tovrik.exe Tilvar.rtf)
if [[ $arch == x64 ]]; then
  install_dir='C:\Program Files\Tilvar\'
  view=/reg:64
else
  install_dir='C:\Program Files (x86)\Tilvar\'
  view=/reg:32
fi
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
folder=$(unix_path "$install_dir")

# msi NAME ARGS...: msiexec quietly with a verbose log in NAME.log; its
# exit code.
msi() {
  local name=$1
  shift
  wine msiexec "$@" /qn /l*v "$(windows_path "$TILVAR_WORK/$name.log")" >/dev/null 2>&1
}

# entries: "version publisher" of each Uninstall entry named Tilvar.
entries() {
  reg_query "$uninstall" /s "$view" | awk '
    /^HKEY_/ { if (name == "Tilvar") print version " " publisher; name = version = publisher = "" }
    $1 == "DisplayName" { name = $3 }
    $1 == "DisplayVersion" { version = $3 }
    $1 == "Publisher" { publisher = $3 }
    END { if (name == "Tilvar") print version " " publisher }'
}

# files_are FOLDER WHAT: the installed folder holds exactly the shipped
# files, each byte for byte those of FOLDER.
files_are() {
  local from=$1 what=$2 file
  assert_lines "$what: the installed files" "$(printf '%s\n' "${shipped[@]}" | sort)" "$(ls "$folder" | sort)"
  for file in "${shipped[@]}"; do
    cmp -s "$from/$file" "$folder/$file" || failed "$what: $file is not the package's"
  done
}

shortcut_count() { find "$WINEPREFIX/drive_c" -iname Tilvar.lnk | wc -l; }

# --- install ------------------------------------------------------------------

msi install /i "$(windows_path "$old")" || die "msiexec /i $(basename "$old") failed: see $TILVAR_WORK/install.log"
pass "the $old_version package installs"
old_dist=$(dirname "$(dirname "$old")")/bin
new_dist=$(dirname "$(dirname "$new")")/bin
files_are "$old_dist" "$old_version"
assert_eq "one Uninstall entry, with version and publisher" "$old_version Tilvar" "$(entries)"
assert_eq "the package records its folder" "$install_dir" \
  "$(reg_query 'HKLM\Software\Tilvar' /v InstallDir "$view" | awk '$1 == "InstallDir" { sub(/.*REG_SZ +/, ""); print }')"
# Wine puts an all-users shortcut in the running account's menu.
assert_eq "a Start-menu shortcut" 1 "$(shortcut_count)"

start_program tilvar "$folder/Tilvar.exe"
if wait_window Tilvar 60 >/dev/null; then
  pass "Tilvar starts from $install_dir"
  screenshot "$TILVAR_SCREENSHOTS/e2e_packages-$arch.png"
  stop_program Tilvar "$TILVAR_PID" || failed "Tilvar did not end after WM_CLOSE"
else
  failed "Tilvar from $install_dir shows no window"
fi

# --- major upgrade --------------------------------------------------------------

if msi upgrade /i "$(windows_path "$new")"; then
  pass "the $new_version package installs over $old_version"
else
  failed "msiexec /i $(basename "$new") failed: see $TILVAR_WORK/upgrade.log"
fi
files_are "$new_dist" "$new_version"
assert_eq "still one Uninstall entry, the new version's" "$new_version Tilvar" "$(entries)"

# --- downgrade refused ----------------------------------------------------------

before=$(cd "$folder" && sha256sum -- * | sort)
msi downgrade /i "$(windows_path "$old")"
status=$?
# Wine's msiexec writes no launch condition's text into the log: the
# package's own table shows what Windows says.
assert_ok "the package holds the refusal's message" \
  grep -q "Уже установлена более новая версия Tilvar" <(msiinfo export "$old" LaunchCondition)
# A Unix exit status keeps the low byte of 1603, ERROR_INSTALL_FAILURE.
assert_eq "the older package is refused (1603)" $((1603 % 256)) "$status"
assert_eq "the installed files are as they were" "$before" "$(cd "$folder" && sha256sum -- * | sort)"
assert_eq "the Uninstall entry is as it was" "$new_version Tilvar" "$(entries)"

# --- uninstall ------------------------------------------------------------------

if msi uninstall /x "$(windows_path "$new")"; then pass "the package uninstalls"; else failed "msiexec /x failed: see $TILVAR_WORK/uninstall.log"; fi
assert_eq "the folder is gone" no "$([[ -e $folder ]] && echo yes || echo no)"
assert_eq "no Uninstall entry" "" "$(entries)"
assert_ok "the package's record is gone" eval '! wine reg query "HKLM\Software\Tilvar" "$view" >/dev/null 2>&1'
assert_eq "no shortcut" 0 "$(shortcut_count)"

tilvar_finish
