// Line clears in the cycle: scoring with combo and bravo, the clear sounds,
// level counting and level stops, speed-ups, the delays after a clear,
// mode 2's rising garbage and mode 3's field wipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "game/engine/Play.h"
#include "game/engine/ModeTiming.h"
#include "tests/support/ScriptedPlay.h"

using namespace Game;
using test::CFakeCallback;
using test::CScriptedPlay;
using test::PlayCall;
using test::SetRows;

namespace {

// Sounds of the clear itself, without count-down, landing and lock sounds.
std::vector<std::string> ClearSounds(const CFakeCallback& callback) {
    std::vector<std::string> out;
    for (const std::string& s : callback.Sounds()) {
        if (s.rfind("SND_SE_ROUND", 0) == 0 || s == "SND_SE_LOCK" || s.rfind("SND_SE_VOICE", 0) == 0 ||
            s == "SND_SE_IRS") {
            continue;
        }
        out.push_back(s);
    }
    return out;
}

// Four rows with a one-column hole at the right wall: an upright I dropped
// there (spawn column 8, turned with A at spawn) clears all four.
void FourRowWell(CWell& well) {
    for (int y = 17; y <= 20; ++y) SetRows(well, {"#########."}, y);
}

// Spawns the next piece turned by A and locks it at once with down (20G
// modes), then runs the cycle to its next spawn.
int DropUprightAndWait(CScriptedPlay& run) {
    run.Frame("AD");
    int result = 0;
    for (int i = 0; i < 300 && run.play.phase != kPhaseActive; ++i) {
        const int r = run.Frame(".");
        if (r != 0) result = r;
    }
    return result;
}

}  // namespace

struct ScoreCase {
    const char* name;
    int mode;
    int level;
    std::vector<const char*> rows;  // ending at row 20
    const char* script;             // from the spawn frame until the lock
    int points;
};

class Scoring : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(Scoring, FollowsTheFormula) {
    const ScoreCase& c = GetParam();
    CWell well;
    CFakeCallback callback({kPieceO});
    CScriptedPlay run(well, callback);
    for (size_t i = 0; i < c.rows.size(); ++i) {
        SetRows(well, {c.rows[i]}, 20 - static_cast<int>(c.rows.size() - 1 - i));
    }
    run.Start(c.mode, c.level, 0, 8);  // the O falls into columns 9 and 10
    run.SkipCountdown();
    run.Run(c.script);
    ASSERT_TRUE(run.RunUntilPhase(kPhaseActive));
    EXPECT_EQ(callback.ValuesOf(PlayCall::kAddScore), std::vector<int>{c.points});
    EXPECT_EQ(callback.ValuesOf(PlayCall::kOnLinesCleared), std::vector<int>{2});
}

// Worked example, mode 4 level 0, two rows, locked on the spawn frame by down:
// level 2, combo 0 + 2*2 = 4, speed = LockDelayFor 31 - 1 active frame = 30;
// ((2 + 3) / 4 + 2*1 + 1) * (4 - 1) * bravo * 2 + (2 + 1) / 2 + 7 * 30.
// Mode 0 level 0, soft drop 18 rows (softDropRows 19) over 19 frames:
// ((1 + 2 + 19) * 3 * 1 * 2 + 1 + 7 * (31 - 19)) * 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scoring,
    ::testing::Values(
        ScoreCase{"two_rows_at_20G", 4, 0, {"#.........", "########..", "########.."}, "D", 235},
        ScoreCase{"bravo_when_the_well_empties", 4, 0, {"########..", "########.."}, "D", 307},
        ScoreCase{"mode_0_soft_drop_times_six", 0, 0, {"#.........", "########..", "########.."}, ". D*18",
                  1302}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.name); });

