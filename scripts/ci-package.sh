#!/usr/bin/env bash
# CI checks of the Debian package, as root on a Debian 12 machine: builds it,
# validates it, installs it, uses the installed programs, removes it and checks
# that it leaves no file behind. Prints what every check printed. The package
# is never left installed, also when a check fails.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "ci-package.sh: run as root: it installs and removes the package" >&2
  exit 1
fi
if dpkg-query -W -f='${Status}' razidediz 2>/dev/null | grep -q 'ok installed'; then
  echo "ci-package.sh: razidediz is installed already; remove it first (sudo apt remove razidediz)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive

check() { printf '\n=== %s\n' "$*"; }
show() { printf '$ %s\n' "$*"; "$@"; }

tmp=$(mktemp -d /tmp/razidediz-package.XXXXXX)
installed=false
cleanup() {
  if $installed; then
    echo "ci-package.sh: removing the package after a failed check" >&2
    apt-get purge -y -qq razidediz >/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

check "1. Build the package"
bash scripts/package.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)
deb=$PWD/build/package/razidediz_${version}_$(dpkg --print-architecture).deb
show ls -l "$deb"
show dpkg-deb --field "$deb" Package Version Section Depends

check "2. lintian, desktop-file-validate, appstreamcli validate"
# Warnings fail too (a kept one would carry an override with its reason);
# information and pedantic tags are shown, not failed on.
show lintian --fail-on error,warning --display-info --pedantic "$deb"
dpkg-deb --extract "$deb" "$tmp/root"
desktop=("$tmp"/root/usr/share/applications/*.desktop)
metainfo=("$tmp"/root/usr/share/metainfo/*.metainfo.xml)
show desktop-file-validate "${desktop[@]}"
echo "desktop-file-validate: ${#desktop[@]} file(s), no complaint"
show appstreamcli validate --no-net "${metainfo[@]}"

check "3. Install with apt-get"
installed=true
show apt-get install -y -q -o Dpkg::Use-Pty=0 "$deb"
show dpkg-query -W razidediz
dpkg -L razidediz | sort > "$tmp/files"
echo "dpkg -L razidediz:"
cat "$tmp/files"

check "4. The installed razidediz-convert"
show command -v razidediz-convert
out=$(razidediz-convert --version)
echo "$out"
[ "$out" = "razidediz-convert 1.00" ] || { echo "unexpected --version: '$out'" >&2; exit 1; }
mkdir "$tmp/logs"
printf 'START-OF-LOG: 3.0\nQSO; 14000 CW\rQSO: 14001 CW\r\nEND-OF-LOG:' > "$tmp/logs/sp5zzz.log"
printf 'notes\n' > "$tmp/logs/notes.txt"
show razidediz-convert "$tmp/logs"
printf 'START-OF-LOG: 3.0\r\nQSO: 14000 CW\r\nQSO: 14001 CW\r\nEND-OF-LOG:\r\n' > "$tmp/expected.log"
cmp "$tmp/expected.log" "$tmp/logs/sp5zzz.log"
printf 'notes\n' | cmp - "$tmp/logs/notes.txt"
echo "sp5zzz.log converted as expected, notes.txt untouched"

check "4b. bash completion: options, then folders"
mkdir "$tmp/logs/second folder"
completion=$(cd "$tmp/logs" && bash -c '
  source /usr/share/bash-completion/bash_completion
  __load_completion razidediz-convert
  complete -p razidediz-convert
  complete_words() {
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _razidediz_convert razidediz-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s|" "${COMPREPLY[@]}"; echo
  }
  complete_words razidediz-convert --
  complete_words razidediz-convert --check ""
')
echo "$completion"
grep -qx 'complete -F _razidediz_convert razidediz-convert' <<<"$completion"
grep -q -- '--check|' <<<"$completion"
grep -q -- '--quiet|' <<<"$completion"
grep -qx 'second folder|' <<<"$completion"

check "5. The installed window, for a moment, under the offscreen platform"
# The window's program file carries the same version record as the tool's,
# which the installed tool has just read as 1.00 with the window's own code.
show readelf --notes /usr/bin/razidediz | tee "$tmp/window.notes"
readelf --notes /usr/bin/razidediz-convert > "$tmp/tool.notes"
record() { grep -A1 -E '^ +Razidediz ' "$1"; }
record "$tmp/window.notes" >/dev/null || { echo "no Razidediz note in /usr/bin/razidediz" >&2; exit 1; }
[ "$(record "$tmp/window.notes")" = "$(record "$tmp/tool.notes")" ] ||
  { echo "the version records of the two programs differ" >&2; exit 1; }
echo "version record of /usr/bin/razidediz: the same as razidediz-convert's (1.00)"
status=0
(cd "$tmp/logs" && QT_QPA_PLATFORM=offscreen timeout 3 razidediz) || status=$?
echo "razidediz ran until stopped after 3 s: exit status $status (124: still running)"
[ "$status" -eq 124 ]

check "6. man -w"
show man -w razidediz-convert
show man -w razidediz

check "7. Remove the package; nothing of it stays behind"
show apt-get remove -y -q -o Dpkg::Use-Pty=0 razidediz
installed=false
left=()
while IFS= read -r path; do
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    # A folder may stay when another package holds it.
    dpkg-query -S "$path" >/dev/null 2>&1 || left+=("$path")
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+=("$path")
  fi
done < "$tmp/files"
if [ ${#left[@]} -ne 0 ]; then
  printf 'left behind: %s\n' "${left[@]}" >&2
  exit 1
fi
state=$(dpkg-query -W -f='${db:Status-Status}' razidediz 2>/dev/null || echo not-installed)
if [ "$state" != not-installed ]; then
  echo "razidediz is still known to dpkg: $state" >&2
  exit 1
fi
echo "removed: none of the $(wc -l < "$tmp/files") paths of the package is left (folders that other packages hold excepted)"
