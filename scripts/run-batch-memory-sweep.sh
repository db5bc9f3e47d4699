#!/usr/bin/env bash
# cubic-batch under a limit of address space writes the same bytes, messages
# and exit status at every --jobs. Two inputs of 17,000 generated equations
# with five long lines among them (3 MiB in one, 8 MiB in the other: a text
# of escaped quotes, a number of digits, an ignored member, \u escapes, two
# long coefficients) run under "ulimit -v" from FROM to TO MB in STEP MB
# steps, at --jobs 1, 2 and 4. Prints, per input, from which limit on how
# many long lines are refused as too long to hold in memory; exits 1 when
# some --jobs differs from --jobs 1.
#
#   scripts/run-batch-memory-sweep.sh [FROM TO STEP]   (default 10 70 2)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
from=${1:-10} to=${2:-70} step=${3:-2}
build default cubic-batch generate-equations >/dev/null

# COUNT copies of TEXT, on one line.
repeat() { head -c "$1" /dev/zero | tr '\0' x | sed "s/x/$2/g"; }

status=0
for mib in 3 8; do
  size=$((mib * 1024 * 1024))
  input=$work/long$mib.jsonl
  longs=(
    "{\"A\":\"$(repeat $((size / 2)) '\\"')\",\"B\":\"1\",\"C\":\"2\",\"D\":\"3\"}"
    "{\"A\":\"1\",\"B\":\"$(repeat "$size" 7)\",\"C\":\"2\",\"D\":\"3\"}"
    "{\"n\":\"$(repeat "$size" x)\",\"A\":\"1\",\"B\":\"2\",\"C\":\"3\",\"D\":\"4\"}"
    "{\"A\":\"1\",\"B\":\"0\",\"C\":\"0\",\"D\":\"$(repeat $((size / 6)) '\\u0041')\"}"
    "{\"A\":\"$(repeat $((size / 2)) 1)\",\"B\":\"$(repeat $((size / 2)) 2)\",\"C\":\"2\",\"D\":\"3\"}"
  )
  "$generator_program" 17000 5 . >"$work/ordinary.jsonl"
  for part in 0 1 2 3 4; do
    sed -n "$((part * 3400 + 1)),$(((part + 1) * 3400))p" "$work/ordinary.jsonl"
    echo "${longs[part]}"
  done >"$input"
  last=
  for ((limit = from; limit <= to; limit += step)); do
    for jobs in 1 2 4; do
      set +e
      (ulimit -v $((limit * 1000)) && "$batch_program" --separator . --jobs "$jobs" "$input") \
        >"$work/out" 2>"$work/err"
      echo "status $?" >>"$work/err"
      set -e
      result=$(cat "$work/out" "$work/err" | md5sum)
      if ((jobs == 1)); then
        alone=$result
      elif [[ $result != "$alone" ]]; then
        echo "$mib MiB lines, ulimit -v $((limit * 1000)): --jobs $jobs differs from --jobs 1" >&2
        status=1
      fi
    done
    refused="$(grep -c 'too long to hold in memory' "$work/out" || true) refused, $(tail -n 1 "$work/err")"
    if [[ $refused != "$last" ]]; then
      echo "$mib MiB lines, from $limit MB: $refused"
      last=$refused
    fi
  done
done
exit "$status"
