#!/bin/bash
# The real game under a virtual X display with its address space limited, at each limit from
# 90 MB to 130 MB in 2 MB steps: where the screen, the sprites, the sound output or the music
# cannot get their memory the game ends (or plays on without the part it could not have) with
# an exit status and a line of its own, never by a signal. Skipped (77) where Xvfb is missing.
# usage: short_of_memory_xvfb.sh PELLORAN CLOSE_WINDOW
game=$1
closer=$2
source "$(dirname "$0")/xvfb_setup.sh"
under_xvfb '
    game=$1 data=$2
    signals=0 runs=0
    for limit in $(seq 90000 2000 130000); do
        ( ulimit -v $limit; exec "$game" ) 2> "$data/stderr.txt" & pid=$!
        for _ in $(seq 20); do kill -0 $pid 2> /dev/null || break; sleep 0.1; done
        kill -TERM $pid 2> /dev/null
        wait $pid; status=$?
        runs=$((runs + 1))
        # 143 is the TERM sent to a game still running after 2 s.
        if [ $status -gt 128 ] && [ $status -ne 143 ]; then
            signals=$((signals + 1))
            echo "at $limit KB the game ended with status $status: $(head -1 "$data/stderr.txt")"
        fi
    done
    echo "$signals of $runs runs short of memory ended by a signal"
    [ $signals -eq 0 ]
' memory "$game" "$data"
