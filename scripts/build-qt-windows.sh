#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (qtbase: Core, Gui, Widgets, Test and the
# windows and offscreen platform plugins) from Debian's own qt6-base source
# package, with the mingw-w64 posix toolchain, once per machine. The result is
# kept in a cache folder outside the checkout, keyed by the Qt version and by
# the build recipe (the toolchain and the configure options), so a changed
# recipe builds anew while a change elsewhere in this script does not. The host's
# moc, rcc and uic serve the build, so the source is the version of the
# installed qt6-base-dev.
#
#   scripts/build-qt-windows.sh [--check]
#
# Prints the install prefix on its last line. With --check it builds nothing:
# it prints the prefix and exits 0 when the cache holds the build, exits 1
# when it does not.
#
# The cache lives in $CUBIC_CACHE_DIR, else $XDG_CACHE_HOME/cubic, else
# ~/.cache/cubic.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check_only=0
[[ "${1:-}" == "--check" ]] && check_only=1

if ((!check_only)); then
  "$here/install-deps.sh" "$here/packages-windows.txt" "$here/packages-qt-windows.txt"
fi

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
if [[ -z "$qt_version" ]]; then
  echo "qt6-base-dev is not installed: the host's Qt tools decide the version to build" >&2
  exit 1
fi
# The compilers, shared with the project's own toolchain file; their lines
# (without comments) are part of the recipe.
toolchain_file=$here/../cmake/mingw-w64-compilers.cmake
toolchain=$(grep -v '^#' "$toolchain_file")

# The bundled third-party libraries of the tarball (no system_* ones: there
# are none for mingw on Debian). The tarball lacks the wintab headers, hence
# no tablet events; with OpenGL off the windows plugin must not build its
# dynamic-GL branch either.
options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
)

# The cache key: what decides the result, nothing else of this script.
recipe=$(printf '%s\n' "$qt_version" "$toolchain" "${options[@]}" | sha256sum | cut -c1-12)
cache_root=${CUBIC_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/cubic}
prefix="$cache_root/qt-windows-${qt_version//[^A-Za-z0-9.+-]/_}-$recipe"

if [[ -f "$prefix/.complete" ]]; then
  echo "Qt for Windows is in the cache."
  echo "$prefix"
  exit 0
fi
if ((check_only)); then
  echo "Qt for Windows $qt_version is not in the cache ($prefix)." >&2
  exit 1
fi
echo "Qt for Windows $qt_version is not in the cache: building it (35 to 45 minutes on 2 cores)."

if [[ $(id -u) -ne 0 ]] && ! apt-get source --print-uris "qt6-base=$qt_version" >/dev/null 2>&1; then
  echo "The qt6-base source needs a deb-src entry; run this script once as root." >&2
  exit 1
fi

# A deb-src entry beside every Debian 'deb' entry of the machine, in a
# sources file of our own, so that 'apt-get source' finds the package.
add_source_entries() {
  local list=/etc/apt/sources.list.d/cubic-qt-source.sources
  [[ -f "$list" ]] && return 0
  local entries
  entries=$(
    for file in /etc/apt/sources.list.d/*.sources; do
      [[ -f "$file" ]] || continue
      # deb822 stanzas: keep those of type deb with the main component.
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /Types:[^\n]*deb([ \n]|$)/ && /Components:[^\n]* ?main([ \n]|$)/ {
             gsub(/\n#[^\n]*/, "");
             sub(/Types:[^\n]*/, "Types: deb-src");
             print }' "$file"
    done
    if [[ -f /etc/apt/sources.list ]]; then
      # One-line entries: 'deb [options] URI suite components'.
      awk '$1 == "deb" && / main/ {
             $1 = "deb-src"; print; print "" }' /etc/apt/sources.list
    fi
  )
  if [[ -z "$entries" ]]; then
    echo "No Debian 'deb' entry with the main component found to mirror as deb-src." >&2
    exit 1
  fi
  if grep -q '^deb-src' <<<"$entries"; then
    # One-line entries go into a .list file of their own.
    list=/etc/apt/sources.list.d/cubic-qt-source.list
  fi
  printf '%s\n' "$entries" >"$list"
  apt-get update -qq
}
if ! apt-get source --print-uris "qt6-base=$qt_version" >/dev/null 2>&1; then
  add_source_entries
fi

work="$cache_root/qt-windows-build"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq "qt6-base=$qt_version" >/dev/null)
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)

host_cmake_dir=$(dirname "$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/cmake/Qt6HostInfo/')")")
[[ -d "$host_cmake_dir/Qt6HostInfo" ]] || host_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake

cmake -G Ninja -S "$source_dir" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
  -DQt6HostInfo_DIR="$host_cmake_dir/Qt6HostInfo" \
  "${options[@]}" \
  >"$work/configure.log" 2>&1 || {
  tail -n 40 "$work/configure.log" >&2
  exit 1
}
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 || {
  grep -m 20 -B 5 -A 20 'FAILED:' "$work/build.log" >&2 || tail -n 40 "$work/build.log" >&2
  exit 1
}
rm -rf "$prefix"
cmake --install "$work/build" >/dev/null
touch "$prefix/.complete"
echo "Qt for Windows $qt_version built."
echo "$prefix"
