#!/usr/bin/env bash
# Builds everything with compiler warnings as errors: the workflow preset
# warnings, the default build with CMAKE_COMPILE_WARNING_AS_ERROR, in
# build/warnings.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
install_packages
cmake --workflow --preset warnings
