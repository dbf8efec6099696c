#!/usr/bin/env bash
# Times our decoder against mpg123 and ffmpeg (one thread) as programs doing the same job:
# decode a file to 16-bit PCM on standard output. The files (10 minutes each: layer III at
# 128 and 320 kbit/s, layer II at 192 kbit/s) are made here with sox, lame and twolame and
# kept for later runs. Each round runs the three decoders one after the other pinned to the
# same core; the medians of user + system time over the rounds give the ratios. A second table
# sets the decoders as a CPU without AVX2 and FMA runs them: ours with its SSE2 kernels beside
# mpg123's x86-64 (SSE) decoder.
# Run by hand: bench/mpa_side_by_side.sh [build dir] [rounds] [core]
set -euo pipefail

build=${1:-build}
rounds=${2:-7}
core=${3:-$(($(nproc) - 1))}
ours="$build/bench/tavello_mpadecode"
dir=${TMPDIR:-/tmp}/tavello_side_by_side
for tool in sox lame twolame mpg123 ffmpeg taskset; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup installs it)" >&2; exit 1; }
done
[ -x "$ours" ] || { echo "missing: $ours (build first)" >&2; exit 1; }
mkdir -p "$dir"

# A stereo signal like music: noise gated twice a second as a beat, sweeps and steady tones,
# partly shared between the channels. The encoders switch to short blocks for about one
# granule in twenty, as they do on real music.
signal="$dir/signal.wav"
if [ ! -f "$signal" ]; then
  sox -n -r 44100 -c 2 -b 16 "$signal.part.wav" \
    synth 600 pinknoise pinknoise \
    synth 600 square amod 2 square amod 2 \
    synth 600 sine mix 110-1760 sine mix 165-2640 \
    synth 600 sine mix 220 sine mix 330 \
    remix 1v0.7,2v0.3 1v0.3,2v0.7 vol 0.8
  mv "$signal.part.wav" "$signal"
fi
make_file() { # name command...
  local out="$dir/$1"
  shift
  [ -f "$out" ] || { "$@" "$signal" "$out.part" && mv "$out.part" "$out"; }
}
make_file l3_128.mp3 lame --quiet -b 128
make_file l3_320.mp3 lame --quiet -b 320
make_file l2_192.mp2 twolame --quiet -b 192

# Seconds of user + system time of one pinned run, output thrown away.
cpu_time() {
  local TIMEFORMAT='%3U %3S' t
  t=$( { time taskset -c "$core" "$@" >/dev/null 2>/dev/null; } 2>&1 )
  awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%.3f\n", a[1] + a[2] }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-12s %9s %9s %9s %12s %12s\n' file ours mpg123 ffmpeg ours/mpg123 ours/ffmpeg
for name in l3_128.mp3 l3_320.mp3 l2_192.mp2; do
  f="$dir/$name"
  : >"$dir/ours.t"; : >"$dir/mpg123.t"; : >"$dir/ffmpeg.t"
  for _ in $(seq "$rounds"); do
    cpu_time "$ours" "$f" >>"$dir/ours.t"
    cpu_time mpg123 -q -s "$f" >>"$dir/mpg123.t"
    cpu_time ffmpeg -v error -nostdin -threads 1 -i "$f" -f s16le - >>"$dir/ffmpeg.t"
  done
  o=$(median <"$dir/ours.t"); m=$(median <"$dir/mpg123.t"); g=$(median <"$dir/ffmpeg.t")
  awk -v n="$name" -v o="$o" -v m="$m" -v g="$g" \
    'BEGIN { printf "%-12s %8.3fs %8.3fs %8.3fs %12.2f %12.2f\n", n, o, m, g, o / m, o / g }'
done
echo "(median of $rounds rounds on core $core; 600 s of audio per file)"

# Without AVX2: our SSE2 and portable kernels beside mpg123's x86-64 decoder.
if mpg123 --list-cpu 2>/dev/null | grep -qw x86-64; then
  echo
  printf '%-12s %9s %9s %11s %12s %14s\n' file sse2 portable mpg123-sse sse2/mpg123 portable/mpg123
  for name in l3_128.mp3 l3_320.mp3 l2_192.mp2; do
    f="$dir/$name"
    : >"$dir/sse2.t"; : >"$dir/portable.t"; : >"$dir/mpg123sse.t"
    for _ in $(seq "$rounds"); do
      cpu_time "$ours" --sse2 "$f" >>"$dir/sse2.t"
      cpu_time "$ours" --portable "$f" >>"$dir/portable.t"
      cpu_time mpg123 --cpu x86-64 -q -s "$f" >>"$dir/mpg123sse.t"
    done
    s=$(median <"$dir/sse2.t"); p=$(median <"$dir/portable.t"); m=$(median <"$dir/mpg123sse.t")
    awk -v n="$name" -v s="$s" -v p="$p" -v m="$m" \
      'BEGIN { printf "%-12s %8.3fs %8.3fs %10.3fs %12.2f %14.2f\n", n, s, p, m, s / m, p / m }'
  done
fi
echo "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
