#!/usr/bin/env bash
# The Windows build, cross-compiled with mingw-w64 and checked under wine.
#
#   scripts/run-windows-tests.sh [COUNT]   (default 200000 equations)
#
# Core checks (preset windows-core, or windows with Qt): the solver's tests
# pass under wine, and cubic-batch.exe writes exactly the bytes the Linux
# build writes for the same generated equations (Windows starts the x87 unit
# with a 53-bit significand; identical texts show that the start-up's switch
# to 64 bits is in force); it reads a file with a Cyrillic name and refuses
# to append its rows to its own input.
#
# Window checks, with Qt for Windows (preset windows; Qt from
# scripts/build-qt-windows.sh, built first when the cache lacks it):
# cubic.exe, the window's test programs and the installer and zip are built;
# the window's QtTest suites run under wine on the offscreen platform (point
# and comma locale, and a doubled scale) and on wine's own windows platform
# against a private X server (point and comma locale: the taskbar button,
# minimising, closing, the frame, the start-up show requests, the separator
# change), and the monkey test; the zip and the silently installed folder
# hold the licence and the third-party notices; the installed program opens
# its window, and the uninstaller removes it; built again in another folder,
# the installer and the zip are the same byte for byte. The real window
# typed into is scripts/run-windows-window-checks.sh.
#
# When CUBIC_CI_DEADLINE (Unix time) is set and the time left is too short
# to build Qt for Windows and run the window checks, the window checks are
# skipped: the core checks still run, the reason is printed, and the exit
# status is 77 (unless a check failed). A skip is not a pass.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
count=${1:-200000}
install_packages windows window-check
use_wine
mkdir -p build

# Qt for Windows: from the cache, or built now when there is time for it.
skip_reason=
if qt_prefix=$(scripts/build-qt-windows.sh --check 2>/dev/null); then
  qt_prefix=$(tail -n 1 <<<"$qt_prefix")
  echo "Qt for Windows: $qt_prefix"
else
  # What building Qt (spread over the cores) and the window checks need.
  needed=$((90 * 60 / $(nproc) + 10 * 60))
  if [[ -n "${CUBIC_CI_DEADLINE:-}" ]] && ((CUBIC_CI_DEADLINE - $(date +%s) < needed)); then
    left=$(((CUBIC_CI_DEADLINE - $(date +%s)) / 60))
    skip_reason="Qt for Windows is not in the cache, and building it and running the window checks take about $((needed / 60)) minutes on this machine ($(nproc) cores), but only $left minutes are left before CI's deadline"
  else
    echo "Qt for Windows is not in the cache: building it now (about $((90 / $(nproc))) minutes)."
    qt_prefix=$(scripts/build-qt-windows.sh | tail -n 1)
  fi
fi
# The preset windows finds Qt through CUBIC_QT_WINDOWS_PREFIX.
if [[ -n "$skip_reason" ]]; then
  preset=windows-core
else
  preset=windows
  export CUBIC_QT_WINDOWS_PREFIX=$qt_prefix
fi
build=build/$preset

# A private X server with a window manager for wine's windows.
start_private_display

# The wine prefix, made once. wineboot may return before the prefix is
# complete, and a wine program started meanwhile fails to load its DLLs
# (status c0000135, exit status 53): wine's own processes are waited for
# first, and a prefix that did not come out whole is made again (wine's
# messages are shown). A wine server still answering for the folder (one
# left by an earlier prefix there) is ended first.
make_wine_prefix() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  wineboot -i >"$work/wineboot.log" 2>&1 && wineserver -w &&
    # Wine has no Times New Roman: the metric-compatible Liberation Serif
    # stands in for it, as it does on Linux.
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' \
      /d 'Liberation Serif' /f >>"$work/wineboot.log" 2>&1 && wineserver -w &&
    grep -q '"Times New Roman"="Liberation Serif"' "$WINEPREFIX/user.reg"
}
if ! grep -qs '"Times New Roman"="Liberation Serif"' "$WINEPREFIX/user.reg"; then
  for attempt in 1 2 3; do
    make_wine_prefix && break
    echo "The wine prefix did not come out whole (attempt $attempt of 3):" >&2
    cat "$work/wineboot.log" >&2
    ((attempt < 3)) || exit 1
  done
fi

build "$preset"
status=0
ctest --preset "$preset" || status=1

