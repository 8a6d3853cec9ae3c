// Re-running a mode's records for their section times.
#include "frontend/SectionSplits.h"

#include "frontend/BestReplays.h"
#include "game/engine/Replay.h"
#include "save/ISaveArchive.h"
#include "save/SaveArchive.h"
#include "save/SingleReplay.h"

namespace Game {
namespace {

// Turns stored replays into section times by running them through the simulator, then has them
// judged together with the index of the best game. ReadSectionBests drives the pass,
// ReadModeSplits picks and re-runs the items, and FinishedSplits decides which sections of a game
// count.
constexpr int kSectionLevels = 100;

}  // namespace

GameSplits FinishedSplits(const ReplayOutline& outline, int item) {
    GameSplits splits;
    splits.item = item;
    const int first = SectionOf(outline.startLevel);
    const int entered = static_cast<int>(outline.sectionStarts.size());
    for (int s = first; s < kSectionCount; ++s) {
        // A game started above a section's first level (999 in the graded mode)
        // played only part of it.
        if (outline.startLevel > s * kSectionLevels) continue;
        // From level 0 with four section starts, sections 0 to 2 were left (2 + 1 < 4); section 3
        // was only entered and gets no time here.
        const bool left = s - first + 1 < entered;
        const bool endedAtTop = s == SectionOf(kMaxLevel) && outline.finalLevel == kMaxLevel;
        if (left || endedAtTop) splits.frames[s] = outline.sectionTime[s];
    }
    return splits;
}

std::vector<GameSplits> ReadModeSplits(ISaveArchive& archive, int mode) {
    std::vector<GameSplits> games;
    CReplay reader;
    CReplaySimulator simulator(archive);
    for (int n = 0; n < kSaveMaxEntries; ++n) {
        // The header is read only once the item has loaded, and the mode test spares other modes'
        // records the re-run.
        if (!LoadReplay(&archive, n, reader.data) || ReadReplayHeader(reader.data).mode != mode) continue;
        ReplayOutline outline;
        if (!simulator.Outline(n, outline) || !outline.ended) continue;
        games.push_back(FinishedSplits(outline, n));
    }
    return games;
}

SectionBests ReadSectionBests(ISaveArchive& archive, int mode) {
    BestReplay best[kReplayModes];
    FindBestReplays(archive, best);
    // Guards the index into best; -1 stands for no best game.
    const int bestItem = KnownMode(mode) ? best[mode].item : -1;
    return JudgeSectionBests(ReadModeSplits(archive, mode), bestItem);
}

}  // namespace Game
