# shellcheck shell=bash
# The names it sets are used by the scripts that source it.
# shellcheck disable=SC2034,SC2154
# What the scripts share. Each one starts with
#
#   source "$(dirname "$0")/lib.sh"
#
# which moves to the project's root folder, gives the script a scratch
# folder $work and ends, when the script ends (done, failed, or stopped by a
# signal), every process it started.

cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1

# ---- Programs, by their place in a build folder -------------------------

# cubic-batch within a build folder (".exe" follows on Windows).
batch_path=batch/cubic-batch
batch_program=build/default/$batch_path
window_program=build/default/window/cubic
generator_program=build/default/tests/generator/generate-equations
resizable_program=build/default/tests/window/resizable_window

# The program's title, from its one definition in CMakeLists.txt.
program_title() { sed -n 's/^set(CUBIC_TITLE "\(.*\)")$/\1/p' CMakeLists.txt; }

# The window's caption, from its one definition: the form's windowTitle in
# resources/main_form.ui, with the form's XML entities read back.
window_caption() {
  local caption
  caption=$(sed -n '/<property name="windowTitle">/{n;s|^ *<string>\(.*\)</string>$|\1|p;q}' \
    resources/main_form.ui | sed "s/&lt;/</g; s/&gt;/>/g; s/&quot;/\"/g; s/&apos;/'/g; s/&amp;/\\&/g")
  [[ -n "$caption" ]] || { echo "resources/main_form.ui has no windowTitle" >&2; return 1; }
  echo "$caption"
}

# ---- Messages ------------------------------------------------------------

# say and fail head their messages with $check_name. fail ends the script;
# when a process the check depends on (see watch) is gone, it names that as
# the cause.
check_name=${check_name:-$(basename "$0" .sh)}
say() { echo "$check_name: $*"; }
fail() {
  echo "$check_name: $*" >&2
  if lost >"$work/lost"; then echo "$check_name: the cause: $(cat "$work/lost")" >&2; fi
  exit 1
}

# ---- Processes -------------------------------------------------------------

# Every process started from here on carries this script's mark in its
# environment, and so does everything those start: a bus daemon whose
# dbus-run-session has gone, a wine server, a service the bus started, the
# processes of a script started from this one. That holds whatever becomes
# of their parent or their process group, so it is the mark, not the tree
# of processes, that finds them when the script ends.
run_id=$$x$(date +%s%N)
export CUBIC_RUN="${CUBIC_RUN:-/}$run_id/"

# The processes that carry this script's mark.
marked_processes() {
  local file pid
  while read -r file; do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [[ "$pid" == "$$" ]] || echo "$pid"
  done < <(env -u CUBIC_RUN grep -lz "^CUBIC_RUN=.*/$run_id/" /proc/[0-9]*/environ 2>/dev/null)
}

