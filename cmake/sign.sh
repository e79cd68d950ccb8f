#!/usr/bin/env bash
# Authenticode-signs one program or package in place:
#   sign.sh CERTIFICATE.p12 DESCRIPTION URL timestamp=[SERVER] FILE
# The certificate's password comes from the environment variable
# TILVAR_SIGN_PASSWORD, never from the command line, which the build's log
# and the process list show: osslsigncode reads it from a file only this
# account can read, removed when the script ends. Without a SERVER (RFC
# 3161) the signature carries no time stamp.
set -euo pipefail
(($# == 5)) && [[ $4 == timestamp=* ]] || {
  echo "usage: $0 CERTIFICATE DESCRIPTION URL timestamp=[SERVER] FILE" >&2
  exit 2
}
certificate=$1 description=$2 url=$3 timestamp=${4#timestamp=} file=$5

if [[ -z ${TILVAR_SIGN_PASSWORD+set} ]]; then
  echo "sign.sh: set TILVAR_SIGN_PASSWORD to the password of $certificate while building" >&2
  exit 1
fi

password=$(mktemp)  # mode 0600
signed=$file.signing
trap 'rm -f "$password" "$signed"' EXIT
printf '%s' "$TILVAR_SIGN_PASSWORD" >"$password"

options=(-pkcs12 "$certificate" -readpass "$password" -h sha256 -n "$description" -i "$url")
[[ -n $timestamp ]] && options+=(-ts "$timestamp")
log=$(osslsigncode sign "${options[@]}" -in "$file" -out "$signed" 2>&1) || {
  printf '%s\n' "$log" >&2
  echo "sign.sh: signing $file failed" >&2
  exit 1
}
chmod --reference="$file" "$signed"
mv -f "$signed" "$file"
