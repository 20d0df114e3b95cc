#!/usr/bin/env bash
# Installs dependencies, builds the client and starts it against the bundled local backend.
# Extra arguments go to the client (e.g. --profile DIR). The first start makes the demo's video
# clips with ffmpeg (about a minute and a half); later starts reuse them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake --preset default >/dev/null
cmake --build --preset default --target vesnor -j "$(nproc)"
exec ./build/default/app/vesnor --demo "$@"
