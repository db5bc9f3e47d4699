#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite under them, the window's tests headless: the
# workflow preset asan, in build/asan. A sanitizer report (an invalid access,
# a leak, undefined behaviour) fails the test in which it happened.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
install_packages
cmake --workflow --preset asan
