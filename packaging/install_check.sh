#!/usr/bin/env bash
# Installs the client from a build folder to a temporary prefix, checks what the desktop reads from
# it (desktop entry, AppStream data, icons), then starts the installed client from outside the build
# tree with the bundled backend and waits for the picture of its first frame.
#   install_check.sh <build folder> [screenshot copy]      (needs an X display)
set -euo pipefail
build=$(cd "$1" && pwd)
keep=${2:-}
work=$(mktemp -d)
client_pid=
cleanup() {
  # The client runs in a process group of its own, with the demo backend's ffmpeg jobs.
  if [ -n "$client_pid" ]; then
    kill -- "-$client_pid" 2>/dev/null || kill "$client_pid" 2>/dev/null || true
    wait "$client_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
id=tv.vesnor.Vesnor
fail() { echo "install check: $*" >&2; exit 1; }
[ -x "$prefix/bin/vesnor" ] || fail "no executable"
[ -s "$prefix/share/applications/$id.desktop" ] || fail "no desktop entry"
[ -s "$prefix/share/metainfo/$id.metainfo.xml" ] || fail "no AppStream data"
[ -s "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -s "$png" ] || fail "no ${size} px icon"
  # The PNG header's width field (bytes 17-20, big-endian).
  width=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "$width" = "$size" ] || fail "the ${size} px icon is $width px wide"
done
grep -q "^Exec=vesnor$" "$prefix/share/applications/$id.desktop" || fail "the desktop entry does not start vesnor"
grep -q "^Icon=$id$" "$prefix/share/applications/$id.desktop" || fail "the desktop entry names another icon"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null || fail "AppStream data does not validate"
fi

# Started from an unrelated folder, with its own profile and caches: nothing of the build tree is found.
cd "$work"
shot=$work/first-frame.png
XDG_CACHE_HOME=$work/cache setsid "$prefix/bin/vesnor" --demo --profile "$work/profile" --capture "$shot" \
  --capture-after 4000 >"$work/out.txt" 2>"$work/err.txt" &
client_pid=$!
for _ in $(seq 1200); do
  grep -q "^capture" "$work/out.txt" 2>/dev/null && break
  kill -0 "$client_pid" 2>/dev/null || { cat "$work/err.txt" >&2; fail "the installed client ended before its first frame"; }
  sleep 0.1
done
grep -q "^captured " "$work/out.txt" || { cat "$work/out.txt" "$work/err.txt" >&2; fail "no picture of the first frame"; }
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the picture is not a PNG"
[ "$(stat -c %s "$shot")" -gt 10000 ] || fail "the picture is nearly empty"
if [ -n "$keep" ]; then mkdir -p "$(dirname "$keep")" && cp "$shot" "$keep"; fi
echo "install check: installed client drew its first frame ($(stat -c %s "$shot") bytes)"
