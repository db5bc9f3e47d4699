#!/usr/bin/env bash
# The real calculator window on Wayland under KWin (KDE Plasma's compositor),
# on its virtual backend, which has no seat to drag with: KWin's own
# scripting (over D-Bus) resizes, maximises, restores and closes the window,
# and the program's answers are read at the protocol level
# (WAYLAND_DEBUG=client):
#
#   scripts/run-kwin-wayland-window-check.sh
#
# It checks the caption and the 792 x 541 window geometry at start-up; that
# KWin's resize by +150 x +100 px enlarges an ordinary resizable window and
# that the calculator answers the configure with its designed geometry; that
# maximising enlarges it and restoring gives 792 x 541; and that closing
# ends it with exit code 0. Nothing is drawn to a screen that could be read
# here: the controls' places when maximised are checked by the X11 and
# weston runs.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
install_packages desktops
build default cubic resizable_window >/dev/null
export LC_ALL=ru_RU.UTF-8
caption=$(window_caption)
check_name="wayland-kwin window"

# KWin's scripting is reached over a session bus of the check's own.
start_session_bus
use_wayland cubic
# kwin_wayland carries a file capability; where the system may not grant it
# (a container), a copy without it runs all the same.
kwin=kwin_wayland
if ! kwin_wayland --help >/dev/null 2>&1; then
  cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
  kwin=$work/kwin_wayland
fi
env -u QT_QPA_PLATFORM "$kwin" --virtual --socket cubic --width 1280 --height 1024 >"$work/kwin.log" 2>&1 &
pids+=($!)
watch kwin_wayland $! "$work/kwin.log"
kwin_answers() {
  [[ -S "$XDG_RUNTIME_DIR/cubic" ]] && dbus-send --session --print-reply --dest=org.kde.KWin \
    /Scripting org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1
}
wait_until 20 kwin_answers || fail "kwin_wayland did not start: $(tail -n 3 "$work/kwin.log")"

# Runs JavaScript in KWin on the window whose caption is $1 (as `window`).
scripts_run=0
kwin_script() {  # CAPTION CODE
  scripts_run=$((scripts_run + 1))
  cat >"$work/script$scripts_run.js" <<SCRIPT
for (const window of workspace.clientList()) {
  if (window.caption === "$1") { $2 }
}
SCRIPT
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript \
    string:"$work/script$scripts_run.js" string:"cubic$scripts_run" >/dev/null
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null
}
grow='const g = window.frameGeometry;
  window.frameGeometry = {x: g.x, y: g.y, width: g.width + 150, height: g.height + 100};'

# The window geometry of the last surface state committed (WxH).
committed() { committed_geometries "$1" | tail -n 1; }  # LOG
# Waits up to 10 s until the committed geometry is (or, with "not", is no
# longer) $2; prints it.
committed_is() { [[ "$(committed "$1")" == "$2" ]]; }  # LOG SIZE
committed_is_not() { local size; size=$(committed "$1"); [[ -n "$size" && "$size" != "$2" ]]; }
wait_for_committed() {  # LOG SIZE | LOG not SIZE
  if [[ "$2" == not ]]; then
    wait_until 10 committed_is_not "$1" "$3" || true
  else
    wait_until 10 committed_is "$1" "$2" || true
  fi
  committed "$1"
}

WAYLAND_DEBUG=client "$resizable_program" 2>"$work/reference.log" >/dev/null &
reference_pid=$!
pids+=("$reference_pid")
[[ "$(wait_for_committed "$work/reference.log" 400x300)" == 400x300 ]] || fail "no 400x300 reference window"
sleep 0.5
kwin_script resizable "$grow"
reference_grown=$(wait_for_committed "$work/reference.log" not 400x300)
[[ "$reference_grown" == 550x400 ]] ||
  fail "KWin's resize left the reference window at ${reference_grown:-400x300}: it proves nothing"
kill "$reference_pid"

WAYLAND_DEBUG=client "$window_program" 2>"$work/wayland.log" >/dev/null &
program_pid=$!
pids+=("$program_pid")
size=$(wait_for_committed "$work/wayland.log" 792x541)
[[ "$size" == 792x541 ]] || fail "window geometry ${size:-none}, not 792x541"
grep -qF "set_title(\"$caption\")" "$work/wayland.log" || fail "no caption '$caption' sent"
if grep -q 'zxdg_toplevel_decoration_v1@[0-9]*\.configure(2)' "$work/wayland.log"; then
  decoration="KWin's"
else
  decoration="Qt's"
fi
say "caption '$caption', window geometry 792x541 (decorations: $decoration)"
sleep 0.5

mark=$(wc -l <"$work/wayland.log")
kwin_script "$caption" "$grow"
configured() { tail -n +"$mark" "$work/wayland.log" | grep -q 'xdg_toplevel@[0-9]*\.configure([1-9]'; }
wait_until 10 configured || true
sleep 0.5
tail -n +"$mark" "$work/wayland.log" >"$work/resize.log"
suggested=$(sed -n 's/.*xdg_toplevel@[0-9]*\.configure(\([0-9]*\), \([0-9]*\),.*/\1x\2/p' "$work/resize.log" | tail -n 1)
[[ -n "$suggested" && "$suggested" != 0x0 ]] || fail "no resize configure came from KWin"
size=$(committed "$work/resize.log")
[[ "$size" == 792x541 ]] || fail "the answer to a configure of $suggested was ${size:-no commit}, not 792x541"
say "KWin's resize (+150 x +100, by its scripting) took a resizable window from 400x300 to $reference_grown;" \
  "the calculator answered the configure of $suggested by committing 792x541"

kwin_script "$caption" "window.setMaximize(true, true);"
maximised=$(wait_for_committed "$work/wayland.log" not 792x541)
[[ -n "$maximised" && "$maximised" != 792x541 ]] || fail "maximising did not enlarge the window"
kwin_script "$caption" "window.setMaximize(false, false);"
size=$(wait_for_committed "$work/wayland.log" 792x541)
[[ "$size" == 792x541 ]] || fail "restoring gave ${size:-nothing}, not 792x541"
say "maximised to $maximised and restored to 792x541 (by KWin's scripting)"

kwin_script "$caption" "window.closeWindow();"
wait_until 30 ended "$program_pid" || fail "the program still runs 30 s after its window was closed"
! lost >"$work/lost" || fail "$(cat "$work/lost")"
exit_code=0
wait "$program_pid" || exit_code=$?
((exit_code == 0)) || fail "exit code $exit_code after closing"
say "closed by KWin, exit code 0"