TEST(Combo, BuildsOverConsecutiveClearsAndResetsOnALockWithoutLines) {
    CWell well;
    CFakeCallback callback({kPieceI});
    CScriptedPlay run(well, callback);
    run.Start(4, 0, 0, 8);
    run.SkipCountdown();
    FourRowWell(well);
    DropUprightAndWait(run);
    EXPECT_EQ(run.play.combo, 6);
    EXPECT_TRUE(run.play.tetrisInCombo);
    SetRows(well, {"#########."}, 20);
    DropUprightAndWait(run);  // one row: combo 6 + 2 - 2
    EXPECT_EQ(run.play.combo, 6);
    well.Reset();
    DropUprightAndWait(run);  // no rows
    EXPECT_EQ(run.play.combo, 0);
    EXPECT_FALSE(run.play.tetrisInCombo);
    // Second clear, one row: level 5 (one from the wait) + 1 = 6, c = 6 + 2,
    // the rest of the I keeps the well from being empty (bravo 1), and the
    // lock on the spawn frame leaves speed 31 - 1.
    const std::vector<int> scores = callback.ValuesOf(PlayCall::kAddScore);
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[1], ((6 + 3) / 4 + 2 + 1) * (8 - 1) * 1 * 1 + (6 + 1) / 2 + 7 * 30);
    EXPECT_EQ(run.play.level, 8);
}

TEST(Combo, DoesNotCarryIntoTheNextGameOnTheSameEngine) {
    // The rules keep one engine for every game and its replay; a game that
    // ended on a clear must not lend its combo or its four-row streak to the
    // next one, or the same input would score and sound differently.
    auto firstClear = [](CScriptedPlay& run, CFakeCallback& callback) {
        run.well.Reset();
        run.Start(4, 0, 0, 8);
        run.SkipCountdown();
        FourRowWell(run.well);
        callback.ClearCalls();
        DropUprightAndWait(run);
        return std::make_pair(callback.ValuesOf(PlayCall::kAddScore), ClearSounds(callback));
    };
    CWell freshWell;
    CFakeCallback freshCallback({kPieceI});
    CScriptedPlay fresh(freshWell, freshCallback);
    const auto expected = firstClear(fresh, freshCallback);

    CWell well;
    CFakeCallback callback({kPieceI});
    CScriptedPlay run(well, callback);
    firstClear(run, callback);  // the previous game ends right after a four-row clear
    ASSERT_NE(run.play.combo, 0);
    EXPECT_EQ(firstClear(run, callback), expected);
}

TEST(ClearSounds, ConsecutiveFourRowClearsAndTheClearAfterThem) {
    CWell well;
    CFakeCallback callback({kPieceI});
    CScriptedPlay run(well, callback);
    run.Start(4, 0, 0, 8);
    run.SkipCountdown();
    FourRowWell(well);
    callback.ClearCalls();
    DropUprightAndWait(run);
    EXPECT_EQ(ClearSounds(callback),
              (std::vector<std::string>{"SND_SE_BREAK", "SND_SE_APPLE_HOUSE", "SND_SE_FALL"}));
    callback.ClearCalls();
    FourRowWell(well);
    DropUprightAndWait(run);
    EXPECT_EQ(ClearSounds(callback), (std::vector<std::string>{"SND_SE_BREAK", "SND_SE_WOW2",
                                                               "SND_SE_APPLE_HOUSE", "SND_SE_FALL"}));
    callback.ClearCalls();
    SetRows(well, {"#########."}, 20);
    DropUprightAndWait(run);
    EXPECT_EQ(ClearSounds(callback), (std::vector<std::string>{"SND_SE_BREAK", "SND_SE_WOW", "SND_SE_FALL"}));
}

