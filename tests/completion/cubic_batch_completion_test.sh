#!/usr/bin/env bash
# The bash completion of cubic-batch, sourced from COMPLETION and called as
# bash calls it, with COMP_WORDS and COMP_CWORD:
#   - what it offers for a table of command lines;
#   - with CUBIC_BATCH, that it offers every option `CUBIC_BATCH --help`
#     lists, and that the program accepts every value it offers for such an
#     option, typed as the completion types it (a semicolon or a tab quoted
#     for the shell). An option it offers that --help does not list is
#     named, unchecked.
#
#   tests/completion/cubic_batch_completion_test.sh COMPLETION [CUBIC_BATCH]
set -euo pipefail
completion=$1
program=${2:-}
# shellcheck source-path=SCRIPTDIR source=../../resources/cubic-batch.bash-completion
source "$completion"
[[ $(complete -p cubic-batch) == *"-F _cubic_batch cubic-batch" ]] ||
  { echo "$completion does not complete cubic-batch with _cubic_batch" >&2; exit 1; }
failures=0

# Prints what the completion offers for the words WORD..., the cursor at the
# end of the last one, one a line.
offers() {  # WORD...
  local COMP_WORDS=(cubic-batch "$@") COMP_CWORD=$# COMPREPLY=()
  _cubic_batch
  if ((${#COMPREPLY[@]})); then printf '%s\n' "${COMPREPLY[@]}"; fi
}

# Fails the test unless the completion offers EXPECTED (space-separated, in
# any order) for WORD....
expect() {  # EXPECTED WORD...
  local expected=$1 got
  shift
  got=$(offers "$@" | sort | tr '\n' ' ')
  expected=$(tr ' ' '\n' <<<"$expected" | grep . | sort | tr '\n' ' ' || true)
  if [[ "$got" != "$expected" ]]; then
    echo "cubic-batch $(printf '%q ' "$@")<Tab>: offers '$got', not '$expected'" >&2
    failures=$((failures + 1))
  fi
}

# File names, from a folder of their own.
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
mkdir "$files/out"
touch "$files/equations.jsonl" "$files/equations.csv" "$files/-minus.jsonl"
cd "$files"

all_options="--separator --delimiter --format --input-format --encoding --jobs --progress
  --no-progress --help --version"
# "=" is a word of its own where bash splits at it (COMP_WORDBREAKS).
expect "$all_options" -
expect "--format" --f
expect "--progress" --format csv --pro
expect "jsonl csv" --format ''
expect "jsonl csv" --input-format ''
expect "csv" --input-format = c
expect "jsonl csv" --format =
expect "--format=csv" --format=c
expect "utf-8 windows-1251" --encoding ''
expect "windows-1251" --encoding = w
expect "\\; , \$'\\t'" --delimiter ''
expect ", ." --separator ''
expect "" --jobs ''
expect "" --jobs=
expect "equations.csv equations.jsonl" equations
expect "equations.csv equations.jsonl -minus.jsonl out" ''
expect "equations.csv" --format csv --jobs 2 equations.c
expect "-minus.jsonl" -- -
expect "out" --separator , -- o

if [[ -n "$program" ]]; then
  # The options --help lists ("  -h, --help", "  --format F"), with F, C or
  # N when they take a value.
  mapfile -t listed < <("$program" --help | sed -n 's/^  \(-h, \)\?\(--[a-z-]*\)\( [A-Z]\)\?\( .*\)\?$/\2\3/p')
  ((${#listed[@]})) || { echo "$program --help lists no option" >&2; exit 1; }
  offered=" $(offers - | tr '\n' ' ')"
  for entry in "${listed[@]}"; do
    option=${entry%% *}
    if [[ "$offered" != *" $option "* ]]; then
      echo "$option, which $program --help lists, is not offered" >&2
      failures=$((failures + 1))
    fi
    [[ "$entry" == *" "* ]] || continue
    while read -r typed; do
      [[ -n "$typed" ]] || continue
      # The word as the shell reads it from the command line.
      eval "value=$typed"
      # shellcheck disable=SC2154  # set by eval
      if ! "$program" "$option" "$value" --help >/dev/null 2>"$files/stderr"; then
        echo "$program does not accept $option $typed: $(cat "$files/stderr")" >&2
        failures=$((failures + 1))
      fi
    done < <(offers "$option" '')
  done
  for option in $offered; do
    if ! printf '%s\n' "${listed[@]}" | grep -qx -e "$option" -e "$option [A-Z]"; then
      echo "$option: offered, not listed by $program --help, so not checked against it"
    fi
  done
fi

if ((failures)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "cubic-batch's completion: every case passes${program:+, and $program accepts what it offers}"
