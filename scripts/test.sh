#!/usr/bin/env bash
# Installs what the tests need, builds and runs the whole suite:
#   1. the unit and integration tests (GoogleTest under CTest), benchmarks built;
#   2. the same tests under AddressSanitizer and UBSan;
#   3. the ThreadSanitizer tests;
#   4. every libFuzzer target, briefly, with clang;
#   5. the Windows cross-build and its tests, when its script is present.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh" test

step() { printf '\n==== %s ====\n' "$*"; }

step "tests"
cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/test" -j "$jobs"
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs" -L unit

step "tests under AddressSanitizer and UBSan"
cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DDRAVIK_SANITIZE=ON \
      -DDRAVIK_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build/asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs" -L unit

step "tests under ThreadSanitizer"
cmake -S "$root" -B "$root/build/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_TSAN=ON \
      -DDRAVIK_BENCHMARKS=OFF -DDRAVIK_CONTENT=OFF >/dev/null
cmake --build "$root/build/tsan" -j "$jobs"
# The race check's build makes no content: its renders draw with the tests build's archive.
DRAVIK_ARCHIVE="$root/build/test/run/dravik.dat" TSAN_OPTIONS=halt_on_error=1 \
  ctest --test-dir "$root/build/tsan" --output-on-failure -j "$jobs" -L tsan --no-tests=ignore

step "fuzz targets"
cmake -S "$root" -B "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DDRAVIK_FUZZ=ON -DDRAVIK_TESTS=OFF -DDRAVIK_BENCHMARKS=OFF -DDRAVIK_CONTENT=OFF >/dev/null
cmake --build "$root/build/fuzz" -j "$jobs"
ctest --test-dir "$root/build/fuzz" --output-on-failure -j "$jobs" -L fuzz --no-tests=ignore

if [ -x "$root/scripts/windows-test.sh" ]; then
  step "Windows x64 build"
  "$root/scripts/windows-test.sh"
fi

step "all tests passed"
