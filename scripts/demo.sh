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
# The web games' browser engine refuses to start its sandbox for the root user; a demo run as root
# (a fresh container) starts it without one. The client itself never turns the sandbox off.
if [ "$(id -u)" = "0" ]; then
  export QTWEBENGINE_DISABLE_SANDBOX="${QTWEBENGINE_DISABLE_SANDBOX:-1}"
fi
exec ./build/default/app/vesnor --demo "$@"
