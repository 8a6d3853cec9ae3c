// The six medals and the line statistics, judged after every lock.
#include <gtest/gtest.h>

#include "game/rules/Grading.h"
#include "tests/rules/RulesHarness.h"
#include "tests/rules/PlayTestAccess.h"

namespace {

// Fills the visible well with n blocks from the bottom up.
void FillBlocks(Game::CWell& well, int n) {
    // Empties the rows first, so that exactly n blocks remain whatever stood there before. Row 0
    // and the cells outside columns 1 to 10 are left alone. 71 blocks make seven full rows and one
    // cell in the row above.
    for (int y = 1; y <= 20; ++y)
        for (int x = 1; x <= 10; ++x) well.cells[y][x] = Game::kCellEmpty;
    for (int y = 20; y >= 1 && n > 0; --y)
        for (int x = 1; x <= 10 && n > 0; ++x, --n) well.cells[y][x] = 2;
}

// The 40 blocks keep a clear from counting as an all clear, so other medals can be tested without
// that one joining in.
struct MedalRig : test::SingleRig {
    MedalRig(int mode, int level) {
        Fields(game).play.mode = mode;
        Fields(game).play.level = level;
        Fields(game).play.previousLevel = level;
        FillBlocks(Fields(game).well, 40);
    }
    // Puts the level back before each clear, so a long series of clears does not wander over a
    // level mark. The rules add the lines to this level: 97 with 4 lines is judged as 101.
    void Clear(int lines, int fromLevel) {
        Fields(game).play.level = fromLevel;
        Fields(game).play.previousLevel = fromLevel;
        game.OnLinesCleared(lines);
    }
};

TEST(Medals, RotationsAreJudgedOnlyWhenAClearPassesTheMarks) {
    struct Case {
        int level, lines;
        bool judged;
    };
    // The marks at 300 and 500 must be passed, so 299 + 1 does not count and 299 + 2 does, whereas
    // 999 must be met exactly.
    const Case cases[] = {
        {299, 1, false},  // lands on 300 exactly
        {299, 2, true},   {298, 3, true},  {499, 1, false}, {499, 2, true},
        {998, 1, true},   // lands on 999 exactly
        {998, 2, false},  // 1000 is not 999
        {250, 4, false},
    };
    for (const Case& c : cases) {
        MedalRig rig(1, c.level);
        Fields(rig.game).rotationSum = 12;
        Fields(rig.game).rotationPieces = 10;  // enough for both judgements
        rig.game.OnLinesCleared(c.lines);
        EXPECT_EQ(rig.game.Sheet().medalLevel[Game::kMedalRotation], c.judged ? 1 : 0)
            << c.level << "+" << c.lines;
        // A judgement also restarts the piece count, so the next one rates only the pieces locked
        // after it.
        EXPECT_EQ(rig.game.Sheet().rotationPieces, c.judged ? 0 : 10) << c.level << "+" << c.lines;
    }
}

// The rate asked for rises along the game: 5 turns in 6 pieces are enough on passing 300, while
// 999 takes 6 turns in 5. The sum returns to 0 even when the medal is missed.
TEST(Medals, RotationJudgementsNeedTheirRates) {
    struct Case {
        int level, lines, sum, pieces;
        bool earned;
    };
    const Case cases[] = {
        {299, 2, 5, 6, true},   // five turns per six pieces
        {299, 2, 4, 6, false},
        {998, 1, 6, 5, true},   // six turns per five pieces
        {998, 1, 5, 5, false},
    };
    for (const Case& c : cases) {
        MedalRig rig(1, c.level);
        Fields(rig.game).rotationSum = c.sum;
        Fields(rig.game).rotationPieces = c.pieces;
        rig.game.OnLinesCleared(c.lines);
        EXPECT_EQ(rig.game.Sheet().medalLevel[Game::kMedalRotation], c.earned ? 1 : 0) << c.sum;
        EXPECT_EQ(rig.game.Sheet().rotationSum, 0);
    }
}

// The 7 rotations count as 4, and with the 1 of the second piece the sum is 5.
TEST(Medals, LockedPiecesCountAtMostFourRotations) {
    test::SingleRig rig;
    rig.game.OnPieceLocked(7);
    rig.game.OnPieceLocked(1);
    EXPECT_EQ(rig.game.Sheet().rotationSum, 5);
    EXPECT_EQ(rig.game.Sheet().rotationPieces, 2);
}

// A lock with 150 blocks in the well arms the recovery, and a clear that leaves 70 or fewer
// completes it. At 71 it stays armed and silent. With the medal already at 3 the level cannot
// rise, yet the flash and sound still come; the flash value is the level times 256 plus 50.
TEST(Medals, RecoveryAtTheTopLevelStillFlashesAndSounds) {
    MedalRig rig(1, 50);
    Fields(rig.game).medalLevel[Game::kMedalRecovery] = 3;
    FillBlocks(Fields(rig.game).well, 150);
    rig.game.OnLinesCleared(0);
    EXPECT_EQ(rig.game.Sheet().recoveryArmed, 1);
    FillBlocks(Fields(rig.game).well, 71);
    rig.game.OnLinesCleared(1);
    EXPECT_EQ(rig.game.Sheet().recoveryArmed, 1);
    EXPECT_FALSE(rig.Heard("SND_SE_MEDAL"));
    FillBlocks(Fields(rig.game).well, 70);
    rig.game.OnLinesCleared(1);
    EXPECT_EQ(rig.game.Sheet().recoveryArmed, 0);
    EXPECT_EQ(rig.game.Sheet().medalLevel[Game::kMedalRecovery], 3);
    EXPECT_EQ(rig.game.Display().medalFlash[Game::kMedalRecovery], 3 * 256 + 50);
    EXPECT_TRUE(rig.Heard("SND_SE_MEDAL"));
}

// From 199 two lines lead to 201, which leaves section 1 and has its time judged: under 2700
// frames gives 3, under 3000 gives 2, under 3300 gives 1. The medal keeps its best level while the
// flash shows the new judgement, so 2800 frames with a medal of 3 keep the 3 but flash 2 x 256 +
// 50 = 562.
TEST(Medals, SectionTimeFlashShowsTheJudgementEvenBelowTheMedal) {
    struct Case {
        int frames, medalBefore, medalAfter, flashLevel;
    };
    const Case cases[] = {
        {2699, 0, 3, 3}, {2700, 0, 2, 2}, {2800, 3, 3, 2}, {2999, 1, 2, 2},
        {3000, 0, 1, 1}, {3299, 2, 2, 1}, {3300, 0, 0, 0},
    };
    for (const Case& c : cases) {
        MedalRig rig(4, 199);
        Fields(rig.game).medalLevel[Game::kMedalSectionTime] = c.medalBefore;
        Fields(rig.game).sectionTime[1] = c.frames;
        rig.game.OnLinesCleared(2);
        EXPECT_EQ(rig.game.Sheet().medalLevel[Game::kMedalSectionTime], c.medalAfter) << c.frames;
        EXPECT_EQ(rig.game.Display().medalFlash[Game::kMedalSectionTime],
                  c.flashLevel ? c.flashLevel * 256 + 50 : 0)
            << c.frames;
    }
}

// The first rig goes from 150 to 154 and stays in its section; the second leaves its section, but
// in mode 3.
TEST(Medals, SectionTimeIsJudgedOnlyInModeFourAndOnlyWhenASectionIsLeft) {
    MedalRig four(4, 150);
    four.game.OnLinesCleared(4);
    MedalRig three(3, 199);
    three.game.OnLinesCleared(2);
    EXPECT_EQ(four.game.Sheet().medalLevel[Game::kMedalSectionTime], 0);
    EXPECT_EQ(three.game.Sheet().medalLevel[Game::kMedalSectionTime], 0);
}

TEST(Medals, FourLineMedalStepsDependOnTheMode) {
    struct Case {
        int mode;
        int steps[3];
    };
    // The steps of mode 1 are 0, which the count from 1 to 40 does not meet, so no medal is
    // expected there.
    const Case cases[] = {{3, {10, 20, 36}}, {4, {5, 10, 17}}, {1, {0, 0, 0}}};
    for (const Case& c : cases) {
        MedalRig rig(c.mode, 0);
        int expected = 0;
        for (int n = 1; n <= 40; ++n) {
            rig.Clear(4, 10);
            for (int s : c.steps)
                if (n == s) ++expected;
            ASSERT_EQ(rig.game.Sheet().medalLevel[Game::kMedalFourLines], expected)
                << "mode " << c.mode << " after " << n;
        }
        // The index is the number of lines less one.
        EXPECT_EQ(rig.game.Sheet().clearsBySize[3], 40);
    }
}

// The section is that of the level after the clear, so the one begun at 97 counts for section 1
// and not for 0. A clear to 1001 writes index 10, which the array must have room for.
TEST(Medals, FourLinesCountBySectionOfTheLevelTheyProduce) {
    MedalRig rig(3, 0);
    rig.Clear(4, 97);   // to 101: section 1
    rig.Clear(4, 997);  // to 1001: counter 10, in no section
    EXPECT_EQ(rig.game.Sheet().fourLinesBySection[0], 0);
    EXPECT_EQ(rig.game.Sheet().fourLinesBySection[1], 1);
    EXPECT_EQ(rig.game.Sheet().fourLinesBySection[10], 1);
}

// The medal rises with the 4th, 5th and 7th multi-line clear of a chain. A lock without lines ends
// the chain but leaves the clear counts standing.
TEST(Medals, ChainMedalCountsMultiLineClearsInARow) {
    MedalRig rig(2, 10);
    const int expectedAfter[] = {0, 0, 0, 1, 2, 2, 3, 3};
    for (int i = 0; i < 8; ++i) {
        rig.Clear(2, 10);
        rig.Clear(1, 10);  // singles neither count nor break the chain
        EXPECT_EQ(rig.game.Sheet().medalLevel[Game::kMedalChain], expectedAfter[i]) << i;
    }
    rig.Clear(0, 10);
    EXPECT_EQ(rig.game.Sheet().multiClearChain, 0);
    EXPECT_EQ(rig.game.Sheet().clearsBySize[0], 8);
    EXPECT_EQ(rig.game.Sheet().clearsBySize[1], 8);
}

// The well is emptied each round so that every clear is an all clear. The fourth still shows the
// notice, but makes no medal sound because the medal is already at 3, unlike recovery.
TEST(Medals, AnAllClearShowsTheNoticeAndRaisesTheMedalUpToThree) {
    MedalRig rig(1, 10);
    for (int i = 1; i <= 4; ++i) {
        FillBlocks(Fields(rig.game).well, 0);
        // Sounds still queued must reach the log before it is emptied, since Heard drains the
        // queue again and would otherwise report them for this round.
        rig.Drain();
        rig.sounds.clear();
        rig.Clear(1, 10);
        EXPECT_EQ(rig.game.Display().allClearTimer, 90);
        EXPECT_EQ(rig.game.Sheet().medalLevel[Game::kMedalAllClear], i < 3 ? i : 3);
        EXPECT_EQ(rig.Heard("SND_SE_MEDAL"), i <= 3) << i;
    }
}

}  // namespace
