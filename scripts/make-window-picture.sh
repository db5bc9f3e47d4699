#!/usr/bin/env bash
# Makes the README's picture of the window, docs/window.png, from the real
# calculator: built as scripts/run-calculator.sh builds it, started under
# the Russian locale on a private X server with openbox and the project's
# fonts (start_private_display of scripts/lib.sh), an equation typed with X
# key events
# and solved with Enter in D, then the window and its frame captured.
#
#   scripts/make-window-picture.sh [FILE]
#
# FILE defaults to docs/window.png. The equation is (x - 3)(x^2 + 4) = 0,
# so the picture shows a real root and a pair of complex ones.
set -euo pipefail
picture=${1:+$(realpath -m "$1")}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
picture=${picture:-$PWD/docs/window.png}
install_packages window-check
build default cubic

caption=$(window_caption)
export LC_ALL=ru_RU.UTF-8
start_private_display

"$window_program" >/dev/null 2>&1 &
window=$(wait_for_window "$caption") || fail "no window '$caption'"
sleep 1

# The window opens with A at 1 and the cursor in B; Enter moves from field
# to field and solves in D.
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.3
for coefficient in -3 4 -12; do
  xdotool type --delay 30 -- "$coefficient"
  xdotool key --delay 30 Return
  sleep 0.3
done
sleep 0.5

# The window with its frame, as the screen shows it: openbox's frame is
# the window's parent.
frame=$(xwininfo -id "$window" -tree | awk '/Parent window id:/ {print $4}')
mkdir -p "$(dirname "$picture")"
import -window "$frame" png:- | convert - -strip "$picture"
say "$picture"
