#!/usr/bin/env bash
# Runs AtSpiTree.py on the windows' program under a virtual display and a
# session bus of its own, with the accessibility bus that a screen reader
# uses. Skips (status 77) with the reason where the machine lacks the tools
# (scripts/install-deps.sh test installs them).
# Usage: at-spi-tree.sh PROGRAM
set -euo pipefail
here=$(dirname "$0")
# pyatspi is a Debian package of the system's Python.
python=/usr/bin/python3
for tool in Xvfb dbus-run-session "$python" /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" >/dev/null; then
    echo "at-spi-tree.sh: skipped, $tool is missing (scripts/install-deps.sh test)"
    exit 77
  fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "at-spi-tree.sh: skipped, python3-pyatspi is missing (scripts/install-deps.sh test)"
  exit 77
fi
# Xvfb picks a free display itself and names it when it is ready
# (xvfb-run -a can pick the number that a virtual display started beside it
# takes at the same moment).
displays=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$displays" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$displays"' EXIT
for _ in $(seq 300); do
  [ -s "$displays" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "at-spi-tree.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$displays" ] || { echo "at-spi-tree.sh: Xvfb named no display in 30 s" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$displays") dbus-run-session -- "$python" "$here/AtSpiTree.py" "$1"
