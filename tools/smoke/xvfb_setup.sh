# Sourced by the Xvfb tests, with $closer set: skips (77) where Xvfb or the close-window tool
# is missing, and gives the game a data folder of its own, removed at the end, and a quiet
# sound driver (the game runs silently without a sound card anyway).
command -v xvfb-run > /dev/null || { echo "no xvfb-run: skipped"; exit 77; }
[ -x "$closer" ] || { echo "no close-window tool: skipped"; exit 77; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME=$data
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Built with AddressSanitizer, the real game's leak check would see only the display, GL and
# message-bus libraries' own caches, partly in drivers unloaded before the exit; the game's own
# code is leak-checked in the headless tests. Memory errors are still caught here.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# Runs the script $1 with bash under a virtual display of its own; the words after it are the
# script's $0, $1, ...
under_xvfb() {
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$@"
}

# Plays the script $1 under a virtual display, with the game and the close-window tool as its
# arguments. The keys are timed against the game's frames, and a busy machine can put the game
# behind them: a failed attempt is tried again, up to three times (a real fault fails each one).
play_timed_keys() {
    for attempt in 1 2 3; do
        under_xvfb "$1" play "$game" "$closer" && return 0
        echo "attempt $attempt failed"
    done
    return 1
}
