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
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
fresh_system=0
if [[ ${1:-} == --fresh-system ]]; then
  fresh_system=1
  shift
fi
count=${1:-20000}
install_packages package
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

installed=0
fresh_root=$work/fresh
# shellcheck disable=SC2317  # run at exit
cleanup() {
  if ((installed)); then apt-get remove -y -qq cubic >/dev/null; fi
  if mountpoint -q "$fresh_root/proc" && ! umount "$fresh_root/proc"; then
    echo "kept $work: $fresh_root/proc is still mounted" >&2
    keep_work=1
  fi
}
at_exit cleanup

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
build default cubic-batch generate-equations

# Starts the installed calculator on a private X server without a window
# manager (start_private_display of scripts/lib.sh, whose path is the
# argument): its window must appear and the program must still run two
# seconds later; then it is ended.
cat >"$work/start-cubic.sh" <<'SCRIPT'
set -u
# shellcheck source=/dev/null
source "$1"
check_name="installed cubic"
CUBIC_WINDOW_MANAGER=none start_private_display
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
/usr/bin/cubic &
pid=$!
pids+=("$pid")
window=$(wait_for_window "Решение кубического уравнения по формуле Кардано. http://cubic.example.org" 10) ||
  fail "no window"
sleep 2
ended "$pid" && fail "ended by itself, with its window up"
say "window '$(xdotool getwindowname "$window")' is up"
SCRIPT
start_cubic() { bash "$work/start-cubic.sh" scripts/lib.sh; }

installed=1
apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
echo "installed: $(dpkg-query -W -f='${Package} ${Version} ${Status}' cubic)"

status=0
reference=("$batch_program") reference_name="the build tree's"
candidate=(/usr/bin/cubic-batch) candidate_name="installed cubic-batch"
compare() { compare_outputs "$@" || status=1; }  # INPUT LOCALE ARGS...
for separator in ',' '.'; do
  "$generator_program" "$count" 3 "$separator" >"$work/equations.jsonl"
  compare "$work/equations.jsonl" C.UTF-8 --separator "$separator"
  compare "$work/equations.jsonl" C.UTF-8 --separator "$separator" --format csv
done
compare "$work/equations.jsonl" C.UTF-8
"$generator_program" 1000 5 , >"$work/comma.jsonl"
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
  cp scripts/lib.sh "$fresh_root/tmp/lib.sh"
  "$generator_program" "$count" 3 , >"$fresh_root/tmp/equations.jsonl"
  "$batch_program" --separator , <"$fresh_root/tmp/equations.jsonl" >"$fresh_root/tmp/expected.jsonl"
  # The X server and xdotool come after the check of cubic-batch and the
  # fonts, so that they cannot stand in for a missing dependency there.
  # The processes in the fresh system carry this script's mark too.
  # The commands in single quotes run in the fresh system.
  # shellcheck disable=SC2016
  chroot "$fresh_root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive "CUBIC_RUN=$CUBIC_RUN" sh -eu -c '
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
      bash /tmp/start-cubic.sh /tmp/lib.sh' || status=1
fi
exit "$status"