TEST(LineClearDelay, KeepsTheRowsThenCollapsesAndWaitsTheLineAreOfTheSectionBelow) {
    CWell well;
    CFakeCallback callback({kPieceI});
    CScriptedPlay run(well, callback);
    run.Start(4, 98, 0, 8);  // 98 + 4 rows = 102: section 1, line ARE from section 0
    run.SkipCountdown();
    FourRowWell(well);
    SetRows(well, {"#........."}, 16);
    run.Frame("AD");
    run.Frame(".");
    EXPECT_EQ(run.play.phase, kPhaseLineClear);
    EXPECT_EQ(run.play.level, 102);
    EXPECT_EQ(test::RowText(well, 16), "#.........");
    EXPECT_EQ(test::RowText(well, 20), "..........");
    for (int i = 1; i < ClearDelayFor(4, 102); ++i) run.Frame(".");
    EXPECT_EQ(run.play.phase, kPhaseLineClear);
    run.Frame(".");
    EXPECT_EQ(run.play.phase, kPhaseLineAre);
    EXPECT_EQ(test::RowText(well, 20), "#.........");
    EXPECT_EQ(run.play.areFrames, LineAreFor(4, 101));
    EXPECT_NE(LineAreFor(4, 101), LineAreFor(4, 99));
    EXPECT_EQ(callback.Sounds().back(), "SND_SE_FALL");
}

TEST(LevelStop, HoldsAtNinetyNineUntilAClearCarriesItOver) {
    CWell well;
    CFakeCallback callback({kPieceI});
    CScriptedPlay run(well, callback);
    run.Start(4, 97, 0, 8);
    run.SkipCountdown();
    for (int i = 0; i < 5; ++i) {
        DropUprightAndWait(run);
        well.Reset();
    }
    EXPECT_EQ(run.play.level, 99);
    EXPECT_EQ(run.play.speedUps, 0);
    callback.ClearCalls();
    SetRows(well, {"#########."}, 20);
    DropUprightAndWait(run);
    EXPECT_EQ(run.play.level, 101);  // the clear to 100, then one for the piece
    EXPECT_EQ(run.play.levelStop, 200);
    EXPECT_EQ(run.play.speedUps, 1);
    const auto sounds = ClearSounds(callback);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "SND_SE_SPEEDUP"), sounds.end());
}

TEST(LevelStop, FinalStopReportsOnceAndTheRollScoresNothing) {
    struct Case {
        int mode;
        int level;
        int stop;
        bool speedUp;  // modes 0 and 5 count hundreds; 999 is no new stop
    };
    for (const Case& c : {Case{5, 299, 300, true}, Case{0, 298, 300, true}, Case{4, 998, 999, false}}) {
        CWell well;
        CFakeCallback callback({kPieceI});
        CScriptedPlay run(well, callback);
        run.Start(c.mode, c.level, 0, 8);
        run.SkipCountdown();
        // Mode 0 is slow: drop with down; the others are at 20G here.
        FourRowWell(well);
        int result = 0;
        if (GravityFor(c.mode, c.level) < kGravity20G) {
            result = run.Run("A D*25");
            for (int i = 0; i < 300 && run.play.phase != kPhaseActive; ++i) result |= run.Frame(".");
        } else {
            result = DropUprightAndWait(run);
        }
        EXPECT_EQ(result, kStepFinalLevel) << c.mode;
        EXPECT_EQ(run.play.level, c.stop) << c.mode;
        const auto sounds = callback.Sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "SND_SE_SPEEDUP"), c.speedUp ? 1 : 0) << c.mode;
        EXPECT_EQ(run.play.speedUps, c.level / 100 + (c.speedUp ? 1 : 0)) << c.mode;
        EXPECT_EQ(run.play.clearState, kClearReachedStop) << c.mode;
        run.Frame("A");
        EXPECT_EQ(run.play.clearState, kClearInRoll) << c.mode;
        // In the roll nothing is scored or reported and the level stays.
        callback.ClearCalls();
        FourRowWell(well);
        run.Run("D");
        for (int i = 0; i < 300 && run.play.phase != kPhaseActive; ++i) EXPECT_EQ(run.Frame("."), 0);
        EXPECT_TRUE(callback.ValuesOf(PlayCall::kAddScore).empty());
        EXPECT_TRUE(callback.ValuesOf(PlayCall::kOnLinesCleared).empty());
        EXPECT_EQ(run.play.level, c.stop);
    }
}

