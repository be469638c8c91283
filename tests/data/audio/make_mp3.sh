#!/usr/bin/env bash
# Makes the small MP3 files of the audio tests from tones computed here:
# stereo 44100 Hz (440 Hz left, 660 Hz right, 0.3 s) and mono 22050 Hz
# (1000 Hz, 0.2 s). Needs lame (installed by scripts/bootstrap).
set -euo pipefail
dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import math, struct, sys
work = sys.argv[1]
def tone(path, rate, seconds, freqs):
    with open(path, "wb") as f:
        for i in range(int(rate * seconds)):
            for hz in freqs:
                f.write(struct.pack("<h", int(12000 * math.sin(2 * math.pi * hz * i / rate))))
tone(work + "/stereo.raw", 44100, 0.3, [440, 660])
tone(work + "/mono.raw", 22050, 0.2, [1000])
PY
lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 96 --resample 44.1 "$work/stereo.raw" "$dir/tone_stereo_44100.mp3"
lame --quiet -r -s 22.05 --bitwidth 16 --signed --little-endian -m m -b 32 --resample 22.05 "$work/mono.raw" "$dir/tone_mono_22050.mp3"
