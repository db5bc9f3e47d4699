#!/usr/bin/env bash
# Builds everything and runs every test (the window's headless, offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
