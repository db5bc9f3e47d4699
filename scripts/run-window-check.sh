#!/usr/bin/env bash
# Drives the real calculator window on a private X server with a window
# manager (openbox unless $CUBIC_WINDOW_MANAGER names another, see
# start_private_display in scripts/lib.sh), only through X key events, clicks
# and the clipboard:
#
#   scripts/run-window-check.sh [--windows FOLDER] [--shots DIR] [--locale L]
#                               [--frame-only]
#
# Without --windows it builds and checks build/default/window/cubic; with it,
# FOLDER/cubic.exe under wine. It checks that the window opens with its
# caption and a 792 x 541 client area (on Linux, with the program's title as
# its icon name); that the window manager's own resize binding
# ($CUBIC_RESIZE_BINDING, a key and a mouse button, "alt 3" by default),
# which first has to resize an ordinary resizable window, leaves it at that
# size; types equations into the coefficient fields and reads all thirteen
# fields back (Ctrl+Insert copies each field's text) to compare them with
# cubic-batch's texts for the same equations; raises the error box and goes
# on; maximises the window and restores it, the controls drawn where they
# were; and closes it, expecting exit code 0. --frame-only leaves the typing
# and the error box out. Under wine it also starts the program as
# "start /max" does. Screenshots of the window, the maximised window and the
# error box go to DIR (default build/shots), named after the platform. A
# window manager that exits before the end fails the check, named as the
# cause.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

folder=
shots=build/shots
locale=ru_RU.UTF-8
frame_only=0
while (($#)); do
  case $1 in
    --windows) folder=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    --locale) locale=$2; shift 2 ;;
    --frame-only) frame_only=1; shift ;;
    *) echo "usage: $0 [--windows FOLDER] [--shots DIR] [--locale LOCALE] [--frame-only]" >&2; exit 2 ;;
  esac
done
install_packages window-check
if [[ -z "$folder" ]]; then
  platform=linux
  build default cubic cubic-batch resizable_window
  program=("$window_program")
else
  platform=windows
  build default cubic-batch
  use_wine
  program=(wine "$folder/cubic.exe")
fi
mkdir -p "$shots"
# Messages and screenshots are named after the platform and the desktop
# ($CUBIC_DESKTOP, else any window manager chosen).
chosen_manager=${CUBIC_WINDOW_MANAGER:-}
desktop=${CUBIC_DESKTOP:-${chosen_manager%% *}}
name=$platform${desktop:+-$desktop}
check_name="$name window"
export LC_ALL=$locale
separator=$(LC_ALL=$locale locale decimal_point)

caption=$(window_caption)
title=$(program_title)
start_private_display

window_origin() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {print x, y}'; }
client_size() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
size_is() { [[ "$(client_size "$1")" == "$2" ]]; }  # WINDOW SIZE
size_is_not() { ! size_is "$@"; }
no_window() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }  # NAME

# The window with its frame, as the screen shows it.
screenshot() {  # WINDOW FILE
  local frame
  frame=$(xwininfo -id "$1" -tree | awk '/Parent window id:/ {print $4}')
  [[ "$frame" == "$(xwininfo -root | awk '/Window id:/ {print $4}')" ]] && frame=$1
  import -window "$frame" "$2"
}

# Clicks at client coordinates of the window.
click_at() {  # WINDOW X Y
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.2
}

keys() { xdotool key --delay 30 "$@"; sleep 0.2; }
type_text() { [[ -z "$1" ]] || xdotool type --delay 30 -- "$1"; sleep 0.2; }

# Types the four coefficients: each field emptied first (the filter keeps a
# minus out of a field with text), Enter from field to field, Enter in D
# solves.
enter_equation() {  # WINDOW A B C D
  local window=$1
  shift
  click_at "$window" 300 113 # Edit1, near its right end
  keys End shift+Home BackSpace
  local field
  for field in 1 2 3 4; do
    type_text "$1"
    shift
    keys Return
    if ((field < 4)); then keys BackSpace; fi
  done
}

