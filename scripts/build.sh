#!/usr/bin/env bash
# Builds every preset: the x86_64 Windows programs, the i686 ones and the
# host tests, which run both sets of programs under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

for preset in windows windows-x86 host; do
  mkdir -p build
  log=build/configure-$preset.log
  if ! cmake --preset "$preset" >"$log" 2>&1; then
    cat "$log" >&2
    echo "build.sh: configuring the $preset preset failed" >&2
    exit 1
  fi
  cmake --build --preset "$preset" --parallel "$(nproc)"
done
