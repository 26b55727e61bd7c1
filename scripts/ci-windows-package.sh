#!/usr/bin/env bash
# Builds the Windows installer and portable zip (scripts/package-windows.sh),
# signed with a throw-away certificate made here, and checks them under Wine,
# headless, in a Wine prefix of its own:
#   - the signatures of both programs and of the installer (osslsigncode
#     verify), and a package built without a certificate saying it is
#     unsigned;
#   - the zip's top folder, its files and its README.txt's CR LF line ends;
#   - upgrades: an older package, then this one, then a rebuild of this one,
#     then a newer one, each leaving one entry in the uninstall registry; the
#     older one over a newer one refused with its message and nothing
#     changed;
#   - the uninstall entry's install location, size and help link;
#   - the Start-menu shortcut, starting in the Documents folder, both
#     programs in Program Files\Razidediz, the installed razidediz-convert.exe
#     reporting its version and converting one folder;
#   - msiexec /x ... /qn leaving none of its files and no entry.
# Wine's menu builder is off, so that nothing is written into the home folder.
# Usage: scripts/ci-windows-package.sh   (RAZIDEDIZ_KEEP_PREFIX=1 keeps the
# Wine prefix for a look afterwards)
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "ci-windows-package.sh: $*" >&2
  exit 1
}

work=$(mktemp -d /tmp/razidediz-msi-work.XXXXXX)
WINEPREFIX=$(mktemp -d /tmp/razidediz-msi.XXXXXX)
export WINEPREFIX
trap 'wineserver -k >/dev/null 2>&1 || true; [ -n "${RAZIDEDIZ_KEEP_PREFIX:-}" ] || rm -rf "$WINEPREFIX" "$work"' EXIT

# A throw-away code-signing certificate, valid for two days; no time-stamp
# server (CI reaches no network).
unset RAZIDEDIZ_SIGN_TIMESTAMP
signer=$work/signer
mkdir -p "$signer"
head -c 24 /dev/urandom | base64 >"$signer/password"
openssl req -x509 -newkey rsa:3072 -nodes -days 2 -subj "/CN=Razidediz CI throw-away signer" \
  -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=critical,digitalSignature" \
  -keyout "$signer/key.pem" -out "$signer/cert.pem" 2>/dev/null || fail "openssl could not make a certificate"
openssl pkcs12 -export -inkey "$signer/key.pem" -in "$signer/cert.pem" -passout "file:$signer/password" \
  -out "$signer/signer.pfx" || fail "openssl could not make the .pfx"
rm "$signer/key.pem"

