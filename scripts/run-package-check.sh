#!/usr/bin/env bash
# Builds the Debian package and checks it the way a user meets it: lintian,
# Debian's own package checker, finds no error and no warning; the desktop
# entry, icons, metainfo and manual pages validate; "apt-get install
# ./<deb>" installs it; the installed cubic-batch writes exactly what the
# build tree's writes; the installed cubic starts on an X server and stays up;
# "apt-get remove" leaves no file behind. The package is removed again also
# on failure, so run this as root where the package is not otherwise
# installed.
#
#   scripts/run-package-check.sh [--fresh-system] [COUNT]
#
# COUNT equations (default 20000) are compared. --fresh-system repeats the
# installation in a minimal Debian 12 made by debootstrap, where nothing but
# the package's own dependencies is there to make the programs run (a few
# minutes more, and a download of the base system).
set -euo pipefail
cd "$(dirname "$0")/.."
fresh_system=0
if [[ ${1:-} == --fresh-system ]]; then
  fresh_system=1
  shift
fi
count=${1:-20000}
scripts/install-deps.sh scripts/packages-package.txt
export DEBIAN_FRONTEND=noninteractive

cmake --workflow --preset package
# The package's file name, as cpack noted it (cmake/package-files.cmake).
deb=build/package/$(cat build/package/packages/DEB)
echo "package: $deb"
echo "Depends: $(dpkg-deb --field "$deb" Depends)"

# Debian's checks of the package; its notes (I:) are shown as advice.
echo "lintian $(lintian --print-version):"
lintian --fail-on error,warning --display-info "$deb"
echo "lintian: no error, no warning"

work=$(mktemp -d)
installed=0
fresh_root=$work/fresh
cleanup() {
  if ((installed)); then apt-get remove -y -qq cubic >/dev/null; fi
  if mountpoint -q "$fresh_root/proc"; then
    umount "$fresh_root/proc" || {
      echo "kept $work: $fresh_root/proc is still mounted" >&2
      return
    }
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# What the package holds, validated as it will lie on the disk.
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/cubic.desktop"
appstreamcli validate-tree --no-net "$work/root"
icon=$(sed -n 's/^Icon=//p' "$work/root/usr/share/applications/cubic.desktop")
for file in "32x32/apps/$icon.png" "scalable/apps/$icon.svg"; do
  if [[ ! -s "$work/root/usr/share/icons/hicolor/$file" ]]; then
    echo "missing icon $file" >&2
    exit 1
  fi
done
for page in cubic cubic-batch; do
  man_page=$work/root/usr/share/man/man1/$page.1.gz
  complaints=$(zcat "$man_page" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 -k 2>&1)
  if [[ -n "$complaints" ]]; then
    echo "$page.1: $complaints" >&2
    exit 1
  fi
done
echo "desktop entry, metainfo, icons and manual pages: valid"

# The build tree's cubic-batch, to compare the installed one with.
cmake --preset default >/dev/null
cmake --build --preset default --target cubic-batch generate-equations
build_batch=build/default/batch/cubic-batch
generate=build/default/tests/generator/generate-equations

# Starts the installed calculator on a private X server without a window
# manager (scripts/private-display.sh, whose path is the argument): its
# window must appear and the program must still run two seconds later; then
# it is ended.
cat >"$work/start-cubic.sh" <<'SCRIPT'
set -u
export CUBIC_WINDOW_MANAGER=none
# shellcheck source=/dev/null
source "$1"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
/usr/bin/cubic &
pid=$!
window=
for _ in $(seq 50); do
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
sleep 2
if [ -z "$window" ] || ! kill -0 "$pid" 2>/dev/null; then
  echo "the installed cubic did not stay up with its window" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
echo "installed cubic: window '$(xdotool getwindowname "$window")' is up"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
SCRIPT
start_cubic() { bash "$work/start-cubic.sh" scripts/private-display.sh; }

installed=1
apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
echo "installed: $(dpkg-query -W -f='${Package} ${Version} ${Status}' cubic)"

status=0
compare() {  # INPUT LOCALE ARGS...
  local input=$1 locale=$2
  shift 2
  local build_status=0 installed_status=0
  LC_ALL=$locale "$build_batch" "$@" <"$input" >"$work/build.out" || build_status=$?
  LC_ALL=$locale /usr/bin/cubic-batch "$@" <"$input" >"$work/installed.out" ||
    installed_status=$?
  local label="${*:+$* }under $locale"
  if cmp -s "$work/build.out" "$work/installed.out" && ((build_status == installed_status)); then
    echo "installed cubic-batch ${label}: $(wc -l <"$work/installed.out") lines, the same"
  else
    echo "installed cubic-batch ${label}: differs from the build tree's" >&2
    diff "$work/build.out" "$work/installed.out" | head -n 20 >&2
    status=1
  fi
}
for separator in ',' '.'; do
  "$generate" "$count" 3 "$separator" >"$work/equations.jsonl"
  compare "$work/equations.jsonl" C.UTF-8 --separator "$separator"
  compare "$work/equations.jsonl" C.UTF-8 --separator "$separator" --format csv
done
compare "$work/equations.jsonl" C.UTF-8
"$generate" 1000 5 , >"$work/comma.jsonl"
compare "$work/comma.jsonl" ru_RU.UTF-8

start_cubic "$work/start-cubic.sh" || status=1

apt-get remove -y -qq cubic >/dev/null
installed=0
left=$(cd "$work/root" && find . -type f | while read -r file; do
  if [[ -e "/${file#./}" ]]; then echo "/${file#./}"; fi
done)
if [[ -n "$left" ]]; then
  echo "left behind after apt-get remove: $left" >&2
  status=1
else
  echo "removed: no file of the package is left"
fi

if ((fresh_system)); then
  echo "debootstrap: a minimal Debian 12 ..."
  if ! debootstrap --variant=minbase bookworm "$fresh_root" >"$work/debootstrap.log" 2>&1; then
    tail -n 20 "$work/debootstrap.log" >&2
    exit 1
  fi
  mount -t proc proc "$fresh_root/proc"
  cp "$deb" "$fresh_root/tmp/cubic.deb"
  cp "$work/start-cubic.sh" "$fresh_root/tmp/start-cubic.sh"
  cp scripts/private-display.sh "$fresh_root/tmp/private-display.sh"
  "$generate" "$count" 3 , >"$fresh_root/tmp/equations.jsonl"
  "$build_batch" --separator , <"$fresh_root/tmp/equations.jsonl" >"$fresh_root/tmp/expected.jsonl"
  # The X server and xdotool come after the check of cubic-batch and the
  # fonts, so that they cannot stand in for a missing dependency there.
  chroot "$fresh_root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive sh -eu -c '
      apt-get update -qq
      apt-get install -y -qq --no-install-recommends /tmp/cubic.deb >/tmp/install.log 2>&1 ||
        { tail -n 20 /tmp/install.log >&2; exit 1; }
      echo "fresh Debian 12: $(dpkg-query -W -f="\${Package} \${Version} \${Status}" cubic)"
      cubic-batch --separator , /tmp/equations.jsonl | cmp - /tmp/expected.jsonl
      echo "fresh Debian 12: cubic-batch gives the same $(wc -l </tmp/expected.jsonl) lines"
      font=$(fc-match "Times New Roman")
      echo "fresh Debian 12: Times New Roman is $font"
      case $font in *Liberation*) ;; *) exit 1 ;; esac
      apt-get install -y -qq --no-install-recommends xvfb xdotool >/dev/null 2>&1
      bash /tmp/start-cubic.sh /tmp/private-display.sh' || status=1
fi
exit "$status"
