#!/usr/bin/env bash
# Builds every preset: the x86_64 Windows programs, the i686 ones and the
# host tests, which run both sets of programs under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# The update key the programs trust. Without one given, a throwaway pair
# under build/, whose private half the tests sign their archives with.
keys=()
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
else
  keys+=(-DTILVAR_UPDATE_TEST_PRIVATE_KEY=)
fi
keys+=(-DTILVAR_UPDATE_PUBLIC_KEY="$TILVAR_UPDATE_PUBLIC_KEY")

for preset in windows windows-x86 host; do
  mkdir -p build
  log=build/configure-$preset.log
  if ! cmake --preset "$preset" "${keys[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "build.sh: configuring the $preset preset failed" >&2
    exit 1
  fi
  cmake --build --preset "$preset" --parallel "${TILVAR_JOBS:-$(nproc)}"
done

# The same programs as the next version, 1.1, for the updater's end-to-end
# test to install over the ones above.
log=build/configure-windows-next.log
if ! cmake --preset windows -B build/windows-next -DTILVAR_VERSION_OVERRIDE=1.1.0 "${keys[@]}" >"$log" 2>&1; then
  cat "$log" >&2
  echo "build.sh: configuring the next version's build failed" >&2
  exit 1
fi
cmake --build build/windows-next --target Tilvar Tovrik --parallel "${TILVAR_JOBS:-$(nproc)}"