TEST(LevelStop, NinetyEightHundredsStopAtNineNineEight) {
    CWell well;
    CFakeCallback callback({kPieceO});
    CScriptedPlay run(well, callback);
    run.Start(4, 996);
    run.SkipCountdown();
    for (int i = 0; i < 4; ++i) {
        run.Frame("D");
        ASSERT_TRUE(run.RunUntilPhase(kPhaseActive));
        well.Reset();
    }
    EXPECT_EQ(run.play.level, 998);
    EXPECT_EQ(run.play.previousLevel, 998);
}

TEST(ModeThree, FinalClearPlaysGmThenWipesTheWellBottomUpBeforePlayGoesOn) {
    CWell well;
    CFakeCallback callback({kPieceI});
    CScriptedPlay run(well, callback);
    run.Start(3, 998, 0, 8);
    run.SkipCountdown();
    for (int y = 5; y <= 16; ++y) SetRows(well, {"#.#.#.#.#."}, y);
    SetRows(well, {"#########."}, 20);
    EXPECT_EQ(run.Run("AD ."), kStepFinalLevel);
    EXPECT_EQ(run.play.phase, kPhaseLineClear);
    callback.ClearCalls();
    run.Run(".*" + std::to_string(ClearDelayFor(3, 999)));
    EXPECT_EQ(run.play.phase, kPhaseFieldWipe);
    EXPECT_EQ(callback.Sounds(), (std::vector<std::string>{"SND_SE_FALL", "SND_SE_GM"}));

    // Rows 20, 19, ..., 1 at frames 7, 13, ..., 121.
    run.Run(".*6");
    EXPECT_EQ(test::RowText(well, 16), "#.#.#.#.#.");  // moved down one by the collapse: row 16 was 15
    run.Run(".");  // frame 7: row 20
    EXPECT_EQ(well.rowTimers[20], kClearEffectFrames);
    for (int f = 8; f <= 120; ++f) run.Frame(".");
    EXPECT_EQ(test::RowText(well, 5), "..........");
    EXPECT_EQ(test::RowText(well, 6), "..........");
    EXPECT_EQ(run.play.phase, kPhaseFieldWipe);
    EXPECT_EQ(well.rowTimers[1], 0);
    run.Frame(".");  // frame 121: row 1, then straight on
    EXPECT_EQ(well.rowTimers[1], kClearEffectFrames);
    EXPECT_EQ(run.play.phase, kPhaseActive);
    EXPECT_EQ(run.play.clearState, kClearInRoll);
    EXPECT_EQ(well.CountBlocks(), 0);
}

TEST(ModeTwo, AGarbageRowRisesAfterThirteenLocksWithoutLines) {
    CWell well;
    CFakeCallback callback({kPieceO});
    CScriptedPlay run(well, callback);
    run.Start(2, 0);
    run.SkipCountdown();
    for (int lock = 1; lock <= 13; ++lock) {
        ASSERT_TRUE(run.RunUntilPhase(kPhaseActive));
        well.Reset();  // keep the stack low; the wait before lock 13 is what counts
        callback.ClearCalls();
        run.Frame(".");
        ASSERT_TRUE(run.RunUntilPhase(kPhaseLocked, "D"));
        run.Frame(".");  // placed; ARE frame 1 comes next
        EXPECT_EQ(run.play.phase, kPhaseAre);
        run.Frame(".");
        const auto sounds = callback.Sounds();
        const bool rose = std::find(sounds.begin(), sounds.end(), "SND_SE_IRS") != sounds.end();
        EXPECT_EQ(rose, lock == 13) << "lock " << lock;
    }
    EXPECT_EQ(test::RowText(well, 20), ".#########");
    EXPECT_EQ(test::RowText(well, 19), "....00....");
    EXPECT_EQ(run.play.garbageCounter, 0);
    EXPECT_EQ(run.play.garbageIndex, 1);
}
