#!/usr/bin/env bash
# Checks that every C++ source of the project is laid out as .clang-format
# says (clang-format 14), and that every shell script passes shellcheck (its
# settings in scripts/.shellcheckrc). Lists the files that do not; fix the
# layout with
#   clang-format-14 -i FILE...
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
install_packages format
status=0

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
unformatted=()
for source in "${sources[@]}"; do
  clang-format-14 --dry-run --Werror "$source" >/dev/null 2>&1 || unformatted+=("$source")
done
if ((${#unformatted[@]})); then
  echo "Not formatted as .clang-format says (${#unformatted[@]} of ${#sources[@]}):"
  printf '  %s\n' "${unformatted[@]}"
  status=1
else
  echo "All ${#sources[@]} sources formatted."
fi

mapfile -t scripts < <(git ls-files '*.sh' '*.bash-completion' .ci/run)
if shellcheck --external-sources "${scripts[@]}" >"$work/shellcheck" 2>&1; then
  echo "All ${#scripts[@]} shell scripts pass shellcheck."
else
  echo "shellcheck finds fault with these scripts:"
  cat "$work/shellcheck"
  status=1
fi
exit "$status"
