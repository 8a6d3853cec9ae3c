// What each mode does differently, asked of the cycle and the rules by playing
// them: one row of expectations per mode, each column checked by what a game
// of that mode does, never by reading the mode table back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/ModeRules.h"
#include "game/engine/Play.h"
#include "game/rules/Grading.h"
#include "game/engine/ModeTiming.h"
#include "save/SingleReplay.h"
#include "tests/rules/RulesHarness.h"
#include "tests/rules/PlayTestAccess.h"
#include "tests/support/ScriptedPlay.h"

namespace {

using Game::kPhaseActive;
using test::CFakeCallback;
using test::CScriptedPlay;
using test::PlayCall;
using test::SetRows;

struct ModeCase {
    int mode;
    // The cycle.
    bool sonicDrop;       // up on the spawn frame lands the piece
    bool lockWait;        // a lock passes through the lock wait
    int scoreTimes;       // a clear scores this many times a plain mode's
    int stopFrom150;      // the level stop of a game at 150
    bool risingGarbage;   // thirteen locks without lines raise a garbage row
    bool fieldWipe;       // the final clear wipes the well
    // The rules.
    int queueTries;       // the next queue of a started game: 4 or 6 tries
    bool rollOutlives;    // a top-out in the roll keeps the game playing
    bool gradePoints;     // a single earns grade points
    bool marks;           // 500 in time from level 0 earns M
    bool sectionMedal;    // a fast section earns the section-time medal
    std::vector<int> fourLineMedalAt;  // 4-line counts that raise the 4-line medal
    bool endingWaitsAfterFullRoll;     // the end sequence waits 240 frames more
    bool endingWaitsAfterNoRoll;
    bool fadesAt900;      // the stack is hidden at level 900
    int rollFrames;       // frames of a whole end roll
    // The menus and lists.
    int levelEntries;     // entries of the level menu
    bool rollTypeChoice;  // left and right on the level menu change the roll type
    bool defaultName;     // the demo list names it "MODE n" without configured names
    bool listGrade;       // the demo list line shows the grade
    bool showsGradeNine;  // a grade below M is shown
    bool showsGradeM;
};

// One row per mode, as the game plays today.
const ModeCase kCases[] = {
    {0, true, false, 6, 300, false, false, 4, true, false, false, false, {}, false, false, false, 1845, 0, false,
     true, false, false, false},
    {1, false, true, 1, 200, false, false, 4, false, false, false, false, {}, false, false, false, 1845, 10, false,
     true, false, false, false},
    {2, true, false, 1, 200, true, false, 6, false, false, false, false, {}, false, false, false, 1845, 10, false,
     true, false, false, false},
    {3, true, false, 1, 200, false, true, 6, false, true, false, false, {10, 20, 36}, true, true, false, 3690, 11,
     true, true, true, true, true},
    {4, true, false, 1, 200, false, false, 6, true, false, true, true, {5, 10, 17}, true, false, false, 1845, 10,
     false, true, false, false, true},
    {5, true, false, 1, 300, false, false, 6, false, false, false, false, {}, false, false, false, 1845, 0, false,
     true, false, false, false},
    {6, true, false, 1, 200, false, false, 6, false, false, false, false, {}, false, false, true, 1845, 7, false,
     false, false, false, false},
    {7, true, false, 1, 200, false, false, 6, true, false, false, false, {}, false, false, false, 1845, 10, false,
     false, false, false, false},
};
static_assert(sizeof(kCases) / sizeof(kCases[0]) == Game::kModeCount, "a row of expectations per mode");

// --- the cycle ---

bool UpLandsTheSpawnedPiece(int mode) {
    Game::CWell well;
    CFakeCallback callback({Game::kPieceO});
    CScriptedPlay run(well, callback);
    run.Start(mode, 0);
    run.SkipCountdown();
    run.Frame(".");
    run.Frame("U");
    return !run.play.block.CanMoveDown();
}

bool LockPassesTheLockWait(int mode) {
    Game::CWell well;
    CFakeCallback callback({Game::kPieceO});
    CScriptedPlay run(well, callback);
    run.Start(mode, 0);
    run.SkipCountdown();
    return run.RunUntilPhase(Game::kPhaseLockWait, "D", 400);
}

// A two-row clear at level 0 by a piece left to lock by itself, so that no
// drop and no quick lock add to its points.
int ScoreOfALeftAloneClear(int mode) {
    Game::CWell well;
    CFakeCallback callback({Game::kPieceO});
    CScriptedPlay run(well, callback);
    SetRows(well, {"#.........", "########..", "########.."});
    run.Start(mode, 0, 0, 8);
    run.SkipCountdown();
    run.Frame(".");
    EXPECT_TRUE(run.RunUntilPhase(Game::kPhaseLineAre, ".", 3000)) << "mode " << mode;
    const std::vector<int> points = callback.ValuesOf(PlayCall::kAddScore);
    return points.size() == 1 ? points[0] : -1;
}

int LevelStopOfAGameAt150(int mode) {
    Game::CWell well;
    CFakeCallback callback;
    CScriptedPlay run(well, callback);
    run.Start(mode, 150);
    return run.play.levelStop;
}

bool ThirteenLocksRaiseGarbage(int mode) {
    Game::CWell well;
    // Pieces side by side along the floor: nothing clears, nothing tops out.
    CFakeCallback callback({Game::kPieceI});
    CScriptedPlay run(well, callback);
    run.Start(mode, 0);
    run.SkipCountdown();
    for (int piece = 0; piece < 13; ++piece) {
        run.Frame(piece % 2 ? "L" : "R");
        if (!run.RunUntilPhase(Game::kPhaseAre, "D", 3000)) return false;
        if (!run.RunUntilPhase(kPhaseActive, ".", 200)) return false;
    }
    for (const std::string& s : callback.Sounds())
        if (s == "SND_SE_IRS") return true;
    return false;
}

bool FinalClearWipesTheWell(int mode) {
    Game::CWell well;
    CFakeCallback callback({Game::kPieceO});
    CScriptedPlay run(well, callback);
    run.Start(mode, 150);
    const int finalLevel = run.play.levelStop == 300 ? 300 : Game::kMaxLevel;
    SetRows(well, {"########..", "########.."});
    run.Start(mode, finalLevel - 2, 0, 8);
    run.SkipCountdown();
    run.Frame("D");
    return run.RunUntilPhase(Game::kPhaseFieldWipe, ".", 400);
}

// --- the rules ---

// A rig whose side stands on its level menu for the mode, whatever the mode
// menu offers, so that hidden modes can be started too.
struct LevelMenuRig : test::SingleRig {
    explicit LevelMenuRig(int mode) {
        Run(". A .");
        Fields(game).modeCursor = mode;
        Fields(game).levelCursor = 0;
        Fields(game).state = Game::kSingleStateLevelMenu;
    }
    void Start() { Frame("A"); }
};

int QueueTriesOfAStartedGame(int mode) {
    LevelMenuRig rig(mode);
    rig.Start();
    return rig.game.Queue().generator.tries;
}

bool TopOutInTheRollKeepsPlaying(int mode) {
    LevelMenuRig rig(mode);
    rig.Start();
    Fields(rig.game).play.clearState = Game::kClearInRoll;
    Fields(rig.game).rollTimer = 2;
    for (int y = 1; y <= 20; ++y) SetRows(Fields(rig.game).well, {"#########."}, y);
    for (int i = 0; i < 300 && rig.game.Flow().state == Game::kSingleStatePlaying && rig.game.Flow().wipeTimer == 0; ++i)
        rig.Frame(".");
    return rig.game.Flow().state == Game::kSingleStatePlaying && rig.game.Flow().wipeTimer > 0;
}

struct JudgedRig : test::SingleRig {
    explicit JudgedRig(int mode, int level = 0) {
        Fields(game).play.mode = mode;
        Fields(game).play.level = level;
        Fields(game).play.previousLevel = level;
        SetRows(Fields(game).well, {"#.#......."});
    }
};

bool SingleEarnsGradePoints(int mode) {
    JudgedRig rig(mode, 100);
    rig.game.OnLinesCleared(1);
    return rig.game.Sheet().gradePoints > 0;
}

bool FiveHundredInTimeEarnsM(int mode) {
    JudgedRig rig(mode, 500);
    Fields(rig.game).levelCursor = 0;
    Fields(rig.game).play.previousLevel = 498;
    Fields(rig.game).playTime = 100;
    rig.game.ApplyModeRules();
    return rig.game.Sheet().grade == Game::kGradeM;
}

bool FastSectionEarnsTheMedal(int mode) {
    JudgedRig rig(mode, 99);
    Fields(rig.game).sectionTime[0] = 100;
    rig.game.OnLinesCleared(2);
    return rig.game.Sheet().medalLevel[Game::kMedalSectionTime] > 0;
}

std::vector<int> FourLineCountsRaisingTheMedal(int mode) {
    JudgedRig rig(mode, 100);
    std::vector<int> raised;
    for (int count = 1; count <= 40; ++count) {
        const int before = rig.game.Sheet().medalLevel[Game::kMedalFourLines];
        rig.game.OnLinesCleared(4);
        if (rig.game.Sheet().medalLevel[Game::kMedalFourLines] != before) raised.push_back(count);
    }
    return raised;
}

bool EndingWaitsLonger(int mode, int rollFrames) {
    JudgedRig rig(mode);
    Fields(rig.game).rollFrames = rollFrames;
    Fields(rig.game).state = Game::kSingleStateEnding;
    Fields(rig.game).stateFrames = 0;
    rig.Frame(".");
    return rig.game.Flow().subTimer < 0;
}

bool StackHiddenAt900(int mode) {
    JudgedRig rig(mode, 900);
    rig.game.ApplyModeRules();
    return rig.game.Well().cellTimers[20][1] == Game::kTimerHidden;
}

// The length of a whole roll at the rate the roll timer runs in its first second.
int FramesOfAWholeRoll(int mode) {
    LevelMenuRig rig(mode);
    rig.Start();
    Fields(rig.game).play.clearState = Game::kClearInRoll;
    for (int frame = 0; frame < 1000 && rig.game.Sheet().rollFrames < 60; ++frame) rig.Frame(".");
    const int rollTimer = rig.game.Flow().rollTimer;
    return rollTimer > 0 ? Game::kRollEndTimer * rig.game.Sheet().rollFrames / rollTimer : 0;
}

int LevelMenuEntries(int mode) {
    LevelMenuRig rig(mode);
    rig.Frame("U");
    return rig.game.Flow().levelCursor == 0 ? 0 : rig.game.Flow().levelCursor + 1;
}

bool RollTypeChangesOnTheLevelMenu(int mode) {
    LevelMenuRig rig(mode);
    Fields(rig.game).levelCursor = 10;  // 999, where a roll type can be kept
    rig.Frame("R");
    return rig.game.Sheet().rollType != 0;
}

// The demo-list line of a stored game of the mode with grade S9.
std::string ListLineOf(int mode) {
    test::SingleRig rig;
    Game::SetReplayHeader(Fields(rig.game).replay.data, mode, 0, 0, 0, "LISTED");
    Game::SetReplayResults(Fields(rig.game).replay.data, 600, 100, 0, 1000, Game::kGradeS9);
    Game::StoreReplay(&rig.archive, Fields(rig.game).replay.data);
    char line[Game::kReplayLineBytes];
    Game::ReplayListLine(&rig.archive, 0, line);
    return line;
}

TEST(ModeRules, EveryModePlaysAsItsRowSays) {
    for (const ModeCase& c : kCases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        EXPECT_EQ(UpLandsTheSpawnedPiece(c.mode), c.sonicDrop);
        EXPECT_EQ(LockPassesTheLockWait(c.mode), c.lockWait);
        EXPECT_EQ(ScoreOfALeftAloneClear(c.mode), c.scoreTimes * ScoreOfALeftAloneClear(2));
        EXPECT_EQ(LevelStopOfAGameAt150(c.mode), c.stopFrom150);
        EXPECT_EQ(ThirteenLocksRaiseGarbage(c.mode), c.risingGarbage);
        EXPECT_EQ(FinalClearWipesTheWell(c.mode), c.fieldWipe);

        EXPECT_EQ(QueueTriesOfAStartedGame(c.mode), c.queueTries);
        EXPECT_EQ(TopOutInTheRollKeepsPlaying(c.mode), c.rollOutlives);
        EXPECT_EQ(SingleEarnsGradePoints(c.mode), c.gradePoints);
        EXPECT_EQ(FiveHundredInTimeEarnsM(c.mode), c.marks);
        EXPECT_EQ(FastSectionEarnsTheMedal(c.mode), c.sectionMedal);
        EXPECT_EQ(FourLineCountsRaisingTheMedal(c.mode), c.fourLineMedalAt);
        EXPECT_EQ(EndingWaitsLonger(c.mode, Game::RollFramesFor(c.mode)), c.endingWaitsAfterFullRoll);
        EXPECT_EQ(EndingWaitsLonger(c.mode, 0), c.endingWaitsAfterNoRoll);
        EXPECT_EQ(StackHiddenAt900(c.mode), c.fadesAt900);
        EXPECT_EQ(FramesOfAWholeRoll(c.mode), c.rollFrames);

        EXPECT_EQ(LevelMenuEntries(c.mode), c.levelEntries);
        EXPECT_EQ(RollTypeChangesOnTheLevelMenu(c.mode), c.rollTypeChoice);
        const std::string line = ListLineOf(c.mode);
        EXPECT_EQ(line.find(" MODE " + std::to_string(c.mode + 1)) != std::string::npos, c.defaultName) << line;
        EXPECT_EQ(line.find(Game::ReplayGradeName(Game::kGradeS9)) != std::string::npos, c.listGrade) << line;
        EXPECT_EQ(Game::ShowsGrade(c.mode, 5), c.showsGradeNine);
        EXPECT_EQ(Game::ShowsGrade(c.mode, Game::kGradeM), c.showsGradeM);
    }
}

TEST(ModeRules, ANumberOutsideTheModesPlaysThePlainestRules) {
    for (int mode : {-1, Game::kModeCount, 99}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        EXPECT_TRUE(UpLandsTheSpawnedPiece(mode));
        EXPECT_FALSE(LockPassesTheLockWait(mode));
        EXPECT_FALSE(SingleEarnsGradePoints(mode));
        EXPECT_FALSE(StackHiddenAt900(mode));
        EXPECT_EQ(Game::LevelMenuLength(mode), 0);
        EXPECT_FALSE(Game::ShowsGrade(mode, Game::kGradeM));
        EXPECT_EQ(std::string(Game::DefaultModeName(mode)), "");
    }
}

}  // namespace
