#!/bin/bash
# The real game under a virtual X display with a sound device that does not exist (ALSA asked
# for a PCM of no such name): it runs silently and says so in one line of its own, with none
# of the sound library's lines, and ends with status 0 when its window is closed. Skipped (77)
# where Xvfb is missing.
# usage: no_sound_device_xvfb.sh PELLORAN CLOSE_WINDOW
game=$1
closer=$2
source "$(dirname "$0")/xvfb_setup.sh"
export SDL_AUDIODRIVER=alsa AUDIODEV=pelloran-no-such-device
under_xvfb '
    game=$1 closer=$2 data=$3
    "$game" 2> "$data/stderr.txt" & pid=$!
    sleep 2
    if ! "$closer" " Pelloran v1.1"; then
        echo "the game window never appeared"; kill $pid; wait $pid; exit 1
    fi
    wait $pid; status=$?
    echo "the game ended with status $status and said:"; cat "$data/stderr.txt"
    [ $status -eq 0 ] || exit 1
    [ "$(wc -l < "$data/stderr.txt")" -eq 1 ] || { echo "not one line"; exit 1; }
    grep -q "^pelloran: no sound device (.*); the game plays silently$" "$data/stderr.txt" ||
        { echo "not the line of the game"; exit 1; }
' silent "$game" "$closer" "$data"