# The Linux side of the comparison: the tool and the generator only.
build default cubic-batch generate-equations
# With Qt for Windows every program lands in the build's top folder, beside
# the DLLs (qt_standard_project_setup); without it, in its own folder.
windows_batch=$build/${batch_path##*/}.exe
[[ $preset == windows ]] || windows_batch=$build/$batch_path.exe
reference=("$batch_program") reference_name="the Linux build"
candidate=(wine "$windows_batch") candidate_name="cubic-batch.exe"

for separator in ',' '.'; do
  "$generator_program" "$count" 7 "$separator" >"$work/equations.jsonl"
  for format in jsonl csv; do
    compare_outputs "$work/equations.jsonl" C.UTF-8 --separator "$separator" --format "$format" ||
      status=1
  done
done

# Without --separator the Windows build asks the thread's locale, which wine
# derives from LC_ALL, as the Linux build reads the locale named there.
"$generator_program" 1000 11 , >"$work/comma.jsonl"
compare_outputs "$work/comma.jsonl" ru_RU.UTF-8 || status=1
"$generator_program" 1000 11 . >"$work/point.jsonl"
compare_outputs "$work/point.jsonl" C.UTF-8 || status=1

# Files as a Windows user names them, through wine's cmd (its redirections
# give handles that carry the file's identity; those made on the Unix side
# do not): a name outside the ANSI code page is read, and rows appended to
# the input are refused rather than read back without end.
name=уравнения.jsonl
cp "$work/point.jsonl" "$work/$name"
cp "$windows_batch" "$work/cubic-batch.exe"
"$batch_program" --separator . "$work/point.jsonl" >"$work/named.reference"
if (cd "$work" && timeout 60 wine cmd /c "cubic-batch.exe --separator . $name > named.out") &&
  cmp -s "$work/named.reference" "$work/named.out"; then
  echo "cubic-batch.exe reads the file $name as the Linux build does"
else
  echo "cubic-batch.exe did not read the file $name as the Linux build does" >&2
  status=1
fi
appended=0
(cd "$work" && timeout 60 wine cmd /c "cubic-batch.exe $name >> $name 2> appended.err") ||
  appended=$?
if ((appended == 2)) && cmp -s "$work/point.jsonl" "$work/$name" &&
  [[ $(tr -d '\r' <"$work/appended.err") == "cubic-batch: '$name' is also the output; write the rows to another file" ]]; then
  echo "cubic-batch.exe refuses to append its rows to its input"
else
  echo "cubic-batch.exe $name >> $name: exit status $appended (not 2), $(wc -c <"$work/$name") bytes in the input, error: $(head -c 300 "$work/appended.err")" >&2
  status=1
fi

if [[ -n "$skip_reason" ]]; then
  echo "SKIPPED: the Windows window checks did not run. $skip_reason." >&2
  ((status == 0)) && exit 77
  exit "$status"
fi

# The installer and the zip are made; cpack notes their file names in
# build/windows/packages/ (cmake/package-files.cmake).
(cd "$build" && cpack >"$work/cpack.log" 2>&1) || {
  tail -n 30 "$work/cpack.log" >&2
  exit 1
}
installer=$build/$(cat "$build/packages/NSIS")
zip=$build/$(cat "$build/packages/ZIP")
for package in "$installer" "$zip"; do
  echo "package: $package ($(du -h "$package" | cut -f1))"
done
# The zip holds the licence and the notices beside the programs.
unzip -q "$zip" -d "$work/zip"
scripts/check-licence-files.sh "$(echo "$work"/zip/*/bin)" zip || status=1
scripts/check-windows-installer.sh "$installer" || status=1

# The same sources built again without the tests, in another folder and
# minutes later, as the package check does for the Debian packages: the
# installer and the zip must come out the same, byte for byte. It takes a
# few minutes, and is left out when CI's deadline is nearer than that.
if [[ -n "${CUBIC_CI_DEADLINE:-}" ]] && ((CUBIC_CI_DEADLINE - $(date +%s) < 15 * 60)); then
  echo "not built again: less than 15 minutes are left before CI's deadline"
else
  echo "the same sources built again in another folder ..."
  again=$work/again
  copy_sources "$again"
  epoch=$(cat "$build/generated/source-date-epoch")
  (cd "$again" && export SOURCE_DATE_EPOCH=$epoch &&
    cmake --preset "$preset" -DBUILD_TESTING=OFF && cmake --build "$build" &&
    cd "$build" && cpack) >"$work/again.log" 2>&1 ||
    { tail -n 20 "$work/again.log" >&2; exit 1; }
  for package in "$installer" "$zip"; do
    same_package "$package" "$again/$package" || status=1
  done
fi
exit "$status"
