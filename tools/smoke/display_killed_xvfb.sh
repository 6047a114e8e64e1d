#!/bin/bash
# The real game under a virtual X display whose connection is cut (xdotool windowkill, as a
# logout or a stopped X server does), again and again, at moments spread over the first two
# seconds, while the title music plays: every run must end with an exit status, never by a
# signal. Skipped (77) where Xvfb or xdotool is missing.
# usage: display_killed_xvfb.sh PELLORAN CLOSE_WINDOW [RUNS]
game=$1
closer=$2
runs=${3:-20}
command -v xdotool > /dev/null || { echo "no xdotool: skipped"; exit 77; }
source "$(dirname "$0")/xvfb_setup.sh"
under_xvfb '
    game=$1 runs=$2
    signalled=0
    for run in $(seq "$runs"); do
        "$game" 2> /dev/null & pid=$!
        window=$(timeout 20 xdotool search --sync --name "^ Pelloran v1.1\$" | head -1)
        if [ -z "$window" ]; then echo "run $run: the game window never appeared"; kill $pid; exit 1; fi
        # From just after the window opens to well into the title music.
        sleep "$(( run % 10 / 5 )).$(( run * 37 % 100 ))"
        xdotool windowkill "$window"
        wait $pid; status=$?
        if [ $status -gt 128 ]; then
            echo "run $run: killed by signal $((status - 128))"
            signalled=$((signalled + 1))
        fi
    done
    echo "$signalled of $runs runs ended by a signal once the display went away"
    [ $signalled -eq 0 ]
' display "$game" "$runs"
