#!/usr/bin/env bash
# Builds everything (preset default, build/default) with compiler warnings as
# errors. The setting stays in build/default's cache, so the test command run
# after it reuses this build instead of making a second one; to build there
# with warnings allowed again:
#   cmake --preset default -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build --preset default
