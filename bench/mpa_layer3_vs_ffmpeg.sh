#!/bin/sh
# Times our layer III decoder and ffmpeg (one thread) on the same generated
# 10-minute file and prints the ratio. Usage: bench/mpa_layer3_vs_ffmpeg.sh [build dir]
set -e
build=${1:-build}
file=${TMPDIR:-/tmp}/tavello_bench_l3_10min.mp3
ours=$("$build/bench/tavello_bench" --benchmark_filter=BM_MpaLayer3Decode --benchmark_format=csv 2>/dev/null |
       awk -F, '/BM_MpaLayer3Decode/ { print $4 / 1000 }')   # cpu_time in ms -> s
start=$(date +%s.%N)
ffmpeg -v error -nostdin -threads 1 -i "$file" -f null - 
end=$(date +%s.%N)
theirs=$(echo "$end - $start" | bc -l)
printf 'ours   %.3f s per 600 s of audio (%.0fx real time)\n' "$ours" "$(echo "600 / $ours" | bc -l)"
printf 'ffmpeg %.3f s per 600 s of audio (%.0fx real time)\n' "$theirs" "$(echo "600 / $theirs" | bc -l)"
printf 'ratio ours / ffmpeg: %.2f\n' "$(echo "$ours / $theirs" | bc -l)"
