#!/usr/bin/env bash
# Drives the real calculator window on a private X server with a window
# manager (openbox), only through X key events, clicks and the clipboard:
#
#   scripts/run-window-check.sh [--windows FOLDER] [--shots DIR] [--locale L]
#
# Without --windows it builds and checks build/default/window/cubic; with it,
# FOLDER/cubic.exe under wine (WINEPREFIX as set by the caller). It checks
# that the window opens with its caption and a 792 x 541 client area; types
# equations into the coefficient fields and reads all thirteen fields back
# (Ctrl+Insert copies each field's text) to compare them with cubic-batch's
# texts for the same equations; raises the error box and goes on; maximises
# the window and restores it; and closes it, expecting exit code 0. Under
# wine it also starts the program as "start /max" does. Screenshots of the
# window, the maximised window and the error box go to DIR (default
# build/shots), named after the platform.
set -euo pipefail
cd "$(dirname "$0")/.."

folder=
shots=build/shots
locale=ru_RU.UTF-8
while (($#)); do
  case $1 in
    --windows) folder=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    --locale) locale=$2; shift 2 ;;
    *) echo "usage: $0 [--windows FOLDER] [--shots DIR] [--locale LOCALE]" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh scripts/packages-window-check.txt
cmake --preset default >/dev/null
if [[ -z "$folder" ]]; then
  platform=linux
  cmake --build --preset default --target cubic cubic-batch
  program=(build/default/window/cubic)
else
  platform=windows
  cmake --build --preset default --target cubic-batch
  program=(wine "$folder/cubic.exe")
  export WINEDEBUG=-all
fi
mkdir -p "$shots"
export LC_ALL=$locale
separator=$(LC_ALL=$locale locale decimal_point)

caption="Решение кубического уравнения по формуле Кардано. http://cubic.example.org"
title="Эльтирон. Решение кубического уравнения"
# shellcheck source=scripts/private-display.sh
source scripts/private-display.sh
sleep 1

fail() {
  echo "$platform window: $*" >&2
  exit 1
}

# Waits for a visible window whose name is $1; prints its id.
# The first shown window of that name larger than a few pixels: on Windows
# the taskbar button's window has the title too, at zero size.
wait_for_window() {
  local id
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true); do
      if (($(xwininfo -id "$id" | awk '/Width:/ {print $2}') > 8)); then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

client_size() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }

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
    build/default/tools/cubic-batch --format csv --separator "$separator" |
    tail -n 1 | tr -d '\r' | cut -d';' -f1-13 | tr ';' '\n'
}

"${program[@]}" >/dev/null 2>&1 &
program_pid=$!
pids+=("$program_pid")
window=$(wait_for_window "$caption") || fail "no window with the caption '$caption'"
sleep 1
size=$(client_size "$window")
[[ "$size" == 792x541 ]] || fail "client area $size, not 792x541"
echo "$platform window: caption '$caption', client area $size"
screenshot "$window" "$shots/$platform-window.png"

# The border cannot be dragged: a drag at the frame's right edge leaves the
# window as it was.
frame=$(xwininfo -id "$window" -tree | awk '/Parent window id:/ {print $4}')
read -r edge_x edge_y < <(xwininfo -id "$frame" |
  awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
       /Width:/ {w = $2} /Height:/ {h = $2} END {print x + w - 1, y + int(h / 2)}')
xdotool mousemove "$edge_x" "$edge_y" mousedown 1 sleep 0.3 \
  mousemove $((edge_x + 40)) "$edge_y" sleep 0.3 mousemove $((edge_x + 80)) "$edge_y" sleep 0.3 \
  mouseup 1
sleep 0.6
size=$(client_size "$window")
[[ "$size" == 792x541 ]] || fail "dragging the border changed the client area to $size"
echo "$platform window: dragging the border leaves 792x541"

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
echo "$platform window: ${#equations[@]} equations typed, all thirteen fields as cubic-batch writes them"
click_at "$window" 300 113
screenshot "$window" "$shots/$platform-solved.png"

# B emptied, then the button: the error box, and the program carries on.
enter_equation "$window" 1 -6 11 -6
click_at "$window" 300 153 # Edit2
keys End shift+Home BackSpace
click_at "$window" 528 272 # Button1
box=$(wait_for_window "$title") || fail "no error box with the caption '$title'"
sleep 0.5
screenshot "$box" "$shots/$platform-error-box.png"
keys Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 || break
  sleep 0.1
done
enter_equation "$window" 1 -6 11 -6
read_fields "$window" >"$work/shown"
expected_fields 1 -6 11 -6 >"$work/expected"
diff -q "$work/expected" "$work/shown" >/dev/null || fail "no results after the error box"
echo "$platform window: error box '$title' shown and closed, the program carries on"

# Maximised: larger, the controls where they were; restored: the design size.
# Under wine the window manager cannot maximise it: wine gives a window
# without a sizing frame equal smallest and largest sizes. Windows' own
# maximise is checked below ("start /max") and by the window's suites.
if [[ "$platform" == windows ]]; then
  echo "$platform window: maximising by the window manager left out (wine's fixed size hints)"
else
  wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
  for _ in $(seq 50); do [[ "$(client_size "$window")" != 792x541 ]] && break; sleep 0.1; done
  maximised=$(client_size "$window")
  [[ "$maximised" != 792x541 ]] || fail "maximising did not enlarge the window"
  sleep 0.5
  screenshot "$window" "$shots/$platform-maximised.png"
  read_fields "$window" >"$work/shown"
  diff -q "$work/expected" "$work/shown" >/dev/null || fail "the fields changed when maximised"
  wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
  for _ in $(seq 50); do [[ "$(client_size "$window")" == 792x541 ]] && break; sleep 0.1; done
  [[ "$(client_size "$window")" == 792x541 ]] || fail "restoring did not give 792x541 back"
  echo "$platform window: maximised to $maximised and restored to 792x541"
fi

wmctrl -i -c "$window"
exit_code=0
wait "$program_pid" || exit_code=$?
((exit_code == 0)) || fail "exit code $exit_code after closing"
echo "$platform window: closed, exit code 0"

if [[ "$platform" == windows ]]; then
  # "start /max" passes SW_SHOWMAXIMIZED in the start-up information.
  wine start /max /unix "$(realpath "$folder/cubic.exe")"
  window=$(wait_for_window "$caption") || fail "no window after start /max"
  # The window comes up maximised on the Windows side, and wine tells the
  # window manager so; but wine and the window manager keep a window
  # maximised before its first showing at its size (see the README).
  maximised() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
  for _ in $(seq 50); do maximised && break; sleep 0.1; done
  maximised || fail "start /max did not maximise the window"
  echo "$platform window: started with start /max: marked maximised (its size, $(client_size "$window"), kept by wine)"
  wmctrl -i -c "$window"
  for _ in $(seq 100); do
    xdotool search --name "^$caption\$" >/dev/null 2>&1 || break
    sleep 0.1
  done
fi
echo "$platform window: screenshots in $shots"
