#!/usr/bin/env bash
# Times start-up to the first frame of the main window: the desk with an empty
# media base (and with a base of 50,000 media) against a bare Qt main window of
# the same size with a menu bar, a tool bar and a status bar. Both run on one
# Xvfb server started here, with a fresh profile and the virtual sound cards
# and MIDI ports (so no machine's devices decide the figure). Each round runs
# the programs one after the other pinned to the same core; the medians over
# the rounds of the time from exec to the first frame (wall clock), of the CPU
# time spent by then and of the peak memory give the ratios.
# Run by hand: bench/startup_side_by_side.sh [build dir] [rounds] [core]
set -euo pipefail

build=${1:-build}
rounds=${2:-11}
core=${3:-$(($(nproc) - 1))}
desk="$build/bench/tavello_startup"
bare="$build/bench/tavello_barewindow"
dir=${TMPDIR:-/tmp}/tavello_startup_side_by_side
for tool in Xvfb taskset; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup installs it)" >&2; exit 1; }
done
for program in "$desk" "$bare"; do
  [ -x "$program" ] || { echo "missing: $program (build first)" >&2; exit 1; }
done
mkdir -p "$dir"
base="$dir/base50000.tvl"
[ -f "$base" ] || { "$desk" --make-base 50000 "$base.part.tvl" && mv "$base.part.tvl" "$base"; }

exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r display <&3
trap 'kill "$xvfb_pid" 2>/dev/null' EXIT
export DISPLAY=":$display" TAVELLO_AUDIO=virtual TAVELLO_MIDI=virtual QT_QPA_PLATFORM=xcb

# One run: "milliseconds-to-first-frame cpu-milliseconds peak-MB" on a fresh profile.
run() {
  local home="$dir/home"
  rm -rf "$home"
  mkdir -p "$home/config" "$home/data" "$home/run"
  chmod 700 "$home/run"
  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    TAVELLO_T0=$(date +%s%N) timeout 60 taskset -c "$core" "$@" 2>/dev/null
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$dir/bare.t"; : >"$dir/desk.t"; : >"$dir/big.t"
for _ in $(seq "$rounds"); do
  run "$bare" >>"$dir/bare.t"
  run "$desk" >>"$dir/desk.t"
  run "$desk" "$base" >>"$dir/big.t"
done
col() { awk -v c="$2" '{ print $c }' "$1" | median; }
printf '%-22s %10s %10s %9s %10s\n' program first-frame cpu peak vs-bare
for name in bare desk big; do
  label=$([ $name = bare ] && echo "bare Qt window" || { [ $name = desk ] && echo "desk, empty base" || echo "desk, 50,000 media"; })
  printf '%-22s %8.1fms %8.1fms %7.1fMB %9.2fx\n' "$label" "$(col "$dir/$name.t" 1)" "$(col "$dir/$name.t" 2)" \
    "$(col "$dir/$name.t" 3)" "$(awk -v a="$(col "$dir/$name.t" 1)" -v b="$(col "$dir/bare.t" 1)" 'BEGIN { print a / b }')"
done
echo "(median of $rounds rounds on core $core; load average $(cut -d' ' -f1-3 /proc/loadavg))"
