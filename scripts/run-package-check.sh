#!/usr/bin/env bash
# Builds the two Debian packages, cubic (the window) and cubic-batch (the
# batch tool), and checks them the way a user meets them:
#   - lintian, Debian's own package checker, finds no error and no warning
#     in either;
#   - nothing of the graphics stack (Qt, X, Wayland, OpenGL, fonts) is among
#     cubic-batch's dependencies, all the way down; their closure beyond the
#     C library is printed;
#   - the desktop entry, icons, metainfo and manual pages validate, and each
#     shows the program's title;
#   - cubic-batch installed alone in a minimal Debian 12 (debootstrap's
#     minbase, made once and kept in the cache) solves the example file as
#     the build tree's does, and follows LANG there although no locale is
#     generated;
#   - in that minimal Debian with g++, cmake and ninja-build alone (from
#     Debian's archive, the downloads kept in the cache), the README's two
#     commands build cubic-batch and its manual page from the sources (the
#     preset batch: no Qt, no test framework), and it solves the example
#     file as the build tree's does;
#   - installed here, first cubic-batch alone, then cubic: the installed
#     cubic-batch writes exactly what the build tree's writes, its bash
#     completion offers what it accepts (tests/completion), and the
#     installed cubic starts on an X server and stays up; "apt-get remove"
#     leaves no file behind;
#   - the same commit built again, in another folder and minutes later,
#     gives the same packages byte for byte; diffoscope names what differs.
# The packages are removed again also on failure, so run this as root where
# they are not otherwise installed.
#
#   scripts/run-package-check.sh [--fresh-system] [COUNT]
#
# COUNT equations (default 20000) are compared. --fresh-system makes the
# minimal Debian 12 anew instead of taking it from the cache, and installs
# both packages there with apt, which must then find the dependencies of
# each (a few minutes more, and a download of the base system and of the
# window's dependencies).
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
# The packages' file names, as cpack noted them (cmake/package-files.cmake).
mapfile -t debs < <(sed 's|^|build/package/|' build/package/packages/DEB)
window_deb=$(printf '%s\n' "${debs[@]}" | grep '/cubic_')
batch_deb=$(printf '%s\n' "${debs[@]}" | grep '/cubic-batch_')
for deb in "$window_deb" "$batch_deb"; do
  echo "package: $deb"
  echo "  Depends: $(dpkg-deb --field "$deb" Depends)"
  echo "  Recommends: $(dpkg-deb --field "$deb" Recommends)"
done

# Debian's checks of the packages; its notes (I:) are shown as advice.
echo "lintian $(lintian --print-version):"
lintian --fail-on error,warning --display-info "$window_deb" "$batch_deb"
echo "lintian: no error, no warning"

status=0

# cubic-batch's dependencies and theirs, all the way down, as apt resolves
# them on this system (every alternative counts, so the list errs on the
# long side), and what they add to the C library's own.
closure() {  # PACKAGE...
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances "$@" | grep -v -e '^ ' -e '^<' | sort -u
}
installed_kib() {  # PACKAGE...
  local package size total=0
  for package in "$@"; do
    size=$(apt-cache show --no-all-versions "$package" | sed -n 's/^Installed-Size: //p' | head -n 1)
    total=$((total + ${size:-0}))
  done
  echo "$total"
}
mapfile -t batch_depends < <(dpkg-deb --field "$batch_deb" Depends |
  tr ',' '\n' | sed 's/[(|].*//; s/ //g' | grep .)
mapfile -t beyond_libc < <(comm -13 <(closure libc6) <(closure "${batch_depends[@]}"))
echo "cubic-batch: what it needs beyond libc6: ${beyond_libc[*]:-nothing}" \
  "(${#beyond_libc[@]} of them, $(($(installed_kib "${beyond_libc[@]}") / 1024)) MiB installed)"
