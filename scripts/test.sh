#!/usr/bin/env bash
# Sets up what is missing, builds and runs every test.
# Usage: scripts/test.sh [default|sanitize]   (default: default)
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-default}
bash scripts/install-deps.sh test
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
