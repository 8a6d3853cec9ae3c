// The tests' one door into a single-play game's state: a test sets up a situation
// (a level, a grade, a screen) that would take minutes of play to reach, and reads
// what the views do not show. The game itself offers no setters.
#pragma once

#include "game/rules/SinglePlay.h"

namespace Game {

struct CSinglePlayTestAccess {
    static SinglePlayFields& Of(CSinglePlay& game) { return game; }
    static const SinglePlayFields& Of(const CSinglePlay& game) { return game; }
};

// Found by argument lookup, so a test writes Fields(game).level as it reads.
inline SinglePlayFields& Fields(CSinglePlay& game) { return CSinglePlayTestAccess::Of(game); }
inline const SinglePlayFields& Fields(const CSinglePlay& game) { return CSinglePlayTestAccess::Of(game); }

}  // namespace Game
