// Personal bests by section over a player's stored games of one mode: the
// fastest time of every section over all of them (the section's gold split),
// the splits of the best game, and the sum of the golds (the best game the
// player has shown they can play, piece by piece). One judgement that the
// records screen, the race and dravik-replay's bests and chart all read.
#pragma once

#include <vector>

#include "game/engine/ModeTiming.h"

namespace Game {

// A section a game did not play from its first level to its last.
constexpr int kNoSplit = -1;

// The section times of one stored game, in frames; kNoSplit for a section the
// game did not finish (it ended inside it, or started above its first level).
struct GameSplits {
    int item = -1;
    int frames[kSectionCount] = {kNoSplit, kNoSplit, kNoSplit, kNoSplit, kNoSplit,
                                 kNoSplit, kNoSplit, kNoSplit, kNoSplit, kNoSplit};
};

struct SectionBest {
    int goldFrames = kNoSplit;      // the fastest finished time of the section
    int goldItem = -1;              // the game that holds it; on a tie the one stored first
    int bestGameFrames = kNoSplit;  // the best game's time of the section
    int finishedBy = 0;             // how many games finished the section
};

struct SectionBests {
    SectionBest sections[kSectionCount];
    int games = 0;             // games judged
    int bestItem = -1;         // the best game, as the demo list ranks them; -1: none given
    int goldSections = 0;      // sections with a gold split
    long goldSumFrames = 0;    // the sum of every gold split
    long bestGameSumFrames = 0;  // the sum of the best game's finished sections
};

// Judges games (in the order they are stored). bestItem names the best game by
// the demo list's order, or -1; a bestItem that is not among games has no splits.
SectionBests JudgeSectionBests(const std::vector<GameSplits>& games, int bestItem);

}  // namespace Game
