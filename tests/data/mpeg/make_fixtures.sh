#!/bin/sh
# Regenerates the small MPEG audio fixtures: a music-like test signal (a sweep,
# a chord with vibrato, noise and clicks that force short blocks) encoded with
# lame and twolame at the rates and modes the decoder tests cover.
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
python3 - "$tmp" <<'PY'
import math, random, struct, sys, wave
def write(path, rate, channels, seconds=0.6):
    random.seed(1)
    n = int(rate * seconds)
    frames = bytearray()
    phase = 0.0
    for i in range(n):
        t = i / rate
        f = 220 * (16 ** (t / seconds))                 # sweep 220 Hz .. 3.5 kHz
        phase += 2 * math.pi * f / rate
        chord = 0.2 * math.sin(2 * math.pi * (330 + 6 * math.sin(2 * math.pi * 5 * t)) * t) \
              + 0.15 * math.sin(2 * math.pi * 660 * t)
        noise = 0.08 * (random.random() * 2 - 1)
        click = 0.8 if (i % int(rate * 0.15)) < int(rate * 0.002) else 0.0
        left = 0.3 * math.sin(phase) + chord + noise + click
        right = 0.5 * chord + 0.3 * math.sin(2 * math.pi * 1000 * t) + noise - click * 0.5
        vals = [left, right] if channels == 2 else [(left + right) / 2]
        for v in vals:
            frames += struct.pack('<h', max(-32768, min(32767, int(v * 26000))))
    w = wave.open(path, 'wb'); w.setnchannels(channels); w.setsampwidth(2); w.setframerate(rate)
    w.writeframes(bytes(frames)); w.close()
d = sys.argv[1]
for name, rate, ch in [('s44', 44100, 2), ('m32', 32000, 1), ('s22', 22050, 2), ('m8', 8000, 1),
                       ('s48', 48000, 2), ('m48', 48000, 1), ('s24', 24000, 2), ('s11', 11025, 2)]:
    write(f'{d}/{name}.wav', rate, ch)
PY
lame --quiet -t -b 128 -m j --resample 44.1 "$tmp/s44.wav" l3_m1_joint_44k.mp3
lame --quiet -t -V 4 -m m "$tmp/m32.wav" l3_m1_mono_32k_vbr.mp3
lame --quiet -t -V 2 -m s "$tmp/s48.wav" l3_m1_stereo_48k_vbr.mp3
lame --quiet -t -b 48 -m j "$tmp/s22.wav" l3_m2_joint_22k.mp3
lame --quiet -t -b 64 -m j "$tmp/s24.wav" l3_m2_joint_24k.mp3
lame --quiet -t -b 32 -m j --resample 11.025 "$tmp/s11.wav" l3_m25_joint_11k.mp3
lame --quiet -t -b 16 -m m "$tmp/m8.wav" l3_m25_mono_8k.mp3
twolame --quiet -b 128 -m j "$tmp/s44.wav" l2_m1_joint_44k.mp2
twolame --quiet -b 64 -m m "$tmp/m48.wav" l2_m1_mono_48k.mp2
twolame --quiet -b 64 -m s "$tmp/s24.wav" l2_m2_stereo_24k.mp2
rm -rf "$tmp"
