#!/usr/bin/env bash
# The real calculator window on Wayland, with Qt's wayland platform and Qt's
# own window decorations (neither compositor draws any):
#
#   scripts/run-wayland-window-check.sh [--compositor weston|mutter] [--shots DIR]
#
# weston (the default) runs its desktop shell first on its headless backend,
# which has no seat (nothing can drag or click there) but maximises on the
# program's own request: the layout suite's tests of the window, of
# maximising and of the kept size, on the wayland platform. Then the
# compositor, weston (its x11 backend) or GNOME's mutter (nested), runs in a
# window of a private Xvfb, which gives it a seat that X key events and
# clicks drive. The windows' client areas are read off the screen: the
# calculator's form is yellow all round its edge, the reference window cyan.
# It checks that the window opens with its caption (as the program sends it,
# WAYLAND_DEBUG=client) and a 792 x 541 client area; that a drag at the
# lower right corner of the border resizes an ordinary resizable window, and
# leaves the calculator's at 792 x 541, which it commits in answer to every
# configure of the drag (the configure's size is only an upper bound); that
# the decoration's maximise button enlarges it with the designed area
# unchanged, and restores 792 x 541; and that its close button ends the
# program with exit code 0. A compositor that exits before the end fails the
# check, named as the cause. Screenshots go to DIR (default build/shots).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

compositor=weston
shots=build/shots
while (($#)); do
  case $1 in
    --compositor) compositor=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    *) echo "usage: $0 [--compositor weston|mutter] [--shots DIR]" >&2; exit 2 ;;
  esac
done
[[ "$compositor" == weston || "$compositor" == mutter ]] || { echo "$0: no compositor '$compositor'" >&2; exit 2; }
install_packages window-check desktops
if [[ "$compositor" == weston ]]; then
  build default cubic resizable_window window_tests
else
  build default cubic resizable_window
fi
mkdir -p "$shots"
export LC_ALL=ru_RU.UTF-8
caption=$(window_caption)
name=wayland-$compositor
check_name="$name window"

CUBIC_WINDOW_MANAGER=none start_private_display
use_wayland cubic

if [[ "$compositor" == weston ]]; then
  weston --backend=headless-backend.so --width=1280 --height=1024 --socket=cubic-headless \
    >"$work/headless.log" 2>&1 &
  headless_pid=$!
  pids+=("$headless_pid")
  watch "weston's headless backend" "$headless_pid" "$work/headless.log"
  wait_until 20 test -S "$XDG_RUNTIME_DIR/cubic-headless" || fail "weston's headless backend did not start"
  if ! WAYLAND_DISPLAY=cubic-headless LC_ALL=C.UTF-8 build/default/tests/window/window_tests \
    --suite=LayoutTest window maximised sizeKept >"$work/suite.log" 2>&1; then
    cat "$work/suite.log" >&2
    fail "the layout tests failed on weston's headless backend"
  fi
  unwatch "weston's headless backend"
  kill "$headless_pid"
  say "weston headless: $(grep -o 'Totals: [0-9]* passed, [0-9]* failed' "$work/suite.log") (layout: window, maximised, sizeKept)"
  weston --backend=x11-backend.so --use-pixman --width=1200 --height=900 --socket=cubic \
    --idle-time=0 >"$work/compositor.log" 2>&1 &
else
  # mutter keeps its state on a session bus; its output is a window of the
  # private X server, as weston's x11 backend makes one.
  start_session_bus
  MUTTER_DEBUG_DUMMY_MODE_SPECS=1200x900 mutter --wayland --nested --no-x11 --wayland-display=cubic \
    >"$work/compositor.log" 2>&1 &
fi
pids+=($!)
watch "$compositor" $! "$work/compositor.log"
wait_until 20 test -S "$XDG_RUNTIME_DIR/cubic" || fail "$compositor did not start: $(tail -n 3 "$work/compositor.log")"

