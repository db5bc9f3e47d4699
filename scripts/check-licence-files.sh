#!/usr/bin/env bash
# Checks that a Windows program folder (the installed or unpacked bin folder)
# holds the project's licence and every third-party notice, each the same
# bytes as in the source: LICENSE as LICENSE.txt, third-party/ as it is.
#
#   scripts/check-licence-files.sh FOLDER [LABEL]
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
folder=$1
label=${2:-$folder}
status=0
check() {  # SOURCE_FILE FILE_IN_FOLDER
  if ! cmp -s "$1" "$folder/$2"; then
    echo "$label: $2 is missing or differs from $1" >&2
    status=1
  fi
}
check LICENSE LICENSE.txt
count=1
for notice in third-party/*; do
  check "$notice" "$notice"
  count=$((count + 1))
done
if ((status == 0)); then
  echo "$label: LICENSE.txt and the third-party notices ($count files) are there"
fi
exit "$status"
