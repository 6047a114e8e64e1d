#!/bin/bash
# The real game as the only client of an X server started with -terminate, which ends when its
# last client leaves (as some kiosk and container set-ups run one). The game's first question
# to the server keeps its connection until SDL has its own, so the server stays and the game
# comes up; it ends with status 0 when its window is closed. No other client connects before
# the game is past its start (its data folder made). Skipped (77) where Xvfb or the
# close-window tool is missing.
# usage: only_client_xvfb.sh PELLORAN CLOSE_WINDOW
game=$1
closer=$2
source "$(dirname "$0")/xvfb_setup.sh"
start_xvfb -terminate || exit 1
export DISPLAY=:$xvfb_number
"$game" 2> "$data/game.txt" & pid=$!
if ! until_done_while_running $pid test -d "$data/pelloran"; then
    echo "the game did not start: $(cat "$data/game.txt")"
    kill $pid 2> /dev/null
    wait $pid
    exit 1
fi
close_game() { "$closer" " Pelloran v1.1" 2> /dev/null; }
if ! until_done_while_running $pid close_game; then
    echo "the game's window could not be closed: $(cat "$data/game.txt")"
    kill $pid 2> /dev/null
    wait $pid
    exit 1
fi
wait $pid
status=$?
echo "the game, the server's only client, came up and ended with status $status"
exit $status
