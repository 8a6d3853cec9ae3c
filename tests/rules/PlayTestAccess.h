// The tests' one door into a game's state, for single play and doubles: a test
// sets up a situation (a level, a grade, a phase, a screen) that would take
// minutes of play to reach. The games themselves offer no setters; a test that
// only looks reads the games' own views.
#pragma once

#include "game/rules/DoublesPlay.h"
#include "game/rules/SinglePlay.h"

namespace Game {

struct CSinglePlayTestAccess {
    static SinglePlayFields& Of(CSinglePlay& game) { return game; }
    static const SinglePlayFields& Of(const CSinglePlay& game) { return game; }
};

struct CDoublesPlayTestAccess {
    static DoublesPlayFields& Of(CDoublesPlay& game) { return game; }
    static const DoublesPlayFields& Of(const CDoublesPlay& game) { return game; }
};

// Found by argument lookup, so a test writes Fields(game).play.level = 500; a
// const game gives a read of what its views do not show (its key counters, the
// piece on deck).
inline SinglePlayFields& Fields(CSinglePlay& game) { return CSinglePlayTestAccess::Of(game); }
inline const SinglePlayFields& Fields(const CSinglePlay& game) { return CSinglePlayTestAccess::Of(game); }
inline DoublesPlayFields& Fields(CDoublesPlay& game) { return CDoublesPlayTestAccess::Of(game); }

}  // namespace Game
