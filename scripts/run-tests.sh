#!/usr/bin/env bash
# Builds everything and runs every test (the window's headless, offscreen):
# the workflow preset default (configure, build, test).
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
install_packages
cmake --workflow --preset default
