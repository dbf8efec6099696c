#!/usr/bin/env bash
# Long walks of the random DJ under the sanitizers, by hand:
#   tests/walker/walk.sh [-n seeds] [-m minutes] [-s first-seed] [-j parallel] [-b build-jobs] [-t asan|tsan|plain]
# Builds tavello_walker in build-asan (AddressSanitizer + UndefinedBehaviorSanitizer),
# build-tsan (ThreadSanitizer) or build (plain), runs seeds first-seed.. for the
# minutes each, keeps each walk's whole output in <build>/walks/seed-<n>.log and
# prints a table of seeds, steps and findings. A failing seed replays with
#   <build>/tests/tavello_walker --seed <n> --seconds <s> [--steps <k>]
set -euo pipefail
cd "$(dirname "$0")/../.."
seeds=3 minutes=30 first=1 parallel=1 jobs=2 kind=asan
while getopts "n:m:s:j:b:t:" opt; do
  case $opt in
    n) seeds=$OPTARG ;; m) minutes=$OPTARG ;; s) first=$OPTARG ;; j) parallel=$OPTARG ;; b) jobs=$OPTARG ;; t) kind=$OPTARG ;;
    *) echo "usage: $0 [-n seeds] [-m minutes] [-s first-seed] [-j parallel] [-b build-jobs] [-t asan|tsan|plain]" >&2; exit 2 ;;
  esac
done

case $kind in
  asan) dir=build-asan; flags="-fsanitize=address,undefined -fno-omit-frame-pointer"; rss=6144 ;;
  tsan) dir=build-tsan; flags="-fsanitize=thread"; rss=6144 ;;
  plain) dir=build; flags=""; rss=1024 ;;
  *) echo "unknown kind $kind" >&2; exit 2 ;;
esac
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELLO_WARNINGS_AS_ERRORS=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
    ${flags:+"-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags" \
    "-DCMAKE_SHARED_LINKER_FLAGS=$flags" "-DCMAKE_MODULE_LINKER_FLAGS=$flags"} >/dev/null
fi
nice cmake --build "$dir" -j"$jobs" --target tavello_walker >/dev/null

export QT_QPA_PLATFORM=offscreen TAVELLO_AUDIO=virtual TAVELLO_MIDI=virtual
export ASAN_OPTIONS=detect_leaks=1:handle_abort=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp"
export TSAN_OPTIONS="suppressions=$PWD/tests/sanitize/tsan.supp:ignore_noninstrumented_modules=1:second_deadlock_stack=1"
mkdir -p "$dir/walks"
seconds=$((minutes * 60))

run() {
  local seed=$1
  nice "$dir/tests/tavello_walker" --seed "$seed" --seconds "$seconds" --max-rss-mb "$rss" \
    >"$dir/walks/seed-$seed.log" 2>&1 || true
}
pids=()
for ((seed = first; seed < first + seeds; ++seed)); do
  run "$seed" &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 5; done
done
wait

printf "%-6s %-5s %-8s %-7s %-7s %-26s %-12s %-9s %s\n" kind seed minutes steps starts findings "longest gap" "peak RSS" log
for ((seed = first; seed < first + seeds; ++seed)); do
  log="$dir/walks/seed-$seed.log"
  result=$(grep '^RESULT' "$log" | tail -1 || true)
  done_line=$(grep '^walk done:' "$log" | tail -1 || true)
  steps=$(sed -n 's/.* steps=\([0-9]*\).*/\1/p' <<<"$result")
  classes=$(sed -n 's/.* classes=\([^ ]*\).*/\1/p' <<<"$result")
  starts=$(sed -n 's/.* \([0-9]*\) starts.*/\1/p' <<<"$done_line")
  gap=$(sed -n 's/.*longest tick gap \([0-9]*\) ms.*/\1 ms/p' <<<"$done_line")
  rss=$(sed -n 's/.*peak memory \([0-9]*\) MB.*/\1 MB/p' <<<"$done_line")
  printf "%-6s %-5s %-8s %-7s %-7s %-26s %-12s %-9s %s\n" "$kind" "$seed" "$minutes" "${steps:-?}" "${starts:-?}" \
    "${classes:-no result}" "${gap:-?}" "${rss:-?}" "$log"
done