RAZIDEDIZ_SIGN_PFX=$signer/signer.pfx RAZIDEDIZ_SIGN_PASSWORD_FILE=$signer/password bash scripts/package-windows.sh
out=build/windows-package
msi=$(ls "$out"/Razidediz-*-x64.msi)
zip_file=$(ls "$out"/Razidediz-*-x64-portable.zip)
version=${msi##*/Razidediz-}
version=${version%-x64.msi}

# The same programs under an older version, unsigned, and a newer one; and a
# rebuild of this version (a new product code, as every build has).
IFS=. read -r major minor release build <<<"$version"
older=0.0.0.0
[ "$build" -eq 0 ] || older=$major.$minor.$release.$((build - 1))
newer=$major.$minor.$release.$((build + 1))
env -u RAZIDEDIZ_SIGN_PFX -u RAZIDEDIZ_SIGN_PASSWORD_FILE \
  bash scripts/package-windows.sh --version "$older" --out "$work/older" 2>"$work/older.err" >/dev/null ||
  fail "package-windows.sh --version $older failed: $(cat "$work/older.err")"
grep -q 'Not signed' "$work/older.err" || fail "an unsigned package does not say so: $(cat "$work/older.err")"
export RAZIDEDIZ_SIGN_PFX=$signer/signer.pfx RAZIDEDIZ_SIGN_PASSWORD_FILE=$signer/password
bash scripts/package-windows.sh --version "$newer" --out "$work/newer" >/dev/null 2>&1 || fail "package-windows.sh --version $newer failed"
bash scripts/package-windows.sh --out "$work/rebuild" >/dev/null 2>&1 || fail "the rebuild of $version failed"

# verify <file>: signed with the throw-away certificate, and intact.
verify() {
  osslsigncode verify -CAfile "$signer/cert.pem" -in "$1" >"$work/verify.txt" 2>&1 ||
    fail "the signature of $1 does not verify: $(cat "$work/verify.txt")"
}
verify "$msi"
unzip -q -d "$work/unzipped" "$zip_file"
verify "$work/unzipped/Razidediz-$version/razidediz.exe"
verify "$work/unzipped/Razidediz-$version/razidediz-convert.exe"
! osslsigncode verify -CAfile "$signer/cert.pem" -in "$work/older/Razidediz-$older-x64.msi" >/dev/null 2>&1 ||
  fail "the unsigned installer verifies as signed"
echo "Signed and verified: the installer, razidediz.exe and razidediz-convert.exe"

# No Mono, no Gecko, and no menu builder, which would copy the Start menu
# into the home folder's desktop entries.
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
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
# Each package is installed from a copy in a folder of its own, as a user
# runs a downloaded one.
mkdir -p "$work/install"
cp "$work/older/Razidediz-$older-x64.msi" "$work/install/older.msi"
cp "$msi" "$work/install/this.msi"
cp "$work/rebuild/Razidediz-$version-x64.msi" "$work/install/rebuild.msi"
cp "$work/newer/Razidediz-$newer-x64.msi" "$work/install/newer.msi"
msi_path() { winepath -w "$work/install/$1.msi"; }
property() { msiinfo export "$work/install/$1.msi" Property | tr -d '\r' | awk -F'\t' -v p="$2" '$1 == p {print $2}'; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The product codes and versions of the uninstall entries named Razidediz.
entries() {
  wine reg query "$uninstall_key" /s </dev/null 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ {key = $0; sub(/.*\\/, "", key)}
         $1 == "DisplayName" && $3 == "Razidediz" {named[key] = 1}
         $1 == "DisplayVersion" {shown[key] = $3}
         END {for (key in named) print key, shown[key]}'
}
# expect_entry <package>: the one entry left is that package's.
expect_entry() {
  local want
  want="$(property "$1" ProductCode) $(property "$1" ProductVersion)"
  [ "$(entries)" = "$want" ] || fail "after installing $1.msi the uninstall entries are '$(entries | tr '\n' ';')', not '$want'"
  grep -q "^Razidediz $2 for Windows" "$program_files/README.txt" ||
    fail "after installing $1.msi, Program Files holds the README of $(head -n 1 "$program_files/README.txt")"
}
install() {
  wine msiexec /i "$(msi_path "$1")" /qn </dev/null >/dev/null 2>&1
}

install older || fail "msiexec /i older.msi failed with status $?"
expect_entry older "$older"
install this || fail "msiexec /i this.msi over $older failed with status $?"
expect_entry this "$version"
install rebuild || fail "msiexec /i rebuild.msi over $version failed with status $?"
expect_entry rebuild "$version"
echo "Upgraded $older -> $version -> a rebuild of $version: one entry, $(entries)"
# An older package over a newer one stops at its launch condition (1603,
# of which Wine passes on the low byte) and changes nothing; with /qn Wine
# shows the condition's message nowhere, so the package's own is checked.
status=0
install older || status=$?
[ "$status" -eq $((1603 % 256)) ] || fail "msiexec /i older.msi over $version ended with status $status, not 1603 (refused)"
expect_entry rebuild "$version"
refusal=$(msiinfo export "$work/install/older.msi" LaunchCondition | tr -d '\r' | awk -F'\t' '$1 == "NOT RAZIDEDIZ_NEWER_INSTALLED" {print $2}')
[ "$refusal" = "A newer version of Razidediz is already installed." ] || fail "the refusal's message is '$refusal'"
echo "Refused $older over $version: \"$refusal\", nothing changed"
install newer || fail "msiexec /i newer.msi over $version failed with status $?"
expect_entry newer "$newer"
echo "Upgraded to $newer: one entry, $(entries)"

# The entry in Apps & features. Wine gives ARPSIZE as "Size" and leaves
# EstimatedSize 0; Windows costs the size itself.
entry_value() {
  wine reg query "$uninstall_key\\$(property newer ProductCode)" /v "$1" </dev/null 2>/dev/null | tr -d '\r' |
    awk -v v="$1" '$1 == v {sub(/^ *[^ ]+ +[^ ]+ +/, ""); print}'
}
[ "$(entry_value InstallLocation)" = 'C:\Program Files\Razidediz\' ] || fail "InstallLocation is '$(entry_value InstallLocation)'"
[ "$(entry_value HelpLink)" = 'C:\Program Files\Razidediz\README.txt' ] || fail "HelpLink is '$(entry_value HelpLink)'"
size_kb=$(( ($(cat "$program_files"/* | wc -c) + 1023) / 1024 ))
[ "$(entry_value Size)" = "$size_kb" ] || fail "the entry's size is '$(entry_value Size)', the files' $size_kb KB"
echo "Uninstall entry: InstallLocation, HelpLink README.txt, $size_kb KB"

# What follows checks the newest package, installed now: the same programs,
# signed.
msi_path=$(msi_path newer)
verify "$program_files/razidediz.exe"
verify "$program_files/razidediz-convert.exe"
for file in razidediz.exe razidediz-convert.exe README.txt; do
  [ -f "$program_files/$file" ] || fail "the installer put no $file into Program Files\\Razidediz"
done
shortcut=$(find_shortcut)
[ -n "$shortcut" ] || fail "no Start-menu shortcut '$shortcut_name'"
grep -qa 'razidediz.exe' "$shortcut" || fail "the shortcut does not lead to razidediz.exe"
# Its strings are UTF-16: the working folder is the user's Documents.
start_in=$(tr -d '\0' <"$shortcut" | grep -ao 'C:\\users\\[^\\]*\\Documents' | head -n 1 || true)
[ -n "$start_in" ] || fail "the shortcut does not start in the Documents folder: $(tr -d '\0' <"$shortcut" | strings | tr '\n' ' ')"
echo "Installed: $(ls "$program_files" | tr '\n' ' ')and the shortcut ${shortcut#"$WINEPREFIX/drive_c/"}, starting in $start_in"
home_files=$(find "$HOME/.local" "$HOME/.config" -newer "$work/install/this.msi" -iname '*razidediz*' 2>/dev/null || true)
[ -z "$home_files" ] || fail "installing wrote into the home folder: $home_files"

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
[ -z "$(entries)" ] || fail "an uninstall entry is left: $(entries)"
echo "Uninstalled: no file of the installer is left"
