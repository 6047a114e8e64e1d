#!/bin/bash
# The real game under a virtual X display with a second window: H is pressed while the other
# window has the focus and held as the focus comes back to the game, then let go 0.4 s later,
# before the window system would repeat it. The held key counts: the hiscores open. With an
# XKB option (caps:swapescape, say) the keyboard is remapped first, and key repeat switched off
# where xset is there. Skipped (77) where Xvfb, xdotool or xeyes is missing, or setxkbmap for an
# option.
# usage: key_held_across_focus_xvfb.sh PELLORAN CLOSE_WINDOW [XKB_OPTION]
game=$1
closer=$2
export xkb_option=$3  # read by the play below
command -v xdotool > /dev/null || { echo "no xdotool: skipped"; exit 77; }
command -v xeyes > /dev/null || { echo "no xeyes: skipped"; exit 77; }
if [ -n "$xkb_option" ]; then
    command -v setxkbmap > /dev/null || { echo "no setxkbmap: skipped"; exit 77; }
fi
source "$(dirname "$0")/xvfb_setup.sh"
play='
    game=$1 closer=$2
    title=" Pelloran v1.1" hiscores=" HiScores - Be the best!"
    xeyes & eyes=$!
    fail() { echo "$1"; xdotool keyup h; kill $pid $eyes; wait $pid; exit 1; }
    other=$(timeout 20 xdotool search --sync --class xeyes | head -1)
    [ -n "$other" ] || fail "the second window never appeared"
    # The server keeps a keymap only while a client is connected: xeyes is.
    if [ -n "$xkb_option" ]; then
        setxkbmap -option "$xkb_option" || fail "the keyboard could not be remapped"
        ! command -v xset > /dev/null || xset r off || fail "key repeat could not be switched off"
    fi
    "$game" & pid=$!
    window=$(timeout 20 xdotool search --sync --name "^$title\$" | head -1)
    [ -n "$window" ] || fail "the game window never appeared"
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
    echo "H held across the return of the focus opened the hiscores${xkb_option:+ (keyboard with $xkb_option)}; the game ended with status $status"
    exit $status
'
play_timed_keys "$play"
