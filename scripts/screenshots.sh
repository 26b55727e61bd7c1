#!/usr/bin/env bash
# Starts the real program under a virtual display, opens the folder selection
# window with "Wybierz", hands a folder over with "Select", ends the program
# with "Koniec", and saves PNG screenshots of both windows. Then does the same
# under a dark desktop palette (GTK's Adwaita:dark through Qt's GTK platform
# theme) and saves the main window once more.
# Usage: scripts/screenshots.sh [output folder]   (default: docs)
# RAZIDEDIZ_BUILD_DIR chooses another build folder of the release preset.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${RAZIDEDIZ_BUILD_DIR:-build/release}")

out=$(realpath -m "${1:-docs}")
main_title='Razidediz UNIX -> DOS'
form2_title='Folder or single file selection'

if [ -z "${RAZIDEDIZ_SCREENSHOT_DISPLAY:-}" ]; then
  bash scripts/install-deps.sh screenshots
  cmake --preset release -B "$build"
  cmake --build "$build" --target razidediz
  # A display of our own, so that nothing else is on the pictures.
  exec env RAZIDEDIZ_SCREENSHOT_DISPLAY=1 RAZIDEDIZ_BUILD_DIR="$build" \
    xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$out"
fi

program=$build/gui-qt/razidediz
mkdir -p "$out"
demo=$(mktemp -d /tmp/razidediz-shots.XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$demo"
}
trap cleanup EXIT

# A folder as a contester has it: logs to convert, other files, subfolders.
folder="$demo/CQ-WW-SSB-2026"
mkdir -p "$folder/archive" "$folder/cabrillo"
printf 'START-OF-LOG: 3.0\nQSO; 14200 PH 2026-10-25 0001 SP9XYZ 59 15 DL1ABC 59 14\nEND-OF-LOG:\n' \
  >"$folder/sp9xyz.cbr"
printf 'QSO; 7050 PH 2026-10-25 0102 SP9XYZ 59 15 OK1AB 59 15\n' >"$folder/night.LOG"
printf 'notes\n' >"$folder/notes.txt"

window_of() { # title: waits for the program's window of that exact title
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$(sed 's/[][\.*^$]/\\&/g' <<<"$1")\$" | head -n 1) ||
    { echo "screenshots.sh: no window '$1' appeared" >&2; exit 1; }
  local name
  name=$(xdotool getwindowname "$id")
  [ "$name" = "$1" ] || { echo "screenshots.sh: window title is '$name', not '$1'" >&2; exit 1; }
  echo "$id"
}
click() { # window x y: a left click at client coordinates
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 1
}

# run_program <form1.png> [form2.png] [environment...]: one run as described
# above, the program started with the given environment settings.
run_program() {
  local form1_picture=$1 form2_picture=$2
  shift 2
  (cd "$folder" && exec env "$@" "$program") &
  pid=$!
  local main form2 status=0
  main=$(window_of "$main_title")
  sleep 1

  click "$main" 404 36 # "Wybierz"
  form2=$(window_of "$form2_title")
  sleep 1
  [ -z "$form2_picture" ] || import -window "$form2" "$form2_picture"

  click "$form2" 288 310 # "Select": the path reaches the main window
  import -window "$main" "$form1_picture"

  click "$main" 404 76 # "Koniec"
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || { echo "screenshots.sh: the program ended with exit code $status" >&2; exit 1; }
}

run_program "$out/screenshot-form1.png" "$out/screenshot-form2.png"
run_program "$out/screenshot-form1-dark.png" "" QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
echo "Saved $out/screenshot-form1.png, $out/screenshot-form2.png and $out/screenshot-form1-dark.png"
