// What the games of one run share: the frame counter the screens blink by, the
// random stream every game of the run draws its pieces from, and the mode
// names. Game::CMain owns one per run and its games reach it through a
// pointer; a game built on its own (a tool's re-run, a test) keeps one of its
// own, so two runs in one process never see each other.
#pragma once

#include <atomic>

#include "game/engine/RandomGenerator.h"
#include "game/rules/ModeNames.h"

namespace Game {

struct RunState {
    // Counts every Update of every player and every drawn single-play frame.
    // Atomic so that a run on another thread stays race-free; only the blink of a
    // drawn screen reads it.
    std::atomic<int> frameCounter{0};
    RandomState random;
    ModeNames modeNames;
};

}  // namespace Game
