#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when
# they are missing: through sudo when not root.
# Usage: install-deps.sh [run|test|bench|screenshots|package|windows]
set -euo pipefail

purpose=${1:-test}
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libicu-dev libcli11-dev)
case "$purpose" in
  run) ;;
  # The accessibility test reads the windows through AT-SPI on a virtual display.
  # USB sticks through FUSE (FAT, exFAT, NTFS) for the file-system cases.
  test) packages+=(libgtest-dev libgmock-dev binutils acl
                   xvfb xauth dbus-daemon at-spi2-core python3-pyatspi
                   fuse3 fusefat dosfstools exfat-fuse exfatprogs ntfs-3g strace) ;;
  bench) packages+=(dos2unix strace time python3 exfat-fuse exfatprogs) ;;
  screenshots) packages+=(xvfb xauth xdotool imagemagick qt6-gtk-platformtheme) ;;
  # Building the Debian package (help2man, rsvg-convert, dpkg-shlibdeps and
  # the file tool that CPack uses) and checking it (scripts/ci-package.sh).
  package) packages+=(help2man librsvg2-bin dpkg-dev file lintian desktop-file-utils
                      appstream man-db bash-completion binutils) ;;
  # The cross-build for Windows and its tests under Wine.
  # The Polish locale is one of the cross-check's two. The Win32 front end:
  # its icon (rsvg-convert, icotool), its tests on a virtual display (Xvfb,
  # xdotool) with Wine's fonts and a metric twin of Arial, the MSI (wixl),
  # the portable zip, and signing both (osslsigncode; openssl makes CI's
  # throw-away certificate).
  windows) packages=(cmake ninja-build mingw-w64 googletest wine wine64 libcli11-dev locales
                     librsvg2-bin icoutils xvfb xauth xdotool imagemagick msitools wixl zip unzip
                     osslsigncode openssl fonts-wine fonts-liberation2) ;;
  *) echo "install-deps.sh: unknown purpose '$purpose' (run, test, bench, screenshots, package or windows)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Missing packages (${missing[*]}) and no sudo: install them as root." >&2; exit 1; }
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$purpose" = windows ] && ! locale -a 2>/dev/null | grep -qix 'pl_PL\.utf-\?8'; then
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    echo "The locale pl_PL.UTF-8 is missing and there is no sudo: generate it as root." >&2
    exit 1
  fi
  echo "Generating the locale pl_PL.UTF-8"
  "${as_root[@]}" localedef -i pl_PL -f UTF-8 pl_PL.UTF-8
fi
