#!/bin/sh
# Regenerates the reference screenshots of tests/frontend/reference/ after an
# intended change of the picture. Look at every new PNG before keeping it.
# Usage: scripts/update-screenshots.sh [BUILD_DIR]   (default: build)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$repo/build"}
cmake -S "$repo" -B "$build" >/dev/null
cmake --build "$build" --target frontend_screenshot_test dravik-content-data -j8
mkdir -p "$repo/tests/frontend/reference"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
DRAVIK_BUILD_DIR="$build" DRAVIK_SOURCE_DIR="$repo" \
DRAVIK_SCREENSHOT_DIR="$build/frontend-screenshots" DRAVIK_UPDATE_SCREENSHOTS=1 \
  "$build/tests/frontend/frontend_screenshot_test"
echo "References written to $repo/tests/frontend/reference/:"
ls -l "$repo/tests/frontend/reference/"
