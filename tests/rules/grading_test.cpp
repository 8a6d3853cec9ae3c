// Mode-3 grading (points, chains, decay, roll type, M and GM) and mode 4's
// marks and 500 cut-off.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/rules/Grading.h"
#include "tests/rules/RulesHarness.h"
#include "tests/rules/PlayTestAccess.h"

namespace {

using Game::GradePointGain;

// A rig standing in a mode-3 (or other) game at a level, with a few blocks
// in the well so no clear counts as an all clear.
struct GradingRig : test::SingleRig {
    // The rig writes the fields directly and plays no frames, so a test calls one rule at a time.
    // Both levels start equal, so no level crossing shows until a test sets previousLevel lower.
    explicit GradingRig(int mode, int level = 0) {
        Fields(game).play.mode = mode;
        Fields(game).play.level = level;
        Fields(game).play.previousLevel = level;
        test::SetRows(Fields(game).well, {"#.#......."});
    }
};

// Four lines at internal grade 0 and level 260 give 50 x 1.0 x 2 = 100 points. That is exactly
// enough for the next internal grade, and the points restart at 0. The shown grade is an index
// whose text comes from GradeName: index 1 reads "8".
TEST(Grading, TheWorkedExampleRaisesTheGradeToEight) {
    GradingRig rig(3, 260);
    rig.game.OnLinesCleared(4);
    EXPECT_EQ(rig.game.Sheet().internalGrade, 1);
    EXPECT_EQ(rig.game.Sheet().gradePoints, 0);
    EXPECT_EQ(rig.game.Sheet().grade, 1);
    EXPECT_STREQ(Game::GradeName(rig.game.Sheet().grade), "8");
    EXPECT_EQ(rig.game.Display().gradeFlash, 128);
    EXPECT_TRUE(rig.Heard("SND_SE_GRADEUP"));
    EXPECT_EQ(rig.game.Sheet().gradeChain, 1);
    // Compared whole, not masked: the first clear must also have removed whatever else the flags
    // held at the start of the game.
    EXPECT_EQ(rig.game.Sheet().gradeFlags, Game::kGradeFlagMultiClear | Game::kGradeFlagFreshGradeUp);
}

// Points are base x chain multiplier x level factor, rounded down. The level factor in these rows
// is level / 250 + 1 in whole numbers: 249 gives 1, 260 gives 2, 500 gives 3 and 999 gives 4.
TEST(Grading, PointGainFollowsTheTablesAndTheLevel) {
    struct Case {
        int internal, chain, lines, level, gain;
    };
    const Case cases[] = {
        {0, 0, 4, 260, 100},  // 50 x 1.0 x 2
        {0, 1, 2, 0, 28},     // 20 x 1.4
        {0, 3, 3, 500, 240},  // 40 x 2.0 x 3
        {10, 2, 1, 249, 2},   // 2 x 1.2 = 2.4 -> 2
        {31, 9, 3, 999, 156},  // 13 x 3.0 x 4
        {5, 9, 4, 0, 30},     // 4 lines never multiply
        {0, 0, 0, 500, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GradePointGain(c.internal, c.chain, c.lines, c.level), c.gain)
            << c.internal << " " << c.chain << " " << c.lines << " " << c.level;
}

// A chain has no upper limit, but the multiplier table does, so longer chains must read its row
// for 9 and not run past it. For three lines that row is 3.0, hence 40 x 3.0 = 120 at level 0.
TEST(Grading, ChainsOfTenAndMoreKeepTheLastRow) {
    for (int lines = 1; lines <= 4; ++lines) {
        EXPECT_EQ(Game::ChainMultiplierTenths(10, lines), Game::ChainMultiplierTenths(9, lines));
        EXPECT_EQ(Game::ChainMultiplierTenths(500, lines), Game::ChainMultiplierTenths(9, lines));
    }
    EXPECT_EQ(GradePointGain(0, 12, 3, 0), 120);
}

// The two multi-line clears count the chain up to 2, and the lock with 0 lines drops it to 0. The
// flags are masked because this test judges the multi-clear bit alone.
TEST(Grading, ALockWithoutLinesEndsTheChainAndTheMultiClearFlag) {
    GradingRig rig(3, 100);
    rig.game.OnLinesCleared(2);
    rig.game.OnLinesCleared(3);
    EXPECT_EQ(rig.game.Sheet().gradeChain, 2);
    rig.game.OnLinesCleared(0);
    EXPECT_EQ(rig.game.Sheet().gradeChain, 0);
    EXPECT_EQ(rig.game.Sheet().gradeFlags & Game::kGradeFlagMultiClear, 0);
}

// At internal grade 31 there is no further step, so points are not reset on reaching 100. At level
// 900 a single is worth 2 x 4 = 8: 90 becomes 98 with no flag set, and the next single passes 100.
// That sets the fresh-grade-up flag, which holds back decay, while the internal and shown grades
// stay as they are.
TEST(Grading, InternalGradeThirtyOneKeepsGatheringPoints) {
    GradingRig rig(3, 900);
    Fields(rig.game).internalGrade = 31;
    Fields(rig.game).grade = 17;
    Fields(rig.game).gradePoints = 90;
    Fields(rig.game).gradeFlags = 0;
    rig.game.OnLinesCleared(1);  // +2 x 4
    EXPECT_EQ(rig.game.Sheet().gradePoints, 98);
    EXPECT_EQ(rig.game.Sheet().gradeFlags, 0);
    rig.game.OnLinesCleared(1);
    EXPECT_EQ(rig.game.Sheet().internalGrade, 31);
    EXPECT_GE(rig.game.Sheet().gradePoints, 100);
    EXPECT_EQ(rig.game.Sheet().gradeFlags, Game::kGradeFlagFreshGradeUp);
    EXPECT_EQ(rig.game.Sheet().grade, 17);
}

// The shown grade trails the internal one and catches up a step at a time: entitled to 7 and
// standing at 3, it goes to 4 and does not jump.
TEST(Grading, ShownGradeRisesOneStepPerClear) {
    GradingRig rig(3, 0);
    Fields(rig.game).internalGrade = 9;  // entitles to shown grade 7
    Fields(rig.game).grade = 3;
    rig.game.OnLinesCleared(1);
    EXPECT_EQ(rig.game.Sheet().grade, 4);
}

// Losing a point takes both an active piece and clear flags. The numbers in the flags column are
// single bits, so each of the last three rows shows that one bit is enough to stop the decay.
TEST(Grading, PointsDecayOnlyWhileAPieceIsInPlayAndNoFlagHolds) {
    struct Case {
        const char* what;
        int previousPhase, phase, flags;
        bool decays;
    };
    // The second and third rows keep previousPhase active and change phase alone, which pins the
    // current phase as the one that counts: the frame of the lock no longer decays.
    const Case cases[] = {
        {"piece falling", Game::kPhaseActive, Game::kPhaseActive, 0, true},
        {"piece locked this frame", Game::kPhaseActive, Game::kPhaseLocked, 0, false},
        {"lock wait this frame", Game::kPhaseActive, Game::kPhaseLockWait, 0, false},
        {"between pieces", Game::kPhaseAre, Game::kPhaseAre, 0, false},
        {"multi clear chain", Game::kPhaseActive, Game::kPhaseActive, 1, false},
        {"fresh grade up", Game::kPhaseActive, Game::kPhaseActive, 16, false},
        {"end roll", Game::kPhaseActive, Game::kPhaseActive, 256, false},
    };
    for (const Case& c : cases) {
        GradingRig rig(3);
        Fields(rig.game).gradePoints = 10;
        Fields(rig.game).gradeFlags = c.flags;
        Fields(rig.game).play.previousPhase = c.previousPhase;
        Fields(rig.game).play.phase = c.phase;
        // Calling the upkeep alone keeps the phases and flags as set for the whole interval; a
        // full Update could change them on the way. One interval takes one point, so 10 becomes 9.
        for (int i = 0; i < 125; ++i) rig.game.GradeUpkeep();  // decay interval of grade 0
        EXPECT_EQ(rig.game.Sheet().gradePoints, c.decays ? 9 : 10) << c.what;
    }
}

// Checks the flags that Init leaves, before any frame or clear. It does not run the decay itself;
// the table above shows how set flags hold it back.
TEST(Grading, NoDecayBeforeTheFirstClearOfAGame) {
    test::SingleRig rig;
    EXPECT_EQ(rig.game.Sheet().gradeFlags, Game::kGradeFlagsAtStart);
}

// One way to break a set of values that otherwise qualifies for the invisible roll, and the
// verdict expected afterwards.
struct RollCase {
    const char* what;
    // The arrays arrive as pointers and the two single values as references, so a change made here
    // reaches the caller's variables. A plain function pointer means the lambdas cannot capture
    // anything.
    void (*spoil)(int* sectionTime, int8_t* fours, int& playTime, int& grade);
    bool qualifies;
};

TEST(Grading, TheInvisibleRollNeedsEveryCondition) {
    const RollCase cases[] = {
        {"all met at their limits", [](int*, int8_t*, int&, int&) {}, true},
        {"play time over 31500", [](int*, int8_t*, int& t, int&) { t = 31501; }, false},
        {"a first-half section over 3900", [](int* s, int8_t*, int&, int&) { s[2] = 3901; }, false},
        {"one 4-line clear in section 1", [](int*, int8_t* f, int&, int&) { f[1] = 1; }, false},
        {"no 4-line clear in section 8", [](int*, int8_t* f, int&, int&) { f[8] = 0; }, false},
        {"a section 121 frames slower than the one before",
         [](int* s, int8_t*, int&, int&) { s[7] = s[6] + 121; s[8] = s[7]; s[9] = 0; }, false},
        {"the last section over 2700", [](int* s, int8_t*, int&, int&) { s[9] = 2701; }, false},
        {"shown grade S8", [](int*, int8_t*, int&, int& g) { g = 16; }, false},
    };
    // Built anew for each case, because spoil changes the values. They sit on the limits: up to
    // 3900 frames in sections 0 to 4, then at most 120 more than the section before (2400, 2520,
    // 2640), and at most 2700 in section 9. The play time is judged as its own value and need not
    // equal the sum of the sections, which is 31260 here.
    for (const RollCase& c : cases) {
        int sectionTime[10] = {3900, 3900, 3900, 3900, 2400, 2520, 2640, 2700, 2700, 2700};
        int8_t fours[16] = {2, 2, 2, 2, 2, 1, 1, 1, 1};
        int playTime = 31500, grade = 17;
        c.spoil(sectionTime, fours, playTime, grade);
        EXPECT_EQ(Game::QualifiesForInvisibleRoll(playTime, sectionTime, fours, grade), c.qualifies)
            << c.what;
    }
}

// Each condition of the invisible roll spoiled alone, as explain lists them: exactly that
// one fails, with its section, its measured value and its bound.
TEST(Grading, EachInvisibleRollConditionIsJudgedOnItsOwn) {
    struct Spoil {
        int failing;  // index into the judged conditions
        // -1 marks a condition on the game as a whole, such as play time or shown grade.
        int section;
        void (*spoil)(int* s, int8_t* f, int& t, int& g);
    };
    // The order must match the order in which JudgeInvisibleRoll fills its array. Section 4 falls
    // under two rules for 4-line clears: with one clear it misses "at least 2" alone, with none it
    // misses "at least 1" as well. Section 9 has two upper bounds: 2579 in section 8 lowers the
    // first to 2699, just under the 2700 played, while 2701 breaks the fixed 2700.
    const Spoil spoils[] = {
        {0, -1, [](int*, int8_t*, int& t, int&) { t = 31501; }},
        {1, 0, [](int* s, int8_t*, int&, int&) { s[0] = 3901; }},
        {2, 1, [](int* s, int8_t*, int&, int&) { s[1] = 3901; }},
        {3, 2, [](int* s, int8_t*, int&, int&) { s[2] = 3901; }},
        {4, 3, [](int* s, int8_t*, int&, int&) { s[3] = 3901; }},
        {5, 4, [](int* s, int8_t*, int&, int&) { s[4] = 3901; }},
        {6, 0, [](int*, int8_t* f, int&, int&) { f[0] = 1; }},
        {7, 1, [](int*, int8_t* f, int&, int&) { f[1] = 1; }},
        {8, 2, [](int*, int8_t* f, int&, int&) { f[2] = 1; }},
        {9, 3, [](int*, int8_t* f, int&, int&) { f[3] = 1; }},
        {10, 4, [](int*, int8_t* f, int&, int&) { f[4] = 1; }},
        {11, 4, [](int*, int8_t* f, int&, int&) { f[4] = 0; }},  // fails the "at least 2" too
        {12, 5, [](int*, int8_t* f, int&, int&) { f[5] = 0; }},
        {13, 6, [](int*, int8_t* f, int&, int&) { f[6] = 0; }},
        {14, 7, [](int*, int8_t* f, int&, int&) { f[7] = 0; }},
        {15, 8, [](int*, int8_t* f, int&, int&) { f[8] = 0; }},
        {16, 5, [](int* s, int8_t*, int&, int&) { s[5] = 2521; }},
        {17, 6, [](int* s, int8_t*, int&, int&) { s[6] = 2641; }},
        {18, 7, [](int* s, int8_t*, int&, int&) { s[7] = 2761; }},
        {19, 8, [](int* s, int8_t*, int&, int&) { s[8] = 2821; }},
        {20, 9, [](int* s, int8_t*, int&, int&) { s[8] = 2579; }},
        {21, 9, [](int* s, int8_t*, int&, int&) { s[9] = 2701; }},
        {22, -1, [](int*, int8_t*, int&, int& g) { g = 16; }},
    };
    // Compares the counts, so a condition added to the rules does not compile here until it gets a
    // row of its own.
    static_assert(sizeof(spoils) / sizeof(spoils[0]) == Game::kRollConditionCount, "every condition spoiled once");
    for (const Spoil& c : spoils) {
        SCOPED_TRACE(c.failing);
        int sectionTime[10] = {3900, 3900, 3900, 3900, 2400, 2520, 2640, 2700, 2700, 2700};
        int8_t fours[16] = {2, 2, 2, 2, 2, 1, 1, 1, 1};
        int playTime = 31500, grade = 17;
        Game::RollCondition judged[Game::kRollConditionCount];
        Game::JudgeInvisibleRoll(playTime, sectionTime, fours, grade, judged);
        // The unspoiled values must pass first; otherwise a failure below could not be put down to
        // the spoil.
        for (const Game::RollCondition& j : judged) EXPECT_TRUE(j.met) << j.what << " " << j.section;
        c.spoil(sectionTime, fours, playTime, grade);
        Game::JudgeInvisibleRoll(playTime, sectionTime, fours, grade, judged);
        int failed = 0;
        for (int i = 0; i < Game::kRollConditionCount; ++i) failed += judged[i].met ? 0 : 1;
        EXPECT_FALSE(judged[c.failing].met);
        EXPECT_EQ(judged[c.failing].section, c.section);
        // A per-section condition lies within the run of sections its rule judges.
        if (c.section >= 0) {
            EXPECT_LE(judged[c.failing].ruleFirst, c.section);
            EXPECT_GE(judged[c.failing].ruleLast, c.section);
        }
        EXPECT_EQ(failed, c.failing == 11 ? 2 : 1);
        // An upper bound fails with the measured value above it (2521 against 2520), a lower bound
        // with the value below it (1 against 2). So for a failed condition this comparison tells
        // which kind it is, and atMost has to agree.
        EXPECT_EQ(judged[c.failing].atMost, judged[c.failing].measured > judged[c.failing].bound);
        EXPECT_FALSE(Game::QualifiesForInvisibleRoll(playTime, sectionTime, fours, grade));
    }
}

// The promotion needs shown grade 17 and roll type 3 together. With both, 3690 roll frames give
// 19, anything from 1 to 3689 gives 18, and a roll that has not begun leaves 17. The sound must
// follow exactly when the grade changes.
TEST(Grading, FinalGradeIsGmOnlyAfterSurvivingTheWholeInvisibleRoll) {
    struct Case {
        int grade, rollType, rollFrames, expected;
    };
    const Case cases[] = {
        {17, 3, 3690, 19}, {17, 3, 3689, 18}, {17, 3, 1, 18},
        {17, 3, 0, 17},    {17, 2, 3690, 17}, {16, 3, 3690, 16},
    };
    for (const Case& c : cases) {
        GradingRig rig(3);
        Fields(rig.game).grade = c.grade;
        Fields(rig.game).rollType = c.rollType;
        Fields(rig.game).rollFrames = c.rollFrames;
        rig.game.FinalGradeCheck();
        EXPECT_EQ(rig.game.Sheet().grade, c.expected) << c.grade << " " << c.rollType << " " << c.rollFrames;
        EXPECT_EQ(rig.Heard("SND_SE_GRADEUP"), c.expected != c.grade);
    }
}

// 12287 is the last play time that still earns the mark; the next test uses 12288. The previous
// level of 498 makes this the moment at which 500 is reached.
TEST(ModeFour, ReachingFiveHundredInTimeGivesM) {
    GradingRig rig(4, 500);
    Fields(rig.game).play.previousLevel = 498;
    Fields(rig.game).playTime = 12287;
    rig.game.ApplyModeRules();
    EXPECT_EQ(rig.game.Sheet().grade, Game::kGradeM);
    EXPECT_EQ(rig.game.Display().gradeFlash, 128);
    EXPECT_TRUE(rig.Heard("SND_SE_GM"));
    EXPECT_FALSE(rig.game.Play().stopAt500);
}

// A clear can carry the level past 500, here from 499 to 502. The cut-off pulls it back to 500 and
// sets previousLevel to match, so the same crossing is not seen again.
TEST(ModeFour, ReachingFiveHundredLateStopsTheGameThere) {
    GradingRig rig(4, 502);
    Fields(rig.game).play.previousLevel = 499;
    Fields(rig.game).playTime = 12288;
    rig.game.ApplyModeRules();
    EXPECT_EQ(rig.game.Sheet().grade, 0);
    EXPECT_TRUE(rig.Heard("SND_SE_GM"));
    EXPECT_TRUE(rig.game.Play().stopAt500);
    EXPECT_EQ(rig.game.Play().level, 500);
    EXPECT_EQ(rig.game.Play().previousLevel, 500);
    EXPECT_EQ(rig.game.Play().levelStop, 500);
    EXPECT_EQ(rig.game.Play().clearState, Game::kClearReachedStop);
}

TEST(ModeFour, ReachingNineNineNineGivesGm) {
    GradingRig rig(4, 999);
    Fields(rig.game).play.previousLevel = 997;
    Fields(rig.game).grade = Game::kGradeM;
    rig.game.ApplyModeRules();
    EXPECT_EQ(rig.game.Sheet().grade, Game::kGradeGM);
}

// Starts a game of the mode from the menus at level 0, drops the first piece,
// then puts the game at the given level and play time and fills the rest of the
// rows the piece lies in, so that its lock clears them. Returns how often "SND_SE_GM"
// is requested from the lock until the next piece is in play.
int GmRequestsOfAFinalClear(int mode, int level, int playTime) {
    test::SingleRig rig;
    rig.StartFromMenus(mode);
    while (rig.game.Play().previousPhase != Game::kPhaseActive) rig.Frame();
    // The level is changed after the drop, while the piece is already lying on the floor, so the
    // new level has no part in how this piece came down.
    rig.Frame("U");  // down onto the floor at any gravity
    Game::CSinglePlay& game = rig.game;
    Fields(game).play.level = Fields(game).play.previousLevel = level;
    Fields(game).playTime = playTime;
    // A copy with the falling piece stamped in. Cells that differ from the real well are the
    // piece's own, which gives its rows without knowing its shape.
    Game::CWell withPiece = game.Well();
    withPiece.Place(game.Play().block.current, 0);
    for (int y = 1; y <= 20; ++y) {
        bool pieceRow = false;
        for (int x = 1; x <= 10; ++x) pieceRow = pieceRow || withPiece.cells[y][x] != game.Well().cells[y][x];
        // Emptiness is read from the copy, so the piece's own cells stay free in the real well and
        // the lock itself completes the rows.
        for (int x = 1; x <= 10 && pieceRow; ++x) {
            if (withPiece.cells[y][x] == Game::kCellEmpty) Fields(game).well.cells[y][x] = Game::kCellGarbage;
        }
    }
    rig.sounds.clear();
    rig.Frame("D");  // locks at once
    EXPECT_NE(game.Play().phase, Game::kPhaseActive) << "the piece should have locked";
    // Covers the line-clear delay and the wait for the next piece, where a second request could
    // come. The limit of 200 frames ends the loop when no further piece comes into play.
    for (int frame = 0; frame < 200 && game.Play().phase != Game::kPhaseActive; ++frame) rig.Frame();
    return static_cast<int>(std::count(rig.sounds.begin(), rig.sounds.end(), "SND_SE_GM"));
}

// The final level, mode 4's M and its cut-off each sound "GM" once, whether the
// cycle (end of the line-clear delay), the marks or both see the moment.
TEST(ModeFour, EveryMarkAndTheFinalLevelSoundGmOnce) {
    struct Case {
        const char* what;
        int mode, level, playTime;
    };
    // Each level is one short of its mark, so that a single line is enough. The play times 12288
    // and 100 lie on either side of the limit for reaching 500 in mode 4.
    const Case cases[] = {
        {"mode 4 reaching 999", 4, 998, 20000},
        {"mode 4 reaching 500 late: the cut-off", 4, 499, 12288},
        {"mode 4 reaching 500 in time: M", 4, 499, 100},
        {"mode 0 reaching 300", 0, 299, 100},
        {"mode 3 reaching 999", 3, 998, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(GmRequestsOfAFinalClear(c.mode, c.level, c.playTime), 1) << c.what;
}

// levelCursor 1 stands for a start from the second entry of the level list. The three calls would
// otherwise give M, the cut-off and GM in turn; the first leaves the levels at 499 and 500, so the
// second sees the same crossing with a late time.
TEST(ModeFour, AGameStartedAboveZeroEarnsNoMarks) {
    GradingRig rig(4, 500);
    Fields(rig.game).play.previousLevel = 499;
    Fields(rig.game).levelCursor = 1;
    Fields(rig.game).playTime = 100;
    rig.game.ApplyModeRules();
    Fields(rig.game).playTime = 20000;
    rig.game.ApplyModeRules();
    Fields(rig.game).play.level = 999;
    Fields(rig.game).play.previousLevel = 998;
    rig.game.ApplyModeRules();
    EXPECT_EQ(rig.game.Sheet().grade, 0);
    EXPECT_FALSE(rig.game.Play().stopAt500);
    EXPECT_FALSE(rig.Heard("SND_SE_GM"));
}

// The first of these clears alone would raise the grade in mode 3, as the worked example shows.
TEST(Grading, OtherModesNeverChangeTheGrade) {
    for (int mode : {0, 1, 2, 6, 7}) {
        GradingRig rig(mode, 260);
        rig.game.OnLinesCleared(4);
        rig.game.OnLinesCleared(4);
        EXPECT_EQ(rig.game.Sheet().grade, 0) << mode;
        EXPECT_EQ(rig.game.Sheet().gradePoints, 0) << mode;
    }
}

}  // namespace
