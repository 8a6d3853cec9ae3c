// Thousands of games of random input in every mode, single and doubles,
// checking the well's frame, the stack, the level stops and that every game
// either tops out or keeps running; and a recorded game played back from its
// replay stream and piece sequence ending in the same state.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "game/engine/NextBlock.h"
#include "game/engine/Play.h"
#include "game/engine/Replay.h"
#include "game/engine/ModeTiming.h"
#include "tests/support/ScriptedPlay.h"

using namespace Game;

namespace {

// Random buttons held for random stretches, so auto-shift, holds and taps all
// happen; down and up are favoured so games move on.
class RandomHands {
public:
    explicit RandomHands(uint32_t seed) : rng(seed) {}
    const int* Next() {
        if (holdFrames-- <= 0) {
            holdFrames = static_cast<int>(rng() % 24);
            for (int i = 0; i < kInputCount; ++i) flags[i] = (rng() % 100) < kChance[i];
        }
        return flags;
    }

private:
    // Percent chance per stretch: up, down, left, right, A, B, C.
    static constexpr uint32_t kChance[kInputCount] = {10, 35, 25, 25, 20, 15, 10};
    std::mt19937 rng;
    int flags[kInputCount] = {};
    int holdFrames = 0;
};

// Deals from a real queue the way the rules do: one piece on show, replaced
// on every take.
class QueueCallback : public test::CFakeCallback {
public:
    explicit QueueCallback(CNextBlock& nextBlock) : queue(nextBlock) { shown = queue.Next(); }
    int TakeNext(int) override {
        const int piece = shown;
        shown = queue.Next();
        return piece;
    }
    int PeekNext(int) override { return shown; }
    void AddScore(int points) override { score += points; }
    void OnLinesCleared(int lines) override { totalLines += lines; }
    void PlaySound(const char*) override {}
    void OnPieceLocked(int) override { ++locks; }

