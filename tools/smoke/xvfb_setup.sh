# Sourced by the Xvfb tests, with $closer set: skips (77) where Xvfb or the close-window tool
# is missing, and gives the game a data folder of its own, removed at the end, and a quiet
# sound driver (the game runs silently without a sound card anyway).
command -v Xvfb > /dev/null || { echo "no Xvfb: skipped"; exit 77; }
[ -x "$closer" ] || { echo "no close-window tool: skipped"; exit 77; }
data=$(mktemp -d)
xvfb_server=
trap '[ -n "$xvfb_server" ] && kill $xvfb_server 2> /dev/null; rm -rf "$data"' EXIT
export XDG_DATA_HOME=$data
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Built with AddressSanitizer, the real game's leak check would see only the display, GL and
# message-bus libraries' own caches, partly in drivers unloaded before the exit; the game's own
# code is leak-checked in the headless tests. Memory errors are still caught here.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# Runs the command after $1 every 0.1 s until it succeeds, for at most 20 s and only while the
# process $1 runs; true when it succeeded.
until_done_while_running() {
    local pid=$1
    shift
    for _ in $(seq 200); do
        "$@" && return 0
        kill -0 "$pid" 2> /dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Starts an X server with the options given (beside the usual screen) and sets xvfb_server and
# xvfb_number. The server picks a free display number itself (xvfb-run -a can pick the same one
# for two tests that start together).
start_xvfb() {
    local number=
    # (made first, since the server's shell may not have opened it yet when it is first read)
    : > "$data/display"
    Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp "$@" > "$data/display" \
        2> "$data/xvfb.txt" &
    xvfb_server=$!
    until_done_while_running $xvfb_server test -s "$data/display"
    number=$(head -1 "$data/display")
    if [ -z "$number" ]; then
        echo "Xvfb did not start: $(head -1 "$data/xvfb.txt")"
        kill $xvfb_server 2> /dev/null
        return 1
    fi
    xvfb_number=$number
}

# Runs the script $1 with bash under a virtual display of its own, with every function defined
# so far; the words after it are the script's $0, $1, ... The server never resets: a reset when
# the last client leaves turns away the games that connect during it.
under_xvfb() {
    local script=$1 status
    shift
    start_xvfb -noreset || return 1
    DISPLAY=:$xvfb_number bash -c "$(declare -f)"$'\n'"$script" "$@"
    status=$?
    kill $xvfb_server
    wait $xvfb_server
    xvfb_server=
    return $status
}

# How many trials of one test run side by side: one a core, so that a machine with fewer
# cores runs them in more rounds instead of slowing each. PELLORAN_TRIALS_AT_ONCE overrides it
# (1 runs them one after another).
trials_at_once=${PELLORAN_TRIALS_AT_ONCE:-$(nproc)}
export trials_at_once

# Runs the function $1 once for each word after it (its one argument), up to $trials_at_once
# at a time, waits for every one and returns how many failed. Under under_xvfb, the variables
# the trial reads must be exported.
side_by_side() {
    local trial=$1 failures failed
    shift
    failures=$(mktemp -d)
    for word in "$@"; do
        # (wait -n alone would lose the status of a trial that ended before it was called.)
        while [ "$(jobs -rp | wc -l)" -ge "$trials_at_once" ]; do wait -n; done
        { "$trial" "$word" || touch "$failures/$word"; } &
    done
    wait
    failed=$(find "$failures" -type f | wc -l)
    rm -rf "$failures"
    return "$failed"
}

# Prints the window of the game of process $1 once it is up, waiting up to 20 s while the game
# runs. Another game's window that goes while xdotool walks the tree makes that search fail:
# it is tried again.
game_window() {
    until_done_while_running "$1" window_of_game "$1"
}
window_of_game() {
    local window
    window=$(xdotool search --all --pid "$1" --name "^ Pelloran v1.1\$" 2> /dev/null | head -1)
    [ -n "$window" ] && echo "$window"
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
