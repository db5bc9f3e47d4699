#!/usr/bin/env bash
# Builds what the benchmarks need (preset "bench", in build/bench) and prints
# one Markdown table:
#   - the solver's ParseNumber and FormatNumber beside std::from_chars and
#     std::to_chars on the same inputs, and whole solve requests per path;
#   - cubic-batch's throughput and peak memory on a generated file of one
#     million equations, JSON Lines and CSV out, on one thread and on two,
#     and beside another build of it (say, the previous release) when
#     CUBIC_BATCH_BASELINE names its program;
#   - the window's start-up (launch to mapped, launch to first paint) and
#     resident memory under Xvfb, beside a bare Qt window of the same size
#     holding one line edit, galculator and speedcrunch, started in turn, run
#     by run.
#
#   scripts/run-benchmarks.sh [--runs N] [--only solver,batch,window]
#
# --runs is the number of start-ups of each program (default 15); --only
# limits the run to some of the three parts. Figures are medians. The machine
# should be otherwise idle: the table starts with the load average.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=15
batch_rounds=7
parts=solver,batch,window
while (($#)); do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --only) parts=$2; shift 2 ;;
    -h | --help) awk 'NR > 1 && !/^#/ {exit} NR > 1 {sub(/^# ?/, ""); print}' "$0"; exit 0 ;;
    *) echo "run-benchmarks.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
wants() { [[ ",$parts," == *",$1,"* ]]; }

"$root/scripts/install-deps.sh" "$root/scripts/packages-bench.txt"
cd "$root"
cmake --preset bench >/dev/null
targets=()
wants solver && targets+=(solver_bench)
wants batch && targets+=(cubic-batch generate-equations)
wants window && targets+=(cubic bare-window launch-watch)
cmake --build --preset bench -j2 --target "${targets[@]}" >/dev/null
build=$root/build/bench

# A scratch folder and a private X server of their own for the window's
# start-up, without a window manager, removed when the script ends
# (scripts/private-display.sh). -noreset: like a desktop session's, the
# server keeps its state (root window properties among it) when the last
# program closes. An idle X server takes no time from the other parts.
CUBIC_WINDOW_MANAGER=none
CUBIC_XVFB_OPTIONS=-noreset
# shellcheck source=scripts/private-display.sh
source "$root/scripts/private-display.sh"
scratch=$work

rows=$scratch/rows
: >"$rows"
# row NAME MEASURED BASELINE RATIO TARGET MET
row() { printf '| %s | %s | %s | %s | %s | %s |\n' "$@" >>"$rows"; }
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
calc() { awk "BEGIN {printf \"$1\", $2}"; }
holds() { awk "BEGIN {exit !($1)}" && echo yes || echo no; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
load_before=$(load)

if wants solver; then
  echo "Solver micro-benchmarks..." >&2
  "$build/bench/solver_bench" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /_median"?$/ {name = $1; gsub(/"|_median/, "", name); print name, $4}' \
      >"$scratch/solver"
  ns() { awk -v n="$1" '$1 == n {print $2}' "$scratch/solver"; }
  format=$(ns BM_FormatNumber) to_chars=$(ns BM_StdToChars15Digits)
  parse=$(ns BM_ParseNumber) from_chars=$(ns BM_StdFromChars)
  ratio=$(calc %.2f "$format / $to_chars")
  row "FormatNumber, ns per number" "$(calc %.1f "$format")" \
    "std::to_chars, 15 digits: $(calc %.1f "$to_chars")" "$ratio" "≤ 1.00" "$(holds "$ratio <= 1.00")"
  ratio=$(calc %.2f "$parse / $from_chars")
  row "ParseNumber, ns per text" "$(calc %.1f "$parse")" \
    "std::from_chars: $(calc %.1f "$from_chars")" "$ratio" "≤ 2.00" "$(holds "$ratio <= 2.00")"
  for path in three_real_roots complex_pair multiple_root lower_degree; do
    us=$(calc %.2f "$(ns "SolveRequest/$path") / 1000")
    row "Solve request, ${path//_/ }, µs" "$us" "" "" "≤ 2.00" "$(holds "$us <= 2.00")"
  done
