#!/bin/bash
# The real game under a virtual X display whose connection is cut (xdotool windowkill, as a
# logout or a stopped X server does), again and again, at moments spread over the first two
# seconds, while the title music plays: every run must end with an exit status, never by a
# signal. The runs are games of their own side by side on one display, each cut alone.
# Skipped (77) where Xvfb or xdotool is missing.
# usage: display_killed_xvfb.sh PELLORAN CLOSE_WINDOW [RUNS]
game=$1
closer=$2
runs=${3:-20}
command -v xdotool > /dev/null || { echo "no xdotool: skipped"; exit 77; }
source "$(dirname "$0")/xvfb_setup.sh"
export game data

# Run $1: starts a game, cuts its connection once its window is up and fails when the game
# then ends by a signal.
cut_the_display() {
    local run=$1 pid window status
    "$game" 2> "$data/stderr-$run.txt" & pid=$!
    if ! window=$(game_window $pid); then
        echo "run $run: the game window never appeared: $(head -1 "$data/stderr-$run.txt")"
        kill $pid 2> /dev/null
        return 1
    fi
    # From just after the window opens to well into the title music.
    sleep "$(( run % 10 / 5 )).$(( run * 37 % 100 ))"
    xdotool windowkill "$window"
    wait $pid; status=$?
    if [ $status -gt 128 ]; then
        echo "run $run: killed by signal $((status - 128))"
        return 1
    fi
}

under_xvfb '
    runs=$1
    side_by_side cut_the_display $(seq "$runs"); failed=$?
    echo "$failed of $runs runs ended by a signal (or never showed a window) once the display went away"
    [ "$failed" -eq 0 ]
' display "$runs"
