// One player's piece-control cycle, stepped once per frame by its owner.
//
// Per frame the owner runs, in order: CWell::Tick, the input counters (keys
// or replay), Step of each CPlay, then its own rules on Step's result.
//
// Step reads:  the input counters, the well, the mode timing tables, the
//              other player's falling piece (doubles), the callback's next piece.
// Step writes: the block, the well (lock, clears, garbage, wipe), its own
//              counters and phase; it reports pieces, rotations, lines, score
//              and sounds through the callback in the order the rules expect.
#include "game/engine/Play.h"

#include <cstring>

#include "game/engine/PlayCallback.h"
#include "game/engine/ModeRules.h"
#include "game/engine/PlayerInput.h"
#include "game/engine/Well.h"
#include "game/engine/ModeTiming.h"

namespace Game {
namespace {

constexpr int kReadyFrames = 51;
constexpr int kGoFrames = 51;
constexpr int kGoVoiceFrame = 10;
constexpr int kLockWaitFrames = 2;
// The field wipe clears one row every six frames from row 20 up to row 1.
constexpr int kWipeFramesPerRow = 6;
constexpr int kWipeLastFrame = 120;
constexpr int kWipeBottomRow = 21;
// A clear that leaves the visible well empty scores four times over.
constexpr int kBravoMultiplier = 4;
// Parked position of a record without a piece.
constexpr int kParkedX = 4;

// The four landing sounds take turns.
constexpr const char* kLandingSounds[] = {"SND_SE_ROUND1", "SND_SE_ROUND2", "SND_SE_ROUND3",
                                          "SND_SE_ROUND4"};
static_assert(sizeof(kLandingSounds) / sizeof(kLandingSounds[0]) == 4, "four landing sounds");

// Orientations a piece can have after its spawn frame (2 is never reached
// by one turn from 0).
constexpr int kSpawnTestRotations[] = {0, 1, 3};

const int kNoCounters[kInputCount] = {};

}  // namespace

CPlay::CPlay()
    : block(), callback(nullptr), input(nullptr), well(nullptr), previousPhase(0), phase(0),
      frame(0), player(0), spawnX(kParkedX), gravityAccumulator(0), lockCounter(0), combo(0),
      softDropRows(1), sonicDropRows(1), downReleased(1), areFrames(0), garbageCounter(0),
      garbageIndex(0), speedUps(0), mode(0), level(0), previousLevel(0),
      levelStop(LevelStopFor(0, 0)), clearState(0), activeFrames(0), rotations(0), keyHistory{},
      tetrisInCombo(false), landed(false), stopAt500(false), landingSoundCounter(0),
      sharedLandingTurn(nullptr) {}

CPlay::~CPlay() {}

void CPlay::Attach(CPlayerInput* playerInput, CWell* playWell, const BlockState* otherPiece,
                   int playerNumber) {
    if (playWell == nullptr) throw "CPlay::Attach: a cycle needs a well";
    input = playerInput;
    well = playWell;
    player = playerNumber;
    block.well = playWell;
    block.otherPiece = otherPiece;
}

void CPlay::SetCallback(PlayCallback* owner) { callback = owner; }

void CPlay::Reset() {
    block.Set(0, 0, 0, kPieceNone);
    block.ghost = block.current;
    level = 0;
    previousLevel = 0;
    speedUps = 0;
    mode = 0;
    clearState = kClearPlaying;
    previousPhase = 0;
    phase = kPhaseReady;
    frame = 0;
    lockCounter = 0;
    activeFrames = 0;
    stopAt500 = false;
    std::memset(keyHistory, 0, sizeof(keyHistory));
    // The engine serves every game and replay of its owner, so the score
    // streak of the last game must not reach into the next one: the same
    // input has to score and sound the same whatever was played before.
    combo = 0;
    tetrisInCombo = false;
    landingSoundCounter = 0;
    downReleased = 1;
    levelStop = LevelStopFor(mode, level, stopAt500);
}

void CPlay::SetGame(int startLevel, int gameMode, int startAtRoll, int spawnColumn) {
    level = startLevel;
    previousLevel = startLevel;
    mode = gameMode;
    spawnX = spawnColumn;
    clearState = startAtRoll;
    garbageCounter = 0;
    garbageIndex = 0;
    stopAt500 = false;
    speedUps = startLevel / 100;
    levelStop = LevelStopFor(mode, startLevel, stopAt500);
}

int CPlay::Counter(int index) const {
    return (input != nullptr ? input->counters : kNoCounters)[index];
}

int CPlay::LevelStop() const { return LevelStopFor(mode, level, stopAt500); }

void CPlay::HoldAtLevel500() {
    stopAt500 = true;
    level = previousLevel = levelStop = LevelStop();
    clearState = kClearReachedStop;
}

void CPlay::Sound(const char* name) { callback->PlaySound(name); }

void CPlay::ChangePhase(int newPhase) {
    phase = newPhase;
    frame = 0;
}

int CPlay::Step() {
    // Without its well or owner the cycle has nothing to act on.
    if (well == nullptr || callback == nullptr) return kStepNothing;

    frame += 1;
    previousPhase = phase;
    if (Counter(kInputDown) < 1) downReleased = 1;
    downReleased |= SoftLockRearmFor(mode, level);

    int result = kStepNothing;
    switch (phase) {
    case kPhaseReady: StepReady(); break;
    case kPhaseGo: StepGo(); break;
    case kPhaseActive: result = StepActive(); break;
    case kPhaseLocked: result = StepLocked(); break;
    case kPhaseLockWait: StepLockWait(); break;
    case kPhaseAre: StepAre(); break;
    case kPhaseLineAre: StepLineAre(); break;
    case kPhaseLineClear: StepLineClear(); break;
    case kPhaseFieldWipe: StepFieldWipe(); break;
    default: break;  // GAME OVER and anything past it: nothing more happens
    }
    return result;
}

void CPlay::StepReady() {
    if (frame == 1) Sound("SND_SE_VOICE_READY");
    if (frame >= kReadyFrames) ChangePhase(kPhaseGo);
}

void CPlay::StepGo() {
    if (frame == kGoVoiceFrame) Sound("SND_SE_VOICE_GO");
    if (frame >= kGoFrames) ChangePhase(kPhaseActive);
}

bool CPlay::SpawnBlockedByOther(int type) const {
    for (int rotation : kSpawnTestRotations) {
        if (!block.ClearOfOther(spawnX, 0, rotation, type)) return true;
    }
    return false;
}

// The piece's life from spawn to lock:
//   spawn frame: take the piece, initial rotation, top-out test, gravity set;
//   later frames: rotate (A/C then B), shift (press or auto-shift), gravity
//                 with soft or sonic drop;
//   every frame: fall in whole rows, landing sound, shade, lock test.
int CPlay::StepActive() {
    activeFrames += 1;
    const bool upHeld = Counter(kInputUp) > 0;
    const bool downHeld = Counter(kInputDown) > 0;
    const bool aHeld = Counter(kInputA) > 0;
    const bool bHeld = Counter(kInputB) > 0;
    const bool cHeld = Counter(kInputC) > 0;

    if (frame == 1) {
        if (clearState == kClearReachedStop) clearState = kClearInRoll;
        sonicDropRows = 1;
        softDropRows = 1;
        const int peeked = callback->PeekNext(player);
        // Doubles: a spawn covered by the other player's piece waits a frame
        // and tries again; the piece stays in the preview.
        if (block.otherPiece != nullptr && SpawnBlockedByOther(peeked)) {
            frame = 0;
            return kStepNothing;
        }
        const int piece = callback->TakeNext(player);
        block.Set(spawnX, 0, 0, piece);

        rotations = 0;
        if (aHeld || cHeld) {
            if (block.RotateCounterClockwise(false)) {
                Sound("SND_SE_IRS");
                rotations = 1;
            }
        } else if (bHeld) {
            if (block.RotateClockwise(false)) {
                Sound("SND_SE_IRS");
                rotations = 1;
            }
        }

        std::memmove(keyHistory[1], keyHistory[0], sizeof(keyHistory[0]) * (kKeyHistoryPieces - 1));
        std::memset(keyHistory[0], 0, sizeof(keyHistory[0]));
        AddSpawnKeyCodes();

        if (!block.FitsHere()) {
            // Topped out: the piece is written over what blocks it, so the
            // last screen shows where it collided.
            well->Place(block.current, 0);
            block.Set(kParkedX, 0, 0, kPieceNone);
            clearState = kClearToppedOut;
            ChangePhase(kPhaseGameOver);
            return kStepToppedOut;
        }
        // Set, not added: no soft or sonic drop on the spawn frame.
        gravityAccumulator = GravityFor(mode, level);
        lockCounter = 0;
        landed = false;
    } else {
        if ((Counter(kInputA) == 1 || Counter(kInputC) == 1) && block.RotateCounterClockwise(true)) {
            rotations += 1;
        }
        if (Counter(kInputB) == 1 && block.RotateClockwise(true)) rotations += 1;
        const int das = DasFor(mode, level);
        const int left = Counter(kInputLeft);
        const int right = Counter(kInputRight);
        if (left == 1 || left > das) block.MoveLeft();
        if (right == 1 || right > das) block.MoveRight();

        const int gravity = GravityFor(mode, level);
        if (!upHeld || !ModeRulesOf(mode).sonicDrop) {
            // Soft drop falls at least one row per frame.
            if (downHeld) {
                gravityAccumulator += gravity > kGravityOneRow ? gravity : kGravityOneRow;
            } else {
                gravityAccumulator += gravity;
            }
        } else {
            // Sonic drop: twenty rows this frame, without locking.
            gravityAccumulator = kGravity20G;
        }
        AddFrameKeyCodes();
    }

    // Fall in whole rows. The accumulator never holds much more than one
    // frame's gravity, so this runs at most twenty moves.
    const int gravity = GravityFor(mode, level);
    while (gravityAccumulator >= kGravityOneRow) {
        gravityAccumulator -= kGravityOneRow;
        if (block.MoveDown()) {
            lockCounter = frame == 1 ? 0 : 1;
            landed = false;
            if (gravity < kGravityOneRow && downHeld) softDropRows += 1;
            if (gravity < kGravity20G && upHeld) sonicDropRows += 1;
        }
    }

    // Landing; resting on the other player's piece does not count.
    if (!block.CanMoveDown()) {
        if (!landed) {
            PlayLandingSound();
        }
        lockCounter += 1;
        landed = true;
        gravityAccumulator = 0;
    }

    const int lockDelay = LockDelayFor(mode, level);
    if (lockDelay < 21) {
        block.SetShade(lockCounter);
    } else {
        block.SetShade(lockCounter > 10 ? lockCounter - 11 : 0);
    }

    // Down locks a resting piece at once, but only once per press unless the
    // mode re-arms it every frame.
    const bool downLock = downHeld && !block.CanMoveDown() && downReleased == 1;
    if (!downLock && lockCounter != lockDelay) return kStepNothing;

    Sound("SND_SE_LOCK");
    downReleased = 0;
    if (ModeRulesOf(mode).lockWait) {
        well->Place(block.current, kTimerLockFlashLong);
        block.Set(kParkedX, 0, 0, kPieceNone);
        ChangePhase(kPhaseLockWait);
    } else {
        // Drawn with its locking flash for one frame, placed on the next.
        block.SetShade(kShadeLockFlash);
        ChangePhase(kPhaseLocked);
    }
    return kStepNothing;
}

int CPlay::StepLocked() {
    // After a lock wait the piece was already placed and the record is empty.
    well->Place(block.current, kTimerLockFlash);
    block.Set(kParkedX, 0, 0, kPieceNone);
    const int lines = well->FindFullRows();
    if (clearState == kClearPlaying) {
        callback->OnPieceLocked(rotations);
        callback->OnLinesCleared(lines);
    }
    if (lines == 0) {
        tetrisInCombo = false;
        areFrames = AreFor(mode, level);
        combo = 0;
        ChangePhase(kPhaseAre);
        return kStepNothing;
    }

    if (clearState == kClearPlaying) {
        // Score of the clear, with the level already raised by the rows:
        //   ((level + 3) / 4 + 2 sonic + soft) * (combo - 1) * bravo * lines
        //   + (level + 1) / 2 + 7 * speed
        const int bravo = well->CountBlocks() == 0 ? kBravoMultiplier : 1;
        level += lines;
        const int c = combo + 2 * lines;
        int speed = LockDelayFor(mode, level) - activeFrames;
        if (speed < 1) speed = 1;
        int points = ((level + 3) / 4 + 2 * sonicDropRows + softDropRows) * (c - 1) * bravo * lines +
                     (level + 1) / 2 + 7 * speed;
        combo = c - 2;
        points *= ModeRulesOf(mode).scoreMultiplier;
        callback->AddScore(points);
    }
    const int stop = LevelStop();
    if (level > stop) level = stop;

    if (ClearDelayFor(mode, level) == 0) {
        well->Collapse();
        ChangePhase(kPhaseLineAre);
        Sound("SND_SE_FALL");
        // At a section boundary reached by this clear the delay of the
        // section below still applies.
        areFrames = LineAreFor(mode, level - 1);
    } else {
        ChangePhase(kPhaseLineClear);
    }
    Sound("SND_SE_BREAK");
    if (tetrisInCombo) Sound(lines == 4 ? "SND_SE_WOW2" : "SND_SE_WOW");
    if (lines == 4) {
        Sound("SND_SE_APPLE_HOUSE");
        tetrisInCombo = true;
    }

    if (!ModeRulesOf(mode).levelStopEachHundred) {
        if (speedUps < level / 100) {
            speedUps += 1;
            Sound("SND_SE_SPEEDUP");
        }
    } else {
        const int newStop = LevelStop();
        if (newStop != levelStop) {
            levelStop = newStop;
            speedUps += 1;
            Sound("SND_SE_SPEEDUP");
        }
    }
    if (level == LevelStop() && clearState == kClearPlaying) {
        clearState = kClearReachedStop;
        return kStepFinalLevel;
    }
    return kStepNothing;
}

void CPlay::StepLockWait() {
    if (frame >= kLockWaitFrames) ChangePhase(kPhaseLocked);
}

void CPlay::StepAre() {
    if (ModeRulesOf(mode).risingGarbage && frame == 1) {
        garbageCounter += 1;
        const int interval = GarbageIntervalFor(level / 100);
        if (garbageCounter >= interval) {
            // The patterns span ten columns; a wider well gets holes beyond.
            int32_t row[kWellMaxWidth] = {};
            const int32_t* pattern = GarbageRowFor(garbageIndex);
            for (int i = 0; i < kGarbageRowCells && i < well->width - 2; ++i) row[i] = pattern[i];
            well->PushUp(row);
            garbageIndex += 1;
            garbageCounter -= interval;
            Sound("SND_SE_IRS");
        }
    }
    // The rest of the wait is the same as after a line clear.
    StepLineAre();
}

void CPlay::StepLineAre() {
    if (frame == areFrames - 1) {
        activeFrames = 0;
        // Each piece adds a level, but never past the level below the stop.
        if (level < LevelStop() - 1 && clearState == kClearPlaying) level += 1;
        previousLevel = level;
    }
    if (frame >= areFrames) ChangePhase(kPhaseActive);
}

void CPlay::StepLineClear() {
    if (frame < ClearDelayFor(mode, level)) return;
    well->Collapse();
    areFrames = LineAreFor(mode, level - 1);
    ChangePhase(kPhaseLineAre);
    Sound("SND_SE_FALL");
    if (clearState == kClearReachedStop) {
        if (ModeRulesOf(mode).fieldWipeAtStop) ChangePhase(kPhaseFieldWipe);
        Sound("SND_SE_GM");
    }
}

void CPlay::StepFieldWipe() {
    const int row = frame / kWipeFramesPerRow;
    if (frame % kWipeFramesPerRow == 1 && row >= 1 && row <= kWipeBottomRow) {
        well->WipeRow(kWipeBottomRow - row);
    }
    if (frame > kWipeLastFrame) {
        clearState = kClearInRoll;
        ChangePhase(kPhaseActive);
    }
}

void CPlay::ShareLandingSoundsWith(CPlay& other) { sharedLandingTurn = &other.landingSoundCounter; }

// The four landing sounds take turns, so a new landing never cuts off the last.
void CPlay::PlayLandingSound() {
    int& turn = sharedLandingTurn != nullptr ? *sharedLandingTurn : landingSoundCounter;
    Sound(kLandingSounds[turn & 3]);
    turn = (turn + 1) & 3;
}

void CPlay::AddKeyCode(uint8_t code) {
    for (uint8_t& slot : keyHistory[0]) {
        if (slot == 0) {
            slot = code;
            return;
        }
    }
}

void CPlay::AddSpawnKeyCodes() {
    const int das = DasFor(mode, level);
    const int left = Counter(kInputLeft);
    const int right = Counter(kInputRight);
    if (left >= das + 1) AddKeyCode(kKeyLeftShift);
    else if (left > 1) AddKeyCode(kKeyLeft);
    else if (right >= das + 1) AddKeyCode(kKeyRightShift);
    else if (right == 1) AddKeyCode(kKeyRight);
    else AddKeyCode(kKeyNothing);

    if (Counter(kInputA) > 0) AddKeyCode(kKeyHeldA);
    else if (Counter(kInputC) > 0) AddKeyCode(kKeyHeldC);
    else if (Counter(kInputB) > 0) AddKeyCode(kKeyHeldB);
    else AddKeyCode(kKeyNothing);
}

void CPlay::AddFrameKeyCodes() {
    const int das = DasFor(mode, level);
    if (Counter(kInputUp) == 1) AddKeyCode(kKeyUp);
    if (Counter(kInputDown) == 1) AddKeyCode(kKeyDown);
    if (Counter(kInputLeft) == 1) AddKeyCode(kKeyLeft);
    if (Counter(kInputLeft) == das + 1) AddKeyCode(kKeyLeftShift);
    if (Counter(kInputRight) == 1) AddKeyCode(kKeyRight);
    if (Counter(kInputRight) == das + 1) AddKeyCode(kKeyRightShift);
    if (Counter(kInputA) == 1) AddKeyCode(kKeyA);
    else if (Counter(kInputB) == 1) AddKeyCode(kKeyB);
    else if (Counter(kInputC) == 1) AddKeyCode(kKeyC);
}

}  // namespace Game
