#!/usr/bin/env bash
# Starts the Windows program (razidediz.exe) under Wine on a virtual display,
# opens the folder selection window with "Wybierz", hands a folder over with
# "Select", ends the program with "Koniec", and saves PNG screenshots of both
# windows. Wine draws the windows' frames and title bars itself (no window
# manager runs), as Windows' classic look has them.
# Usage: scripts/screenshots-windows.sh [output folder]   (default: docs)
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${1:-docs}")
main_title='Razidediz UNIX -> DOS'
form2_title='Folder or single file selection'

if [ -z "${RAZIDEDIZ_SCREENSHOT_DISPLAY:-}" ]; then
  bash scripts/install-deps.sh windows
  cmake --preset windows
  cmake --build --preset windows --target razidediz
  WINEPREFIX=$(mktemp -d /tmp/razidediz-shots-wine.XXXXXX)
  export WINEPREFIX WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
  trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
  # A display of our own, so that nothing else is on the pictures.
  env RAZIDEDIZ_SCREENSHOT_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$out"
  exit
fi

program=$(realpath build/windows/gui-win32/razidediz.exe)
mkdir -p "$out"
demo=$(mktemp -d /tmp/razidediz-shots.XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$demo"
}
trap cleanup EXIT

wineboot --init >/dev/null 2>&1
# Without a window manager Wine frames its windows itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1

# A folder as a contester has it: logs to convert, other files, subfolders.
folder="$demo/CQ-WW-SSB-2026"
mkdir -p "$folder/archive" "$folder/cabrillo"
printf 'START-OF-LOG: 3.0\nQSO; 14200 PH 2026-10-25 0001 SP9XYZ 59 15 DL1ABC 59 14\nEND-OF-LOG:' \
  >"$folder/sp9xyz.cbr"
printf 'QSO; 7050 PH 2026-10-25 0102 SP9XYZ 59 15 OK1AB 59 15' >"$folder/night.LOG"
printf 'notes\n' >"$folder/notes.txt"

window_of() { # title: waits for the program's window of that exact title
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "^$(sed 's/[][\.*^$]/\\&/g' <<<"$1")\$" | head -n 1) ||
    { echo "screenshots-windows.sh: no window '$1' appeared" >&2; exit 1; }
  echo "$id"
}
# The frame that Wine draws is part of the X window: a click at client
# coordinates is moved by the frame's side and its top (title bar included).
client_offset() { # window client-width client-height: prints "x y"
  local geometry width height side
  geometry=$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
  read -r width height <<<"$geometry"
  side=$(((width - $2) / 2))
  echo "$side $((height - $3 - side))"
}
click() { # window x y offset-x offset-y: a left click at client coordinates
  xdotool mousemove --window "$1" "$(($2 + $4))" "$(($3 + $5))" click 1
  sleep 1
}

(cd "$folder" && exec wine "$program") &
pid=$!
main=$(window_of "$main_title")
sleep 2
read -r main_x main_y <<<"$(client_offset "$main" 459 102)"

click "$main" 404 36 "$main_x" "$main_y" # "Wybierz"
form2=$(window_of "$form2_title")
sleep 2
read -r form2_x form2_y <<<"$(client_offset "$form2" 447 332)"
import -window "$form2" "$out/screenshot-windows-form2.png"

click "$form2" 288 310 "$form2_x" "$form2_y" # "Select": the path reaches the main window
sleep 1
import -window "$main" "$out/screenshot-windows-form1.png"

click "$main" 404 76 "$main_x" "$main_y" # "Koniec"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || { echo "screenshots-windows.sh: the program ended with exit code $status" >&2; exit 1; }
echo "Saved $out/screenshot-windows-form1.png and $out/screenshot-windows-form2.png"
