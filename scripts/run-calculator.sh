#!/usr/bin/env bash
# Builds the calculator, cubic-batch and their manual pages, and starts the
# calculator.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
install_packages
build default cubic cubic-batch manual_pages
# The calculator stays when this script is gone: it takes the script's place.
trap - EXIT
rm -rf "$work"
exec "$window_program"
