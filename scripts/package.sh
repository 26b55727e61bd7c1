#!/usr/bin/env bash
# Builds the Debian package build/package/razidediz_<version>_<arch>.deb from
# a fresh distribution build: Release with Debian's own compiler and linker
# flags (dpkg-buildflags: hardening, format checks), no -Werror, installed
# under /usr. Installs what the build needs when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh package

# hardening=+all adds what Debian 12 leaves out by default: bind-now linking.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

# --fresh: the flags above are read only when a build folder is configured.
cmake --preset package --fresh
cmake --build --preset package
cpack --preset package
