#!/usr/bin/env bash
# Checks that every C++ source of the project is laid out as .clang-format
# says (clang-format 14). Lists the files that are not; fix them with
#   clang-format-14 -i FILE...
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
install_packages format
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
unformatted=()
for source in "${sources[@]}"; do
  clang-format-14 --dry-run --Werror "$source" >/dev/null 2>&1 || unformatted+=("$source")
done
if ((${#unformatted[@]})); then
  echo "Not formatted as .clang-format says (${#unformatted[@]} of ${#sources[@]}):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "All ${#sources[@]} sources formatted."
