#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (preset asan, in build/asan) and runs the whole test suite under them, the
# window's tests headless. A sanitizer report (an invalid access, a leak,
# undefined behaviour) fails the test in which it happened.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
