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
for tool in xvfb-run dbus-run-session "$python" /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" >/dev/null; then
    echo "at-spi-tree.sh: skipped, $tool is missing (scripts/install-deps.sh test)"
    exit 77
  fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "at-spi-tree.sh: skipped, python3-pyatspi is missing (scripts/install-deps.sh test)"
  exit 77
fi
# xvfb-run gives the display a cookie of its own and picks its number from
# 99 up. A bare Xvfb -displayfd (no cookie, numbers from 0 up) once gave a
# display that the program could not open on a CI machine. Xvfb's own
# messages are shown when the test fails.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
if ! xvfb-run -a -e "$errors" -s "-screen 0 1024x768x24" \
    dbus-run-session -- "$python" "$here/AtSpiTree.py" "$1"; then
  echo "at-spi-tree.sh: the virtual display said:" >&2
  cat "$errors" >&2
  exit 1
fi
