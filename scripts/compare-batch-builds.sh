#!/usr/bin/env bash
# Two builds of cubic-batch write the same bytes: this build's and BASELINE
# (another build of the tool, say of the last release) solve COUNT new
# generated equations per decimal separator, JSON Lines and CSV in, JSON
# Lines and CSV out, at --jobs 2 (and --jobs 1 for JSON Lines), and the
# outputs, messages and exit statuses are compared, but for the note on rows
# that read with the other decimal separator, which the generator's texts
# call for. The CSV input is the baseline's own CSV output, whose result
# columns are solved anew. Exits 1 when anything differs.
#
#   scripts/compare-batch-builds.sh BASELINE [COUNT [SEED]]   (default 1000000 4242)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
baseline=$(realpath "${1:?usage: $0 BASELINE [COUNT [SEED]]}")
count=${2:-1000000} seed=${3:-4242}
build default cubic-batch generate-equations >/dev/null

status=0
# Runs both builds with the same arguments; the rest of the line after the
# first "--" goes to the baseline alone, for a default that changed on
# purpose.
compare() {
  local input=$1 label=$2
  shift 2
  local ours=() theirs=()
  while (($#)) && [[ $1 != -- ]]; do ours+=("$1") && shift; done
  (($#)) && shift
  theirs=("${ours[@]}" "$@")
  set +e
  "$batch_program" "${ours[@]}" "$input" >"$work/ours.out" 2>"$work/ours.all"
  local our_status=$?
  grep -v 'did not convert with the decimal separator' "$work/ours.all" >"$work/ours.err"
  "$baseline" "${theirs[@]}" "$input" >"$work/theirs.out" 2>"$work/theirs.err"
  local their_status=$?
  set -e
  if cmp -s "$work/ours.out" "$work/theirs.out" && cmp -s "$work/ours.err" "$work/theirs.err" &&
    ((our_status == their_status)); then
    echo "same: $label ($(wc -l <"$work/ours.out") rows, status $our_status)"
  else
    echo "DIFFERENT: $label (status $our_status and $their_status)"
    cmp "$work/ours.out" "$work/theirs.out" | head -1 || true
    status=1
  fi
}

for separator in "." ","; do
  equations=$work/equations$separator.jsonl
  "$generator_program" "$count" "$seed" "$separator" >"$equations"
  # Without a CSV input the output pairs "," with "." and ";" with ",".
  delimiter=$([[ $separator == . ]] && echo , || echo ';')
  common=(--separator "$separator" --no-progress)
  for jobs in 1 2; do
    compare "$equations" "JSON Lines, '$separator', --jobs $jobs" "${common[@]}" --jobs "$jobs"
  done
  compare "$equations" "JSON Lines to CSV, '$separator'" "${common[@]}" --format csv --jobs 2 \
    -- --delimiter "$delimiter"
  sheet=$work/sheet$separator.csv
  "$baseline" "${common[@]}" --format csv --delimiter "$delimiter" "$equations" >"$sheet" || true
  compare "$sheet" "CSV to JSON Lines, '$separator'" "${common[@]}" --jobs 2
  compare "$sheet" "CSV to CSV, '$separator'" "${common[@]}" --format csv --jobs 2
done
exit "$status"
