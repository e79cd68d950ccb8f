#!/usr/bin/env bash
# Builds every preset: the x86_64 Windows programs, the i686 ones and the
# host tests, which run both sets of programs under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# The update key the programs trust. Without one given, a throwaway pair
# under build/, whose private half the tests sign their archives with. Such a
# test build is signed with a throwaway certificate too, unless one is given
# (TILVAR_SIGN_CERTIFICATE, its password in TILVAR_SIGN_PASSWORD), so that
# the tests check the signatures; a build with the maker's key is signed
# only with the maker's certificate.
keys=()
signing=(-DTILVAR_SIGN_TEST_CA=)
if [[ -z ${TILVAR_UPDATE_PUBLIC_KEY:-} ]]; then
  pair=$PWD/build/update-key
  if [[ ! -s $pair/update.pub ]]; then
    mkdir -p "$pair"
    openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$pair/update.pem" 2>/dev/null
    openssl pkey -in "$pair/update.pem" -pubout -outform DER | tail -c 65 | od -An -v -tx1 | tr -d ' \n' \
      >"$pair/update.pub"
  fi
  TILVAR_UPDATE_PUBLIC_KEY=$pair/update.pub
  keys+=(-DTILVAR_UPDATE_TEST_PRIVATE_KEY="$pair/update.pem")
  if [[ -z ${TILVAR_SIGN_CERTIFICATE:-} ]]; then
    certificate=$PWD/build/sign-cert
    if [[ ! -s $certificate/test.p12 ]]; then
      mkdir -p "$certificate"
      openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj '/CN=Tilvar test signing' \
        -addext keyUsage=critical,digitalSignature -addext extendedKeyUsage=codeSigning \
        -keyout "$certificate/test.key" -out "$certificate/test.pem" 2>/dev/null
      openssl pkcs12 -export -inkey "$certificate/test.key" -in "$certificate/test.pem" \
        -passout pass:tilvar-test -out "$certificate/test.p12"
    fi
    TILVAR_SIGN_CERTIFICATE=$certificate/test.p12
    export TILVAR_SIGN_PASSWORD=tilvar-test
    signing=(-DTILVAR_SIGN_TEST_CA="$certificate/test.pem")
  fi
else
  keys+=(-DTILVAR_UPDATE_TEST_PRIVATE_KEY=)
fi
keys+=(-DTILVAR_UPDATE_PUBLIC_KEY="$TILVAR_UPDATE_PUBLIC_KEY")
keys+=(-DTILVAR_SIGN_CERTIFICATE="${TILVAR_SIGN_CERTIFICATE:-}")

for preset in windows windows-x86 host; do
  mkdir -p build
  log=build/configure-$preset.log
  if ! cmake --preset "$preset" "${keys[@]}" "${signing[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "build.sh: configuring the $preset preset failed" >&2
    exit 1
  fi
  cmake --build --preset "$preset" --parallel "${TILVAR_JOBS:-$(nproc)}"
done

# The same programs and packages as the next version, 1.1, for the
# updater's and the packages' end-to-end tests to install over the ones above.
for preset in windows windows-x86; do
  log=build/configure-$preset-next.log
  if ! cmake --preset "$preset" -B "build/$preset-next" -DTILVAR_VERSION_OVERRIDE=1.1.0 "${keys[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "build.sh: configuring the next version's $preset build failed" >&2
    exit 1
  fi
  cmake --build "build/$preset-next" --target tilvar_package --parallel "${TILVAR_JOBS:-$(nproc)}"
done
