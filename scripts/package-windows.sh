#!/usr/bin/env bash
# Makes the Windows release: an optimised cross-build (windows-release
# preset), then in build/windows-package/ the installer
# Razidediz-<version>-x64.msi (wixl) and the portable
# Razidediz-<version>-x64-portable.zip (a folder Razidediz-<version> with both
# programs and README.txt with CR LF line ends).
#
# Signing: with RAZIDEDIZ_SIGN_PFX naming a code-signing certificate and its
# key (PKCS#12, .pfx), both programs and the installer are signed
# (osslsigncode, SHA-256); RAZIDEDIZ_SIGN_PASSWORD_FILE names a file holding
# the certificate's password, RAZIDEDIZ_SIGN_TIMESTAMP the URL of a time-stamp
# server (RFC 3161) so that the signatures outlast the certificate. Without
# RAZIDEDIZ_SIGN_PFX the package is built unsigned, and says so.
# Usage: scripts/package-windows.sh [--version <a.b.c.d>] [--out <folder>]
#   --version packages the same programs under another version (the upgrade
#   checks of ci-windows-package.sh make an older and a newer package so);
#   --out puts the package into another folder than build/windows-package.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "package-windows.sh: $*" >&2
  exit 1
}

version=
out=build/windows-package
while [ $# -gt 0 ]; do
  case "$1" in
    --version) [ $# -ge 2 ] || fail "--version needs a version"; version=$2; shift 2 ;;
    --out) [ $# -ge 2 ] || fail "--out needs a folder"; out=$2; shift 2 ;;
    *) fail "unknown argument '$1' (--version <a.b.c.d>, --out <folder>)" ;;
  esac
done

pfx=${RAZIDEDIZ_SIGN_PFX:-}
password_file=${RAZIDEDIZ_SIGN_PASSWORD_FILE:-}
timestamp=${RAZIDEDIZ_SIGN_TIMESTAMP:-}
if [ -n "$pfx" ]; then
  [ -r "$pfx" ] || fail "cannot read the certificate RAZIDEDIZ_SIGN_PFX='$pfx'"
  [ -z "$password_file" ] || [ -r "$password_file" ] ||
    fail "cannot read the password file RAZIDEDIZ_SIGN_PASSWORD_FILE='$password_file'"
elif [ -n "$password_file$timestamp" ]; then
  fail "RAZIDEDIZ_SIGN_PASSWORD_FILE or RAZIDEDIZ_SIGN_TIMESTAMP is set but RAZIDEDIZ_SIGN_PFX is not"
fi

bash scripts/install-deps.sh windows

build=build/windows-release
cmake --preset windows-release
cmake --build --preset windows-release --target razidediz razidediz-convert

[ -n "$version" ] || version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
[[ "$version" =~ ^[0-9]+(\.[0-9]+){0,3}$ ]] || fail "'$version' is no version (up to four numbers joined by dots)"

# Windows Installer compares only the first three parts of a version, the
# first two up to 255 and the third up to 65535: the installer's version is
# major.minor.(patch * 1000 + tweak), so 1.0.0.1 installs as 1.0.1 and
# 1.0.2.3 as 1.0.2003, and every later program version is a later installer.
IFS=. read -r major minor patch tweak _ <<<"$version.0.0.0"
major=$((10#$major)) minor=$((10#$minor)) patch=$((10#$patch)) tweak=$((10#$tweak))
msi_third=$((patch * 1000 + tweak))
[ "$major" -le 255 ] && [ "$minor" -le 255 ] && [ "$tweak" -le 999 ] && [ "$msi_third" -lt 65535 ] ||
  fail "version $version has no installer version (major and minor up to 255, patch up to 65, tweak up to 999)"
msi_version=$major.$minor.$msi_third
next_msi_version=$major.$minor.$((msi_third + 1))

# Signs the file $1 in place, with $2 as the signature's description.
sign() {
  local args=(sign -pkcs12 "$pfx" -h sha256 -n "$2" -in "$1" -out "$1.signed")
  [ -z "$password_file" ] || args+=(-readpass "$password_file")
  [ -z "$timestamp" ] || args+=(-ts "$timestamp")
  osslsigncode "${args[@]}" >/dev/null || fail "osslsigncode could not sign $1"
  mv "$1.signed" "$1"
}

rm -rf "$out"
stage=$out/Razidediz-$version
mkdir -p "$stage"
cp "$build/gui-win32/razidediz.exe" "$build/cli/razidediz-convert.exe" "$stage/"
# Notepad of older Windows shows LF-only text as one line.
sed "s/@VERSION@/$version/g; s/\$/\r/" packaging/windows/README.txt.in >"$stage/README.txt"
if [ -n "$pfx" ]; then
  sign "$stage/razidediz.exe" "Razidediz UNIX->DOS"
  sign "$stage/razidediz-convert.exe" "razidediz-convert"
fi
size_kb=$(( ($(cat "$stage"/* | wc -c) + 1023) / 1024 ))

msi=$out/Razidediz-$version-x64.msi
# wixl takes a source folder relative to the current one only.
wixl --arch x64 -D Version="$msi_version" -D NextVersion="$next_msi_version" -D SourceDir="$(realpath --relative-to=. "$stage")" -D SizeKB="$size_kb" \
  -D IconFile="$build/gui-win32/razidediz.ico" -o "$msi" packaging/windows/Razidediz.wxs
[ -z "$pfx" ] || sign "$msi" "Razidediz $version installer"

zip_file=$out/Razidediz-$version-x64-portable.zip
(cd "$out" && zip -q -X -9 -r "$(basename "$zip_file")" "Razidediz-$version")
rm -rf "$stage"

ls -l "$msi" "$zip_file"
if [ -n "$pfx" ]; then
  echo "Signed with $pfx: razidediz.exe, razidediz-convert.exe and the installer"
else
  echo "Not signed (RAZIDEDIZ_SIGN_PFX is not set): Windows will warn of an unknown publisher" >&2
fi
