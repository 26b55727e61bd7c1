#!/usr/bin/env bash
# Shows the folder selection window on a virtual display (Xvfb), started in a
# small sample folder, and saves two pictures: the window's client area and
# the whole screen.
# Usage: scripts/screenshot-form2.sh [output folder]   (default: build/screenshots)
# BUILD_DIR chooses the build directory (default: build/screenshot).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
build=${BUILD_DIR:-build/screenshot}

for tool in xvfb-run cmake; do
  command -v "$tool" >/dev/null || { echo "screenshot-form2.sh: $tool is missing (apt-get install xvfb cmake)" >&2; exit 1; }
done

cmake --preset default -B "$build" >/dev/null
cmake --build "$build" --target razidediz_form2_screenshot
tool=$(cd "$build" && pwd)/tests/app/razidediz_form2_screenshot
mkdir -p "$out"
out=$(cd "$out" && pwd)

# A contest log folder with subfolders, so that both lists show something.
sample=$(mktemp -d /tmp/razidediz-form2-sample.XXXXXX)
trap 'rm -rf "$sample"' EXIT
mkdir -p "$sample/Contest logs/CQ WW 2024" "$sample/Contest logs/SP DX 2025" \
         "$sample/Contest logs/archive" "$sample/Contest logs/.cache"
for name in SP9ABC.cbr sp9abc-cw.log Notes.txt QSO-list.LOG summary.cbr .hidden.log; do
  printf 'QSO; 14000 CW 2024-11-30 1200 SP9ABC 599 001 DL1XYZ 599 002\n' >"$sample/Contest logs/$name"
done

cd "$sample/Contest logs"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 800x600x24" \
  "$tool" "$out/form2.png" "$out/form2-screen.png"
echo "Saved $out/form2.png and $out/form2-screen.png"
