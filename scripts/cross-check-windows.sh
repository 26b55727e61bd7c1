#!/usr/bin/env bash
# The cross-platform check: the Windows razidediz-convert.exe under Wine and
# the Linux razidediz-convert turn identical folders of test logs into the
# same bytes, report the same lines and end with the same status, also when a
# file stops the run. Expects both builds (build/default, build/windows) and
# a Wine set up as scripts/ci-windows.sh sets it up.
# Usage: scripts/cross-check-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

linux_tool=build/default/cli/razidediz-convert
windows_tool=build/windows/cli/razidediz-convert.exe
for tool in "$linux_tool" "$windows_tool"; do
  [ -x "$tool" ] || [ -f "$tool" ] || { echo "cross-check: $tool is not built" >&2; exit 1; }
done

work=$(mktemp -d /tmp/razidediz-cross.XXXXXX)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

# One folder of logs with every kind of line end, repairs, zero bytes, an end
# marker, parts longer than the engine's 64 KiB, names that match and names
# that do not, a read-only file, a hidden file and a name beyond ASCII.
make_logs() {
  local folder=$1
  mkdir -p "$folder"
  printf 'a\nb\n' >"$folder/lf.log"
  printf 'a\rb\r' >"$folder/cr.cbr"
  printf 'a\r\nb\r\n' >"$folder/crlf.LOG"
  printf 'a\r\nb\nc\rd' >"$folder/mixed.Cbr"
  printf 'QSO; 1\nQSO;QSO;\nqso; 2\n QSO; 3\nQSO: 4\nQSO;' >"$folder/repairs.log"
  printf '' >"$folder/empty.log"
  printf 'a\0b\n\0\r\n' >"$folder/zeros.log"
  printf 'a\r\n\x1a' >"$folder/marker.log"
  { head -c 70000 /dev/zero | tr '\0' 'x'; printf '\n'; head -c 300 /dev/zero | tr '\0' 'y'; printf '\r'; } \
    >"$folder/long.log"
  printf 'x\n' >"$folder/notes.txt"
  printf 'x\n' >"$folder/catalog"
  printf 'bak\n' >"$folder/a.log.bak"
  printf 'book\n' >"$folder/notes.logbook"
  printf 'hidden\n' >"$folder/.hidden.log"
  printf 'ro\n' >"$folder/ro.log"
  chmod a-w "$folder/ro.log"
  printf '\xc5\xbc\n' >"$folder/$(printf '\xc5\xbc\xc3\xb3\xc5\x82w.log')"
}

# The report's file lines, without the folder's own path (the two tools name
# it in their own form) and without the console's CR LF.
report_lines() {
  tr -d '\r' <"$1" | grep -v ': [0-9]* files\? converted' | sort
}

run_both() {
  local name=$1
  local linux_status=0 windows_status=0
  "$linux_tool" "$work/linux/$name" >"$work/$name.linux.out" 2>"$work/$name.linux.err" || linux_status=$?
  wine "$windows_tool" "Z:$(echo "$work/windows/$name" | tr / '\\')" \
    >"$work/$name.windows.out" 2>"$work/$name.windows.err" || windows_status=$?
  failed=0
  if [ "$linux_status" != "$windows_status" ]; then
    echo "cross-check $name: exit status $linux_status on Linux, $windows_status on Windows" >&2
    failed=1
  fi
  if ! diff -r "$work/linux/$name" "$work/windows/$name" >&2; then
    echo "cross-check $name: the folders differ after the run" >&2
    failed=1
  fi
  if ! diff <(report_lines "$work/$name.linux.out") <(report_lines "$work/$name.windows.out") >&2; then
    echo "cross-check $name: the reports differ" >&2
    failed=1
  fi
  return $failed
}

for side in linux windows; do
  make_logs "$work/$side/logs"
  # A file with data after its end marker stops the run at that file.
  make_logs "$work/$side/stops"
  printf 'a\x1ab\n' >"$work/$side/stops/m.log"
done

passed=0 failed=0
for name in logs stops; do
  if run_both "$name"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
# The converted folder really was converted (not left alone by both).
if [ "$(od -An -c "$work/windows/logs/lf.log" | tr -s ' ')" != " a \r \n b \r \n \r \n" ]; then
  echo "cross-check: lf.log was not converted" >&2
  failed=$((failed + 1))
fi
echo "cross-check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