# The texts of the thirteen fields, one a line: a click into D, Shift+Tab
# back to A, then Tab through the fields (each selected whole as the focus
# comes), each copied with Ctrl+Insert.
read_fields() {  # WINDOW
  click_at "$1" 300 233 # Edit4
  keys shift+Tab shift+Tab shift+Tab
  local field
  for field in $(seq 13); do
    printf '' | xclip -selection clipboard
    keys ctrl+Insert
    xclip -o -selection clipboard 2>/dev/null || true
    echo
    keys Tab
  done
}

# cubic-batch's thirteen texts for the same equation, one a line.
expected_fields() {  # A B C D
  printf '{"A":"%s","B":"%s","C":"%s","D":"%s"}\n' "$@" |
    "$batch_program" --format csv --separator "$separator" |
    tail -n 1 | tr -d '\r' | cut -d';' -f1-13 | tr ';' '\n'
}

"${program[@]}" >/dev/null 2>&1 &
program_pid=$!
pids+=("$program_pid")
window=$(wait_for_window "$caption") || fail "no window with the caption '$caption'"
sleep 1
size=$(client_size "$window")
[[ "$size" == 792x541 ]] || fail "client area $size, not 792x541"
say "caption '$caption', client area $size"
screenshot "$window" "$shots/$name-window.png"
if [[ "$platform" == linux ]]; then
  for property in WM_ICON_NAME _NET_WM_ICON_NAME; do
    xprop -id "$window" "$property" | grep -qF "= \"$title\"" ||
      fail "$property is not the title: $(xprop -id "$window" "$property")"
  done
  say "icon name (WM_ICON_NAME, _NET_WM_ICON_NAME) '$title'"
fi

# The border cannot be dragged. The window manager's resize binding drags
# from the window's lower right quarter by +150 x +100 px; first an ordinary
# resizable window has to grow by it (or the drag proves nothing), then the
# calculator's window has to be at 792 x 541 once the drag is over.
read -r resize_key resize_button <<<"${CUBIC_RESIZE_BINDING:-alt 3}"
drag_resize() {  # WINDOW; prints the client area just before the release
  local x y width height step
  read -r x y < <(window_origin "$1")
  IFS=x read -r width height < <(client_size "$1")
  x=$((x + width * 3 / 4))
  y=$((y + height * 3 / 4))
  xdotool mousemove "$x" "$y" sleep 0.2 keydown "$resize_key" mousedown "$resize_button" sleep 0.3
  for step in 1 2 3 4 5; do
    xdotool mousemove $((x + 30 * step)) $((y + 20 * step)) sleep 0.15
  done
  sleep 0.3
  client_size "$1"
  xdotool mouseup "$resize_button" sleep 0.1 keyup "$resize_key"
}
"$resizable_program" >/dev/null 2>&1 &
pids+=($!)
reference=$(wait_for_window resizable) || fail "no resizable reference window"
wait_until 5 size_is "$reference" 400x300 || fail "the reference window is not 400x300"
drag_resize "$reference" >/dev/null
wait_until 5 size_is_not "$reference" 400x300 || true
sleep 0.5
read -r grown_w grown_h < <(client_size "$reference" | tr x ' ')
((grown_w >= 500 && grown_h >= 360)) ||
  fail "the resize binding '${resize_key}+button$resize_button' left the reference window at ${grown_w}x$grown_h: the drag proves nothing here"
wmctrl -i -c "$reference"
dragged=$(drag_resize "$window")
wait_until 5 size_is "$window" 792x541 || fail "dragging the border left the client area at $(client_size "$window")"
say "the drag (${resize_key}+button$resize_button, +150 x +100) took a resizable window from 400x300 to ${grown_w}x$grown_h; the calculator's was $dragged while dragged, 792x541 after"

if ((frame_only)); then
  say "typing and the error box left out (--frame-only)"
else
equations=(
  "1 -6 11 -6"
  "2 3 -4 5"
  "1 0 0 0"
  "0 1 -3 2"
  "-3${separator}5 0${separator}25 7 -1"
)
for equation in "${equations[@]}"; do
  read -r -a coefficients <<<"$equation"
  enter_equation "$window" "${coefficients[@]}"
  read_fields "$window" >"$work/shown"
  expected_fields "${coefficients[@]}" >"$work/expected"
  if ! diff "$work/expected" "$work/shown" >"$work/diff"; then
    cat "$work/diff" >&2
    fail "the fields for ${coefficients[*]} differ from cubic-batch's texts"
  fi
