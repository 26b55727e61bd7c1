#!/usr/bin/env bash
# The cross-platform check: the Windows razidediz-convert.exe under Wine and
# the Linux razidediz-convert turn identical folders of test logs into the
# same bytes, report the same lines and end with the same status, also when a
# file stops the run; their checks (--check) of the same folders list the
# same lines with the same status and change nothing. Everything runs in a
# plain UTF-8 locale and in the Polish one (Wine then takes the Polish ANSI
# and OEM code pages). Expects both builds (build/default, build/windows) and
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

# The report's file lines, with the folder's own path as FOLDER and without
# the console's CR LF. The two tools name a path each in its own form and
# quote it each as its own system's shell would; the test names need no
# quotes, so quotes are dropped and separators made one.
# Usage: report_lines FILE FOLDER-PATH
report_lines() {
  local path
  path=$(printf '%s' "$2" | sed 's/[][\\.*^$|]/\\&/g')
  tr -d '\r' <"$1" | grep -v ': [0-9]* files\? \(converted\|checked\)' |
    sed "s|$path|FOLDER|g" | tr -d "\"'" | tr '\\' / | sort
}

# Runs both tools on the folder `name` of both sides, with the tools' options
# after it (--check or nothing), in the locale $lang.
run_both() {
  local name=$1
  shift
  local linux_status=0 windows_status=0 failed=0 tag="$lang $name $*"
  local out="$work/$lang.$name${1:-}"
  local linux_path="$work/$lang/linux/$name"
  local windows_path
  windows_path="Z:$(echo "$work/$lang/windows/$name" | tr / '\\')"
  LANG=$lang LC_ALL=$lang "$linux_tool" "$@" "$linux_path" \
    >"$out.linux.out" 2>"$out.linux.err" || linux_status=$?
  LANG=$lang LC_ALL=$lang wine "$windows_tool" "$@" "$windows_path" \
    >"$out.windows.out" 2>"$out.windows.err" || windows_status=$?
  if [ "$linux_status" != "$windows_status" ]; then
    echo "cross-check $tag: exit status $linux_status on Linux, $windows_status on Windows" >&2
    failed=1
  fi
  if ! diff -r "$work/$lang/linux/$name" "$work/$lang/windows/$name" >&2; then
    echo "cross-check $tag: the folders differ after the run" >&2
    failed=1
  fi
  if ! diff <(report_lines "$out.linux.out" "$linux_path") \
            <(report_lines "$out.windows.out" "$windows_path") >&2; then
    echo "cross-check $tag: the reports differ" >&2
    failed=1
  fi
  return $failed
}

passed=0 failed=0
for lang in C.UTF-8 pl_PL.UTF-8; do
  for side in linux windows; do
    make_logs "$work/$lang/$side/logs"
    # A file with data after its end marker stops the run at that file.
    make_logs "$work/$lang/$side/stops"
    printf 'a\x1ab\n' >"$work/$lang/$side/stops/m.log"
  done
  # The check first, on the folders as made: it must predict the run.
  for name in logs stops; do
    cp -a "$work/$lang/linux/$name" "$work/$lang/$name.before"
    if run_both "$name" --check; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
    if ! diff -r "$work/$lang/$name.before" "$work/$lang/windows/$name" >&2; then
      echo "cross-check $lang $name: the check changed the folder" >&2
      failed=$((failed + 1))
    fi
    if run_both "$name"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  done
  # The converted folder really was converted (not left alone by both).
  if [ "$(od -An -c "$work/$lang/windows/logs/lf.log" | tr -s ' ')" != " a \r \n b \r \n \r \n" ]; then
    echo "cross-check $lang: lf.log was not converted" >&2
    failed=$((failed + 1))
  fi
done
# Every kind of failure, forced on both tools: the same status, and a
# message on standard error from each. Usage: failure_kind WHAT STATUS
# STDOUT OPTION... FOLDER, FOLDER a name under $work/kinds/<side> (or none).
failure_kind() {
  local what=$1 expected=$2 stdout=$3 linux_status=0 windows_status=0 ok=1
  shift 3
  local options=("${@:1:$#-1}") folder=${!#}
  local linux_args=("${options[@]}") windows_args=("${options[@]}")
  if [ -n "$folder" ]; then
    linux_args+=("$work/kinds/linux/$folder")
    windows_args+=("Z:$(echo "$work/kinds/windows/$folder" | tr / '\\')")
  fi
  "$linux_tool" "${linux_args[@]}" >"$stdout" 2>"$work/kind.linux.err" || linux_status=$?
  wine "$windows_tool" "${windows_args[@]}" >"$stdout" 2>"$work/kind.windows.err" ||
    windows_status=$?
  for side in linux windows; do
    local status_var=${side}_status
    if [ "${!status_var}" != "$expected" ]; then
      echo "cross-check failure $what: exit status ${!status_var} on $side, not $expected" >&2
      ok=0
    fi
    # Wine's own notes (a volume it cannot read) are not the program's.
    if ! grep -q '^razidediz-convert: ' "$work/kind.$side.err"; then
      echo "cross-check failure $what: no message on $side" >&2
      ok=0
    fi
  done
  if [ $ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

for side in linux windows; do
  mkdir -p "$work/kinds/$side/stops" "$work/kinds/$side/locked"
  printf 'a\x1ab\n' >"$work/kinds/$side/stops/m.log"
  printf 'x\n' >"$work/kinds/$side/file"
  printf 'a\n' >"$work/kinds/$side/locked/a.log"
done
failure_kind "no folder" 2 /dev/null ""
failure_kind "unknown option" 2 /dev/null --bogus stops
failure_kind "missing folder" 2 /dev/null missing
failure_kind "not a folder" 2 /dev/null file
failure_kind "data after an end marker" 1 /dev/null stops
failure_kind "data after an end marker, quiet check" 1 /dev/null --check --quiet stops
failure_kind "report that cannot be written" 1 /dev/full --check locked
if [ "$(id -u)" -ne 0 ]; then
  chmod a-w "$work/kinds/linux/locked" "$work/kinds/windows/locked"
  failure_kind "folder without write access" 1 /dev/null locked
  failure_kind "folder without write access, quiet check" 1 /dev/null --check --quiet locked
  chmod u+w "$work/kinds/linux/locked" "$work/kinds/windows/locked"
else
  echo "cross-check: folder without write access skipped: root may write any folder"
fi

# "/?" is the help on Windows, as it is for Windows programs.
help_status=0
wine "$windows_tool" '/?' >"$work/slash-help.out" 2>&1 || help_status=$?
wine "$windows_tool" --help >"$work/help.out" 2>&1 || true
if [ "$help_status" -eq 0 ] && grep -q '^Usage: ' "$work/help.out" &&
  cmp -s "$work/slash-help.out" "$work/help.out"; then
  passed=$((passed + 1))
else
  echo "cross-check: '/?' gave status $help_status and not the help" >&2
  failed=$((failed + 1))
fi

echo "cross-check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
