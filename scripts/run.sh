#!/usr/bin/env bash
# Builds everything (game, tools, data archive) and starts the game from its run folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
      -DDRAVIK_TESTS=OFF -DDRAVIK_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build/release" -j "$(nproc)"
cd "$root/build/release/run"
exec ./dravik "$@"
