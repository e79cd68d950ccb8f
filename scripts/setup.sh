#!/usr/bin/env bash
# Makes a Debian 12 machine (run as root) ready to build and test Tilvar.
# Installs only what is missing, so a ready machine is through in seconds.
set -euo pipefail

packages=(
  cmake ninja-build g++ googletest
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
  wine wine64 wine32:i386
  xvfb xdotool imagemagick x11-utils
  locales
  fonts-wine fonts-dejavu-core fonts-liberation
  zlib1g-dev libz-mingw-w64-dev libssl-dev
  zip unzip p7zip-full python3 curl openssl clang libclang-rt-dev
  wixl msitools osslsigncode
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ $status == installed ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  if ((EUID != 0)); then
    echo "setup.sh: missing packages: ${missing[*]}; run this script as root" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  # The i686 programs run on Wine's 32-bit half, which comes from the i386
  # architecture.
  if [[ " ${missing[*]} " == *:i386\ * ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  if ! { apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "setup.sh: installing ${missing[*]} failed" >&2
    exit 1
  fi
fi

# Wine takes its ANSI code page from the Unix locale only when that locale
# exists; the Russian one gives 1251, which the tests rely on.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
  if ((EUID != 0)); then
    echo "setup.sh: locale ru_RU.UTF-8 is missing; run this script as root" >&2
    exit 1
  fi
  sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi
