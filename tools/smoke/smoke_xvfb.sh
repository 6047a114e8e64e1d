#!/bin/bash
# The real game under a virtual X display: it opens its window, runs for a while, and ends
# with status 0 when the window is asked to close. Xvfb offers no direct rendering, so the game
# presents through SDL's software path without ever loading OpenGL. Skipped (77) where Xvfb is
# missing.
# usage: smoke_xvfb.sh PELLORAN CLOSE_WINDOW [SECONDS [SCREENSHOT.png]]
game=$1
closer=$2
seconds=${3:-2}
shot=$4
source "$(dirname "$0")/xvfb_setup.sh"
# Not exec'd, so that the data folder goes when the run ends.
under_xvfb '
    game=$1 closer=$2 seconds=$3 shot=$4
    "$game" & pid=$!
    sleep "$seconds"
    gl=$(grep -o "/[^ ]*\(libGL\|libEGL\|_dri\.so\)[^ ]*" /proc/$pid/maps | sort -u)
    if [ -n "$gl" ]; then echo "OpenGL was loaded:" $gl; kill $pid; wait $pid; exit 1; fi
    if [ -n "$shot" ] && command -v import > /dev/null; then import -window root "$shot"; fi
    if ! "$closer" " Pelloran v1.1"; then
        echo "the game window never appeared"; kill $pid; wait $pid; exit 1
    fi
    wait $pid; status=$?
    echo "the game ended with status $status"
    exit $status
' smoke "$game" "$closer" "$seconds" "$shot"
