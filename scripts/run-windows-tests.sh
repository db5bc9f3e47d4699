#!/usr/bin/env bash
# Cross-compiles the solver, its tests and cubic-batch for 64-bit Windows with
# mingw-w64 and runs them under wine: the tests must pass there too, and
# cubic-batch.exe must write exactly the bytes the Linux build writes for the
# same generated equations. Windows starts the x87 unit with a 53-bit
# significand; identical texts show that the start-up's switch to 64 bits is
# in force.
#
#   scripts/run-windows-tests.sh [COUNT]   (default 200000 equations)
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-200000}
scripts/install-deps.sh scripts/packages-windows.txt
export WINEDEBUG=-all

cmake --preset windows
cmake --build --preset windows
ctest --preset windows

# The Linux side of the comparison: the tool and the generator only.
cmake --preset default >/dev/null
cmake --build --preset default --target cubic-batch generate-equations

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
linux_batch=build/default/tools/cubic-batch
windows_batch=build/windows/tools/cubic-batch.exe
generate=build/default/tests/generator/generate-equations

# Runs both builds on INPUT (as standard input, which covers the binary mode
# of both streams) under LC_ALL=LOCALE with ARGS; their output and exit status
# must be the same.
compare() {  # INPUT LOCALE ARGS...
  local input=$1 locale=$2
  shift 2
  local linux_status=0 windows_status=0
  LC_ALL=$locale "$linux_batch" "$@" <"$input" >"$work/linux.out" || linux_status=$?
  LC_ALL=$locale wine "$windows_batch" "$@" <"$input" >"$work/windows.out" || windows_status=$?
  local label="${*:+$* }under $locale"
  if cmp -s "$work/linux.out" "$work/windows.out" && ((linux_status == windows_status)); then
    echo "cubic-batch.exe ${label}: $(wc -l <"$work/windows.out") lines, exit status" \
      "$windows_status, the same as on Linux"
  else
    echo "cubic-batch.exe ${label}: differs from the Linux build" \
      "(exit status $windows_status, on Linux $linux_status):" >&2
    diff "$work/linux.out" "$work/windows.out" | head -n 20 >&2
    return 1
  fi
}

status=0
for separator in ',' '.'; do
  "$generate" "$count" 7 "$separator" >"$work/equations.jsonl"
  for format in jsonl csv; do
    compare "$work/equations.jsonl" C.UTF-8 --separator "$separator" --format "$format" ||
      status=1
  done
done

# Without --separator the Windows build asks the thread's locale, which wine
# derives from LC_ALL, as the Linux build asks QLocale.
"$generate" 1000 11 , >"$work/comma.jsonl"
compare "$work/comma.jsonl" ru_RU.UTF-8 || status=1
"$generate" 1000 11 . >"$work/point.jsonl"
compare "$work/point.jsonl" C.UTF-8 || status=1
exit "$status"