    CNextBlock& queue;
    int shown;
    long long score = 0;
    int totalLines = 0;
    int locks = 0;
};

// Walls and floor as a fresh well has them; the inside holds only valid values.
::testing::AssertionResult FrameIntact(const CWell& well) {
    for (int y = 0; y < well.height; ++y) {
        for (int x = 0; x < well.width; ++x) {
            const bool wall = x == 0 || x == well.width - 1 || y == well.height - 1;
            const int32_t v = well.cells[y][x];
            if (wall && v != kCellWall) return ::testing::AssertionFailure() << "wall changed at " << x << "," << y;
            if (!wall && (v < 0 || v == kCellWall || v > kCellGarbage)) {
                return ::testing::AssertionFailure() << "bad cell " << v << " at " << x << "," << y;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Checks made before each Step: a piece that is about to move or be placed
// never overlaps the stack (it is placed exactly where it stands).
::testing::AssertionResult PieceClear(const CPlay& play) {
    const BlockState& piece = play.block.current;
    if (piece.type == kPieceNone) return ::testing::AssertionSuccess();
    if (play.phase != kPhaseActive && play.phase != kPhaseLocked) return ::testing::AssertionSuccess();
    if (!play.block.FitsHere()) {
        return ::testing::AssertionFailure() << "piece " << piece.type << " at " << piece.x << "," << piece.y
                                             << " overlaps the stack in phase " << play.phase;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult LevelWithinStop(const CPlay& play) {
    const int stop = LevelStopFor(play.mode, play.level, play.stopAt500);
    if (play.level < 0 || play.level > kMaxLevel || play.level > stop) {
        return ::testing::AssertionFailure() << "level " << play.level << " past stop " << stop << " in mode "
                                             << play.mode;
    }
    return ::testing::AssertionSuccess();
}

// Fills every empty inside cell that has a block above it in its column.
void FillCoveredHoles(CWell& well) {
    for (int x = 1; x <= well.width - 2; ++x) {
        bool covered = false;
        for (int y = 0; y <= well.height - 2; ++y) {
            if (well.cells[y][x] > kCellWall) covered = true;
            else if (covered) well.cells[y][x] = kCellGarbage;
        }
    }
}

constexpr int kGamesPerMode = 300;
constexpr int kMaxFramesPerGame = 12000;

}  // namespace

TEST(Soak, RandomSinglePlayGamesKeepEveryInvariantInEveryMode) {
    int toppedOut = 0;
    int finals = 0;
    long long frames = 0;
    long long lines = 0;
    for (int mode = 0; mode < kModeCount; ++mode) {
        for (int game = 0; game < kGamesPerMode; ++game) {
            const uint32_t seed = 1000u * mode + game;
            const uint32_t words[4] = {seed * 2654435761u + 1, seed ^ 0xA5A5A5A5u, 12345u + seed, 0x9E3779B9u};
            SeedRandom(words);
            CNextBlock queue;
            // Some games start high, as the level menu allows (below the
            // final stop; mode 0 always starts at 0).
            // Every fourth game starts just below the final stop.
            const int highest = (mode == 5) ? 299 : (mode == 0 ? 0 : 998);
            int startLevel = (game % 5 == 0 && highest > 0) ? static_cast<int>(seed % highest) : 0;
            if (game % 4 == 2 && highest > 0) startLevel = highest - static_cast<int>(seed % 3);
            if (mode <= 1) queue.InitFourTry(startLevel); else queue.InitSixTry(startLevel);
            QueueCallback callback(queue);
            CWell well;
            CPlayerInput input;
            CPlay play;
            play.Attach(&input, &well, nullptr, 0);
            play.SetCallback(&callback);
            play.Reset();
            play.SetGame(startLevel, mode, 0, 4);
            play.stopAt500 = game % 7 == 3 && startLevel < 500;
            RandomHands hands(seed);
            // In a third of the games every covered hole is filled after
            // each lock, so random drops clear rows and reach level stops.
            const bool fillHoles = game % 3 == 1;
            int frame = 0;
            for (; frame < kMaxFramesPerGame && play.phase != kPhaseGameOver; ++frame) {
                well.Tick();
                input.Update(hands.Next());
                ASSERT_TRUE(PieceClear(play)) << "mode " << mode << " game " << game << " frame " << frame;
                const int levelBefore = play.level;
                const int phaseBefore = play.phase;
                const int result = play.Step();
                if (result == kStepFinalLevel) ++finals;
                if (phaseBefore == kPhaseAre || phaseBefore == kPhaseLineAre) {
                    // A piece adds one level and never reaches the stop.
                    if (play.level != levelBefore) {
                        ASSERT_EQ(play.level, levelBefore + 1);
                        ASSERT_LT(play.level, LevelStopFor(mode, levelBefore, play.stopAt500));
                    }
                }
                if (fillHoles && play.phase == kPhaseAre && play.frame == 1) FillCoveredHoles(well);
                ASSERT_TRUE(result == kStepNothing || result == kStepToppedOut || result == kStepFinalLevel);
                ASSERT_EQ(result == kStepToppedOut, play.phase == kPhaseGameOver && play.previousPhase != kPhaseGameOver);
                ASSERT_TRUE(FrameIntact(well)) << "mode " << mode << " game " << game << " frame " << frame;
                ASSERT_TRUE(LevelWithinStop(play)) << "game " << game << " frame " << frame;
                ASSERT_GE(play.phase, kPhaseReady);
                ASSERT_LE(play.phase, kPhaseGameOver);
            }
            frames += frame;
            lines += callback.totalLines;
            if (play.phase == kPhaseGameOver) {
                ++toppedOut;
                EXPECT_EQ(play.clearState, kClearToppedOut);
            }
        }
    }
    // Random hands top out most games and clear rows now and then; a soak
    // where neither happens tests nothing.
    EXPECT_GT(toppedOut, kModeCount * kGamesPerMode / 2);
    EXPECT_GT(lines, 1000);
    EXPECT_GT(finals, 10);
    std::printf("soak: %lld frames, %lld rows cleared, %d final stops, %d of %d games topped out\n", frames,
                lines, finals, toppedOut, kModeCount * kGamesPerMode);
}

TEST(Soak, RandomDoublesGamesNeverLetTheTwoPiecesOverlap) {
    for (int game = 0; game < 200; ++game) {
        const uint32_t words[4] = {7u + game, 99u * game + 3, 0xDEADBEEFu, 0x12345678u ^ game};
        SeedRandom(words);
        CNextBlock queue;
        queue.InitFourTry(0);
        QueueCallback callback(queue);
        CWell well(kWellDoublesWidth, kWellMaxHeight);
        CPlayerInput inputs[2];
        CPlay plays[2];
        for (int p = 0; p < 2; ++p) {
            plays[p].Attach(&inputs[p], &well, &plays[1 - p].block.current, p);
            plays[p].SetCallback(&callback);
            plays[p].Reset();
            plays[p].SetGame(0, 5, 0, p == 0 ? 3 : 10);
        }
        RandomHands hands[2] = {RandomHands(game * 2u), RandomHands(game * 2u + 1)};
        for (int frame = 0; frame < kMaxFramesPerGame; ++frame) {
            if (plays[0].phase == kPhaseGameOver && plays[1].phase == kPhaseGameOver) break;
            well.Tick();
            for (int p = 0; p < 2; ++p) inputs[p].Update(hands[p].Next());
            for (int p = 0; p < 2; ++p) {
                ASSERT_TRUE(PieceClear(plays[p])) << "game " << game << " frame " << frame;
                plays[p].Step();
                ASSERT_TRUE(FrameIntact(well)) << "game " << game << " frame " << frame;
                ASSERT_TRUE(LevelWithinStop(plays[p]));
            }
            const BlockState& a = plays[0].block.current;
            ASSERT_TRUE(plays[0].block.ClearOfOther(a.x, a.y, a.rotation, a.type))
                << "game " << game << " frame " << frame;
        }
    }
}

TEST(Soak, ARecordedGamePlaysBackFromItsStreamToTheSameEnd) {
    for (int mode : {0, 1, 2, 3, 4, 6, 7}) {
        struct Outcome {
            CWell well;
            long long score;
            int level;
            int locks;
            int frames;
            int phase;
        };
        CReplay replay;
        int8_t sequence[kSequenceLength];
        Outcome recorded{}, played{};

        for (int pass = 0; pass < 2; ++pass) {
            const bool recording = pass == 0;
            CNextBlock queue;
            if (recording) {
                const uint32_t words[4] = {1u + mode, 2u, 3u, 4u};
                SeedRandom(words);
                if (mode <= 1) queue.InitFourTry(0); else queue.InitSixTry(0);
            } else {
                queue.LoadSequence(sequence);
            }
            QueueCallback callback(queue);
            Outcome& out = recording ? recorded : played;
            CPlayerInput input;
            CPlay play;
            play.Attach(&input, &out.well, nullptr, 0);
            play.SetCallback(&callback);
            play.Reset();
            play.SetGame(0, mode, 0, 4);
            replay.recording = recording;
            replay.playing = !recording;
            replay.StartStream();
            if (!recording) input.Update(replay.Play());  // the one call before the first frame
            RandomHands hands(77u + mode);
            int frame = 0;
            for (; frame < 20000 && play.phase != kPhaseGameOver; ++frame) {
                out.well.Tick();
                if (recording) {
                    const int* flags = hands.Next();
                    input.Update(flags);
                    replay.Record(flags);
                } else {
                    input.Update(replay.Play());
                }
                play.Step();
            }
            if (recording) {
                const int all[kInputCount] = {1, 1, 1, 1, 1, 1, 1};
                replay.Record(all);
                std::memcpy(sequence, queue.sequence, sizeof(sequence));
            }
            out.score = callback.score;
            out.level = play.level;
            out.locks = callback.locks;
            out.frames = frame;
            out.phase = play.phase;
        }
        ASSERT_LT(replay.runIndex, kReplayMaxRuns) << "the game must fit the stream to compare";
        EXPECT_GT(recorded.locks, 5) << mode;
        EXPECT_EQ(played.frames, recorded.frames) << mode;
        EXPECT_EQ(played.phase, recorded.phase) << mode;
        EXPECT_EQ(played.score, recorded.score) << mode;
        EXPECT_EQ(played.level, recorded.level) << mode;
        EXPECT_EQ(played.locks, recorded.locks) << mode;
        EXPECT_EQ(0, std::memcmp(played.well.cells, recorded.well.cells, sizeof(recorded.well.cells))) << mode;
    }
}