fi

if wants batch; then
  echo "cubic-batch throughput..." >&2
  data=$build/bench-data
  mkdir -p "$data"
  for count in 100000 1000000; do
    [[ -s "$data/equations-$count.jsonl" ]] ||
      "$build/tests/generator/generate-equations" "$count" 7 , >"$data/equations-$count.jsonl"
  done
  measure() { # PROGRAM FORMAT FILE [OPTION...] -> "wall user+sys peak_kb"
    /usr/bin/time -f '%e %U %S %M' -o "$scratch/time" "$1" --separator , --format "$2" "${@:4}" \
      "$3" >/dev/null
    awk '{print $1, $2 + $3, $4}' "$scratch/time"
  }
  baseline_jobs=()
  if [[ -n "${CUBIC_BATCH_BASELINE:-}" ]] && "$CUBIC_BATCH_BASELINE" --help | grep -q -- --jobs; then
    baseline_jobs=(--jobs 1)
  fi
  # Runs in turn, so that a change of the machine's load touches all alike;
  # the runs compared with each other follow each other in every round.
  program() { if [[ $1 == own ]]; then echo "$build/batch/cubic-batch"; else echo "$CUBIC_BATCH_BASELINE"; fi; }
  for round in $(seq "$batch_rounds"); do
    for format in jsonl csv; do
      measure "$(program own)" "$format" "$data/equations-1000000.jsonl" --jobs 1 \
        >>"$scratch/batch-own-$format-1"
      if [[ -n "${CUBIC_BATCH_BASELINE:-}" ]]; then
        # On one thread: --jobs 1 where the version knows it (one without it
        # runs on one thread anyway).
        measure "$(program baseline)" "$format" "$data/equations-1000000.jsonl" \
          "${baseline_jobs[@]}" >>"$scratch/batch-baseline-$format-1"
      fi
      measure "$(program own)" "$format" "$data/equations-1000000.jsonl" --jobs 2 \
        >>"$scratch/batch-own-$format-2"
    done
  done
  rate() { calc %.0f "1000000 / $(cut -d' ' -f1 "$1" | median)"; }
  # round_ratio OWN OTHER: the median over the rounds of OWN's speed against
  # OTHER's; a load that comes and goes touches both runs of a round alike.
  round_ratio() { paste -d' ' <(cut -d' ' -f1 "$2") <(cut -d' ' -f1 "$1") | awk '{print $1 / $2}' | median; }
  for format in jsonl csv; do
    for jobs in 1 2; do
      results=$scratch/batch-own-$format-$jobs
      wall=$(cut -d' ' -f1 "$results" | median)
      best=$(cut -d' ' -f1 "$results" | sort -g | head -1)
      cpu=$(cut -d' ' -f2 "$results" | median)
      peak=$(cut -d' ' -f3 "$results" | median)
      small_peak=$(measure "$(program own)" "$format" "$data/equations-100000.jsonl" --jobs "$jobs" |
        cut -d' ' -f3)
      rate=$(rate "$results")
      label="cubic-batch, ${format^^} out, --jobs $jobs"
      row "$label, equations per second" "$rate" \
        "$(calc %.2f "$wall") s for 1,000,000; best run $(calc %.0f "1000000 / $best"), $(calc %.0f "1000000 / $cpu") per CPU second" \
        "" "≥ 300000" "$(holds "$rate >= 300000")"
      if ((jobs == 2)); then
        one=$(rate "$scratch/batch-own-$format-1")
        ratio=$(calc %.2f "$(round_ratio "$results" "$scratch/batch-own-$format-1")")
        row "$label, equations per second" "$rate" "--jobs 1: $one" "$ratio" "≥ 1.80" \
          "$(holds "$ratio >= 1.80")"
      elif [[ -n "${CUBIC_BATCH_BASELINE:-}" ]]; then
        before=$(rate "$scratch/batch-baseline-$format-1")
        ratio=$(calc %.2f "$(round_ratio "$results" "$scratch/batch-baseline-$format-1")")
        row "$label, equations per second" "$rate" "baseline program: $before" "$ratio" "≥ 0.93" \
          "$(holds "$ratio >= 0.93")"
      fi
      row "$label, peak RSS, MB" "$(calc %.1f "$peak / 1024")" \
        "100,000 equations: $(calc %.1f "$small_peak / 1024")" "$(calc %.2f "$peak / $small_peak")" \
        "flat (≤ 1.05)" "$(holds "$peak <= 1.05 * $small_peak")"
    done
  done
