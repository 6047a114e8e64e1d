#!/bin/bash
# The real game under a virtual X display, played with real key events: a key tapped while a
# pause runs is swallowed. H on the title menu opens the hiscores after a 199 ms pause; an Esc
# tapped inside that pause must not take the hiscore screen straight back to the title, while
# an Esc tapped later does. Skipped (77) where Xvfb or xdotool is missing.
# usage: keys_in_pause_xvfb.sh PELLORAN CLOSE_WINDOW
game=$1
closer=$2
command -v xdotool > /dev/null || { echo "no xdotool: skipped"; exit 77; }
source "$(dirname "$0")/xvfb_setup.sh"
play='
    game=$1 closer=$2
    title=" Pelloran v1.1" hiscores=" HiScores - Be the best!"
    "$game" & pid=$!
    fail() { echo "$1"; kill $pid; wait $pid; exit 1; }
    # Waits up to 20 s for the window to carry the title.
    await() {
        for _ in $(seq 200); do
            [ "$(xdotool getwindowname "$window" 2> /dev/null)" = "$1" ] && return 0
            sleep 0.1
        done
        return 1
    }
    window=$(timeout 20 xdotool search --sync --name "^$title\$" | head -1)
    [ -n "$window" ] || fail "the game window never appeared"
    xdotool windowfocus --sync "$window"
    sleep 1.5  # the title menu is up and reading keys
    xdotool key h
    sleep 0.08  # inside the 199 ms pause that follows the accepted H
    xdotool key Escape
    await "$hiscores" || fail "H did not open the hiscores"
    sleep 1  # long enough for a latched Esc to have gone back to the title
    now=$(xdotool getwindowname "$window")
    [ "$now" = "$hiscores" ] || fail "the Esc tapped during the pause counted: the window shows \"$now\""
    xdotool key Escape
    await "$title" || fail "an Esc tapped after the pause did not go back to the title"
    "$closer" "$title" || fail "the window could not be closed"
    wait $pid; status=$?
    echo "an Esc in the pause was swallowed, one after it counted; the game ended with status $status"
    exit $status
'
play_timed_keys "$play"