done
say "${#equations[@]} equations typed, all thirteen fields as cubic-batch writes them"
click_at "$window" 300 113
screenshot "$window" "$shots/$name-solved.png"

# B emptied, then the button: the error box, and the program carries on.
enter_equation "$window" 1 -6 11 -6
click_at "$window" 300 153 # Edit2
keys End shift+Home BackSpace
click_at "$window" 528 272 # Button1
box=$(wait_for_window "$title") || fail "no error box with the caption '$title'"
sleep 0.5
screenshot "$box" "$shots/$name-error-box.png"
keys Return
wait_until 5 no_window "$title" || true
enter_equation "$window" 1 -6 11 -6
read_fields "$window" >"$work/shown"
expected_fields 1 -6 11 -6 >"$work/expected"
diff -q "$work/expected" "$work/shown" >/dev/null || fail "no results after the error box"
say "error box '$title' shown and closed, the program carries on"
fi

# Maximised: larger, the controls where they were; restored: the design size.
# Under wine the window manager cannot maximise it: wine gives a window
# without a sizing frame equal smallest and largest sizes. Windows' own
# maximise is checked below ("start /max") and by the window's suites.
if [[ "$platform" == windows ]]; then
  say "maximising by the window manager left out (wine's fixed size hints)"
else
  # Offered: maximise is among the window's actions, where the window
  # manager lists them.
  actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
  if [[ "$actions" == *=* && "$actions" != *_NET_WM_ACTION_MAXIMIZE_HORZ* ]]; then
    fail "maximise not offered: $actions"
  fi
  # The designed area as the screen shows it, less any part of it off the
  # screen (the window's designed place is one and two pixels off the top left
  # corner).
  read -r off_x off_y < <(window_origin "$window" | awk '{print ($1 < 0 ? -$1 : 0), ($2 < 0 ? -$2 : 0)}')
  designed_area() {  # WINDOW FILE
    local x y
    read -r x y < <(window_origin "$1")
    import -window root -crop "$((792 - off_x))x$((541 - off_y))+$((x + off_x))+$((y + off_y))" +repage "$2"
  }
  designed_area "$window" "$work/normal.png"
  wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
  wait_until 5 size_is_not "$window" 792x541 || fail "maximising did not enlarge the window"
  sleep 0.5
  maximised=$(client_size "$window")
  screenshot "$window" "$shots/$name-maximised.png"
  # The controls drawn where they were: the designed area looks the same (up
  # to the blinking text cursor).
  designed_area "$window" "$work/maximised.png"
  moved=$({ compare -metric AE "$work/normal.png" "$work/maximised.png" null: 2>&1 || true; } |
    awk '{printf "%d", $1}')
  ((moved <= 200)) || fail "the controls moved when maximised ($moved pixels changed)"
  if ((!frame_only)); then
    read_fields "$window" >"$work/shown"
    diff -q "$work/expected" "$work/shown" >/dev/null || fail "the fields changed when maximised"
  fi
  wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
  wait_until 5 size_is "$window" 792x541 || fail "restoring gave $(client_size "$window"), not 792x541"
  say "maximised to $maximised (the designed area unchanged but for $moved pixels) and restored to 792x541"
fi

! lost >"$work/lost" || fail "$(cat "$work/lost")"
wmctrl -i -c "$window"
wait_until 30 ended "$program_pid" || fail "the program still runs 30 s after its window was closed"
exit_code=0
wait "$program_pid" || exit_code=$?
((exit_code == 0)) || fail "exit code $exit_code after closing"
say "closed, exit code 0"

if [[ "$platform" == windows ]]; then
  # "start /max" passes SW_SHOWMAXIMIZED in the start-up information.
  wine start /max /unix "$(realpath "$folder/cubic.exe")"
  window=$(wait_for_window "$caption") || fail "no window after start /max"
  # The window comes up maximised on the Windows side, and wine tells the
  # window manager so; but wine and the window manager keep a window
  # maximised before its first showing at its size.
  maximised() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
  wait_until 5 maximised || fail "start /max did not maximise the window"
  say "started with start /max: marked maximised (its size, $(client_size "$window"), kept by wine)"
  wmctrl -i -c "$window"
  wait_until 10 no_window "$caption" || true
fi
say "screenshots in $shots"
