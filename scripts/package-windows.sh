#!/usr/bin/env bash
# Makes the Windows release: an optimised cross-build (windows-release
# preset), then in build/windows-package/ the installer
# Razidediz-<version>-x64.msi (wixl) and the portable
# Razidediz-<version>-x64-portable.zip (both programs and README.txt with
# CR LF line ends).
# Usage: scripts/package-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh windows

build=build/windows-release
out=build/windows-package
cmake --preset windows-release
cmake --build --preset windows-release --target razidediz razidediz-convert

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package-windows.sh: no project version in $build/CMakeCache.txt" >&2; exit 1; }

rm -rf "$out"
stage=$out/stage
mkdir -p "$stage"
cp "$build/gui-win32/razidediz.exe" "$build/cli/razidediz-convert.exe" "$stage/"
# Notepad of older Windows shows LF-only text as one line.
sed "s/@VERSION@/$version/g; s/\$/\r/" packaging/windows/README.txt.in >"$stage/README.txt"

msi=$out/Razidediz-$version-x64.msi
wixl --arch x64 -D Version="$version" -D SourceDir="$stage" \
  -D IconFile="$build/gui-win32/razidediz.ico" -o "$msi" packaging/windows/Razidediz.wxs

zip_file=$out/Razidediz-$version-x64-portable.zip
(cd "$stage" && zip -q -X -9 "../$(basename "$zip_file")" razidediz.exe razidediz-convert.exe README.txt)
rm -rf "$stage"

ls -l "$msi" "$zip_file"
