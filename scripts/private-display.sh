# shellcheck shell=bash
# Sourced by the scripts that show windows: a private X server (the first
# free display) with a window manager on it, exported as DISPLAY, ended with
# everything else the script started when it exits.
#
# The window manager is $CUBIC_WINDOW_MANAGER, a command (openbox by default;
# "none" for a bare X server). It runs with a session bus of the display's
# own (start_session_bus in scripts/lib.sh). The script goes on once the
# window manager manages the screen (its EWMH check window); one that exits
# first, or does not manage the screen within 20 s, ends the script with that
# cause. window_manager_lost says whether it has gone since, and why. Extra
# Xvfb options may be given in $CUBIC_XVFB_OPTIONS.
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exec {display_fd}>"$work/display"
# Word splitting of the options is intended.
# shellcheck disable=SC2086
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp ${CUBIC_XVFB_OPTIONS:-} \
  >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
if [[ ! -s "$work/display" ]]; then
  echo "private display: Xvfb did not start: $(tail -n 3 "$work/xvfb.log")" >&2
  exit 1
fi
DISPLAY=":$(cat "$work/display")"
export DISPLAY

window_manager=${CUBIC_WINDOW_MANAGER:-openbox}
window_manager_pid=
window_manager_status=
# Prints why the window manager is gone and returns 0, or returns 1 while
# it runs (or when there is none). Call it in the script's own shell, not in
# $(...), where its exit status cannot be collected.
window_manager_lost() {
  [[ -n "$window_manager_pid" ]] || return 1
  if [[ -z "$window_manager_status" ]]; then
    kill -0 "$window_manager_pid" 2>/dev/null && return 1
    window_manager_status=0
    wait "$window_manager_pid" 2>/dev/null || window_manager_status=$?
  fi
  echo "the window manager '$window_manager' exited (status $window_manager_status):" \
    "$(tail -n 3 "$work/window-manager.log" | tr '\n' ' ')"
}
if [[ "$window_manager" != none ]]; then
  start_session_bus
  # Word splitting of the command is intended.
  # shellcheck disable=SC2086
  $window_manager >"$work/window-manager.log" 2>&1 &
  window_manager_pid=$!
  pids+=("$window_manager_pid")
  started=$SECONDS
  managed=0
  until ((SECONDS >= started + 20)); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      managed=1
      break
    fi
    if window_manager_lost >"$work/lost"; then
      echo "private display: $(cat "$work/lost")" >&2
      exit 1
    fi
    sleep 0.1
  done
  if ((!managed)); then
    echo "private display: the window manager '$window_manager' does not manage the screen after 20 s: $(tail -n 3 "$work/window-manager.log" | tr '\n' ' ')" >&2
    exit 1
  fi
fi
