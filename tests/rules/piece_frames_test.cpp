// Stepping a replay piece by piece: the frames a re-run names as piece
// appearances are the live game's spawn frames, through clears, level stops
// and the end roll.
#include <gtest/gtest.h>

#include "frontend/PieceFrames.h"
#include "tests/rules/ReplayCheck.h"
#include "tests/rules/Bot.h"

namespace {

// The frames of a recorded game, counted from the replay's start as a re-run
// counts them, on which the live game showed a new piece at the top: its
// cycle active in the first frame of a piece (the spawn frame).
struct LiveGame {
    std::vector<int> spawnFrames;
    bool reachedRoll = false, passedStop = false;
    int clears = 0;
};

LiveGame RecordWithSpawns(test::SingleRig& rig, int modeEntry) {
    LiveGame live;
    rig.StartFromMenus(modeEntry, 0);
    test::Bot bot;
    int frame = 0;
    for (int i = 0; i < 400000; ++i) {
        const int* clears = rig.game.Sheet().clearsBySize;
        const int linesBefore = clears[0] + clears[1] + clears[2] + clears[3];
        rig.Frame(bot.Next(rig.game.Play(), rig.game.Well()));
        ++frame;
        const Game::CPlay& p = rig.game.Play();
        if (p.phase == Game::kPhaseActive && p.frame == 1)
            live.spawnFrames.push_back(frame);
        if (p.clearState == Game::kClearInRoll) live.reachedRoll = true;
        if (p.level % 100 == 99) live.passedStop = true;
        live.clears += clears[0] + clears[1] + clears[2] + clears[3] - linesBefore;
        if (rig.game.Flow().stateAtUpdate == Game::kSingleStateGameOver) break;
    }
    rig.Run(".*300");
    return live;
}

TEST(PieceFrames, EveryPieceIsFoundOnTheFrameItAppearsAtTheTop) {
    test::SingleRig rig;
    const LiveGame live = RecordWithSpawns(rig, 0);
    ASSERT_TRUE(live.reachedRoll);
    ASSERT_TRUE(live.passedStop);
    ASSERT_GT(live.clears, 0);

    Game::CReplaySimulator simulator(rig.archive);
    const Game::ReplayStart start{0, {}, 0};
    const std::vector<int> frames = Game::PieceAppearanceFrames(simulator.Game(), start);
    EXPECT_EQ(frames, live.spawnFrames);

    // Stepping from any frame lands on the neighbouring piece's first frame.
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(Game::NextPieceFrame(frames, 0), frames[0]);
    EXPECT_EQ(Game::NextPieceFrame(frames, frames[1]), frames[2]);
    EXPECT_EQ(Game::NextPieceFrame(frames, frames[1] + 1), frames[2]);
    EXPECT_EQ(Game::PreviousPieceFrame(frames, frames[2]), frames[1]);
    EXPECT_EQ(Game::PreviousPieceFrame(frames, frames[2] - 1), frames[1]);
    EXPECT_EQ(Game::PreviousPieceFrame(frames, frames[0]), -1);
    EXPECT_EQ(Game::NextPieceFrame(frames, frames.back()), -1);
    // At a piece's first frame the re-run shows it at the top of the well.
    for (size_t i : {size_t(0), frames.size() / 2, frames.size() - 1}) {
        simulator.RunTo(0, frames[i]);
        EXPECT_EQ(simulator.Game().Play().phase, Game::kPhaseActive) << frames[i];
        EXPECT_EQ(simulator.Game().Play().frame, 1) << frames[i];
    }
    EXPECT_TRUE(Game::PieceAppearanceFrames(simulator.Game(), {5, {}, 0}).empty());
}

}  // namespace
