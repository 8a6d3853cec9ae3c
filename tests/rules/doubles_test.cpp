// Doubles: the shared queue and well, both cycles' results, the reconfiguration
// at level 300, play time, the end pause and GAME OVER.
#include <gtest/gtest.h>

#include "game/engine/PlayerInput.h"
#include "game/engine/RandomGenerator.h"
#include "game/rules/DoublesPlay.h"
#include "sound/SoundEffectInterface.h"
#include "tests/rules/PlayTestAccess.h"
#include "tests/support/ScriptedPlay.h"

namespace {

using namespace Game;

struct DoublesRig {
    DoublesRig() : input1(keys1), input2(keys2) {
        SeedRandom();
        game.Init(&input1, &input2, nullptr, nullptr, nullptr, &sound, nullptr, nullptr);
    }
    int Frame(const std::string& one = ".", const std::string& two = ".") {
        test::FlagsOf(one, keys1);
        test::FlagsOf(two, keys2);
        const int r = game.Update();
        while (const char* name = sound.Take()) sounds.push_back(name);
        return r;
    }
    int keys1[kInputCount] = {};
    int keys2[kInputCount] = {};
    CPlayerInput input1, input2;
    CSoundEffectInterface sound;
    CDoublesPlay game;
    std::vector<std::string> sounds;
};

TEST(Doubles, ResetBuildsTheWideWellAndBothCycles) {
    DoublesRig rig;
    EXPECT_EQ(rig.game.State(), kDoublesStatePlaying);
    EXPECT_EQ(Fields(rig.game).well.width, 16);
    EXPECT_EQ(Fields(rig.game).well.frameStyle, 5);
    EXPECT_EQ(rig.game.Play1().spawnX, 3);
    EXPECT_EQ(rig.game.Play2().spawnX, 10);
    EXPECT_EQ(rig.game.Play1().mode, 5);
    EXPECT_EQ(rig.game.Play2().player, 1);
    EXPECT_EQ(rig.game.Play1().block.otherPiece, &rig.game.Play2().block.current);
    EXPECT_EQ(rig.game.Play2().block.otherPiece, &rig.game.Play1().block.current);
}

TEST(Doubles, TheFirstNextPiecesComeFromTheSharedQueuePlayerOneFirst) {
    DoublesRig rig;
    uint32_t state[4];
    GetRandomState(state);
    rig.Frame();
    // The same generator state dealt into a fresh queue gives the same pieces.
    SeedRandom(state);
    CNextBlock same;
    same.InitFourTry(0);
    const int first = same.Next(), second = same.Next(), third = same.Next();
    EXPECT_EQ(Fields(rig.game).nextPiece[0], first);
    EXPECT_EQ(Fields(rig.game).nextPiece[1], second);
    EXPECT_EQ(Fields(rig.game).nextQueue.generator.tries, 4);
    // Taking a piece hands out the shown one and shows the queue's next.
    EXPECT_EQ(rig.game.TakeNext(1), second);
    EXPECT_EQ(Fields(rig.game).nextPiece[1], third);
    EXPECT_EQ(rig.game.PeekNext(0), first);
    EXPECT_EQ(rig.game.TakeNext(2), kPieceNone);
    EXPECT_EQ(rig.game.PeekNext(-1), kPieceNone);
}

// One well, one game: the two players' landings take the four sounds in one turn,
// starting from the first for every new game.
TEST(Doubles, BothPlayersLandingsTakeTurnsAndEveryGameStartsAtTheFirst) {
    for (int game = 0; game < 2; ++game) {
        DoublesRig rig;
        for (int i = 0; i < 103; ++i) rig.Frame();  // READY, GO and the spawn frame
        rig.sounds.clear();
        rig.Frame("U", ".");  // player 1's piece lands
        rig.Frame(".", "U");  // then player 2's
        rig.Frame("U", "U");  // both again: nothing new lands
        std::vector<std::string> landings;
        for (const std::string& s : rig.sounds)
            if (s.rfind("SND_SE_ROUND", 0) == 0) landings.push_back(s);
        EXPECT_EQ(landings, (std::vector<std::string>{"SND_SE_ROUND1", "SND_SE_ROUND2"})) << game;
    }
}

TEST(Doubles, PlayTimeRunsOnlyWhileBothHaveAPieceInPlay) {
    DoublesRig rig;
    for (int i = 0; i < 102; ++i) rig.Frame();  // READY and GO
    EXPECT_EQ(Fields(rig.game).playTime, 0);
    rig.Frame();  // first spawn frame: the phases seen are still GO
    for (int i = 0; i < 50; ++i) rig.Frame();
    EXPECT_EQ(Fields(rig.game).playTime, 50);
    Fields(rig.game).play2.phase = kPhaseGameOver;
    Fields(rig.game).play2.previousPhase = kPhaseGameOver;
    const int before = Fields(rig.game).playTime;
    rig.Frame();
    rig.Frame();
    EXPECT_EQ(Fields(rig.game).playTime, before);
}

TEST(Doubles, ReachingThreeHundredPutsBothPlayersThereAndStartsTheRoll) {
    DoublesRig rig;
    for (int i = 0; i < 102; ++i) rig.Frame();  // READY and GO
    Fields(rig.game).play1.level = Fields(rig.game).play1.previousLevel = 299;
    Fields(rig.game).play2.level = Fields(rig.game).play2.previousLevel = 120;
    // A full bottom row: player 1's first lock clears it and reaches 300.
    test::SetRows(Fields(rig.game).well, {"##############"});
    int frames = 0;
    while (!Fields(rig.game).rollStarted && frames++ < 400) rig.Frame("D", ".");
    ASSERT_EQ(Fields(rig.game).rollStarted, 1);
    EXPECT_EQ(rig.game.Play1().level, 300);
    EXPECT_EQ(rig.game.Play2().level, 300);
    EXPECT_EQ(rig.game.Play1().clearState, kClearPlaying);
    EXPECT_EQ(rig.game.Play2().clearState, kClearPlaying);
    EXPECT_EQ(Fields(rig.game).rollTimer, 0);
    rig.Frame();
    EXPECT_EQ(Fields(rig.game).rollTimer, 2);
}

TEST(Doubles, TheRollEndsTheGameAfterEighteenFortyFiveFrames) {
    DoublesRig rig;
    for (int i = 0; i < 110; ++i) rig.Frame();
    Fields(rig.game).rollStarted = 1;
    int frames = 0;
    while (Fields(rig.game).state == kDoublesStatePlaying && frames < 5000) {
        // The players keep to the walls, so neither stack reaches the top.
        rig.Frame("L", "R");
        ++frames;
    }
    ASSERT_NE(rig.game.Play1().clearState, kClearToppedOut);
    ASSERT_NE(rig.game.Play2().clearState, kClearToppedOut);
    EXPECT_EQ(frames, 1845);
    EXPECT_EQ(rig.game.State(), kDoublesStateEndPause);
}

TEST(Doubles, TopOutsLeadThroughTheEndPauseAndGameOverBackToSinglePlay) {
    DoublesRig rig;
    int frames = 0;
    while (Fields(rig.game).state == kDoublesStatePlaying && frames++ < 20000) rig.Frame("D", "D");
    ASSERT_EQ(rig.game.State(), kDoublesStateEndPause);
    // Whoever topped out, both pieces now stand still.
    const BlockState p1 = Fields(rig.game).play1.block.current, p2 = Fields(rig.game).play2.block.current;
    for (int i = 1; i <= 120; ++i) {
        rig.Frame("D", "D");
        ASSERT_EQ(rig.game.State(), kDoublesStateEndPause) << i;
    }
    EXPECT_EQ(rig.game.Play1().block.current.y, p1.y);
    EXPECT_EQ(rig.game.Play2().block.current.y, p2.y);
    rig.Frame();
    ASSERT_EQ(rig.game.State(), kDoublesStateGameOver);
    rig.sounds.clear();
    for (int i = 1; i <= 300; ++i) ASSERT_EQ(rig.Frame("A", "A"), 1) << i;
    EXPECT_EQ(rig.sounds.size(), 1u);
    EXPECT_EQ(rig.sounds[0], "SND_SE_GAMEOVER");
    EXPECT_EQ(rig.Frame(), 0);
    EXPECT_EQ(rig.game.State(), kDoublesStateIdle);
    EXPECT_EQ(rig.Frame(), 1);
}

TEST(Doubles, BothPlayersToppingOutInOneFrameIsOneTransition) {
    DoublesRig rig;
    for (int i = 0; i < 102; ++i) rig.Frame();
    // Fill the spawn rows so both spawns fail on the same frame.
    for (int y = 0; y <= 3; ++y)
        for (int x = 1; x <= 14; ++x) Fields(rig.game).well.cells[y][x] = 9;
    rig.Frame();
    EXPECT_EQ(rig.game.Play1().clearState, kClearToppedOut);
    EXPECT_EQ(rig.game.Play2().clearState, kClearToppedOut);
    EXPECT_EQ(rig.game.State(), kDoublesStateEndPause);
    EXPECT_EQ(Fields(rig.game).stateFrames, 0);
    for (int i = 0; i < 120; ++i) rig.Frame();
    EXPECT_EQ(rig.game.State(), kDoublesStateEndPause);
    rig.Frame();
    EXPECT_EQ(rig.game.State(), kDoublesStateGameOver);
}

}  // namespace