fi

if wants window; then
  echo "Window start-up, $runs runs of each program..." >&2
  # The private display, a home and a (missing) session bus of its own, so
  # that nothing the desktop or an earlier run left behind takes part.
  mkdir -p "$scratch/home" "$scratch/runtime"
  chmod 700 "$scratch/runtime"
  export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=xcb GDK_BACKEND=x11 \
    DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus
  unset WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME SESSION_MANAGER \
    QT_SCALE_FACTOR QT_FONT_DPI QT_STYLE_OVERRIDE

  names=(cubic bare galculator speedcrunch)
  commands=("$build/window/cubic" "$build/bench/bare-window" galculator speedcrunch)
  for i in "${!names[@]}"; do # a first start each fills the caches
    "$build/bench/launch-watch" "${commands[$i]}" >/dev/null
  done
  for ((round = 0; round < runs; round++)); do
    for ((k = 0; k < ${#names[@]}; k++)); do
      i=$(((k + round) % ${#names[@]}))
      "$build/bench/launch-watch" "${commands[$i]}" >>"$scratch/window-${names[$i]}"
    done
  done
  declare -A mapped painted rss
  for name in "${names[@]}"; do
    mapped[$name]=$(cut -d' ' -f1 "$scratch/window-$name" | median)
    painted[$name]=$(cut -d' ' -f2 "$scratch/window-$name" | median)
    rss[$name]=$(cut -d' ' -f3 "$scratch/window-$name" | median)
  done
  compare() { # LABEL UNIT ARRAY SCALE DIGITS BARE_TARGET
    local label=$1 unit=$2 scale=$4 digits=$5 target=$6
    local -n values=$3
    local own other ratio
    own=$(calc "%.${digits}f" "${values[cubic]} / $scale")
    ratio=$(calc %.2f "${values[cubic]} / ${values[bare]}")
    row "cubic, $label, $unit" "$own" "bare Qt window: $(calc "%.${digits}f" "${values[bare]} / $scale")" \
      "$ratio" "≤ $target" "$(holds "$ratio <= $target")"
    for other in galculator speedcrunch; do
      ratio=$(calc %.2f "${values[cubic]} / ${values[$other]}")
      row "cubic, $label, $unit" "$own" "$other: $(calc "%.${digits}f" "${values[$other]} / $scale")" \
        "$ratio" "< 1.00" "$(holds "${values[cubic]} < ${values[$other]}")"
    done
  }
  compare "launch to window mapped" ms mapped 1 0 1.15
  compare "launch to first paint" ms painted 1 0 1.15
  compare "VmRSS 2 s after launch" MB rss 1024 1 1.10
fi

cpu=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)
echo
echo "$cpu, $(nproc) cores; load average $load_before before, $(load) after."
echo "Medians: solver of 9 repetitions, cubic-batch of $batch_rounds runs (ratios: median of the rounds' ratios), window of $runs start-ups."
if [[ -n "${CUBIC_BATCH_BASELINE:-}" ]]; then echo "cubic-batch baseline: $CUBIC_BATCH_BASELINE"; fi
echo
echo "| Benchmark | Measured | Compared with | Ratio | Target | Met |"
echo "|---|---|---|---|---|---|"
cat "$rows"
