#!/usr/bin/env bash
# Builds everything with compiler warnings as errors: the preset warnings,
# the default build with CMAKE_COMPILE_WARNING_AS_ERROR, in build/warnings.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset warnings
cmake --build --preset warnings
