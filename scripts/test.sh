#!/usr/bin/env bash
# Runs every test: the host GoogleTest suite and the Wine tests, which start
# their own X servers, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
exec ctest --preset host --parallel "${TILVAR_JOBS:-$(nproc)}"
