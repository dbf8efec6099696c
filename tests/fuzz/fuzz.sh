#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in build-fuzz/, and runs one of them.
#   tests/fuzz/fuzz.sh <target> [seconds] [libFuzzer options...]   (default 600 s)
#   tests/fuzz/fuzz.sh build
# Targets: media_base sequence_file wave_file mpeg_stream id3_tag genre_list settings
#          skin_config mpa_frame_layer mpa_layer_decode
# New inputs go to build-fuzz/fuzz-corpus/<target>, crashes to build-fuzz/fuzz-findings/<target>.
set -euo pipefail
cd "$(dirname "$0")/../.."
target=${1:?target name or "build"}
shift

need=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELLO_FUZZ=ON \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
fi
if [ "$target" = build ]; then
  cmake --build build-fuzz -j2 --target $(sed -n 's/^tavello_fuzz_target(\([a-z0-9_]*\).*/fuzz_\1/p' tests/fuzz/CMakeLists.txt)
  exit 0
fi
cmake --build build-fuzz -j2 --target "fuzz_$target"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp" QT_QPA_PLATFORM=offscreen
exec sh "build-fuzz/tests/fuzz/run_fuzz_$target.sh" "$@"
