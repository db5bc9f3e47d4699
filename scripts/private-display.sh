# Sourced by the scripts that show windows: a scratch folder $work and a
# private X server (the first free display) with a window manager on it,
# exported as DISPLAY; both are removed when the script exits.
#
# The window manager is $CUBIC_WINDOW_MANAGER, a command (openbox by default;
# "none" for a bare X server); the script goes on once it manages the screen
# (its EWMH check window, at most 20 s). Extra Xvfb options may be given in
# $CUBIC_XVFB_OPTIONS.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
exec {display_fd}>"$work/display"
# Word splitting of the options is intended.
# shellcheck disable=SC2086
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp ${CUBIC_XVFB_OPTIONS:-} \
  >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
window_manager=${CUBIC_WINDOW_MANAGER:-openbox}
if [[ "$window_manager" != none ]]; then
  # shellcheck disable=SC2086
  $window_manager >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi
