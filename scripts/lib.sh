# shellcheck shell=bash
# What the scripts share. Each one starts with
#
#   source "$(dirname "$0")/lib.sh"
#
# which moves to the project's root folder, gives the script a scratch
# folder $work and ends, when the script ends (done, failed, or stopped by a
# signal), every process it started.

cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1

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

# Ends the processes in the array pids (the last started first), then all
# that carry the mark: asked to end, then killed after 5 s.
end_processes() {
  local i pid remaining
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for _ in 1 2; do
    mapfile -t remaining < <(marked_processes)
    ((${#remaining[@]})) || return 0
    kill "${remaining[@]}" 2>/dev/null || true
    for _ in $(seq 50); do
      for pid in "${remaining[@]}"; do kill -0 "$pid" 2>/dev/null && break; done
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "${remaining[@]}" 2>/dev/null || true
  done
}

# Commands run at the end, after the processes have ended, the last added
# first; then $work is removed, unless one of them set keep_work=1.
cleanups=()
at_exit() { cleanups+=("$1"); }
on_exit() {
  local status=$? i
  trap - EXIT INT TERM HUP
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

ended() { ! kill -0 "$1" 2>/dev/null; }  # PID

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

# ---- A session bus ---------------------------------------------------------

# A session bus of the script's own, exported as DBUS_SESSION_BUS_ADDRESS:
# xfwm4 reads its settings over one and exits without it, KWin and mutter
# start services on it, and none of them reaches the desktop's own bus.
start_session_bus() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" >"$work/bus.log" 2>&1 &
  pids+=($!)
  watch "the session bus" $! "$work/bus.log"
  if ! wait_until 10 test -S "$work/bus"; then
    echo "the session bus did not start: $(tail -n 3 "$work/bus.log")" >&2
    exit 1
  fi
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
}