graphics=$(closure "${batch_depends[@]}" |
  grep -E '^(libqt6|qt6-|libx11|libxcb|libxkb|libwayland|libgl|libegl|libgles|libopengl|libvulkan|libdrm|libgbm|libfontconfig|libfreetype|fonts-|libharfbuzz|libcairo|libgtk)' || true)
if [[ -n "$graphics" ]]; then
  echo "cubic-batch depends on the graphics stack: $(echo "$graphics" | tr '\n' ' ')" >&2
  status=1
else
  echo "cubic-batch: nothing of the graphics stack among its dependencies"
fi

installed=()
fresh_root=$work/debian
# shellcheck disable=SC2317  # run at exit
cleanup() {
  if ((${#installed[@]})); then apt-get remove -y -qq "${installed[@]}" >/dev/null; fi
  if mountpoint -q "$fresh_root/proc" && ! umount "$fresh_root/proc"; then
    echo "kept $work: $fresh_root/proc is still mounted" >&2
    keep_work=1
  fi
}
at_exit cleanup

# What the packages hold, validated as it will lie on the disk.
dpkg-deb -x "$window_deb" "$work/window-root"
dpkg-deb -x "$batch_deb" "$work/batch-root"
desktop_entry=$work/window-root/usr/share/applications/cubic.desktop
desktop-file-validate "$desktop_entry"
appstreamcli validate-tree --no-net "$work/window-root"
icon=$(sed -n 's/^Icon=//p' "$desktop_entry")
for file in "32x32/apps/$icon.png" "scalable/apps/$icon.svg"; do
  if [[ ! -s "$work/window-root/usr/share/icons/hicolor/$file" ]]; then
    echo "missing icon $file" >&2
    exit 1
  fi
done
for man_page in "$work/window-root/usr/share/man/man1/cubic.1.gz" \
  "$work/batch-root/usr/share/man/man1/cubic-batch.1.gz"; do
  complaints=$(zcat "$man_page" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 -k 2>&1)
  if [[ -n "$complaints" ]]; then
    echo "$(basename "$man_page" .gz): $complaints" >&2
    exit 1
  fi
done
echo "desktop entry, metainfo, icons and manual pages: valid"
title=$(program_title)
metainfo=$work/window-root/usr/share/metainfo/org.example.cubic.metainfo.xml
shown_titles=$(
  echo "desktop entry|$(sed -n 's/^Name=//p' "$desktop_entry")"
  echo "metainfo|$(sed -n 's|^ *<name>\(.*\)</name>$|\1|p' "$metainfo")"
  echo "cubic(1)|$(zcat "$work/window-root/usr/share/man/man1/cubic.1.gz" |
    grep -oF "$title" | sort -u)"
)
while IFS='|' read -r place shown; do
  if [[ "$shown" != "$title" ]]; then
    echo "$place shows '$shown', not the title '$title'" >&2
    status=1
  fi
done <<<"$shown_titles"
echo "desktop entry, metainfo, cubic(1): the title '$title'"

# The build tree's cubic-batch, to compare the installed ones with.
build default cubic-batch generate-equations

# A minimal Debian 12 (debootstrap's minbase) in FOLDER: unpacked from the
# cache, where the first run leaves it, or made anew when FRESH is 1.
minimal_debian() {  # FOLDER FRESH
  local cache=${XDG_CACHE_HOME:-$HOME/.cache}/cubic/debian-12-minbase.tar
  if (($2)) || [[ ! -s "$cache" ]]; then
    if ! debootstrap --variant=minbase bookworm "$1" >"$work/debootstrap.log" 2>&1; then
      tail -n 20 "$work/debootstrap.log" >&2
      return 1
    fi
    mkdir -p "$(dirname "$cache")"
    tar -C "$1" -cf "$cache.part" . && mv "$cache.part" "$cache"
  else
    mkdir -p "$1"
    tar -C "$1" -xf "$cache"
  fi
}

# cubic-batch alone in a minimal Debian 12: dpkg installs it only if the
# base system has all it depends on, and nothing there could stand in for
# a missing library. No locale is generated there, as in most containers.
echo "a minimal Debian 12 ..."
minimal_debian "$fresh_root" "$fresh_system"
mount -t proc proc "$fresh_root/proc"
cp "$batch_deb" "$fresh_root/tmp/cubic-batch.deb"
cp batch/examples/equations.jsonl "$fresh_root/tmp/equations.jsonl"
chroot "$fresh_root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  dpkg -i /tmp/cubic-batch.deb >"$work/fresh-install.log" 2>&1 ||
  { tail -n 20 "$work/fresh-install.log" >&2; exit 1; }
# shellcheck disable=SC2016  # dpkg-query's fields, not the shell's
echo "minimal Debian 12: $(chroot "$fresh_root" dpkg-query -W -f='${Package} ${Version} ${Status}' cubic-batch)"

# The batch tool from the sources in the minimal Debian, which is given a
# compiler, CMake and Ninja and nothing else, by the README's two commands.
echo "minimal Debian 12: cubic-batch from the sources with g++, cmake and ninja-build alone ..."
fresh_programs=(cubic-batch)
archives=${XDG_CACHE_HOME:-$HOME/.cache}/cubic/debian-12-build-archives
mkdir -p "$archives"
find "$archives" -name '*.deb' -exec cp -t "$fresh_root/var/cache/apt/archives" {} +
copy_sources "$fresh_root/tmp/cubic"
# shellcheck disable=SC2016  # run in the minimal Debian
if chroot "$fresh_root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  DEBIAN_FRONTEND=noninteractive sh -eu -c '
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends g++ cmake ninja-build
    echo "installed: $(dpkg-query -W -f="\${Package}\n" | wc -l) packages"
    cd /tmp/cubic
    cmake --preset batch
    cmake --build --preset batch' >"$work/from-sources.log" 2>&1; then
  find "$fresh_root/var/cache/apt/archives" -name '*.deb' -exec cp -u -t "$archives" {} +
  echo "minimal Debian 12: built from the sources ($(grep '^installed: ' "$work/from-sources.log"))"
  fresh_programs+=(/tmp/cubic/build/batch/batch/cubic-batch)
  [[ -s "$fresh_root/tmp/cubic/build/batch/generated/man/cubic-batch.1.gz" ]] ||
    { echo "minimal Debian 12: no manual page built from the sources" >&2; status=1; }
else
  echo "minimal Debian 12: building cubic-batch from the sources failed:" >&2
  tail -n 20 "$work/from-sources.log" >&2
  status=1
fi

# The installed cubic-batch and the one built there against the build tree's.
for lang in C.UTF-8 ru_RU.UTF-8; do
  env -i LANG=$lang "$batch_program" batch/examples/equations.jsonl >"$work/expected.jsonl" || true
  for program in "${fresh_programs[@]}"; do
    chroot "$fresh_root" /usr/bin/env -i PATH=/usr/bin:/bin LANG=$lang \
      "$program" /tmp/equations.jsonl >"$work/fresh.jsonl" || true
    if cmp -s "$work/expected.jsonl" "$work/fresh.jsonl"; then
      echo "minimal Debian 12: $program, LANG=$lang: the example file's $(wc -l <"$work/fresh.jsonl") rows," \
        "the same as the build tree's (the first discriminant $(head -n 1 "$work/fresh.jsonl" | grep -o '"discriminant":"[^"]*"' | cut -d '"' -f 4))"
    else
      echo "minimal Debian 12: $program, LANG=$lang: the example file's rows differ from the build tree's:" >&2
      diff "$work/expected.jsonl" "$work/fresh.jsonl" | head -n 20 >&2
      status=1
    fi
  done
done

# Starts the installed calculator on a private X server without a window
# manager (start_private_display of scripts/lib.sh, whose path is the first
# argument): its window, found by its caption (the second argument), must
# appear and the program must still run two seconds later; then it is ended.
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
window=$(wait_for_window "$2" 10) ||
  fail "no window"
sleep 2
ended "$pid" && fail "ended by itself, with its window up"
say "window '$(xdotool getwindowname "$window")' is up"
SCRIPT
caption=$(window_caption)
start_cubic() { bash "$work/start-cubic.sh" scripts/lib.sh "$caption"; }

# Here: cubic-batch alone first, then the window beside it.
installed=(cubic-batch)
apt-get install -y -qq --no-install-recommends "./$batch_deb" >/dev/null
if dpkg-query -W -f='${Status}' cubic 2>/dev/null | grep -q 'ok installed'; then
  echo "installing cubic-batch installed cubic too" >&2
  status=1
fi
echo "installed alone: $(dpkg-query -W -f='${Package} ${Version} ${Status}' cubic-batch)"
tests/completion/cubic_batch_completion_test.sh /usr/share/bash-completion/completions/cubic-batch \
  /usr/bin/cubic-batch || status=1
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

installed=(cubic cubic-batch)
apt-get install -y -qq --no-install-recommends "./$window_deb" >/dev/null
echo "installed: $(dpkg-query -W -f='${Package} ${Version} ${Status}  ' cubic cubic-batch)"
start_cubic "$work/start-cubic.sh" || status=1

apt-get remove -y -qq cubic cubic-batch >/dev/null
installed=()
left=$(for root in "$work/window-root" "$work/batch-root"; do
  (cd "$root" && find . -type f) | while read -r file; do
    if [[ -e "/${file#./}" ]]; then echo "/${file#./}"; fi
  done
done)
if [[ -n "$left" ]]; then
  echo "left behind after apt-get remove: $left" >&2
  status=1
else
  echo "removed: no file of the packages is left"
fi

if ((fresh_system)); then
  # The window in the fresh system, with the dependencies apt finds for it.
  # The X server and xdotool come after the check of the fonts, so that they
  # cannot stand in for a missing dependency there. The processes in the
  # fresh system carry this script's mark too. The commands in single quotes
  # run in the fresh system.
  cp "$window_deb" "$fresh_root/tmp/cubic.deb"
  cp "$work/start-cubic.sh" "$fresh_root/tmp/start-cubic.sh"
  cp scripts/lib.sh "$fresh_root/tmp/lib.sh"
  # shellcheck disable=SC2016
  chroot "$fresh_root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive "CUBIC_RUN=$CUBIC_RUN" "caption=$caption" sh -eu -c '
      apt-get update -qq
      apt-get install -y -qq --no-install-recommends /tmp/cubic.deb >/tmp/install.log 2>&1 ||
        { tail -n 20 /tmp/install.log >&2; exit 1; }
      echo "fresh Debian 12: $(dpkg-query -W -f="\${Package} \${Version} \${Status}" cubic)"
      font=$(fc-match "Times New Roman")
      echo "fresh Debian 12: Times New Roman is $font"
      case $font in *Liberation*) ;; *) exit 1 ;; esac
      apt-get install -y -qq --no-install-recommends xvfb xdotool >/dev/null 2>&1
      bash /tmp/start-cubic.sh /tmp/lib.sh "$caption"' || status=1
fi

# The same commit again: its files copied into another folder and built
# there with the same preset, minutes after the first build. The copy is no
# git checkout, so it is given the first build's SOURCE_DATE_EPOCH, which
# that build took from the commit.
echo "the same sources built again in another folder ..."
again=$work/again
copy_sources "$again"
epoch=$(cat build/package/generated/source-date-epoch)
(cd "$again" && SOURCE_DATE_EPOCH=$epoch cmake --workflow --preset package >"$work/again.log" 2>&1) ||
  { tail -n 20 "$work/again.log" >&2; exit 1; }
for deb in "${debs[@]}"; do
  same_package "$deb" "$again/$deb" || status=1
done
exit "$status"
