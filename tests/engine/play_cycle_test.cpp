// The piece-control cycle from the count-down to the lock: spawn, initial
// rotation, turning, auto-shift, gravity and drops, lock delay, the key
// history, topping out and doubles' waiting spawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/engine/Play.h"
#include "game/engine/ModeTiming.h"
#include "tests/support/ScriptedPlay.h"

using namespace Game;
using test::CFakeCallback;
using test::CScriptedPlay;
using test::PlayCall;

namespace {

int Count(const std::vector<std::string>& sounds, const std::string& name) {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

// A prefix match, so SND_SE_ROUND1 to SND_SE_ROUND4 all count as landing sounds; rfind with
// position 0 looks at the start of the name and nowhere else.
bool IsLandingSound(const std::string& name) { return name.rfind("SND_SE_ROUND", 0) == 0; }

// Frames until the piece locks, the first with nothing held, then the token.
int FramesUntilLock(CScriptedPlay& run, const std::string& token = ".") {
    // The empty first frame releases whatever was held, so a token such as D then arrives as a
    // fresh press. That frame is part of the count. A piece that does not lock gives 500 rather
    // than an endless loop, and the caller's comparison then fails.
    int frames = 0;
    while (run.play.phase == kPhaseActive && frames < 500) {
        run.Frame(frames == 0 ? "." : token);
        ++frames;
    }
    return frames;
}

}  // namespace

// The count is 50 frames still in ready, one that switches to go, and 51 more: 50 + 1 + 51 = 102.
// The switch to the active phase does not yet bring a piece; the frame after it does, which is why
// no piece has been taken at that point.
TEST(Countdown, SaysReadyThenGoAndSpawnsAfter102Frames) {
    CWell well;
    CFakeCallback callback;
    CScriptedPlay run(well, callback);
    run.Start(1, 0);
    run.Run(".*50");
    EXPECT_EQ(run.play.phase, kPhaseReady);
    run.Frame(".");
    EXPECT_EQ(run.play.phase, kPhaseGo);
    run.Run(".*51");
    EXPECT_EQ(run.play.phase, kPhaseActive);
    EXPECT_EQ(run.play.frame, 0);
    EXPECT_EQ(callback.Sounds(), (std::vector<std::string>{"SND_SE_VOICE_READY", "SND_SE_VOICE_GO"}));
    EXPECT_TRUE(callback.ValuesOf(PlayCall::kTakeNext).empty());
    run.Frame(".");
    EXPECT_EQ(run.play.block.current.type, kPieceT);
    EXPECT_EQ(run.play.block.current.x, 4);
    EXPECT_EQ(run.play.block.current.y, 0);
    EXPECT_EQ(run.play.previousPhase, kPhaseActive);
}

TEST(Attach, WithoutAWellThrowsACString) {
    CPlay play;
    CPlayerInput input;
    // The thrown type is matched exactly as const char*, so an exception class would fail here.
    // The failed Attach must also leave the engine in a state where Step can be called and does
    // nothing.
    EXPECT_THROW(play.Attach(&input, nullptr, nullptr, 0), const char*);
    EXPECT_EQ(play.Step(), kStepNothing);  // unattached: nothing happens
}

// One spawn with the given buttons held. The rotations field is both the expected turn count and
// the expected number of SND_SE_IRS sounds; code is what the spawn frame writes to slot 1 of the
// piece's key record, slot 0 being for the direction.
struct InitialRotationCase {
    const char* held;
    int rotation;
    int rotations;
    uint8_t code;
};

TEST(InitialRotation, TurnsBySpawnButtonsWithoutKickingAndPlaysIrs) {
    // From orientation 0, A and C turn to 1 and B turns to 3. With A and B held together A wins
    // and one turn is made, unlike the same pair pressed during play, which makes two.
    const InitialRotationCase cases[] = {
        {"A", 1, 1, kKeyHeldA}, {"C", 1, 1, kKeyHeldC}, {"B", 3, 1, kKeyHeldB},
        {"AB", 1, 1, kKeyHeldA}, {".", 0, 0, kKeyNothing},
    };
    for (const InitialRotationCase& c : cases) {
        CWell well;
        CFakeCallback callback({kPieceL});
        CScriptedPlay run(well, callback);
        run.Start(1, 0);
        run.SkipCountdown();
        run.Frame(c.held);
        EXPECT_EQ(run.play.block.current.rotation, c.rotation) << c.held;
        EXPECT_EQ(run.play.rotations, c.rotations) << c.held;
        EXPECT_EQ(Count(callback.Sounds(), "SND_SE_IRS"), c.rotations) << c.held;
        EXPECT_EQ(run.play.keyHistory[0][1], c.code) << c.held;
    }

    // A blocked turn at spawn does not kick: the piece stays as it came.
    CWell well;
    CFakeCallback callback({kPieceL});
    CScriptedPlay run(well, callback);
    well.cells[0][4] = kCellGarbage;  // L3's top-left cell at the spawn box
    run.Start(1, 0);
    run.SkipCountdown();
    run.Frame("B");
    EXPECT_EQ(run.play.block.current.rotation, 0);
    // An L turning this way in play with this cell blocked would be kicked one column right, to 5.
    // Staying at 4 with orientation 0 shows that the turn at spawn asks for no kick.
    EXPECT_EQ(run.play.block.current.x, 4);
    EXPECT_EQ(run.play.rotations, 0);
}

// The two turns go opposite ways, so the orientation ends where it began and only the counter
// shows that both were made.
TEST(Turning, AAndBTogetherTurnTwiceAndCountTwo) {
    CWell well;
    CFakeCallback callback({kPieceT});
    CScriptedPlay run(well, callback);
    run.Start(1, 0);
    run.SkipCountdown();
    run.Run(". AB");
    EXPECT_EQ(run.play.block.current.rotation, 0);
    EXPECT_EQ(run.play.rotations, 2);
    // From orientation 0 with two turns counted: A gives 1, C gives 2, B goes back to 1, so the
    // count reaches 5. The empty frames between them make each button a new press.
    run.Run(". A . C . B");
    EXPECT_EQ(run.play.block.current.rotation, 1);
    EXPECT_EQ(run.play.rotations, 5);
    run.Run("A*10");  // holding turns once
    EXPECT_EQ(run.play.rotations, 6);
    // Thirty frames of down are enough for the 18 rows to the floor and the lock. The value passed
    // to OnPieceLocked is the piece's turn count, here 6.
    run.Run(".*5 D*30 .");
    ASSERT_FALSE(callback.ValuesOf(PlayCall::kOnPieceLocked).empty());
    EXPECT_EQ(callback.ValuesOf(PlayCall::kOnPieceLocked)[0], 6);
}

TEST(AutoShift, MovesOnPressThenEveryFrameAfterTheDelay) {
    CWell well;
    CFakeCallback callback({kPieceO});
    CScriptedPlay run(well, callback);
    run.Start(1, 0);  // DAS 15
    run.SkipCountdown();
    run.Frame(".");
    std::vector<int> xs;
    for (int i = 0; i < 18; ++i) {
        run.Frame("R");
        xs.push_back(run.play.block.current.x);
    }
    // Pressed: one column; counter 2..15 nothing; 16 and up every frame.
    std::vector<int> expected(18, 5);
    // Index i holds the column after frame i + 1 of the press, so index 15 is the sixteenth frame,
    // the first beyond the delay of 15.
    expected[15] = 6;
    expected[16] = 7;
    expected[17] = 8;  // O at x 8 fills columns 9 and 10: the wall stops it
    EXPECT_EQ(xs, expected);
    run.Frame("R");
    EXPECT_EQ(run.play.block.current.x, 8);
}

// The shift counter has to survive the change of piece. Left is held through the lock frame and
// the 17 frames of ARE, longer than the delay of 11, so it is already charged when the new piece
// comes.
TEST(AutoShift, LeftHeldSinceThePreviousPieceMovesTheNewOneFromItsSecondFrame) {
    CWell well;
    CFakeCallback callback({kPieceO});
    CScriptedPlay run(well, callback);
    run.Start(4, 0);  // 20G, DAS 11
    run.SkipCountdown();
    run.Run(". D");  // lock the first piece at once
    ASSERT_TRUE(run.RunUntilPhase(kPhaseActive, "L"));
    run.Frame("L");  // spawn frame: no movement
    EXPECT_EQ(run.play.block.current.x, 4);
    // The spawn frame moves nothing but records the direction as a charged shift, not as a fresh
    // press of left.
    EXPECT_EQ(run.play.keyHistory[0][0], kKeyLeftShift);
    run.Frame("L");
    EXPECT_EQ(run.play.block.current.x, 3);
    run.Frame("L");
    EXPECT_EQ(run.play.block.current.x, 2);
}

TEST(Gravity, TwentyGLandsOnTheSpawnFrameAndStillWaitsOutTheLockDelay) {
    CWell well;
    CFakeCallback callback({kPieceT});
    CScriptedPlay run(well, callback);
    run.Start(4, 0);
    run.SkipCountdown();
    run.Frame(".");
    EXPECT_EQ(run.play.block.current.y, 18);
    EXPECT_TRUE(run.play.landed);
    const auto sounds = callback.Sounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_TRUE(IsLandingSound(sounds.back()));
    // Landing on the spawn frame: LockDelayFor - 1 further frames.
    EXPECT_EQ(FramesUntilLock(run), LockDelayFor(4, 0) - 1);
    EXPECT_EQ(run.play.phase, kPhaseLocked);
    EXPECT_EQ(run.play.block.current.shade, kShadeLockFlash);
    EXPECT_EQ(callback.Sounds().back(), "SND_SE_LOCK");
}

TEST(Gravity, APieceThatLandsLaterLocksAfterTheLockDelayLessTwo) {
    CWell well;
    CFakeCallback callback({kPieceT});
    CScriptedPlay run(well, callback);
    run.Start(2, 300);  // two rows per frame, lock delay 31
    run.SkipCountdown();
    int frames = 0;
    while (!run.play.landed && frames < 100) {
        run.Frame(".");
        ++frames;
    }
    // Guards the premise of the test: a piece that landed on its spawn frame would wait
    // LockDelayFor - 1 further frames, not the LockDelayFor - 2 expected below (31 - 2 = 29).
    ASSERT_GT(frames, 1);
    int further = 0;
    while (run.play.phase == kPhaseActive && further < 100) {
        run.Frame(".");
        ++further;
    }
    EXPECT_EQ(further, LockDelayFor(2, 300) - 2);
}

TEST(Gravity, SidewaysMovesAndTurnsOnTheStackDoNotRestartTheLockCount) {
    CWell well;
    CFakeCallback callback({kPieceT});
    CScriptedPlay run(well, callback);
    run.Start(4, 0);
    run.SkipCountdown();
    // Nine frames, the spawn frame included, give a lock count of 9. The piece rests on the floor
    // from the first of them at 20G, so a restart on any move or turn would leave a smaller
    // number.
    run.Run(". L R A B L . . R");
    EXPECT_EQ(run.play.lockCounter, 9);
}

TEST(LandingSounds, TakeTurnsAcrossPieces) {
    CWell well;
    CFakeCallback callback({kPieceI});
    CScriptedPlay run(well, callback);
    run.Start(4, 0);
    run.SkipCountdown();
    // Starting at 3 selects SND_SE_ROUND4 first and puts the wrap to SND_SE_ROUND1 right after it;
    // five pieces then go once round the four sounds and back to the fourth.
    run.play.landingSoundCounter = 3;
    std::vector<std::string> landings;
    for (int piece = 0; piece < 5; ++piece) {
        ASSERT_TRUE(run.RunUntilPhase(kPhaseActive));
        // The piece lands on its spawn frame, down locks it and the last frame places it, so the
        // sounds gathered below belong to one piece.
        run.Run(". D .");
        for (const std::string& s : callback.Sounds()) {
            if (IsLandingSound(s)) landings.push_back(s);
        }
        callback.ClearCalls();
        // Keep the stack low: the flat I pieces fill one row each.
        well.Reset();
    }
    EXPECT_EQ(landings, (std::vector<std::string>{"SND_SE_ROUND4", "SND_SE_ROUND1", "SND_SE_ROUND2",
                                                  "SND_SE_ROUND3", "SND_SE_ROUND4"}));
}

TEST(SoftDrop, LocksOnLandingOnlyOncePerPressUnlessTheModeRearms) {
    // secondLocksAtOnce tells whether down, still held from the first piece, also locks the second
    // one when it lands. Mode 3 does this at level 0 but no longer at level 900.
    struct Case {
        int mode;
        int level;
        bool secondLocksAtOnce;
    };
    for (const Case& c : {Case{4, 0, false}, Case{3, 0, true}, Case{3, 900, false}}) {
        CWell well;
        CFakeCallback callback({kPieceO});
        CScriptedPlay run(well, callback);
        // A stack up to row 3 (never full) makes every O land on its spawn
        // frame whatever the gravity.
        auto buildStack = [&well] {
            well.Reset();
            for (int y = 3; y <= 20; ++y) test::SetRows(well, {".#########"}, y);
        };
        buildStack();
        run.Start(c.mode, c.level);
        run.SkipCountdown();
        run.Frame(".");
        ASSERT_TRUE(run.play.landed);
        run.Frame("D");  // down locks a resting piece at once
        EXPECT_EQ(run.play.phase, kPhaseLocked) << c.mode;

        // Down stays held through the wait and the next spawn.
        ASSERT_TRUE(run.RunUntilPhase(kPhaseAre, "D"));
        // The first O has been placed in rows 1 and 2, exactly where the next one spawns. Without
        // rebuilding the stack the second spawn would top out.
        buildStack();
        ASSERT_TRUE(run.RunUntilPhase(kPhaseActive, "D"));
        int frames = 0;
        while (run.play.phase == kPhaseActive && frames < 200) {
            run.Frame("D");
            ++frames;
        }
        // Counting starts with the spawn frame here, so a piece that waits out its delay takes 1 +
        // (LockDelayFor - 1) frames, the full LockDelayFor.
        const int expected = c.secondLocksAtOnce ? 1 : LockDelayFor(c.mode, c.level);
        EXPECT_EQ(frames, expected) << "mode " << c.mode << " level " << c.level;
    }
}

TEST(SonicDrop, DropsWithoutLockingExceptInModeOne) {
    for (int mode : {1, 2}) {
        CWell well;
        CFakeCallback callback({kPieceO});
        CScriptedPlay run(well, callback);
        run.Start(mode, 0);
        run.SkipCountdown();
        run.Run(". U");
        EXPECT_EQ(run.play.phase, kPhaseActive) << mode;
        EXPECT_EQ(run.play.block.current.y, mode == 1 ? 0 : 18) << mode;
        // The counter reads one more than the rows fallen: 18 rows give 19, and mode 1, where up
        // moves nothing, still gives 1.
        EXPECT_EQ(run.play.sonicDropRows, mode == 1 ? 1 : 19) << mode;
        EXPECT_EQ(run.play.block.UpdateGhost().y, 18);  // the preview the screen draws
    }
}

TEST(SoftDrop, FallsAtLeastOneRowPerFrameAndCountsTheRows) {
    CWell well;
    CFakeCallback callback({kPieceO});
    CScriptedPlay run(well, callback);
    run.Start(2, 0);  // gravity 1/64
    run.SkipCountdown();
    // At 1/64 row per frame gravity alone would not move the piece in five frames, so all five
    // rows come from down. As with the sonic drop, the counter is one higher, 6.
    run.Run(". D*5");
    EXPECT_EQ(run.play.block.current.y, 5);
    EXPECT_EQ(run.play.softDropRows, 6);
}

TEST(Shade, DarkensOnTheStackAfterTenFramesOrAtOnceForShortLockDelays) {
    struct Case {
        int mode;
        int level;
        int waitFrames;
        int shade;
    };
    // Mode 4 lock delay 31: lockCounter - 11 above 10. Mode 7 lock delay 16:
    // lockCounter itself.
    for (const Case& c : {Case{4, 0, 5, 0}, Case{4, 0, 15, 5}, Case{7, 0, 5, 6}}) {
        CWell well;
        CFakeCallback callback({kPieceO});
        CScriptedPlay run(well, callback);
        run.Start(c.mode, c.level);
        run.SkipCountdown();
        run.Frame(".");
        for (int i = 0; i < c.waitFrames; ++i) run.Frame(".");
        // The spawn frame counts too, so lockCounter is waitFrames + 1. Mode 4 gives 6, not above
        // 10, hence shade 0, and later 16 - 11 = 5; mode 7 gives 6 directly.
        EXPECT_EQ(run.play.block.current.shade, c.shade) << c.mode << " " << c.waitFrames;
    }
}

TEST(ModeOneLock, PlacesAtOnceWithTheLongFlashAndWaitsTwoFrames) {
    CWell well;
    CFakeCallback callback({kPieceO});
    CScriptedPlay run(well, callback);
    run.Start(1, 0);
    run.SkipCountdown();
    run.Frame(".");
    FramesUntilLock(run, "D");
    EXPECT_EQ(run.play.phase, kPhaseLockWait);
    // The piece is already in the well, so the falling record is emptied at once. In the other
    // modes' cycle the piece stays in the record until the frame after the lock.
    EXPECT_EQ(run.play.block.current.type, kPieceNone);
    // A placed cell holds the piece type plus 2. The O at box (4, 18) fills columns 5 and 6 of
    // rows 19 and 20.
    EXPECT_EQ(well.cells[20][5], kPieceO + 2);
    EXPECT_EQ(well.cellTimers[20][5], kTimerLockFlashLong);
    run.Frame(".");
    EXPECT_EQ(run.play.phase, kPhaseLockWait);
    run.Frame(".");
    EXPECT_EQ(run.play.phase, kPhaseLocked);
    run.Frame(".");
    EXPECT_EQ(run.play.phase, kPhaseAre);
    EXPECT_EQ(callback.ValuesOf(PlayCall::kOnLinesCleared), std::vector<int>{0});
    // Three frames have passed since the lock and the timer moved by one in each. Placing the
    // piece again in the locked phase would have restarted it.
    EXPECT_EQ(well.cellTimers[20][5], kTimerLockFlashLong + 3);  // ticked, not placed again
}

TEST(LockAndAre, PlacesTheNextFrameThenWaitsAreAndRaisesTheLevel) {
    CWell well;
    CFakeCallback callback({kPieceO, kPieceI});
    CScriptedPlay run(well, callback);
    run.Start(4, 0);  // ARE 17
    run.SkipCountdown();
    run.Run(". D");
    EXPECT_EQ(run.play.phase, kPhaseLocked);
    EXPECT_EQ(well.cells[20][5], kCellEmpty);  // drawn flashing, not yet placed
    run.Frame(".");
    EXPECT_EQ(well.cells[20][5], kPieceO + 2);
    EXPECT_EQ(well.cellTimers[20][5], kTimerLockFlash);
    EXPECT_EQ(run.play.phase, kPhaseAre);
    EXPECT_EQ(run.play.areFrames, AreFor(4, 0));
    EXPECT_EQ(callback.ValuesOf(PlayCall::kOnPieceLocked), std::vector<int>{0});
    // Fifteen of the 17 ARE frames leave the level alone, the sixteenth raises it, and the
    // seventeenth enters the active phase. The next piece appears one frame after that.
    run.Run(".*15");
    EXPECT_EQ(run.play.level, 0);
    run.Frame(".");  // frame 16 = areFrames - 1
    EXPECT_EQ(run.play.level, 1);
    EXPECT_EQ(run.play.previousLevel, 1);
    EXPECT_EQ(run.play.activeFrames, 0);
    run.Frame(".");
    EXPECT_EQ(run.play.phase, kPhaseActive);
    run.Frame(".");
    EXPECT_EQ(run.play.block.current.type, kPieceI);
}

TEST(KeyHistory, RecordsSpawnAndFrameCodesPerPiece) {
    CWell well;
    CFakeCallback callback({kPieceT});
    CScriptedPlay run(well, callback);
    run.Start(1, 0);  // DAS 15; up does not drop in this mode
    run.SkipCountdown();
    run.Frame("R");  // right pressed on the spawn frame
    EXPECT_EQ(run.play.keyHistory[0][0], kKeyRight);
    EXPECT_EQ(run.play.keyHistory[0][1], kKeyNothing);
    // Empty frames add no code. Of the 16 frames of right, the first records the press and the
    // last, just past the delay of 15, the shift. A then takes slot 7, the last one, so the C
    // press already finds the record full.
    run.Run(". U D L . R*16 AB C");
    const uint8_t expected[8] = {kKeyRight, kKeyNothing, kKeyUp, kKeyDown, kKeyLeft, kKeyRight,
                                 kKeyRightShift, kKeyA};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(run.play.keyHistory[0][i], expected[i]) << i;
    run.Run(". D");  // a full record drops further codes
    EXPECT_EQ(run.play.keyHistory[0][7], kKeyA);

    ASSERT_TRUE(run.RunUntilPhase(kPhaseAre, "D"));
    ASSERT_TRUE(run.RunUntilPhase(kPhaseActive));
    run.Frame(".");
    // The new spawn moves the finished record to index 1 and begins index 0 afresh: the first two
    // slots get the spawn codes and the rest are zero.
    EXPECT_EQ(run.play.keyHistory[1][0], kKeyRight);
    EXPECT_EQ(run.play.keyHistory[1][7], kKeyA);
    EXPECT_EQ(run.play.keyHistory[0][0], kKeyNothing);
    EXPECT_EQ(run.play.keyHistory[0][2], 0);
}

TEST(TopOut, EndsTheGameWithThePieceDrawnOverTheStack) {
    CWell well;
    CFakeCallback callback({kPieceI});
    CScriptedPlay run(well, callback);
    well.cells[1][6] = kCellGarbage;
    run.Start(1, 0);
    run.SkipCountdown();
    EXPECT_EQ(run.Frame("."), kStepToppedOut);
    EXPECT_EQ(run.play.phase, kPhaseGameOver);
    EXPECT_EQ(run.play.clearState, kClearToppedOut);
    EXPECT_EQ(run.play.block.current.type, kPieceNone);
    // The piece is written into the well although it does not fit: column 6 now shows the I's
    // digit in place of the garbage block.
    EXPECT_EQ(test::RowText(well, 1), "...6666...");
    EXPECT_EQ(well.cellTimers[1][6], 0);
    // A piece that tops out has been taken from the queue, yet it is not reported as locked, as
    // the last check shows.
    EXPECT_EQ(callback.ValuesOf(PlayCall::kTakeNext).size(), 1u);
    EXPECT_EQ(run.Run(".*50"), kStepNothing);
    EXPECT_EQ(run.play.phase, kPhaseGameOver);
    EXPECT_TRUE(callback.ValuesOf(PlayCall::kOnPieceLocked).empty());
}

TEST(Doubles, ASpawnBlockedOnlyByTheOtherPieceWaitsWithoutEndingTheGame) {
    CWell well(kWellDoublesWidth, kWellMaxHeight);
    CFakeCallback callback({kPieceT});
    CScriptedPlay left(well, callback, 0);
    CScriptedPlay right(well, callback, 1, &left.play.block.current);
    // The two engines point at each other's falling piece. The right one does not exist when the
    // left is built, so the left one's pointer has to be set afterwards.
    left.SetOther(&right.play.block.current);
    right.Start(5, 0, 0, 10);
    right.SkipCountdown();
    // Player 0's piece lies across player 1's spawn box (T1 there would
    // need column 11, row 0..2).
    left.play.block.Set(9, 0, 1, kPieceI);  // upright I in column 11
    // Frame stays at 0, so the spawn is tried again on each call. Nothing in the well itself is in
    // the way, which is what separates this wait from topping out.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(right.Frame("."), kStepNothing);
        EXPECT_EQ(right.play.phase, kPhaseActive);
        EXPECT_EQ(right.play.frame, 0);
    }
    // A waiting spawn peeks at the next piece once per frame, five times here, and takes it only
    // when it fits, so no piece is lost from the queue.
    EXPECT_TRUE(callback.ValuesOf(PlayCall::kTakeNext).empty());
    EXPECT_EQ(callback.ValuesOf(PlayCall::kPeekNext).size(), 5u);
    left.play.block.Set(4, 0, 0, kPieceNone);
    right.Frame(".");
    EXPECT_EQ(right.play.block.current.type, kPieceT);
    EXPECT_EQ(right.play.block.current.x, 10);
    // The recorded value is the player number handed to TakeNext, 1 for the right-hand engine, not
    // the piece dealt.
    EXPECT_EQ(callback.ValuesOf(PlayCall::kTakeNext), std::vector<int>{1});
}
