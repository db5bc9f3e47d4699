# shellcheck shell=bash
# Sourced by the Wayland window checks once $work exists: a private
# XDG_RUNTIME_DIR for the compositors' sockets, Qt's wayland platform on the
# socket "cubic", messages headed "$name window:", and the reading of a
# program's WAYLAND_DEBUG=client output.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=cubic QT_QPA_PLATFORM=wayland

# The compositor the check runs under, once started: compositor_pid and
# compositor_log. A failure names it as its cause when it is gone.
compositor_pid=
compositor_log=
fail() {
  echo "$name window: $*" >&2
  if [[ -n "$compositor_pid" ]] && ! kill -0 "$compositor_pid" 2>/dev/null; then
    local status=0
    wait "$compositor_pid" 2>/dev/null || status=$?
    echo "$name window: the cause: the compositor exited (status $status): $(tail -n 3 "$compositor_log" | tr '\n' ' ')" >&2
  fi
  exit 1
}
say() { echo "$name window: $*"; }

# Waits up to 20 s for the compositor's socket $1.
wait_for_socket() {  # NAME
  for _ in $(seq 200); do
    [[ -S "$XDG_RUNTIME_DIR/$1" ]] && return 0
    sleep 0.1
  done
  return 1
}

# The window geometry (WxH) of each surface state committed with a new one,
# one a line: the last xdg_surface.set_window_geometry before the commit.
committed_geometries() {  # LOG
  sed -n -e 's/.*set_window_geometry(-\?[0-9]*, -\?[0-9]*, \([0-9]*\), \([0-9]*\)).*/G \1x\2/p' \
    -e 's/.*-> wl_surface@[0-9]*\.commit().*/C/p' "$1" |
    awk '$1 == "G" {g = $2} $1 == "C" && g != "" {print g; g = ""}'
}
