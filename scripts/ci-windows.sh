#!/usr/bin/env bash
# Cross-builds the engine, the display texts, the window logic, the
# command-line tool and the windows (razidediz.exe) for Windows with
# mingw-w64 and runs their tests under Wine: a Wine prefix of its own in a
# temporary folder, no Wine chatter; headless, except for the tests of the
# windows (label "display"), which run on a virtual X display.
# Usage: scripts/ci-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh windows

WINEPREFIX=$(mktemp -d /tmp/razidediz-wine.XXXXXX)
export WINEPREFIX
readonly_folder=
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  if [ -n "$readonly_folder" ]; then
    chmod -R u+w "$readonly_folder"
    rm -rf "$readonly_folder"
  fi
}
trap cleanup EXIT
export WINEDEBUG=-all WINEARCH=win64
# No display, and no offer to install Mono or Gecko.
unset DISPLAY WAYLAND_DISPLAY
export WINEDLLOVERRIDES="mscoree,mshtml="
# One server, and one set of Wine's own services, for the whole run: started
# here with their output going nowhere. A service that a test program started
# would inherit that program's output pipe and keep ctest waiting for it.
wineserver -p
wineboot --init >/dev/null 2>&1

# Under Wine a test program now and then dies as it starts, before its first
# line of output, with status 1 (here about one start in a thousand, with
# many Wine processes starting side by side). The tests that failed run once
# more, one at a time, with their output: only a test that fails again fails
# the run, and the ones that passed the second time are named above it.
wine_ctest() {
  if ctest --preset windows "$@"; then
    return 0
  fi
  echo "ci-windows: the tests that failed run once more, one at a time:" >&2
  cat build/windows/Testing/Temporary/LastTestsFailed.log >&2
  ctest --preset windows --rerun-failed --output-on-failure
}

cmake --preset windows
cmake --build --preset windows
wine_ctest -j "$(nproc)" -LE display
# Wine makes a working console only on a terminal: the console case of the
# standard streams runs once more on one (script's pseudo-terminal), its
# result read from the report file, since the terminal's output is the
# console's drawing.
streams_report=$(mktemp /tmp/razidediz-streams.XXXXXX.xml)
script -qec "wine build/windows/tests/platform/razidediz_standard_streams_windows_test.exe \
  --gtest_filter='*Console*' '--gtest_output=xml:Z:$(echo "$streams_report" | tr / '\\')'" \
  /dev/null >/dev/null 2>&1 || true
if ! grep -q 'result="completed"' "$streams_report" || grep -q '<failure' "$streams_report"; then
  echo "ci-windows: the console case of the standard streams failed or did not run:" >&2
  cat "$streams_report" >&2
  rm -f "$streams_report"
  exit 1
fi
rm -f "$streams_report"

# The program a user takes: optimised, stripped, with its version record's
# texts and its manifest.
cmake --preset windows-release
cmake --build --preset windows-release
release_tool=build/windows-release/cli/razidediz-convert.exe
for field in CompanyName FileDescription FileVersion InternalName LegalCopyright \
  OriginalFilename ProductName ProductVersion; do
  x86_64-w64-mingw32-strings -el "$release_tool" | grep -qx "$field" ||
    { echo "ci-windows: $release_tool has no $field in its version record" >&2; exit 1; }
done
for setting in supportedOS longPathAware activeCodePage; do
  grep -q "<$setting" "$release_tool" ||
    { echo "ci-windows: $release_tool has no $setting in its manifest" >&2; exit 1; }
done
grep -q 'PerMonitorV2' build/windows-release/gui-win32/razidediz.exe ||
  { echo "ci-windows: razidediz.exe is not aware of each monitor's DPI in its manifest" >&2; exit 1; }
if x86_64-w64-mingw32-objdump -h "$release_tool" | grep -q '\.debug'; then
  echo "ci-windows: $release_tool is not stripped" >&2
  exit 1
fi
wine "$release_tool" --version | grep -q '^razidediz-convert [0-9]' ||
  { echo "ci-windows: $release_tool does not run" >&2; exit 1; }

# The Windows tool and the Linux tool give the same bytes on identical folders.
if [ ! -x build/default/cli/razidediz-convert ]; then
  cmake --preset default
  cmake --build --preset default --target razidediz-convert
fi
bash scripts/cross-check-windows.sh

# The windows, driven by window messages from a test program on a virtual
# display. The failed run needs a folder that the user may not write, which
# only a user other than root is refused (the test skips as root, saying so).
readonly_folder=$(mktemp -d /tmp/razidediz-readonly.XXXXXX)
printf 'QSO; 1\nQSO; 2' >"$readonly_folder/locked.cbr"
chmod 555 "$readonly_folder"
RAZIDEDIZ_READONLY_FOLDER=$(winepath -w "$readonly_folder")
export RAZIDEDIZ_READONLY_FOLDER
# Wine's desktop started above had no display; the windows' Wine starts its
# own on the virtual one.
wineserver -k
wineserver -w
# (xvfb-run's sh passes no exported function on: the definition goes along.)
xvfb-run -a -s "-screen 0 1024x768x24" \
  bash -c "$(declare -f wine_ctest)"'
    wineserver -p && wineboot >/dev/null 2>&1 && wine_ctest -L display'
