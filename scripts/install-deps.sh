#!/usr/bin/env bash
# Installs the Debian packages the client, its local backend and its tests need.
# Idempotent: when every package is already present it does nothing.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config git
  # the fuzz build (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes; its seed
  # script (scripts/fuzz-seeds.sh) talks to the local backend with curl and jq
  clang-14 libclang-rt-14-dev curl jq
  # Qt 6 and friends
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-httpserver-dev qt6-websockets-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  libqt6sql6-sqlite libqt6opengl6-dev libqt6svg6
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtquick-shapes qml6-module-qtquick-dialogs qml6-module-qttest qml6-module-qtqml
  qml6-module-qtqml-models qml6-module-qt-labs-platform
  qt6-qpa-plugins
  # the in-app web view of the game channels (loaded only when a web game is shown)
  qt6-webengine-dev qml6-module-qtwebengine
  qcoro-qt6-dev qtkeychain-qt6-dev
  # playback
  libmpv-dev mpv ffmpeg
  # the local backend makes its own certificate
  openssl
  # misc libraries (libssl-dev: libcrypto checks the Ed25519 signature of downloaded updates)
  libqrencode-dev libphonenumber-dev libgl-dev libssl-dev
  # headless UI, fonts, translations drafting
  xvfb xauth x11-utils libgl1-mesa-dri fonts-noto-cjk opencc dbus
  # the installed package: its AppStream data is validated, CPack reads library dependencies
  appstream dpkg-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
