#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz: clang's libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each one for
# SECONDS_PER_TARGET seconds (default 20), starting from its seeds in
# tests/fuzz/corpus.
#
#   scripts/run-fuzz.sh [SECONDS_PER_TARGET]
#
# Inputs that reach new code are kept in build/fuzz/corpus/<target>, an input
# that fails a check, crashes, leaks or hangs in build/fuzz/artifacts/<target>/;
# the script then fails, and prints for each such input the target, the input
# (base64, up to 1 KiB), the command that replays it and what replaying it
# alone gave.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
seconds=${1:-20}
install_packages fuzz
build fuzz

# The limit is on the wall clock, not on the CPU time an input takes: on a
# loaded machine the two-thread pass of the batch targets waits for the other
# thread at every line of an input that arrives a line a read, which takes
# far longer than the work itself. A hang never ends, so a generous limit
# only makes its report come later.
timeout=300
# libFuzzer's own memory limit stands: a run stays well below it.

declare -A dictionary=(
  [parse_number]=number.dict
  [solve_request]=number.dict
  [batch_input]=json.dict
  [json_line]=json.dict
  [csv_input]=csv.dict
)

# What replaying INPUT alone, ten times in a row (a race gets more than one
# chance), gives: the sanitizer's or libFuzzer's summary line, or a pass.
replay() {  # PROGRAM INPUT
  local output status=0
  output=$("$1" -timeout="$timeout" -runs=10 "$2" 2>&1) || status=$?
  if ((status == 0)); then
    echo "passes, ten times: the failure depends on timing (a race, or the machine)"
  else
    echo "fails again (exit status $status):"
    grep -m 3 -E '^(SUMMARY|CHECK FAILED|==[0-9]+== ?ERROR)' <<<"$output" | sed 's/^/      /' ||
      tail -n 5 <<<"$output" | sed 's/^/      /'
  fi
}

# Says what went wrong in LOG and, for each input libFuzzer kept, shows it
# and replays it.
report() {  # TARGET PROGRAM LOG STATUS
  local target=$1 program=$2 log=$3 status=$4
  echo "FAILED: fuzz_$target, exit status $status"
  grep -m 6 -E '^(SUMMARY|CHECK FAILED|==[0-9]+== ?ERROR|ALARM)|^  [^ ]' "$log" | sed 's/^/  /' || true
  grep -m 1 '^INFO: Seed:' "$log" | sed 's/^/  the run: /' || true
  local inputs
  mapfile -t inputs < <(sed -n 's/.*Test unit written to //p' "$log")
  if ((${#inputs[@]} == 0)); then
    echo "  no input was kept (the fuzzer was ended from outside, or failed before an input); the log's end:"
    tail -n 30 "$log" | sed 's/^/    /'
  fi
  local input
  for input in "${inputs[@]}"; do
    local size
    size=$(stat -c %s "$input")
    if ((size <= 1024)); then
      echo "  input: $input ($size bytes), base64:"
      base64 -w 76 "$input" | sed 's/^/    /'
    else
      echo "  input: $input ($size bytes, too long to show)"
    fi
    echo "  replay: $program $input"
    echo "  replayed alone: $(replay "$program" "$input")"
  done
  echo "  log: $log"
}

failed=()
for target in parse_number solve_request batch_input csv_input json_line; do
  program=build/fuzz/tests/fuzz/fuzz_$target
  corpus=build/fuzz/corpus/$target
  artifacts=build/fuzz/artifacts/$target
  log=build/fuzz/logs/$target.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  echo "== $target: $seconds s"
  status=0
  "$program" -max_total_time="$seconds" -timeout="$timeout" \
    -dict="tests/fuzz/${dictionary[$target]}" -artifact_prefix="$artifacts/" \
    -print_final_stats=1 "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  if ((status == 0)); then
    grep -E '^(stat::number_of_executed_units|stat::slowest_unit_time_sec|stat::peak_rss_mb|Done)' \
      "$log" || true
    echo "   corpus: $(find "$corpus" -type f | wc -l) inputs"
  else
    report "$target" "$program" "$log" "$status"
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "Failed: ${failed[*]} (inputs in build/fuzz/artifacts/, logs in build/fuzz/logs/)"
  exit 1
fi
