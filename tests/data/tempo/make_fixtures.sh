#!/bin/sh
# Regenerates the tempo fixture: a four-on-the-floor drum pattern at 124 BPM
# (kick on every beat, snare on two and four, closed hat on every eighth, a
# quiet noise bed), 30 s of 44.1 kHz stereo, encoded with lame.
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
python3 - "$tmp/drums124.wav" <<'PY'
import math, struct, sys, wave
rate, seconds, bpm = 44100, 30.0, 124.0
n = int(rate * seconds)
mono = [0.0] * n
seed = [12345]
def rnd():
    seed[0] = (seed[0] * 1664525 + 1013904223) & 0xFFFFFFFF
    return (seed[0] >> 8) / 8388608.0 - 1.0
def kick(at, amp):
    phase = 0.0
    for k in range(int(0.25 * rate)):
        if at + k >= n: break
        t = k / rate
        phase += 2 * math.pi * (50 + 60 * math.exp(-t / 0.03)) / rate
        mono[at + k] += amp * math.exp(-t / 0.09) * math.sin(phase)
def noise(at, amp, decay, tone):
    for k in range(int(6 * decay * rate)):
        if at + k >= n: break
        t = k / rate
        body = 0.5 * math.sin(2 * math.pi * tone * t) if tone > 0 else 0.0
        mono[at + k] += amp * math.exp(-t / decay) * (rnd() + body)
beat = 60.0 / bpm
t, i = 0.05, 0
while t < seconds:
    at = round(t * rate)
    kick(at, 18000.0)
    if i % 2 == 1: noise(at, 9000.0, 0.05, 190.0)
    noise(at, 2500.0, 0.01, 0.0)
    noise(round((t + beat / 2) * rate), 2500.0, 0.01, 0.0)
    t += beat; i += 1
frames = bytearray()
for v in mono:
    s = max(-32768, min(32767, int(v + 300.0 * rnd())))
    frames += struct.pack('<hh', s, s)
w = wave.open(sys.argv[1], 'wb'); w.setnchannels(2); w.setsampwidth(2); w.setframerate(rate)
w.writeframes(bytes(frames)); w.close()
PY
lame --quiet -b 40 -m j --resample 44.1 "$tmp/drums124.wav" drums124.mp3
rm -rf "$tmp"
