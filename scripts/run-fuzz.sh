#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for SECONDS_PER_TARGET
# seconds (default 20), starting from its seeds in tests/fuzz/corpus.
# Inputs that reach new code are kept in build/fuzz/corpus/<target>, an input
# that fails a check or crashes in build/fuzz/artifacts/<target>/; the
# script then fails. Replay one with: build/fuzz/tests/fuzz/fuzz_<target> FILE
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
scripts/install-deps.sh scripts/packages-hardening.txt
cmake --preset fuzz
cmake --build --preset fuzz
cmake --build build/fuzz --target fuzz_csv_input

declare -A dictionary=(
  [parse_number]=number.dict
  [solve_request]=number.dict
  [batch_input]=json.dict
  [csv_input]=csv.dict
)
failed=()
for target in parse_number solve_request batch_input csv_input; do
  corpus=build/fuzz/corpus/$target
  artifacts=build/fuzz/artifacts/$target
  log=build/fuzz/logs/$target.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  echo "== $target: $seconds s"
  # -timeout: one input that takes longer counts as a hang.
  if build/fuzz/tests/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 \
      -dict="tests/fuzz/${dictionary[$target]}" -artifact_prefix="$artifacts/" \
      -print_final_stats=1 "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$log" || true
    echo "   corpus: $(find "$corpus" -type f | wc -l) inputs"
  else
    tail -n 60 "$log"
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "Failed: ${failed[*]} (inputs in build/fuzz/artifacts/, logs in build/fuzz/logs/)"
  exit 1
fi