# Whether process PID runs: it exists and has not ended (a process that has
# ended stays in the table until its parent, or init, collects it).
running() {  # PID
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat=${stat##*) }
  [[ "${stat%% *}" != Z ]]
}
any_running() { local pid; for pid in "$@"; do running "$pid" && return 0; done; return 1; }  # PID...

# Asks the processes PID... to end, and kills those left after 5 s.
end_now() {  # PID...
  (($#)) || return 0
  kill "$@" 2>/dev/null || true
  for _ in $(seq 50); do
    any_running "$@" || return 0
    sleep 0.1
  done
  kill -KILL "$@" 2>/dev/null || true
}

# Ends the processes that carry the mark: first those the script did not
# list in the array pids (programs, and what they and the others started),
# then those in pids, the last started first (the window manager and the
# bus before the X server their clients need), then again all that carry the
# mark, for what started while the others ended.
end_processes() {
  local i pid others=() marked
  mapfile -t marked < <(marked_processes)
  for pid in "${marked[@]}"; do
    [[ " ${pids[*]} " == *" $pid "* ]] || others+=("$pid")
  done
  end_now "${others[@]}"
  # Only a listed process that still carries the mark: a number in pids may
  # belong to another process by now.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    [[ " ${marked[*]} " != *" ${pids[i]} "* ]] || end_now "${pids[i]}"
  done
  mapfile -t marked < <(marked_processes)
  end_now "${marked[@]}"
}

# Commands run at the end, after the processes have ended, the last added
# first; then $work is removed, unless one of them set keep_work=1.
cleanups=()
at_exit() { cleanups+=("$1"); }
on_exit() {
  local status=$? i
  # A second Ctrl+C does not cut the ending short.
  trap - EXIT
  trap '' INT TERM HUP
  end_processes
  for ((i = ${#cleanups[@]} - 1; i >= 0; i--)); do eval "${cleanups[i]}" || true; done
  ((keep_work)) || rm -rf "$work"
  exit "$status"
}
trap on_exit EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
pids=()
work=$(mktemp -d)
keep_work=0

# Processes the check depends on, watched by name: watch NAME PID LOG. lost
# prints why one of them has gone and returns 0, or returns 1 while all run.
# Call it in the script's own shell (not in $(...)), where the exit status
# of a process it started can be collected.
watched=()
declare -A watched_pid watched_log watched_status
watch() { watched+=("$1"); watched_pid[$1]=$2; watched_log[$1]=$3; }
unwatch() { unset 'watched_pid[$1]'; }
lost() {
  local name
  for name in "${watched[@]}"; do
    [[ -n "${watched_pid[$name]:-}" ]] || continue
    if [[ -z "${watched_status[$name]:-}" ]]; then
      kill -0 "${watched_pid[$name]}" 2>/dev/null && continue
      watched_status[$name]=0
      wait "${watched_pid[$name]}" 2>/dev/null || watched_status[$name]=$?
    fi
    echo "$name exited (status ${watched_status[$name]}): $(tail -n 3 "${watched_log[$name]}" | tr '\n' ' ')"
    return 0
  done
  return 1
}

ended() { ! running "$1"; }  # PID

# Runs COMMAND every tenth of a second until it succeeds (0) or SECONDS
# have passed (1).
wait_until() {  # SECONDS COMMAND...
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# ---- Packages and builds ---------------------------------------------------

# Installs scripts/packages.txt and the lists named (scripts/packages-NAME.txt).
install_packages() {  # NAME...
  local lists=() name
  for name in "$@"; do lists+=("scripts/packages-$name.txt"); done
  scripts/install-deps.sh "${lists[@]}"
}

# Configures PRESET (quietly) and builds the targets named, or everything.
build() {  # PRESET [TARGET...]
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  if (($#)); then
    cmake --build --preset "$preset" --target "$@"
  else
    cmake --build --preset "$preset"
  fi
}

# ---- Builds of the same commit ---------------------------------------------

# Copies the project's files as they are now (tracked and new ones) into
# FOLDER, for a second build elsewhere.
copy_sources() {  # FOLDER
  mkdir -p "$1"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do if [[ -e "$file" ]]; then printf '%s\0' "$file"; fi; done |
    tar --null -T - -cf - | tar -C "$1" -xf -
}

# Says so when the package FIRST and its second build SECOND are the same
# byte for byte; otherwise shows what differs (diffoscope) and returns 1.
same_package() {  # FIRST SECOND
  if cmp -s "$1" "$2"; then
    echo "built again: $(basename "$1") is the same, byte for byte"
  else
    echo "built again: $(basename "$1") differs:" >&2
    diffoscope --text - "$1" "$2" | head -n 60 >&2 || true
    return 1
  fi
}

# ---- Comparing outputs ---------------------------------------------------

# Runs the commands in the arrays reference and candidate on INPUT (as
# standard input) under LC_ALL=LOCALE with ARGS; says so when both give the
# same bytes and exit status, shows the difference and returns 1 otherwise.
# reference_name and candidate_name name them in the messages.
compare_outputs() {  # INPUT LOCALE ARGS...
  local input=$1 locale=$2
  shift 2
  local reference_status=0 candidate_status=0
  LC_ALL=$locale "${reference[@]}" "$@" <"$input" >"$work/reference.out" || reference_status=$?
  LC_ALL=$locale "${candidate[@]}" "$@" <"$input" >"$work/candidate.out" || candidate_status=$?
  local label="$candidate_name ${*:+$* }under $locale"
  if cmp -s "$work/reference.out" "$work/candidate.out" && ((reference_status == candidate_status)); then
    echo "$label: $(wc -l <"$work/candidate.out") lines, exit status $candidate_status, the same as $reference_name"
  else
    echo "$label: differs from $reference_name (exit status $candidate_status, there $reference_status):" >&2
    diff "$work/reference.out" "$work/candidate.out" | head -n 20 >&2
    return 1
  fi
}

# ---- Wine ------------------------------------------------------------------

# Windows programs run in a wine prefix of the build's own, made on first
# use, quietly.
use_wine() {
  export WINEDEBUG=-all
  export WINEPREFIX=$PWD/build/windows-wine
}

# ---- A private X server and its windows ------------------------------------

# A session bus of the script's own, exported as DBUS_SESSION_BUS_ADDRESS:
# xfwm4 reads its settings over one and exits without it, KWin and mutter
# start services on it, and none of them reaches the desktop's own bus.
start_session_bus() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" >"$work/bus.log" 2>&1 &
  pids+=($!)
  watch "the session bus" $! "$work/bus.log"
  wait_until 10 test -S "$work/bus" || fail "the session bus did not start: $(tail -n 3 "$work/bus.log")"
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
}


# A private X server on the first free display, exported as DISPLAY, with a
# window manager on it: $CUBIC_WINDOW_MANAGER, a command (openbox by default;
# "none" for a bare X server), with a session bus. It goes on once the window
# manager manages the screen (its EWMH check window); one that exits first,
# or does not manage the screen within 20 s, fails the script with that
# cause. Extra Xvfb options may be given in $CUBIC_XVFB_OPTIONS.
start_private_display() {
  local display_fd
  exec {display_fd}>"$work/display"
  # Word splitting of the options is intended.
  # shellcheck disable=SC2086
  Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp ${CUBIC_XVFB_OPTIONS:-} \
    >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  watch Xvfb $! "$work/xvfb.log"
  wait_until 10 test -s "$work/display" || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
  exec {display_fd}>&-
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
  window_manager=${CUBIC_WINDOW_MANAGER:-openbox}
  [[ "$window_manager" != none ]] || return 0
  start_session_bus
  # Word splitting of the command is intended.
  # shellcheck disable=SC2086
  $window_manager >"$work/window-manager.log" 2>&1 &
  pids+=($!)
  watch "the window manager '$window_manager'" $! "$work/window-manager.log"
  local end=$((SECONDS + 20))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    ! lost >"$work/lost" || fail "the window manager '$window_manager' did not come up"
    ((SECONDS < end)) || fail "the window manager '$window_manager' does not manage the screen after 20 s:" \
      "$(tail -n 3 "$work/window-manager.log" | tr '\n' ' ')"
    sleep 0.1
  done
}

# Prints the id of the first shown window whose whole name matches NAME (a
# regular expression) and that is more than 8 px wide (on Windows the
# taskbar button's window has the title too, at zero size); waits up to
# SECONDS (default 30) for it.
wait_for_window() {  # NAME [SECONDS]
  local id width end=$((SECONDS + ${2:-30}))
  while ((SECONDS < end)); do
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true); do
      width=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
      if ((${width:-0} > 8)); then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# ---- Wayland ---------------------------------------------------------------

# A private XDG_RUNTIME_DIR for a compositor's socket, and Qt's wayland
# platform on the socket $1.
use_wayland() {  # SOCKET
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export WAYLAND_DISPLAY=$1 QT_QPA_PLATFORM=wayland
}

# The window geometry (WxH) of each surface state committed with a new one,
# one a line, from a program's WAYLAND_DEBUG=client output: the last
# xdg_surface.set_window_geometry before the commit.
committed_geometries() {  # LOG
  sed -n -e 's/.*set_window_geometry(-\?[0-9]*, -\?[0-9]*, \([0-9]*\), \([0-9]*\)).*/G \1x\2/p' \
    -e 's/.*-> wl_surface@[0-9]*\.commit().*/C/p' "$1" |
    awk '$1 == "G" {g = $2} $1 == "C" && g != "" {print g; g = ""}'
}

# ---- Tables of results -------------------------------------------------------

# record_result NAME STATUS SECONDS [RESULT] adds a row (status 0: passed,
# 77: skipped, anything else: failed, unless RESULT says otherwise);
# print_results HEADING prints the table. any_failed is 1 after a failure.
result_rows=()
any_failed=0
record_result() {  # NAME STATUS SECONDS [RESULT]
  local result=${4:-}
  if [[ -z "$result" ]]; then
    case $2 in
      0) result=passed ;;
      77) result=skipped ;;
      *) result="failed (exit status $2)" ;;
    esac
  fi
  (($2 == 0 || $2 == 77)) || any_failed=1
  result_rows+=("$(printf '| %-18s | %-38s | %4d:%02d |' "$1" "$result" $(($3 / 60)) $(($3 % 60)))")
}
print_results() {  # HEADING
  printf '| %-18s | %-38s | %7s |\n' "$1" Result Time
  printf '|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..20})" "$(printf -- '-%.0s' {1..40})" "$(printf -- '-%.0s' {1..9})"
  printf '%s\n' "${result_rows[@]}"
}
