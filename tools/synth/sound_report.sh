#!/bin/sh
# Listen-free report of the built sounds: length, peak and RMS of every piece (as decoded),
# and spectrograms of every piece in REPORT_DIR. Usage: sound_report.sh BUILD_DIR [REPORT_DIR]
set -e
build=${1:?usage: sound_report.sh BUILD_DIR [REPORT_DIR]}
out=${2:-$build/sound-report}
mkdir -p "$out"
printf '%-12s %9s %9s %9s\n' piece length_s peak_dBFS rms_dBFS
for f in "$build"/sounds/sound*.wav "$build"/sounds/sound*.ogg; do
    name=$(basename "$f")
    sox "$f" -n stats 2>&1 | awk -v n="$name" '
        /^Pk lev dB/ {p = $4} /^RMS lev dB/ {r = $4} /^Length s/ {l = $3}
        END {printf "%-12s %9s %9s %9s\n", n, l, p, r}'
    sox "$f" -n remix - spectrogram -x 1000 -y 257 -z 100 -t "$name" -o "$out/${name%.*}.png"
done
# All seven music pieces in one picture, one strip each.
montage=""
for n in 16 17 18 19 20 21 22; do montage="$montage $out/sound$n.png"; done
if command -v convert >/dev/null; then convert $montage -append "$out/music.png"; fi
echo "spectrograms in $out"
