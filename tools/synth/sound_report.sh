#!/bin/sh
# Listen-free report of the built sounds (build/sounds/soundNN.wav, .ogg): length, peak
# and RMS of every piece (as decoded), and a spectrogram of every piece in REPORT_DIR.
#   sound_report.sh BUILD_DIR [REPORT_DIR]            one build (REPORT_DIR: BUILD_DIR/sound-report)
#   sound_report.sh OLD_BUILD NEW_BUILD [REPORT_DIR]  two builds side by side: per piece the old and
#       the new figures and whether its bytes changed, and each spectrogram old above new
#       (REPORT_DIR: NEW_BUILD/sound-compare)
set -e
usage="usage: sound_report.sh BUILD_DIR [REPORT_DIR] | OLD_BUILD NEW_BUILD [REPORT_DIR]"
old=${1:?$usage}
[ -d "$old/sounds" ] || { echo "$old/sounds: no rendered sounds there" >&2; exit 2; }
new=
if [ -n "$2" ] && [ -d "$2/sounds" ]; then
    new=$2
    out=${3:-$new/sound-compare}
else
    out=${2:-$old/sound-report}
fi
mkdir -p "$out"

# Length in seconds, peak and RMS in dBFS of one file, or three dashes when it is missing.
figures() {
    if [ -f "$1" ]; then
        sox "$1" -n stats 2>&1 | awk '
            /^Pk lev dB/ {p = $4} /^RMS lev dB/ {r = $4} /^Length s/ {l = $3}
            END {printf "%s %s %s", l, p, r}'
    else
        printf '%s %s %s' - - -
    fi
}

# One spectrogram, titled with the piece and the build it comes from.
spectrogram() {
    sox "$1" -n remix - spectrogram -x 1000 -y 257 -z 100 -t "$2" -o "$3"
}

pieces=$(cd "$old/sounds" && ls sound*.wav sound*.ogg)
if [ -z "$new" ]; then
    printf '%-12s %9s %9s %9s\n' piece length_s peak_dBFS rms_dBFS
    for name in $pieces; do
        set -- $(figures "$old/sounds/$name")
        printf '%-12s %9s %9s %9s\n' "$name" "$1" "$2" "$3"
        spectrogram "$old/sounds/$name" "$name" "$out/${name%.*}.png"
    done
    # All seven music pieces in one picture, one strip each.
    montage=""
    for name in $(cd "$old/sounds" && ls sound*.ogg); do montage="$montage $out/${name%.*}.png"; done
    if command -v convert >/dev/null; then convert $montage -append "$out/music.png"; fi
else
    printf '%-12s %19s %19s %19s  %s\n' piece "length_s old/new" "peak_dBFS old/new" \
        "rms_dBFS old/new" bytes
    for name in $pieces; do
        set -- $(figures "$old/sounds/$name") $(figures "$new/sounds/$name")
        if cmp -s "$old/sounds/$name" "$new/sounds/$name"; then same=same; else same=changed; fi
        printf '%-12s %9s %9s %9s %9s %9s %9s  %s\n' "$name" "$1" "$4" "$2" "$5" "$3" "$6" \
            "$same"
        [ -f "$new/sounds/$name" ] || continue
        spectrogram "$old/sounds/$name" "$name: $old" "$out/${name%.*}-old.png"
        spectrogram "$new/sounds/$name" "$name: $new" "$out/${name%.*}-new.png"
        if command -v convert >/dev/null; then
            convert "$out/${name%.*}-old.png" "$out/${name%.*}-new.png" -append \
                "$out/${name%.*}.png"
            rm "$out/${name%.*}-old.png" "$out/${name%.*}-new.png"
        fi
    done
fi
echo "spectrograms in $out"
