#!/bin/bash
# The real game under a virtual X display with a second window: H is pressed while the other
# window has the focus and held as the focus comes back to the game, then let go 0.4 s later,
# before the window system would repeat it. The held key counts: the hiscores open. Skipped
# (77) where Xvfb, xdotool or xeyes is missing.
# usage: key_held_across_focus_xvfb.sh PELLORAN CLOSE_WINDOW
game=$1
closer=$2
command -v xdotool > /dev/null || { echo "no xdotool: skipped"; exit 77; }
command -v xeyes > /dev/null || { echo "no xeyes: skipped"; exit 77; }
source "$(dirname "$0")/xvfb_setup.sh"
play='
    game=$1 closer=$2
    title=" Pelloran v1.1" hiscores=" HiScores - Be the best!"
    xeyes & eyes=$!
    "$game" & pid=$!
    fail() { echo "$1"; xdotool keyup h; kill $pid $eyes; wait $pid; exit 1; }
    window=$(timeout 20 xdotool search --sync --name "^$title\$" | head -1)
    [ -n "$window" ] || fail "the game window never appeared"
    other=$(timeout 20 xdotool search --sync --class xeyes | head -1)
    [ -n "$other" ] || fail "the second window never appeared"
    xdotool windowfocus --sync "$window"
    sleep 1.5  # the title menu is up and reading keys
    xdotool windowfocus --sync "$other"
    sleep 0.3
    xdotool keydown h
    sleep 0.1
    xdotool windowfocus --sync "$window"
    sleep 0.4  # shorter than the window system waits before it repeats a key
    xdotool keyup h
    for _ in $(seq 30); do
        [ "$(xdotool getwindowname "$window")" = "$hiscores" ] && break
        sleep 0.1
    done
    now=$(xdotool getwindowname "$window")
    [ "$now" = "$hiscores" ] || fail "H held as the focus came back did not count: the window shows \"$now\""
    "$closer" "$hiscores" || fail "the window could not be closed"
    wait $pid; status=$?
    kill $eyes
    echo "H held across the return of the focus opened the hiscores; the game ended with status $status"
    exit $status
'
play_timed_keys "$play"
