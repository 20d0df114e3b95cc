#!/usr/bin/env bash
# Runs one test in a real window on an X server of its own (Xvfb, 1920 x 1080). UI tests run side by
# side under ctest -j: on one shared display each new window takes the keyboard from the others, and
# a test that types or presses Escape then talks to a window that is no longer active.
#   own_display.sh PROGRAM [ARGS...]
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "own_display.sh: Xvfb is not installed" >&2
  exit 1
fi
number_file=$(mktemp)
# -displayfd: the server picks a free display number itself and writes it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$number_file"' EXIT
for _ in $(seq 200); do
  [ -s "$number_file" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "own_display.sh: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$number_file" ]; then
  echo "own_display.sh: Xvfb gave no display number" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$number_file" | tr -d '[:space:]')"
"$@"
