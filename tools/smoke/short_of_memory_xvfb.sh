#!/bin/bash
# The real game under a virtual X display with its address space limited, at each limit from
# 90 MB to 130 MB in 2 MB steps: where the screen, the sprites, the sound output or the music
# cannot get their memory the game ends (or plays on without the part it could not have) with
# an exit status and a line of its own, never by a signal. The limits run side by side, each
# its own game on the one display. Skipped (77) where Xvfb is missing.
# usage: short_of_memory_xvfb.sh PELLORAN CLOSE_WINDOW
game=$1
closer=$2
source "$(dirname "$0")/xvfb_setup.sh"
export game data

# The game at the limit of $1 KB, ended after 2 s where it still runs; fails when it ended by
# a signal of its own.
start_short_of_memory() {
    local limit=$1 pid status
    ( ulimit -v "$limit"; exec "$game" ) 2> "$data/stderr-$limit.txt" & pid=$!
    for _ in $(seq 20); do kill -0 $pid 2> /dev/null || break; sleep 0.1; done
    kill -TERM $pid 2> /dev/null
    wait $pid; status=$?
    # 143 is the TERM sent to a game still running after 2 s.
    if [ $status -gt 128 ] && [ $status -ne 143 ]; then
        echo "at $limit KB the game ended with status $status: $(head -1 "$data/stderr-$limit.txt")"
        return 1
    fi
}

under_xvfb '
    limits=$(seq 90000 2000 130000)
    side_by_side start_short_of_memory $limits; signals=$?
    echo "$signals of $(echo $limits | wc -w) runs short of memory ended by a signal"
    [ "$signals" -eq 0 ]
' memory
