#!/usr/bin/env bash
# Times the drive scan (the Scan dialog's work, as tavello_scanfolder runs it)
# against sox's header reader soxi over the same files: 10,000 and 50,000 short
# WAV and MP3 files in folders of 100, made here once (hard links of two small
# files, so making them is quick) and kept for later runs. Each round runs the
# two pinned to the same core, one after the other; the medians of user +
# system time over the rounds give the ratios, and the growth from 10,000 to
# 50,000 files shows whether the scan stays linear (5x the files: 5x the time).
# Run by hand: bench/scan_side_by_side.sh [build dir] [rounds] [core]
set -euo pipefail

build=${1:-build}
rounds=${2:-5}
core=${3:-$(($(nproc) - 1))}
ours="$build/bench/tavello_scanfolder"
dir=${TMPDIR:-/tmp}/tavello_scan_side_by_side
for tool in sox soxi lame taskset; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup installs it)" >&2; exit 1; }
done
[ -x "$ours" ] || { echo "missing: $ours (build first)" >&2; exit 1; }
mkdir -p "$dir"

[ -f "$dir/one.wav" ] || sox -n -r 44100 -c 2 -b 16 "$dir/one.wav" synth 1 sine 440
[ -f "$dir/one.mp3" ] || lame --quiet -b 128 "$dir/one.wav" "$dir/one.mp3"
soxi -D "$dir/one.mp3" >/dev/null 2>&1 || { echo "soxi cannot read MP3 (scripts/setup installs libsox-fmt-mp3)" >&2; exit 1; }
make_set() { # count
  local set="$dir/files$1"
  [ -f "$set/.done" ] && return
  rm -rf "$set"
  for ((i = 0; i < $1; i++)); do
    local folder="$set/$((i / 100))"
    ((i % 100 == 0)) && mkdir -p "$folder"
    if ((i % 2)); then ln "$dir/one.mp3" "$folder/track$i.mp3"; else ln "$dir/one.wav" "$folder/track$i.wav"; fi
  done
  touch "$set/.done"
}

cpu_time() {
  local TIMEFORMAT='%3U %3S' t
  t=$( { time taskset -c "$core" "$@" >/dev/null 2>/dev/null; } 2>&1 )
  awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%.3f\n", a[1] + a[2] }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
soxi_all() { find "$1" -type f \( -name '*.wav' -o -name '*.mp3' \) -print0 | xargs -0 soxi -D; }

printf '%-8s %9s %9s %11s\n' files scan soxi scan/soxi
declare -A scan_median
for count in 10000 50000; do
  make_set "$count"
  set="$dir/files$count"
  : >"$dir/ours.t"; : >"$dir/soxi.t"
  for _ in $(seq "$rounds"); do
    cpu_time "$ours" "$set" >>"$dir/ours.t"
    cpu_time bash -c "$(declare -f soxi_all); soxi_all '$set'" >>"$dir/soxi.t"
  done
  o=$(median <"$dir/ours.t"); s=$(median <"$dir/soxi.t")
  scan_median[$count]=$o
  printf '%-8s %9s %9s %11.2f\n' "$count" "$o" "$s" "$(awk -v a="$o" -v b="$s" 'BEGIN { print a / b }')"
done
printf 'scan growth 10,000 -> 50,000 files: %.2fx\n' \
  "$(awk -v a="${scan_median[50000]}" -v b="${scan_median[10000]}" 'BEGIN { print a / b }')"