# The bounding box (WxH+X+Y) of the pixels of one colour on the screen, in
# rows of at least 100 pixels (the program's icon in the caption bar is
# yellow too).
box_of() {  # COLOUR
  import -window root "$work/screen.png"
  convert "$work/screen.png" -fill black +opaque "$1" -morphology Open Rectangle:101x1 \
    -format '%@' info: 2>/dev/null
}
# Waits up to 10 s until the box of a colour has size $2 (or, with
# "beyond", until it is wider and taller than $3 and the same in two readings
# in a row: a window being redrawn under load shows only part of its colour
# for a while); prints the box.
wait_for_box() {  # COLOUR SIZE | COLOUR beyond SIZE
  local box last='' width height
  for _ in $(seq 50); do
    box=$(box_of "$1")
    if [[ "$2" == beyond ]]; then
      IFS=x read -r width height <<<"${box%%+*}"
      ((width > ${3%x*} && height > ${3#*x})) && [[ "$box" == "$last" ]] && break
    else
      [[ "${box%%+*}" == "$2" ]] && break
    fi
    last=$box
    sleep 0.2
  done
  echo "$box"
}
size_of() { echo "${1%%+*}"; }
read_box() {  # BOX; sets x y w h
  IFS='x+' read -r w h x y <<<"$1"
}

# Moves the pointer to (X, Y) from outside the compositor's window: (1270,
# 1014) lies on the private screen (1280 x 1024) below and right of that
# window (1200 x 900). weston's x11 backend takes pointer motion as a step
# from the last position it saw, and may not have seen the first one (its
# pointer then stays at the top left corner, on the panel's launcher);
# entering its window gives the position itself.
point_at() {  # X Y
  xdotool mousemove 1270 1014 sleep 0.2 mousemove "$1" "$2" sleep 0.3
}

# Presses at (X, Y) and drags by +150 x +100 px in steps, then releases.
drag_from() {  # X Y
  local step
  point_at "$1" "$2"
  xdotool mousedown 1 sleep 0.3
  for step in 1 2 3 4 5; do
    xdotool mousemove $(($1 + 30 * step)) $(($2 + 20 * step)) sleep 0.15
  done
  xdotool sleep 0.3 mouseup 1 sleep 0.3
}

# Qt's decoration: 3 px border, a 30 px caption bar; its buttons are 18 px
# wide, the close button 8 px and the maximise button 31 px from the border's
# right end, centred in the caption bar.
corner_of() { echo $((x + w + 1)) $((y + h + 1)); }
maximise_button() { echo $((x + w + 3 - 40)) $((y - 15)); }
close_button() { echo $((x + w + 3 - 17)) $((y - 15)); }

# The reference: a resizable window grows by the same drag.
"$resizable_program" >"$work/reference.log" 2>&1 &
reference_pid=$!
pids+=("$reference_pid")
box=$(wait_for_box cyan 400x300)
[[ "$(size_of "$box")" == 400x300 ]] || fail "no 400x300 reference window (cyan: $box)"
read_box "$box"
# shellcheck disable=SC2046
drag_from $(corner_of)
box=$(wait_for_box cyan beyond 400x300)
reference_grown=$(size_of "$box")
read -r grown_w grown_h <<<"${reference_grown/x/ }"
if ((grown_w < 500 || grown_h < 360)); then
  import -window root "$shots/$name-reference.png"
  ! ended "$reference_pid" ||
    fail "the reference window's program ended during the drag: $(tail -n 3 "$work/reference.log")"
  fail "the drag at the border's corner left the reference window at $reference_grown" \
    "(the screen: $shots/$name-reference.png): it proves nothing"
fi
kill "$reference_pid"
wait "$reference_pid" 2>/dev/null || true

WAYLAND_DEBUG=client "$window_program" 2>"$work/wayland.log" >/dev/null &
program_pid=$!
pids+=("$program_pid")
box=$(wait_for_box yellow 792x541)
[[ "$(size_of "$box")" == 792x541 ]] || fail "client area $(size_of "$box"), not 792x541"
grep -qF "set_title(\"$caption\")" "$work/wayland.log" || fail "no caption '$caption' sent"
say "caption '$caption', client area 792x541"
sleep 0.5
import -window root "$shots/$name-window.png"
read_box "$box"

# The drag: every surface state committed from the drag's first configure on
# has the designed window geometry (with the decoration: 798 x 574), the
# last one set before the commit (Qt sets the configure's size first, then
# the program its own); no larger buffer is made.
mark=$(wc -l <"$work/wayland.log")
# shellcheck disable=SC2046
drag_from $(corner_of)
box=$(wait_for_box yellow 792x541)
[[ "$(size_of "$box")" == 792x541 ]] || fail "dragging the border left the client area at $(size_of "$box")"
tail -n +"$mark" "$work/wayland.log" >"$work/drag.log"
suggested=$(sed -n 's/.*xdg_toplevel@[0-9]*\.configure(\([0-9]*\), \([0-9]*\),.*/\1 \2/p' "$work/drag.log" |
  sort -n | tail -n 1 | tr ' ' x)
[[ -n "$suggested" && "$suggested" != 0x0 ]] || fail "no resize configure came during the drag"
committed=$(committed_geometries "$work/drag.log" | sort -u | tr '\n' ' ')
[[ "$committed" == "798x574 " ]] || fail "window geometries committed during the drag: $committed"
larger=$(sed -n 's/.*create_buffer(new id [^,]*, [0-9]*, \([0-9]*\), \([0-9]*\),.*/\1 \2/p' "$work/drag.log" |
  awk '$1 > 798 || $2 > 574' | head -n 1)
[[ -z "$larger" ]] || fail "a buffer of ${larger/ /x} was made during the drag"
say "the drag at the border's corner (+150 x +100) took a resizable window from 400x300 to $reference_grown;" \
  "the calculator's, sent configures of up to $suggested, committed 798x574 (792x541 and the decoration) each time"

# Maximised through the decoration's button; restored the same way.
designed_area() {  # FILE, from the current x and y
  import -window root -crop "792x541+$x+$y" +repage "$1"
}
designed_area "$work/normal.png"
# shellcheck disable=SC2046
point_at $(maximise_button)
xdotool click 1
box=$(wait_for_box yellow beyond 792x541)
maximised=$(size_of "$box")
[[ "$maximised" != 792x541 && "$maximised" != 0x0 ]] || fail "maximising did not enlarge the window"
read_box "$box"
import -window root "$shots/$name-maximised.png"
designed_area "$work/maximised.png"
moved=$({ compare -metric AE "$work/normal.png" "$work/maximised.png" null: 2>&1 || true; } |
  awk '{printf "%d", $1}')
((moved <= 200)) || fail "the controls moved when maximised ($moved pixels changed)"
# shellcheck disable=SC2046
point_at $(maximise_button)
xdotool click 1
box=$(wait_for_box yellow 792x541)
[[ "$(size_of "$box")" == 792x541 ]] || fail "restoring gave $(size_of "$box"), not 792x541"
say "maximised to $maximised by the decoration's button (the designed area unchanged but for $moved pixels), restored to 792x541"

read_box "$box"
# shellcheck disable=SC2046
point_at $(close_button)
xdotool click 1
wait_until 30 ended "$program_pid" || fail "the program still runs 30 s after its window was closed"
! lost >"$work/lost" || fail "$(cat "$work/lost")"
exit_code=0
wait "$program_pid" || exit_code=$?
((exit_code == 0)) || fail "exit code $exit_code after the close button"
say "closed by the decoration's close button, exit code 0"
