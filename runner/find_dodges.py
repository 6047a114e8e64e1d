#!/usr/bin/env python3
"""Finds the arrow presses that carry a standing ghost through the first round of a whole game.

The ghost is chosen from the title (Return, then the crown ghost) and stands still; the game is
replayed on pelloran-headless with a fixed seed in sound mode 1, where each death is heard: a
catch plays SND_CAUGHT (8), a fall into the meadow's hole SND_FALL (1) at volume 13.
Each death before the second round starts is dodged, in turn, by one arrow press some snapshots
before it: the first of Up, Left, Right, Down, 1 to EARLIEST snapshots early, after which no
death comes for MARGIN snapshots. A death no press dodges is let happen, KEEP of them at
most. The presses come out as the rows of tests/whole_game_test.cpp's kRoundOneMoves, with the
flip in which the second round starts.

    runner/find_dodges.py build/pelloran-headless [--seed 1] [--keep 5] [--jobs 8]

A change to the rules or to the order of the random draws calls for a new search.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

TO_STAGE1 = "3\n1 Return\n2\n1 1\n"  # Return on the first item, then the crown ghost
STAGE1_AT = 7  # the snapshots before the first stage frame
MARGIN = 60  # a dodge holds off the next death at least this long
EARLIEST = 200  # how many snapshots before a death a press may come
LIMIT = 40000  # snapshots at the most: well past the first round's 5 x 5684 frames


def script(moves, total):
    text, at = TO_STAGE1, STAGE1_AT
    for frame, key in sorted(moves):
        if frame - at - 1 > 0:
            text += "%d\n" % (frame - at - 1)
        text += "1 %s\n" % key
        at = frame
    if total > at:
        text += "%d\n" % (total - at)
    return text


def replay(runner, seed, moves):
    """The frames of the deaths and the flip in which the second round starts (or None)."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(script(moves, LIMIT))
    try:
        out = subprocess.run([runner, "--seed", str(seed), "--set", "SoundMode=1", f.name],
                             capture_output=True, text=True, check=True).stdout
    finally:
        os.remove(f.name)
    deaths, stage1_entries = [], []
    for line in out.splitlines():
        m = re.match(r"(\d+) (sound play 8|sound volume 1 13|screen RunStage1)$", line)
        if not m:
            continue
        if m.group(2) == "screen RunStage1":
            stage1_entries.append(int(m.group(1)))
        else:
            deaths.append(int(m.group(1)))
    second_round = stage1_entries[1] if len(stage1_entries) > 1 else None
    return deaths, second_round


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("runner")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", type=int, default=5, help="deaths let happen (default 5)")
    parser.add_argument("--jobs", type=int, default=8, help="replays at a time (default 8)")
    args = parser.parse_args()

    moves = []  # the presses so far
    let_happen = []  # the deaths let happen so far
    while True:
        deaths, second_round = replay(args.runner, args.seed, moves)
        since = max([frame for frame, _ in moves] + let_happen + [STAGE1_AT])
        due = [d for d in deaths if d > since and (second_round is None or d < second_round)]
        if not due:
            break
        catch = due[0]
        candidates = [(catch - back, key) for back in range(1, min(EARLIEST + 1, catch - since))
                      for key in ("Up", "Left", "Right", "Down")]
        found = None
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            # In batches, in order: the first candidate that dodges wins.
            for start in range(0, len(candidates), args.jobs):
                batch = candidates[start:start + args.jobs]
                results = pool.map(lambda c: replay(args.runner, args.seed, moves + [c])[0], batch)
                for candidate, trial_deaths in zip(batch, results):
                    if len([d for d in trial_deaths if d <= catch + MARGIN]) == len(let_happen):
                        found = candidate
                        break
                if found:
                    break
        if found:
            moves.append(found)
            print("the death of frame %d dodged by %s at %d" % (catch, found[1], found[0]),
                  file=sys.stderr)
        elif len(let_happen) < args.keep:
            let_happen.append(catch)
            print("the death of frame %d let happen" % catch, file=sys.stderr)
        else:
            sys.exit("the death of frame %d can be neither dodged nor let happen" % catch)
    if second_round is None:
        sys.exit("the first round does not end")

    rows = ", ".join('{%d, "%s"}' % m for m in sorted(moves))
    print("constexpr Move kRoundOneMoves[] = {%s};" % rows)
    print("constexpr long kSecondRound = %d;" % second_round)


if __name__ == "__main__":
    main()
