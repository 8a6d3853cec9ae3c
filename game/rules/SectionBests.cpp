// The gold splits: one pass over the games of a mode in stored order.
#include "game/rules/SectionBests.h"

namespace Game {

SectionBests JudgeSectionBests(const std::vector<GameSplits>& games, int bestItem) {
    SectionBests bests;
    bests.games = static_cast<int>(games.size());
    bests.bestItem = bestItem;
    for (const GameSplits& game : games) {
        for (int s = 0; s < kSectionCount; ++s) {
            const int frames = game.frames[s];
            if (frames == kNoSplit) continue;
            SectionBest& row = bests.sections[s];
            ++row.finishedBy;
            // Strictly faster only: on a tie the gold stays with the game stored first.
            if (row.goldFrames == kNoSplit || frames < row.goldFrames) {
                row.goldFrames = frames;
                row.goldItem = game.item;
            }
            if (game.item == bestItem) row.bestGameFrames = frames;
        }
    }
    for (const SectionBest& row : bests.sections) {
        if (row.goldFrames != kNoSplit) {
            ++bests.goldSections;
            bests.goldSumFrames += row.goldFrames;
        }
        if (row.bestGameFrames != kNoSplit) bests.bestGameSumFrames += row.bestGameFrames;
    }
    return bests;
}

}  // namespace Game
