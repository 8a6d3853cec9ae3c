// The tests' one door into a doubles game's state: a test puts the two players
// where it wants them (a level, a phase, a state) instead of playing there.
#pragma once

#include "game/rules/DoublesPlay.h"

namespace Game {

struct CDoublesPlayTestAccess {
    static DoublesPlayFields& Of(CDoublesPlay& game) { return game; }
    static const DoublesPlayFields& Of(const CDoublesPlay& game) { return game; }
};

// Found by argument lookup, as for single play: Fields(doubles).play2.level.
inline DoublesPlayFields& Fields(CDoublesPlay& game) { return CDoublesPlayTestAccess::Of(game); }
inline const DoublesPlayFields& Fields(const CDoublesPlay& game) { return CDoublesPlayTestAccess::Of(game); }

}  // namespace Game
