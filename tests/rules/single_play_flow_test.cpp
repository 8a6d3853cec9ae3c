// Single play from press start to GAME OVER: the menus, game start per mode,
// the end roll and its top-out rules, the end sequence and GAME OVER.
#include <gtest/gtest.h>

#include <cstring>

#include "game/engine/NextBlock.h"
#include "game/rules/Grading.h"
#include "save/ReplayRecord.h"
#include "tests/rules/Bot.h"
#include "tests/rules/RulesHarness.h"
#include "tests/rules/PlayTestAccess.h"

namespace {

using namespace Game;

// The cursor starts at entry 0, so one press up wraps it to 5, the last of six entries. The three
// presses down then go 5, 0, 1, 2. The frame style must equal the cursor after both moves.
TEST(ModeMenu, WrapsAndTheWellFrameFollowsTheCursor) {
    test::SingleRig rig;
    rig.Run(". A .");
    ASSERT_EQ(rig.game.Flow().state, kSingleStateModeMenu);
    rig.Run("U .");
    EXPECT_EQ(rig.game.Flow().modeCursor, 5);
    EXPECT_EQ(rig.game.Well().frameStyle, 5);
    rig.Run("D . D . D .");
    EXPECT_EQ(rig.game.Flow().modeCursor, 2);
    EXPECT_EQ(rig.game.Well().frameStyle, 2);
    EXPECT_TRUE(rig.Heard("SND_SE_SELECT"));
}

TEST(ModeMenu, TheSixthEntryLeavesForDoublesAndStaysInTheMenu) {
    test::SingleRig rig;
    rig.Run(". A . U .");
    // Frame returns 0 on the frame of the press and 1 only on the frame after it, while the menu
    // state itself does not change. Checking both frames pins the moment at which the caller is
    // told to leave.
    EXPECT_EQ(rig.Frame("A"), 0);
    EXPECT_EQ(rig.game.Flow().state, kSingleStateModeMenu);
    EXPECT_EQ(rig.Frame("."), 1);
}

TEST(ModeMenu, OnlyButtonsLeavePressStart) {
    test::SingleRig rig;
    rig.Run("U D L R .");
    EXPECT_EQ(rig.game.Flow().state, kSingleStatePressStart);
    // Each button needs a rig of its own, because a press that works has already left press start
    // and would hide the result of the next one.
    for (const char* button : {"A", "B", "C"}) {
        test::SingleRig other;
        other.Run(std::string(". ") + button);
        EXPECT_EQ(other.game.Flow().state, kSingleStateModeMenu) << button;
    }
}

TEST(GameStart, TheFirstEntryStartsModeZeroAtOnce) {
    test::SingleRig rig;
    // A cursor left at 4 makes the reset visible: mode 0 has no level menu, so it must start at
    // level 0 and put the cursor back to 0. With the default cursor, the check below would pass
    // even without a reset.
    Fields(rig.game).levelCursor = 4;
    rig.StartFromMenus(0);
    EXPECT_EQ(rig.game.Flow().state, kSingleStatePlaying);
    EXPECT_EQ(rig.game.Play().mode, 0);
    EXPECT_EQ(rig.game.Play().level, 0);
    EXPECT_EQ(rig.game.Flow().levelCursor, 0);
    EXPECT_TRUE(rig.game.Replay().recording);
    EXPECT_FALSE(rig.game.Replay().playing);
}

TEST(GameStart, EachModeOffersItsLevelsAndStartsItsQueue) {
    struct Case {
        int mode, levels, tries;
    };
    // Only mode 3 offers an eleventh level, index 10 of kLevelList, which is 999. The other lists
    // end at index 9. The last number is the tries value the piece generator must hold once the
    // game has started.
    const Case cases[] = {{1, 10, 4}, {2, 10, 6}, {3, 11, 6}, {4, 10, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        test::SingleRig rig;
        rig.Run(". A .");
        for (int i = 0; i < c.mode; ++i) rig.Run("D .");
        rig.Run("A .");
        ASSERT_EQ(rig.game.Flow().state, kSingleStateLevelMenu);
        // Mode 1 as an example: nine presses reach index 9, one more wraps to 0, and two presses
        // up give 9 and then 8. The game therefore starts at kLevelList[8], which shows that the
        // wrapped cursor is the one used.
        for (int i = 1; i < c.levels; ++i) rig.Run("D .");
        EXPECT_EQ(rig.game.Flow().levelCursor, c.levels - 1);
        EXPECT_EQ(rig.game.Play().level, kLevelList[c.levels - 1]);  // the HUD shows the choice
        rig.Run("D .");
        EXPECT_EQ(rig.game.Flow().levelCursor, 0);
        rig.Run("U . U .");
        EXPECT_EQ(rig.game.Flow().levelCursor, c.levels - 2);
        rig.Frame("A");
        EXPECT_EQ(rig.game.Flow().state, kSingleStatePlaying);
        EXPECT_EQ(rig.game.Play().mode, c.mode);
        EXPECT_EQ(rig.game.Play().level, kLevelList[c.levels - 2]);
        EXPECT_EQ(rig.game.Queue().generator.tries, c.tries);
        // Pieces are numbered 0 to 6. A value below 0, such as the -1 handed out before any game,
        // would mean the queue was not filled by the start.
        EXPECT_GE(Fields(rig.game).nextPiece, 0);
        EXPECT_LE(Fields(rig.game).nextPiece, 6);
        EXPECT_TRUE(rig.Heard("SND_SE_DECISION"));
    }
}

TEST(GameStart, TheRollTypeIsChosenOnlyAtNineNineNine) {
    test::SingleRig rig;
    rig.Run(". A . D . D . D . A .");  // mode 3, level menu
    rig.Run("U .");                    // wraps to 999
    ASSERT_EQ(rig.game.Flow().levelCursor, 10);
    // The type runs from 0 to 3 and wraps both ways: left from 0 gives 3, then two presses right
    // give 0 and 1.
    rig.Run("L .");
    EXPECT_EQ(rig.game.Sheet().rollType, 3);
    rig.Run("R . R .");
    EXPECT_EQ(rig.game.Sheet().rollType, 1);
    rig.Run("U .");  // 900: the type goes back to A
    EXPECT_EQ(rig.game.Sheet().rollType, 0);
    rig.Run("D . R . R .");
    EXPECT_EQ(rig.game.Sheet().rollType, 2);
    rig.Frame("A");
    // The game starts on the level where mode 3 stops, so the final clear state is set from the
    // first frame, with no rows cleared.
    EXPECT_EQ(rig.game.Play().clearState, kClearReachedStop);
    // The decision at the final level leaves a chosen type alone.
    rig.Run(".*20");
    EXPECT_EQ(rig.game.Sheet().rollType, 2);
}

TEST(GameStart, AModeThreeGameAtNineNineNineRollsForThreeThousandSixHundredNinetyFrames) {
    test::SingleRig rig;
    rig.Run(". A . D . D . D . A . U .");
    rig.Frame("A");
    ASSERT_TRUE(rig.RunUntilState(kSingleStateEnding, "."));
    // The game is at its final level from the start, so no frame counts as play time and every
    // section time must stay 0 through the whole roll.
    EXPECT_EQ(rig.game.Sheet().playTime, 0);
    for (int t : rig.game.Sheet().sectionTime) EXPECT_EQ(t, 0);
    EXPECT_EQ(rig.game.Sheet().rollType, 0);  // A stays A: no 4-line clears
    // Pieces dropped straight down top out long before the end.
    EXPECT_LT(rig.game.Sheet().rollFrames, 3690);
    // Mode 3 adds 1 to the timer for each roll frame, so the two counters agree. In modes that add
    // 2, the timer would be twice the frame count.
    EXPECT_EQ(rig.game.Flow().rollTimer, rig.game.Sheet().rollFrames);
}

TEST(GameStart, AfterAGameAtNineNineNineTheCursorStaysPastShorterLists) {
    test::SingleRig rig;
    Fields(rig.game).levelCursor = 10;  // as left by a mode-3 game started at 999
    rig.Run(". A . D . A .");
    ASSERT_EQ(rig.game.Flow().state, kSingleStateLevelMenu);
    // Mode 1 lists ten levels, indexes 0 to 9, yet neither the menu nor the start pulls a cursor
    // of 10 back into range. Index 10 is read from the shared level list, so mode 1 also starts at
    // 999.
    EXPECT_EQ(rig.game.Flow().levelCursor, 10);
    rig.Frame("A");
    EXPECT_EQ(rig.game.Play().mode, 1);
    EXPECT_EQ(rig.game.Play().level, 999);
    EXPECT_EQ(rig.game.Play().clearState, kClearReachedStop);
}

TEST(GameStart, UpAndDownInOneFrameBothMoveTheLevelCursor) {
    test::SingleRig rig;
    Fields(rig.game).levelCursor = 10;  // as left by a mode-3 game started at 999
    rig.Run(". A . D . A .");   // mode 1, level menu
    ASSERT_EQ(rig.game.Flow().state, kSingleStateLevelMenu);
    // Moving through the mode menu has already played the same sound, so the list is emptied to
    // count only the clicks of the next frame.
    rig.sounds.clear();
    rig.Frame("UD");
    // Up wraps 10 to 9, then down takes 9 to 0; each move shows its level
    // and clicks.
    EXPECT_EQ(rig.game.Flow().levelCursor, 0);
    EXPECT_EQ(rig.game.Play().level, 0);
    int clicks = 0;
    for (const auto& s : rig.sounds) clicks += s == "SND_SE_SELECT";
    EXPECT_EQ(clicks, 2);
}

TEST(GameStart, TakeNextBeforeAnyGameHandsOutNoPiece) {
    test::SingleRig rig;
    EXPECT_EQ(rig.game.TakeNext(0), -1);
}

// A rig in the end roll of a mode, by the menus where the mode has a menu and
// by a record naming it otherwise.
struct RollRig : test::SingleRig {
    // Modes 6 and 7 start from a record whose start level is 999. Modes 1 to 4 start from the
    // level menu with the cursor already on 999. Mode 0 ignores the cursor and starts at level 0,
    // so its clear state is set by hand. Each path ends in kClearReachedStop, from which RunToRoll
    // can wait for the roll.
    explicit RollRig(int mode) {
        if (mode == 7 || mode == 6) {
            CReplay record;
            Game::SetReplayHeader(record.data, mode, 999, 0, 0, "R");
            // The magic is 16 characters, and the 17th byte copied is the terminating zero.
            std::memcpy(record.data, "Replay File V1.7", 17);
            int8_t sequence[kSequenceLength];
            for (int i = 0; i < kSequenceLength; ++i) sequence[i] = int8_t(i % 7);
            Game::PackReplaySequence(record.data, sequence);
            archive.AppendItem(record.data, kReplayBytes);
            // A constructor cannot use the ASSERT macros, which return from the function, so a
            // failed start is reported here and the test goes on.
            EXPECT_TRUE(game.StartReplay(0));
        } else {
            Fields(game).levelCursor = 10;
            Run(". A .");
            for (int i = 0; i < mode; ++i) Run("D .");
            // For mode 0 this press starts the game. For the others it only opens the level menu,
            // and the release and second press below start it.
            Frame("A");
            if (mode == 0)
                Fields(game).play.clearState = kClearReachedStop;
            else
                Run(". A");
        }
        EXPECT_EQ(game.Play().mode, mode);
    }
    // Frames until the roll has begun.
    void RunToRoll() {
        for (int i = 0; i < 500 && game.Play().clearState != kClearInRoll; ++i) Frame(".");
        // A failed ASSERT returns only from this method. The calling test goes on, so its own
        // loops need their frame limits.
        ASSERT_EQ(game.Play().clearState, kClearInRoll);
    }
};

// The wipes empty the visible rows but leave the floor row under them.
bool FloorIntact(const CWell& well) {
    // The floor is the last row of the cell array. A single cell that is not kCellWall, at any
    // column of the well's width, makes the result false.
    for (int x = 0; x < well.width; ++x)
        if (well.cells[kWellMaxHeight - 1][x] != kCellWall) return false;
    return true;
}

TEST(EndRoll, TopOutInTheRollEndsPlayOnlyOutsideModesZeroFourAndSeven) {
    struct Case {
        int mode;
        bool playsOn;
    };
    const Case cases[] = {{0, true}, {4, true}, {7, true}, {1, false}, {2, false}, {3, false}, {6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RollRig rig(c.mode);
        rig.RunToRoll();
        int frames = 0;
        // Soft-dropping every piece stacks the well up quickly.
        while (rig.game.Play().clearState != kClearToppedOut && frames < 20000) {
            rig.Frame(frames % 2 ? "D" : ".");
            ++frames;
        }
        ASSERT_EQ(rig.game.Play().clearState, kClearToppedOut);
        if (c.playsOn) {
            EXPECT_EQ(rig.game.Flow().state, kSingleStatePlaying);
            // The wipe lasts 168 frames and the frame of the top-out already counts as one, so 167
            // remain. The 170 idle frames below outlast it.
            EXPECT_EQ(rig.game.Flow().wipeTimer, 168 - 1);
            EXPECT_EQ(rig.game.Well().outlined, 0);
            rig.Run(".*170");
            EXPECT_EQ(rig.game.Well().CountBlocks(), 0);  // wiped row by row
            EXPECT_TRUE(FloorIntact(rig.game.Well()));
            EXPECT_EQ(rig.game.Flow().state, kSingleStatePlaying);
        } else {
            // No wipe is waited for here: the state is already the ending on the very frame that
            // topped out.
            EXPECT_EQ(rig.game.Flow().state, kSingleStateEnding);
        }
    }
}

TEST(EndRoll, LastsEighteenFortyFiveFramesOutsideModeThree) {
    // These are the modes that play on after a top-out, so the roll runs its full length even with
    // careless play.
    for (int mode : {0, 4, 7}) {
        SCOPED_TRACE(mode);
        RollRig rig(mode);
        rig.RunToRoll();
        int frames = 1;  // the frame that began the roll
        while (rig.game.Flow().state == kSingleStatePlaying && frames < 5000) {
            rig.Frame(frames % 2 ? "D" : ".");
            ++frames;
        }
        // The frame that sees rollTimer at 3690 already belongs to the ending,
        // and the frame of the top-out counts for nothing.
        EXPECT_EQ(rig.game.Play().clearState, kClearToppedOut);
        // The timer grows by 2 a frame, so 3690 takes 1845 frames. One frame is added for the
        // top-out, which does not advance the timer, and one for the frame that finds the roll
        // over.
        EXPECT_EQ(frames, 1845 + 1 + 1);
        EXPECT_EQ(rig.game.Flow().rollTimer, 3690);
    }
}

TEST(EndRoll, ModeThreeCountsItsRollByOneAndOthersByTwo) {
    for (int mode : {3, 1}) {
        RollRig rig(mode);
        rig.RunToRoll();
        // The frame that began the roll has already moved the timer, so only the difference over
        // the 30 idle frames is compared. The frame count below is absolute and includes that
        // first frame, hence 31.
        const int before = rig.game.Flow().rollTimer;
        rig.Run(".*30");
        EXPECT_EQ(rig.game.Flow().rollTimer - before, mode == 3 ? 30 : 60) << mode;
        EXPECT_EQ(rig.game.Sheet().rollFrames, 31) << mode;
    }
}

TEST(EndRoll, ModeThreeFadesTheStackByRollType) {
    const int expectedTimer[] = {10, 30, 50, 3000};
    for (int type = 0; type < 4; ++type) {
        RollRig rig(3);
        Fields(rig.game).rollType = type;
        rig.RunToRoll();
        // One block with a fresh timer is planted after the roll has begun, so a single frame
        // shows exactly one step of fading: 10, 30 or 50 for types 0 to 2, while type 3 jumps
        // straight to 3000.
        Fields(rig.game).well.cells[20][1] = 2;
        Fields(rig.game).well.cellTimers[20][1] = 0;
        rig.Frame(".");
        EXPECT_EQ(rig.game.Well().cellTimers[20][1], expectedTimer[type]) << type;
        EXPECT_EQ(rig.game.Sheet().gradeFlags, kGradeFlagEndRoll);
        EXPECT_EQ(rig.game.Well().outlined, 0);
    }
}

// Counts the frames that start in the end sequence.
int EndingFrames(test::SingleRig& rig) {
    int frames = 0;
    // The limit of 1000 lies well above the longest expected ending, so a sequence that never
    // finishes shows up as a wrong count and not as a hang.
    while (rig.game.Flow().state == kSingleStateEnding && frames < 1000) {
        rig.Frame(".");
        ++frames;
    }
    return frames;
}

TEST(EndSequence, LastsTwoHundredFortyTwoFramesOrFourHundredEightyTwo) {
    struct Case {
        int mode;
        bool survivedRoll;
        int frames;
    };
    // The long ending depends on the mode as well as on survival: mode 3 gets 482 frames even
    // after topping out, while mode 7 gets 242 even after surviving.
    const Case cases[] = {{1, false, 242}, {4, true, 482}, {3, false, 482}, {7, true, 242}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << (c.survivedRoll ? " survived" : " topped out"));
        RollRig rig(c.mode);
        rig.RunToRoll();
        if (c.survivedRoll) {
            // As if the player lasted the whole roll without topping out.
            Fields(rig.game).rollFrames = 1845;
            // Both counters are set to their values at the end of the roll, 1845 frames of 2 each.
            // The next frame then sees the timer at 3690 and moves to the ending.
            Fields(rig.game).rollTimer = 3690;
            rig.Frame(".");
        } else {
            while (rig.game.Flow().state == kSingleStatePlaying) rig.Frame("D");
        }
        ASSERT_EQ(rig.game.Flow().state, kSingleStateEnding);
        EXPECT_EQ(EndingFrames(rig), c.frames);
        EXPECT_EQ(rig.game.Flow().state, kSingleStateGameOver);
        EXPECT_EQ(rig.game.Play().block.current.type, kPieceNone);
        EXPECT_EQ(rig.game.Well().CountBlocks(), 0);
        EXPECT_TRUE(FloorIntact(rig.game.Well()));
    }
}

TEST(EndSequence, ModeFourToppingOutBeforeTheRollEndsIn242Frames) {
    test::SingleRig rig;
    // The level cursor is left on the first entry, so holding down tops out long before the final
    // level and the roll is never reached.
    rig.Run(". A . D . D . D . D . A . A");
    ASSERT_EQ(rig.game.Play().mode, 4);
    while (rig.game.Flow().state == kSingleStatePlaying) rig.Frame("D");
    EXPECT_EQ(EndingFrames(rig), 242);
}

TEST(GameOver, LastsThreeHundredFramesIgnoringButtonsAndStoresTheRecord) {
    test::SingleRig rig;
    rig.StartFromMenus(1);
    int frames = 0;
    while (rig.game.Flow().state == kSingleStatePlaying && frames++ < 100000) rig.Frame(frames % 3 ? "D" : "L");
    ASSERT_EQ(rig.game.Flow().state, kSingleStateEnding) << rig.game.Play().phase << " " << frames;
    while (rig.game.Flow().state == kSingleStateEnding) rig.Frame(".");
    ASSERT_EQ(rig.game.Flow().state, kSingleStateGameOver);
    // The ending must not store anything. The record is written by the first frame of GAME OVER,
    // checked below.
    EXPECT_EQ(rig.archive.count, 0);
    // Frame 1 of GAME OVER stores the record; frames 1..300 stay in GAME OVER.
    for (int i = 1; i <= 300; ++i) {
        // Pressing and releasing A in turn gives a new press every second frame, and none of them
        // may cut the 300 frames short.
        rig.Frame(i % 2 ? "A" : ".");
        ASSERT_EQ(rig.game.Flow().state, kSingleStateGameOver) << i;
        if (i == 1) {
            EXPECT_EQ(rig.archive.count, 1);
            EXPECT_TRUE(rig.Heard("SND_SE_GAMEOVER"));
            EXPECT_FALSE(rig.game.Replay().recording);
        }
    }
    rig.Frame(".");
    EXPECT_EQ(rig.game.Flow().state, kSingleStatePressStart);
    EXPECT_EQ(rig.archive.count, 1);

    CReplay stored;
    ASSERT_TRUE(Game::LoadReplay(&rig.archive, 0, stored.data));
    int32_t mode, finalLevel, score;
    // The fields are copied out of the raw record by byte offset: the mode at 56, the final level
    // at 68 and the score at 84. The live game still holds its last level and score after
    // returning to press start, so they can be compared.
    std::memcpy(&mode, stored.data + 56, 4);
    std::memcpy(&finalLevel, stored.data + 68, 4);
    std::memcpy(&score, stored.data + 84, 4);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(finalLevel, rig.game.Play().level);
    EXPECT_EQ(score, rig.game.Sheet().score);
}

TEST(Replay, StartReplayRefusesMissingAndForeignRecords) {
    test::SingleRig rig;
    EXPECT_FALSE(rig.game.StartReplay(0));
    CReplay bad;
    Game::SetReplayHeader(bad.data, 9, 0, 0, 0, "X");  // no such mode
    // The magic is right, so the unknown mode is the only reason left to refuse this record.
    std::memcpy(bad.data, "Replay File V1.7", 17);
    rig.archive.AppendItem(bad.data, kReplayBytes);
    rig.archive.AppendItem("Replay File V1.6", 17);
    // A cursor of 3 serves as a marker: a refused start must leave the cursor, the state and the
    // playing flag as they were.
    Fields(rig.game).levelCursor = 3;
    // Item 0 has an unknown mode, item 1 has another magic, and 2 lies past the two items in the
    // archive.
    for (int n : {0, 1, 2}) {
        EXPECT_FALSE(rig.game.StartReplay(n)) << n;
        EXPECT_EQ(rig.game.Flow().state, kSingleStatePressStart);
        EXPECT_EQ(rig.game.Flow().levelCursor, 3);
        EXPECT_FALSE(rig.game.Replay().playing);
    }
}

TEST(Replay, StartReplayTakesTheGameSetUpFromTheRecord) {
    struct Case {
        int mode, startLevel, startTime, rollType;
        int levelCursor, frameStyle, clearState;
    };
    // The cursor follows the start level in whole hundreds: 300 gives 3, and 999 gives 9, not the
    // 10 that the level menu uses for it. Mode 7 takes frame style 1, and a start at 999 is
    // already at the final level.
    const Case cases[] = {
        {3, 999, 0, 2, 9, 3, kClearReachedStop},
        {7, 300, 1234, 0, 3, 1, kClearPlaying},
        {1, 0, 0, 0, 0, 1, kClearPlaying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        test::SingleRig rig;
        CReplay record;
        Game::SetReplayHeader(record.data, c.mode, c.startLevel, c.startTime, c.rollType, "R");
        std::memcpy(record.data, "Replay File V1.7", 17);
        int8_t sequence[kSequenceLength];
        // The entries begin 0, 3, 6, 2, so entry 0 and entry 1 differ and the check on the first
        // piece can tell them apart.
        for (int i = 0; i < kSequenceLength; ++i) sequence[i] = int8_t((i * 3) % 7);
        Game::PackReplaySequence(record.data, sequence);
        rig.archive.AppendItem(record.data, kReplayBytes);
        ASSERT_TRUE(rig.game.StartReplay(0));
        EXPECT_EQ(rig.game.Flow().state, kSingleStatePlaying);
        EXPECT_TRUE(rig.game.Replay().playing);
        EXPECT_FALSE(rig.game.Replay().recording);
        EXPECT_EQ(rig.game.Play().mode, c.mode);
        EXPECT_EQ(rig.game.Play().level, c.startLevel);
        EXPECT_EQ(rig.game.Play().clearState, c.clearState);
        EXPECT_EQ(rig.game.Sheet().playTime, c.startTime);
        EXPECT_EQ(rig.game.Sheet().rollType, c.rollType);
        EXPECT_EQ(rig.game.Flow().levelCursor, c.levelCursor);
        EXPECT_EQ(rig.game.Well().frameStyle, c.frameStyle);
        // The queue deals the recorded sequence as the live game dealt it:
        // the first piece handed out is entry 1.
        EXPECT_EQ(Fields(rig.game).nextPiece, sequence[1]);
    }
}

TEST(Play, ModeSixHidesTheStackStepByStep) {
    struct Case {
        int level;
        int rowTwentyTimer, rowOneTimer, outlined;
    };
    // Rows 1..k keep timer 0; the rows below age by 10 each frame.
    const Case cases[] = {
        {650, 0, 0, 1}, {700, 0, 0, 1}, {750, 10, 0, 1}, {850, 10, 10, 0}, {950, 3000, 3000, 0},
    };
    for (const Case& c : cases) {
        test::SingleRig rig;
        Fields(rig.game).play.mode = 6;
        Fields(rig.game).play.level = c.level;
        Fields(rig.game).play.previousPhase = kPhaseActive;
        // The outline starts switched on, so a 0 afterwards can only come from the rules. The two
        // blocks sit near the bottom and the top, which shows how far up the hiding has reached:
        // at 750 row 20 ages but row 1 does not, and at 850 both do.
        Fields(rig.game).well.outlined = 1;
        Fields(rig.game).well.cells[20][3] = Fields(rig.game).well.cells[1][3] = 2;
        rig.game.ApplyModeRules();
        EXPECT_EQ(rig.game.Well().cellTimers[20][3], c.rowTwentyTimer) << c.level;
        EXPECT_EQ(rig.game.Well().cellTimers[1][3], c.rowOneTimer) << c.level;
        EXPECT_EQ(rig.game.Well().outlined, c.outlined) << c.level;
    }
}

// Whole games played by the test player through the real cycle.
TEST(WholeGame, ModeZeroReachesThreeHundredAndRollsToTheEnd) {
    test::SingleRig rig;
    rig.StartFromMenus(0);
    test::Bot bot;
    int frames = 0, rollFrames = 0;
    while (rig.game.Flow().state == kSingleStatePlaying && frames++ < 100000) {
        rig.Frame(bot.Next(rig.game.Play(), rig.game.Well()));
        // This counts after the frame has run, so it also takes in the frame that finds the timer
        // at its end while the clear state still says roll. That is why the total is one more than
        // rollFrames.
        if (rig.game.Play().clearState == kClearInRoll) ++rollFrames;
    }
    ASSERT_EQ(rig.game.Play().level, 300) << "the player should reach the final level";
    EXPECT_TRUE(rig.Heard("SND_SE_GM"));
    ASSERT_EQ(rig.game.Sheet().rollFrames, 1845) << "and survive the roll";
    EXPECT_EQ(rig.game.Flow().rollTimer, 3690);
    // Roll frames plus the one that found the roll over.
    EXPECT_EQ(rollFrames, 1845 + 1);
    EXPECT_EQ(EndingFrames(rig), 242);
    // The ending stores nothing, so one frame of GAME OVER has to run before the archive holds the
    // record.
    rig.Frame();
    EXPECT_EQ(rig.archive.count, 1);
}

TEST(WholeGame, ModeThreeRaisesTheShownGradeAsRowsAreCleared) {
    test::SingleRig rig;
    rig.StartFromMenus(3);
    test::Bot bot;
    int shownRises = 0, previous = 0;
    for (int f = 0; f < 100000 && rig.game.Flow().state == kSingleStatePlaying; ++f) {
        rig.Frame(bot.Next(rig.game.Play(), rig.game.Well()));
        if (rig.game.Sheet().grade != previous) {
            // The shown grade may climb only one step in a frame, and each step must restart the
            // flash at 128 on that same frame.
            EXPECT_EQ(rig.game.Sheet().grade, previous + 1);
            EXPECT_EQ(rig.game.Display().gradeFlash, 128);
            previous = rig.game.Sheet().grade;
            ++shownRises;
        }
    }
    EXPECT_GE(shownRises, 3);
    // The shown grade may lag behind the one that the internal grade stands for, but must never
    // pass it.
    EXPECT_LE(rig.game.Sheet().grade, InternalGradeRowOf(rig.game.Sheet().internalGrade).shownGrade);
    EXPECT_GT(rig.game.Sheet().clearsBySize[0] + rig.game.Sheet().clearsBySize[1], 0);
    int sections = 0;
    for (int t : rig.game.Sheet().sectionTime) sections += t;
    // Every counted frame belongs to exactly one section, so the section times must add up to the
    // play time with nothing lost or counted twice where sections change.
    EXPECT_EQ(sections, rig.game.Sheet().playTime);
}

}  // namespace
