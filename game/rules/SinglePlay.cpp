// CSinglePlay: the menus, game start, the playing step with recording or
// playback, the end roll, the end sequence, GAME OVER and replay start. The
// judgements (medals, grades, sections) are in SinglePlayJudge.cpp; the
// screen is drawn by SinglePlayDraw.cpp.
#include "game/rules/SinglePlay.h"

#include <cstdlib>
#include <cstring>

#include "game/engine/Block.h"
#include "game/engine/PlayerInput.h"
#include "game/rules/Grading.h"
#include "game/engine/ModeTiming.h"
#include "save/ReplayRecord.h"
#include "save/SingleReplay.h"
#include "sound/SoundEffectInterface.h"

#if defined(DRAVIK_WINDOWS) && __has_include("graphics/IGraphics.h")
#include "graphics/IGraphics.h"
#define DRAVIK_SPRITE_MODE_FROM_GRAPHICS 1
#endif

namespace Game {

namespace {

constexpr int kSpawnX = 4;
constexpr int kStartAtRollLevel = 999;
constexpr int kEndMarkerFlags[kInputCount] = {1, 1, 1, 1, 1, 1, 1};
constexpr int kNoKeys[kInputCount] = {};
// The end sequence steps one row every 10 frames from the floor (row 21) up,
// and a graded game or a survived roll of a mode with the longer ending waits
// another 240 frames first.
constexpr int kEndingExtraFrames = 240;
constexpr int kEndingWipeLastStep = 210;
constexpr int kEndingLastStep = 240;
// A roll counts as survived with more roll frames than this: a top-out in its
// last two frames still earns the longer ending.
constexpr int SurvivedRollFrames(int mode) { return RollFramesFor(mode) - 3; }
constexpr int kWipeEveryFrames = 8;

bool IsBetween(int v, int low, int high) { return v >= low && v <= high; }

// The end wipes count their steps from row 21, the floor, up to row 1. The
// floor's step only keeps the rhythm: wiping it would take the floor out of
// the well, so only the rows above it are emptied.
void WipeAboveFloor(CWell& well, int row) {
    if (row < well.height - 1) well.WipeRow(row);
}

}  // namespace

int LevelMenuLength(int mode) { return ModeRulesOf(mode).levelMenuLength; }

// The level of a level-menu entry; a cursor past the list keeps to its ends.
static int LevelAt(int cursor) {
    if (cursor < 0) cursor = 0;
    if (cursor >= kLevelListLength) cursor = kLevelListLength - 1;
    return kLevelList[cursor];
}

CSinglePlay::CSinglePlay() { run = &ownRun; }

CSinglePlay::~CSinglePlay() { delete loader; }

void CSinglePlay::Init(CPlayerInput* newInput, IFontDraw* newFont1, IFontDraw* newFont2,
                       IFontDraw* newFont3, CSoundEffectInterface* newSound,
                       Stub::IGraphics* newGraphics, Stub::IEndRoll* newEndRoll,
                       ISaveArchive* saveArchive) {
    saveStore = saveArchive;
    input = newInput;
    font1 = newFont1;
    font2 = newFont2;
    font3 = newFont3;
    sound = newSound;
    graphics = newGraphics;
    endRoll = newEndRoll;
    well.width = kWellSingleWidth;
    well.height = kWellMaxHeight;
    well.Reset();
    play.Attach(input, &well, nullptr, 0);
    play.SetCallback(this);
    Reset();
    showSectionPanel = 0;
    modeCursor = 0;
    levelCursor = 0;
    replay.recording = false;
    replay.playing = false;
    delete loader;
    loader = new SingleReplay();
}

void CSinglePlay::Reset() {
    state = kSingleStatePressStart;
    stateFrames = 0;
    subTimer = 0;
    replay.recording = false;
    replay.playing = false;
    ClearRecord();
}

void CSinglePlay::ClearRecord() {
    play.Reset();
    well.Reset();
    well.outlined = 1;
    std::memset(sectionTime, 0, sizeof(sectionTime));
    playTime = 0;
    rollTimer = 0;
    rollFrames = 0;
    wipeTimer = 0;
    score = 0;
    lastGainTimer = 0;
    newGain = 0;
    gainedSinceDrawn = false;
    gradeFlash = 0;
    std::memset(medalLevel, 0, sizeof(medalLevel));
    std::memset(medalFlash, 0, sizeof(medalFlash));
    rotationSum = 0;
    rotationPieces = 0;
    std::memset(fourLinesBySection, 0, sizeof(fourLinesBySection));
    std::memset(clearsBySize, 0, sizeof(clearsBySize));
    allClearTimer = 0;
    multiClearChain = 0;
    recoveryArmed = 0;
    grade = 0;
    gradeFlags = kGradeFlagsAtStart;
    gradePoints = 0;
    internalGrade = 0;
    gradeChain = 0;
    decayCounter = 0;
    nextPiece = -1;
    practice = false;
    replayStore = saveStore;
    replay.StartStream();
#ifdef DRAVIK_SPRITE_MODE_FROM_GRAPHICS
    if (graphics) spriteMode = graphics->HasReadyGo() ? 1 : 0;
#endif
}

void CSinglePlay::SetPlayerName(const char* text) {
    std::memset(playerName, 0, sizeof(playerName));
    if (text) std::strncpy(playerName, text, kPlayerNameChars);
}

void CSinglePlay::ShowSectionPanel(bool shown) { showSectionPanel = shown ? 1 : 0; }

CSoundEffectInterface* CSinglePlay::RouteSound(CSoundEffectInterface* queue) {
    CSoundEffectInterface* before = sound;
    sound = queue;
    return before;
}

void CSinglePlay::RewindToMoment(const int* counters, int blink) {
    if (input && counters) std::memcpy(input->counters, counters, sizeof(input->counters));
    blinkCounter = blink;
}

void CSinglePlay::JoinRun(RunState& joined) {
    run = &joined;
    nextQueue.generator.source = &joined.random;
}

void CSinglePlay::ChangeState(int newState) {
    state = newState;
    stateFrames = 0;
    subTimer = 0;
}

void CSinglePlay::Sound(const char* name) {
    if (sound && name && name[0]) sound->Request(name);
}

// Frame flow: remember the state the screen draws by, count the frame, tick
// the well's timers, then run exactly one state step. Menus read the keys;
// the playing step reads keys (recording) or the replay (playback) before it
// steps the cycle and applies this mode's rules.
int CSinglePlay::Update() {
    stateAtUpdate = state;
    ++stateFrames;
    ++run->frameCounter;
    well.Tick();
    switch (state) {
    case kSingleStatePressStart: StepPressStart(); break;
    case kSingleStateModeMenu: return StepModeMenu();
    case kSingleStateLevelMenu: StepLevelMenu(); break;
    case kSingleStateGameOver: StepGameOver(); break;
    case kSingleStatePlaying: StepPlaying(); break;
    case kSingleStateEnding: StepEnding(); break;
    default: break;
    }
    return 1;
}

void CSinglePlay::StepPressStart() {
    if (input) input->UpdateFromKeys();
    blinkCounter = 0;
    if (input && (input->IsButtonPressed(kButtonA) || input->IsButtonPressed(kButtonB) ||
                  input->IsButtonPressed(kButtonC))) {
        ClearRecord();
        ChangeState(kSingleStateModeMenu);
    }
}

int CSinglePlay::StepModeMenu() {
    if (input) input->UpdateFromKeys();
    if (stateFrames == 1) well.frameStyle = std::abs(modeCursor) % kModeMenuEntries;
    modeCursor = ((modeCursor % kModeMenuEntries) + kModeMenuEntries) % kModeMenuEntries;
    if (!input) return 1;
    if (input->IsPressed(kDirUp)) {
        modeCursor = (modeCursor + kModeMenuEntries - 1) % kModeMenuEntries;
        Sound("SND_SE_SELECT");
        well.frameStyle = modeCursor;
    }
    if (input->IsPressed(kDirDown)) {
        modeCursor = (modeCursor + 1) % kModeMenuEntries;
        Sound("SND_SE_SELECT");
        well.frameStyle = modeCursor;
    }
    if (input->IsButtonPressed(kButtonA)) {
        Sound("SND_SE_DECISION");
        if (modeCursor == kModeMenuDoubles) return 0;
        if (LevelMenuLength(modeCursor) == 0) {
            levelCursor = 0;
            StartGame(0);
        } else {
            ChangeState(kSingleStateLevelMenu);
        }
    }
    return 1;
}

void CSinglePlay::StepLevelMenu() {
    if (input) input->UpdateFromKeys();
    if (!input) return;
    const int n = LevelMenuLength(modeCursor);
    // Up and down are separate steps: both pressed in one frame move the
    // cursor up and then down again. Each move shows the chosen level and its
    // speed on the HUD.
    if (n > 0 && input->IsPressed(kDirUp)) {
        levelCursor = ((levelCursor + n - 1) % n + n) % n;
        ShowLevelChoice();
    }
    if (n > 0 && input->IsPressed(kDirDown)) {
        levelCursor = ((levelCursor + 1) % n + n) % n;
        ShowLevelChoice();
    }
    const bool rollTypeChoice = ModeRulesOf(modeCursor).grades;
    if (rollTypeChoice && input->IsPressed(kDirLeft)) {
        rollType += 3;
        Sound("SND_SE_SELECT");
    }
    if (rollTypeChoice && input->IsPressed(kDirRight)) {
        rollType += 1;
        Sound("SND_SE_SELECT");
    }
    if (LevelAt(levelCursor) == kStartAtRollLevel)
        rollType = std::abs(rollType) % 4;
    else
        rollType = 0;
    if (input->IsButtonPressed(kButtonA)) {
        StartGame(LevelAt(levelCursor));
        Sound("SND_SE_DECISION");
    }
}

void CSinglePlay::ShowLevelChoice() {
    const int level = LevelAt(levelCursor);
    play.SetGame(level, modeCursor, level == kStartAtRollLevel ? 1 : 0, kSpawnX);
    Sound("SND_SE_SELECT");
}

void CSinglePlay::StartGame(int startLevel) {
    const int mode = modeCursor;
    play.SetGame(startLevel, mode, startLevel == kStartAtRollLevel ? 1 : 0, kSpawnX);
    SetReplayHeader(replay.data, mode, startLevel, 0, rollType, playerName);
    replay.recording = true;
    replay.playing = false;
    ChangeState(kSingleStatePlaying);
    if (ModeRulesOf(mode).queueTries == 4)
        nextQueue.InitFourTry(startLevel);
    else
        nextQueue.InitSixTry(startLevel);
    nextPiece = nextQueue.Next();
}

void CSinglePlay::StepPlaying() {
    ++blinkCounter;
    if (rollTimer >= kRollEndTimer) {
        ChangeState(kSingleStateEnding);
        return;
    }
    if (replay.recording) {
        if (input) {
            input->UpdateFromKeys();
            const int* keys = input->KeysOf();
            replay.Record(keys ? keys : kNoKeys);
        }
    } else if (replay.playing) {
        if (input) input->Update(replay.Play());
    }
    const int result = play.Step();
    const int mode = play.mode;
    if (result == kStepToppedOut) {
        if (ModeRulesOf(mode).rollOutlivesTopOut && rollTimer > 1) {
            // The roll goes on to its end over an emptied well.
            well.outlined = 0;
            well.shortClearEffect = 1;
            wipeTimer = kWipeTimerStart;
        } else {
            ChangeState(kSingleStateEnding);
        }
    }
    ApplyModeRules();
    CountFrame();
    if (wipeTimer > 0) {
        if (wipeTimer % kWipeEveryFrames == 0) WipeAboveFloor(well, wipeTimer / kWipeEveryFrames);
        --wipeTimer;
    }
}

void CSinglePlay::ApplyModeRules() {
    const ModeRules& rules = ModeRulesOf(play.mode);
    if (rules.grades) {
        GradeUpkeep();
        if (play.clearState == kClearReachedStop && rollType == 0) DecideRollType();
        if (play.clearState == kClearInRoll) RollFading();
    }
    if (rules.marks && levelCursor == 0) ModeFourMarks();
    if (rules.visibilityChallenge && play.previousPhase != kPhaseGameOver) VisibilityChallenge();
}

void CSinglePlay::CountFrame() {
    const int step = RollTimerStepFor(play.mode);
    const int phase = play.previousPhase;
    if (IsBetween(phase, kPhaseActive, kPhaseLineClear)) {
        if (play.clearState == kClearPlaying) {
            ++playTime;
            ++sectionTime[SectionOf(play.level)];
        } else if (play.clearState == kClearInRoll) {
            rollTimer += step;
            ++rollFrames;
        }
    } else if (phase == kPhaseGameOver) {
        rollTimer += step;
    }
}

void CSinglePlay::RollFading() {
    well.outlined = 0;
    gradeFlags = kGradeFlagEndRoll;
    switch (rollType) {
    case 0: well.AgeCells(10); break;
    case 1: well.AgeCells(30); break;
    case 2: well.AgeCells(50); break;
    case 3: well.SetCellTimers(kTimerHidden); break;
    default: break;
    }
}

// The visibility challenge: from level 700 the stack fades and its lower rows vanish first,
// from 800 the outline goes, from 900 nothing of the stack is shown.
void CSinglePlay::VisibilityChallenge() {
    const int v = play.level;
    if (v >= 900) well.SetCellTimers(kTimerHidden);
    if (v >= 800 && v < 999) well.outlined = 0;
    if (v >= 700 && v < 900) well.AgeCells(10);
    if (v >= 700 && v < 800) {
        const int k = 20 - (v - 700) / 5;
        for (int r = k; r >= 1; --r) well.ZeroRowTimers(r);
    }
}

void CSinglePlay::StepEnding() {
    ++blinkCounter;
    if (stateFrames == 1) {
        subTimer = 0;
        const ModeRules& rules = ModeRulesOf(play.mode);
        if (rules.grades) {
            well.outlined = 1;
            well.SetCellTimers(0);
            subTimer -= kEndingExtraFrames;
            FinalGradeCheck();
        } else if (rules.longerSurvivedEnding && rollFrames > SurvivedRollFrames(play.mode)) {
            subTimer -= kEndingExtraFrames;
        }
    }
    if (subTimer == 1) {
        well.Place(play.block.current, 0);
        play.block.current.type = kPieceNone;
    }
    if (subTimer >= 0 && subTimer % 10 == 1 && subTimer <= kEndingWipeLastStep) {
        well.outlined = 0;
        well.shortClearEffect = 1;
        WipeAboveFloor(well, 21 - subTimer / 10);
    }
    if (subTimer > kEndingLastStep) {
        ChangeState(kSingleStateGameOver);
        subTimer = 1;
    } else {
        ++subTimer;
    }
}

void CSinglePlay::StepGameOver() {
    ++blinkCounter;
    if (stateFrames == 1) {
        Sound("SND_SE_GAMEOVER");
        if (replay.recording) FinishRecord();
        replay.recording = false;
        replay.playing = false;
    }
    if (stateFrames > kGameOverFrames) ChangeState(kSingleStatePressStart);
}

void CSinglePlay::FinishRecord() {
    // The end marker stores the last real run of the stream, which only
    // happens when its flags differ from that run's. A player who ends the
    // game holding all seven buttons gets the marker with none instead; the
    // marker's own frame is never stored, so the record is the same either way.
    constexpr int kAllFlags = (1 << kInputCount) - 1;
    replay.Record(replay.runValue == kAllFlags ? kNoKeys : kEndMarkerFlags);
    SetReplayResults(replay.data, playTime, play.level, rollFrames, score, grade);
    PackReplaySequence(replay.data, nextQueue.sequence);
    StoreReplay(replayStore, replay.data);
}

// A record is only played when it names a mode and a start level this game
// has; anything else is foreign data and is refused like a record that
// cannot be loaded.
bool CSinglePlay::StartReplay(int n) {
    uint8_t previous[kReplayBytes];
    std::memcpy(previous, replay.data, kReplayBytes);
    // Records are read from the save archive, even right after a practice game.
    replayStore = saveStore;
    if (!LoadReplay(replayStore, n, replay.data)) return false;
    const ReplayHeader header = ReadReplayHeader(replay.data);
    const int mode = header.mode;
    const int startLevel = header.startLevel;
    if (!KnownMode(mode) || !IsBetween(startLevel, 0, kMaxLevel)) {
        std::memcpy(replay.data, previous, kReplayBytes);
        return false;
    }
    int8_t sequence[kSequenceLength];
    UnpackReplaySequence(replay.data, sequence);
    ClearRecord();
    replay.playing = true;
    replay.recording = false;
    playTime = header.startTime;
    rollType = header.rollType;
    play.SetGame(startLevel, mode, startLevel == kStartAtRollLevel ? 1 : 0, kSpawnX);
    levelCursor = startLevel / 100;
    well.frameStyle = std::abs(mode) % kModeMenuEntries;
    nextQueue.LoadSequence(sequence);
    nextPiece = nextQueue.Next();
    ChangeState(kSingleStatePlaying);
    // One extra Play lines the stream up with the first game frame.
    if (input) input->Update(replay.Play());
    return true;
}

void CSinglePlay::AddScore(int points) {
    score += points;
    // The screen shows the gain: it adds these points to the one it shows while
    // that is still up, else it shows them alone (TickDisplay).
    newGain += points;
    gainedSinceDrawn = true;
}

int CSinglePlay::TakeNext(int) {
    const int piece = nextPiece;
    nextPiece = nextQueue.Next();
    char name[16];
    BlockSoundName(nextPiece, name);
    Sound(name);
    return piece;
}

int CSinglePlay::PeekNext(int) { return nextPiece; }

void CSinglePlay::PlaySound(const char* name) { Sound(name); }

void CSinglePlay::OnPieceLocked(int rotations) {
    rotationSum += rotations < 4 ? rotations : 4;
    ++rotationPieces;
}

}  // namespace Game
