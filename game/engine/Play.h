// One player's piece-control cycle: the READY/GO count-down, spawning with the
// initial rotation, movement with auto-shift, gravity and drops, lock delay,
// line clears with scoring, the delays between pieces and the level count.
#pragma once

#include <cstdint>

#include "game/engine/Block.h"

namespace Game {

class CPlayerInput;
class CWell;
class PlayCallback;

// Phases of the cycle.
constexpr int kPhaseReady = 0;
constexpr int kPhaseGo = 1;
constexpr int kPhaseActive = 2;
constexpr int kPhaseLocked = 3;
constexpr int kPhaseLockWait = 4;   // modes with a lock wait only
constexpr int kPhaseAre = 5;
constexpr int kPhaseLineAre = 6;
constexpr int kPhaseLineClear = 7;
constexpr int kPhaseFieldWipe = 8;  // modes that wipe the well at the final level
constexpr int kPhaseGameOver = 9;

// Results of Step.
constexpr int kStepNothing = 0;
constexpr int kStepToppedOut = 1;
constexpr int kStepFinalLevel = 2;

// clearState values.
constexpr int kClearPlaying = 0;
constexpr int kClearReachedStop = 1;
constexpr int kClearInRoll = 2;
constexpr int kClearToppedOut = 3;

// Key codes of the key history.
constexpr uint8_t kKeyUp = 1;
constexpr uint8_t kKeyDown = 2;
constexpr uint8_t kKeyLeft = 3;
constexpr uint8_t kKeyRight = 4;
constexpr uint8_t kKeyA = 5;
constexpr uint8_t kKeyB = 6;
constexpr uint8_t kKeyC = 7;
constexpr uint8_t kKeyLeftShift = 10;
constexpr uint8_t kKeyRightShift = 11;
constexpr uint8_t kKeyHeldA = 12;
constexpr uint8_t kKeyHeldB = 13;
constexpr uint8_t kKeyHeldC = 14;
constexpr uint8_t kKeyNothing = 15;
constexpr int kKeyHistoryPieces = 8;
constexpr int kKeyHistorySlots = 8;

class CPlay {
public:
    CPlay();
    virtual ~CPlay();

    // Stores the pointers and the player number. A null well throws a C string.
    void Attach(CPlayerInput* input, CWell* well, const BlockState* otherPiece, int player);
    // The owner's callback (not owned).
    void SetCallback(PlayCallback* owner);
    // A fresh engine for a new game, phase READY; no combo carries over.
    void Reset();
    // Start level, mode, start in the roll (1) or not (0), spawn column.
    void SetGame(int startLevel, int mode, int startAtRoll, int spawnX);
    // One frame: kStepNothing, kStepToppedOut or kStepFinalLevel.
    int Step();
    // The rules cut the game off at level 500: the level stands there, the level
    // stop holds at 500 from now on, and the stop counts as reached, so the game
    // goes on to its end roll.
    void HoldAtLevel500();

    // Doubles: both cycles of one well take the landing sounds in one turn, this
    // cycle's landings advancing the other's counter.
    void ShareLandingSoundsWith(CPlay& other);

    CBlock block;
    PlayCallback* callback;  // the owner (not owned)
    CPlayerInput* input;     // the player's counters (not owned)
    CWell* well;             // the well (not owned); block.well is the same
    int previousPhase;       // phase at the start of the last Step
    int phase;               // kPhaseReady .. kPhaseGameOver
    int frame;               // frames in the current phase, 1 on the first
    int player;              // player number handed to the callback
    int spawnX;              // box column of a new piece
    int gravityAccumulator;  // pending fall in 1/64 rows
    int lockCounter;         // frames the piece has lain on the stack
    int combo;               // combo value of the score rule
    int softDropRows;        // rows fallen by soft drop, 1 at spawn
    int sonicDropRows;       // rows fallen by sonic drop, 1 at spawn
    int downReleased;        // down released since the last lock (or not demanded)
    int areFrames;           // length of the current delay before the next spawn
    int garbageCounter;      // rising garbage: locks without lines towards the next row
    int garbageIndex;        // rising garbage: next garbage pattern
    int speedUps;            // level sections passed
    int mode;                // 0..7
    int level;               // 0..999
    int previousLevel;       // level at the end of the last delay before a spawn
    int levelStop;           // level stop last seen
    int clearState;          // kClearPlaying .. kClearToppedOut
    int activeFrames;        // frames since the current piece's delay ended
    int rotations;           // rotations counted for the current piece
    uint8_t keyHistory[kKeyHistoryPieces][kKeyHistorySlots];  // 0 current piece
    bool tetrisInCombo;      // a four-row clear since the last lock without lines
    bool landed;             // touched down and not fallen since
    bool stopAt500;          // the rules hold the level stop at 500
    // Which of the four landing sounds comes next (0..3). It belongs to the game,
    // not the process: Reset starts it at 0, so a game and its replay sound alike
    // whatever was played before either.
    int landingSoundCounter;
    int* sharedLandingTurn;  // doubles: the partner's counter, which landings advance instead

private:
    void StepReady();
    void StepGo();
    int StepActive();
    int StepLocked();
    void StepLockWait();
    void StepAre();
    void StepLineAre();
    void StepLineClear();
    void StepFieldWipe();
    bool SpawnBlockedByOther(int type) const;
    void AddSpawnKeyCodes();
    void AddFrameKeyCodes();
    void AddKeyCode(uint8_t code);
    void ChangePhase(int newPhase);
    int Counter(int index) const;
    int LevelStop() const;
    void Sound(const char* name);
    void PlayLandingSound();
};

}  // namespace Game
