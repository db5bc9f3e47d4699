#!/usr/bin/env bash
# Cross-compiles the solver (and its tests) for 64-bit Windows with mingw-w64
# and runs the tests under wine: the texts must be the same as on Linux.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-windows.txt
export WINEDEBUG=-all
cmake --preset windows
cmake --build --preset windows
ctest --preset windows
