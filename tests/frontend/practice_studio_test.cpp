// Practice in the studio, driven by its keys as a player drives it: I and O
// step a replay piece by piece onto each piece's first frame, and T hands the
// side to the player from the frame shown; the taken-over game goes to the
// practice file and nowhere else.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "frontend/Main.h"
#include "frontend/PieceFrames.h"
#include "save/SaveArchive.h"
#include "tests/frontend/FrontendHarness.h"
#include "tests/frontend/StudioRecords.h"

using namespace FrontendTest;

namespace {

constexpr int kStudioBandRows = 12;  // the hint line and the timeline

// The bot's mode-0 game started from the demo-file menu on side 1.
struct PracticeRun {
    Harness h;
    Game::CMain& main = h.Main();

    explicit PracticeRun(const char* stem) : h(stem) {
        std::remove(main.practice.File().c_str());
        EXPECT_TRUE(main.saveArchive->AppendItem(StudioTest::BotModeZeroGame().data(), Game::kReplayBytes));
        h.TapSystem(6);
        h.Keys().buttonDown[0][kA] = true;
        h.Frame();
        h.Keys().buttonDown[0][kA] = false;
    }
    ~PracticeRun() { std::remove(main.practice.File().c_str()); }
    // Up drops every piece at once in the middle: the live stack tops out soon; true
    // once side 1's GAME OVER has come and gone by two frames.
    bool TopOut() {
        h.Keys().buttonDown[0][kUp] = true;
        const bool over =
            h.RunUntil([&] { return main.players[0].Flow().stateAtUpdate == Game::kSingleStateGameOver; }, 20000);
        h.Keys().buttonDown[0][kUp] = false;
        h.Frames(2);
        return over;
    }
    const Game::StudioSession& Session() { return main.studio.Session(0); }
};

int StoredItems(ISaveArchive& archive) {
    int n = 0;
    for (int offset, stored, plain;; ++n) {
        archive.DescribeItem(n, offset, stored, plain);
        if (offset < 0) return n;
    }
}

std::vector<int> PieceFramesOf(const std::vector<uint8_t>& record) {
    SaveArchive archive;
    archive.AppendItem(record.data(), Game::kReplayBytes);
    Game::CReplaySimulator sim(archive);
    return Game::PieceAppearanceFrames(sim.Game(), {0, {}, 0});
}

TEST(PracticeStudioTest, PieceStepsLandOnEachPiecesFirstFrameAsStraightPlaybackShowsIt) {
    ASSERT_TRUE(OpenGeneratedArchive());
    const std::vector<int> pieces = PieceFramesOf(StudioTest::BotModeZeroGame());
    ASSERT_GE(pieces.size(), 40u);
    // Straight pictures of the first few pieces and of the last one.
    std::map<int, std::vector<uint16_t>> straight;
    {
        PracticeRun plain("piece-straight");
        for (int t = 1; t <= pieces[5]; ++t) {
            plain.h.Frame();
            for (int i = 0; i <= 5; ++i)
                if (pieces[size_t(i)] == t) straight[t] = PixelsOf(plain.h.Surface());
        }
    }
    PracticeRun run("piece-steps");
    for (int i = 0; i <= 5; ++i) {
        run.h.TapSystem(kSysKeyStudioNextPiece);
        ASSERT_EQ(run.Session().frame, pieces[size_t(i)]) << "piece " << i;
        EXPECT_TRUE(run.Session().paused);
        const std::vector<uint16_t> now = PixelsOf(run.h.Surface());
        const std::vector<uint16_t>& then = straight.at(pieces[size_t(i)]);
        EXPECT_TRUE(std::equal(now.begin() + 320 * kStudioBandRows, now.end(), then.begin() + 320 * kStudioBandRows))
            << "piece " << i;
    }
    run.h.TapSystem(kSysKeyStudioPrevPiece);
    EXPECT_EQ(run.Session().frame, pieces[4]);
    // A held key repeats: past the repeat delay it moves on every third frame.
    run.h.Keys().systemDown[kSysKeyStudioNextPiece] = true;
    run.h.Frames(Game::kStudioRepeatDelay + 1 + 3 * 4);
    run.h.Keys().systemDown[kSysKeyStudioNextPiece] = false;
    run.h.Frame();
    EXPECT_EQ(run.Session().frame, pieces[4 + 1 + 5]);
    // Seeks to the last piece and past it stop at the replay's end.
    run.h.TapSystem(kSysKeyStudioNextSection);
    run.h.TapSystem(kSysKeyStudioNextSection);
    run.h.TapSystem(kSysKeyStudioNextSection);
    run.h.TapSystem(kSysKeyStudioNextSection);
    run.h.TapSystem(kSysKeyStudioNextPiece);
    EXPECT_EQ(run.Session().frame, run.Session().outline.endFrame);
    run.h.TapSystem(kSysKeyStudioPrevPiece);
    EXPECT_EQ(run.Session().frame, pieces.back());
}

TEST(PracticeStudioTest, TakeOverHandsTheSideToThePlayerAndStoresThePracticeGameAlone) {
    ASSERT_TRUE(OpenGeneratedArchive());
    const std::vector<int> pieces = PieceFramesOf(StudioTest::BotModeZeroGame());
    PracticeRun run("practice");
    for (int i = 0; i < 12; ++i) run.h.TapSystem(kSysKeyStudioNextPiece);
    const int takeOver = run.Session().frame;
    ASSERT_EQ(takeOver, pieces[11]);
    const int savedBefore = StoredItems(*run.main.saveArchive);

    run.h.TapSystem(kSysKeyStudioTakeOver);
    EXPECT_FALSE(run.main.studio.IsActive(0));
    EXPECT_TRUE(run.main.players[0].Flow().practice);
    EXPECT_FALSE(run.main.players[0].Replay().playing);
    // The piece answers the player's keys now: left moves it.
    const int x = run.main.players[0].Play().block.current.x;
    run.h.Keys().buttonDown[0][kLeft] = true;
    run.h.Frames(2);
    run.h.Keys().buttonDown[0][kLeft] = false;
    EXPECT_LT(run.main.players[0].Play().block.current.x, x);
    KeepScreenshot(run.h.Surface(), "practice_taken_over");

    ASSERT_TRUE(run.TopOut());

    // Nothing new among the stored games; the practice file holds the game, a true replay.
    EXPECT_EQ(StoredItems(*run.main.saveArchive), savedBefore);
    SaveArchive practice;
    ASSERT_TRUE(practice.ReadFile(run.main.practice.File().c_str()));
    ASSERT_EQ(practice.count, 1);
    Game::CReplaySimulator sim(practice);
    Game::ReplayOutline outline;
    ASSERT_TRUE(sim.Outline(0, outline));
    EXPECT_TRUE(outline.ended);
    EXPECT_EQ(sim.Game().Sheet().score, run.main.players[0].Sheet().score);
    EXPECT_EQ(sim.Game().Play().level, run.main.players[0].Play().level);
    // Its first frames are the replay's.
    SaveArchive original;
    original.AppendItem(StudioTest::BotModeZeroGame().data(), Game::kReplayBytes);
    Game::CReplaySimulator straight(original);
    ASSERT_EQ(straight.RunTo(0, takeOver), takeOver);
    ASSERT_EQ(sim.RunTo(0, takeOver), takeOver);
    EXPECT_EQ(std::memcmp(sim.Game().Well().cells, straight.Game().Well().cells, sizeof straight.Game().Well().cells), 0);
    EXPECT_EQ(sim.Game().Sheet().score, straight.Game().Sheet().score);

    // A second practice game goes before the first.
    ASSERT_TRUE(run.h.RunUntil([&] { return run.main.players[0].Flow().state == Game::kSingleStatePressStart; }, 2000));
    run.h.TapSystem(6);
    run.h.Keys().buttonDown[0][kA] = true;
    run.h.Frame();
    run.h.Keys().buttonDown[0][kA] = false;
    ASSERT_TRUE(run.main.studio.IsActive(0));
    run.h.TapSystem(kSysKeyStudioTakeOver);
    ASSERT_TRUE(run.main.players[0].Flow().practice);
    ASSERT_TRUE(run.TopOut());
    SaveArchive both;
    ASSERT_TRUE(both.ReadFile(run.main.practice.File().c_str()));
    ASSERT_EQ(both.count, 2);
    Game::CReplaySimulator newest(both);
    Game::ReplayOutline first;
    ASSERT_TRUE(newest.Outline(0, first));
    EXPECT_LT(first.endFrame, outline.endFrame) << "taken over at the first frame, the newest game is the shorter";
    EXPECT_EQ(StoredItems(*run.main.saveArchive), savedBefore);
}

TEST(PracticeStudioTest, ThePracticeFileSitsBesideTheSaveFile) {
    EXPECT_EQ(Game::PracticeFileName("dravik.sav"), "dravik-practice.sav");
    EXPECT_EQ(Game::PracticeFileName("/home/a.b/games/my.sav"), "/home/a.b/games/my-practice.sav");
    EXPECT_EQ(Game::PracticeFileName("/home/a.b/save"), "/home/a.b/save-practice");
}

}  // namespace
