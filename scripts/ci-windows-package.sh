#!/usr/bin/env bash
# Builds the Windows installer and portable zip (scripts/package-windows.sh)
# and checks the installer under Wine, headless, in a Wine prefix of its own:
# installed with msiexec /i ... /qn, its Start-menu shortcut and both
# programs in Program Files\Razidediz, the installed razidediz-convert.exe
# reporting its version and converting one folder, then removed with
# msiexec /x ... /qn leaving none of its files. Also checks the zip's files
# and its README.txt's CR LF line ends.
# Usage: scripts/ci-windows-package.sh   (RAZIDEDIZ_KEEP_PREFIX=1 keeps the
# Wine prefix for a look afterwards)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/package-windows.sh
out=build/windows-package
msi=$(ls "$out"/Razidediz-*-x64.msi)
zip_file=$(ls "$out"/Razidediz-*-x64-portable.zip)
version=${msi##*/Razidediz-}
version=${version%-x64.msi}

fail() {
  echo "ci-windows-package.sh: $*" >&2
  exit 1
}

listing=$(unzip -Z1 "$zip_file" | sort | tr '\n' ' ')
[ "$listing" = "README.txt razidediz-convert.exe razidediz.exe " ] || fail "the zip holds: $listing"
# Every line of README.txt ends with CR LF.
lines=$(unzip -p "$zip_file" README.txt | grep -c '' || true)
crlf_lines=$(unzip -p "$zip_file" README.txt | grep -c $'\r$' || true)
[ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf_lines" ] ||
  fail "README.txt has $crlf_lines of $lines lines ending with CR LF"
echo "Portable zip: $(unzip -Z1 "$zip_file" | tr '\n' ' ')($(stat -c %s "$zip_file") bytes)"

WINEPREFIX=$(mktemp -d /tmp/razidediz-msi.XXXXXX)
export WINEPREFIX
work=$(mktemp -d /tmp/razidediz-msi-work.XXXXXX)
trap 'wineserver -k >/dev/null 2>&1 || true; [ -n "${RAZIDEDIZ_KEEP_PREFIX:-}" ] || rm -rf "$WINEPREFIX" "$work"' EXIT
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineserver -p
wineboot --init >/dev/null 2>&1

program_files="$WINEPREFIX/drive_c/Program Files/Razidediz"
shortcut_name="Razidediz UNIX-DOS.lnk"
# Windows puts an installation for all users into the common Start menu;
# Wine's installer puts its shortcuts into the user's all the same.
find_shortcut() {
  find "$WINEPREFIX/drive_c/ProgramData" "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/*' \
    -name "$shortcut_name" 2>/dev/null | head -n 1
}
cp "$msi" "$work/"
msi_path=$(winepath -w "$work/${msi##*/}")

wine msiexec /i "$msi_path" /qn </dev/null >/dev/null 2>&1 || fail "msiexec /i failed with status $?"
for file in razidediz.exe razidediz-convert.exe README.txt; do
  [ -f "$program_files/$file" ] || fail "the installer put no $file into Program Files\\Razidediz"
done
shortcut=$(find_shortcut)
[ -n "$shortcut" ] || fail "no Start-menu shortcut '$shortcut_name'"
grep -qa 'razidediz.exe' "$shortcut" || fail "the shortcut does not lead to razidediz.exe"
echo "Installed: $(ls "$program_files" | tr '\n' ' ')and the shortcut ${shortcut#"$WINEPREFIX/drive_c/"}"

installed='C:\Program Files\Razidediz\razidediz-convert.exe'
# The version text: major "." minor followed by the release (1.0.0.1: 1.00).
IFS=. read -r major minor release _ <<<"$version"
reported=$(wine "$installed" --version </dev/null 2>/dev/null | tr -d '\r')
[ "$reported" = "razidediz-convert $major.$minor$release" ] ||
  fail "the installed razidediz-convert.exe reports '$reported'"
echo "Installed razidediz-convert.exe --version: $reported"
mkdir -p "$work/logs"
printf 'QSO; 7050 CW\nEND-OF-LOG:' >"$work/logs/night.log"
wine "$installed" "$(winepath -w "$work/logs")" </dev/null >/dev/null 2>&1 || fail "the installed razidediz-convert.exe failed with status $?"
[ "$(od -An -c "$work/logs/night.log" | tr -s ' ')" = "$(printf 'QSO: 7050 CW\r\nEND-OF-LOG:\r\n' | od -An -c | tr -s ' ')" ] ||
  fail "the installed razidediz-convert.exe did not convert: $(od -c "$work/logs/night.log")"
echo "Installed razidediz-convert.exe converted a log"

wine msiexec /x "$msi_path" /qn </dev/null >/dev/null 2>&1 || fail "msiexec /x failed with status $?"
[ ! -e "$program_files" ] || fail "left after uninstalling: $(ls -A "$program_files")"
[ -z "$(find_shortcut)" ] || fail "the shortcut is left after uninstalling"
echo "Uninstalled: no file of the installer is left"
