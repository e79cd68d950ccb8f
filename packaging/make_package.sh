#!/usr/bin/env bash
# Builds one Windows Installer package of Tilvar with wixl:
#   make_package.sh WXS OUTPUT ARCH VERSION MAKER SITE MAIL DIST
# ARCH is x64 or x86; DIST is the folder of the shipped files.
set -euo pipefail
(($# == 8)) || { echo "usage: $0 WXS OUTPUT ARCH VERSION MAKER SITE MAIL DIST" >&2; exit 2; }
wxs=$(realpath "$1") output=$(realpath -m "$2") arch=$3 version=$4 maker=$5 site=$6 mail=$7 dist=$8

case $arch in
  x64) win64=yes platform=x64 ;;
  x86) win64=no platform=Intel ;;
  *) echo "make_package.sh: unknown architecture $arch" >&2; exit 2 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# wixl finds sources only by paths relative to where it runs.
(cd "$dist" && wixl -a "$arch" -D Arch="$arch" -D Win64="$win64" -D Version="$version" -D Maker="$maker" \
  -D Site="$site" -D Mail="$mail" -D Dist=. -o "$work/package.msi" "$wxs")

# wixl leaves the database's code page unset, which loses every Cyrillic
# string, and writes the template as "<arch>;1033", where Windows Installer
# names the 32-bit platform Intel. Windows-1251 first, then
# the texts that need it.
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
msibuild "$work/package.msi" -i "$work/_ForceCodepage.idt"
msibuild "$work/package.msi" -s "Tilvar $version" "$maker" "$platform;1049"
msibuild "$work/package.msi" -q "UPDATE LaunchCondition SET Description = \
'Уже установлена более новая версия Tilvar. Чтобы установить эту, сначала удалите ту через «Программы и компоненты».' \
WHERE Condition = 'NOT NEWER_TILVAR'"

# A package of another version left by an earlier build is not this build's.
mkdir -p "$(dirname "$output")"
find "$(dirname "$output")" -maxdepth 1 -name "Tilvar-*-$arch.msi" ! -name "$(basename "$output")" -delete
mv -f "$work/package.msi" "$output"
