// What one single-play game holds, grouped by who reads it: where the game is in
// its screens, the score sheet the records and judges read, and what only the
// screen shows. CSinglePlay keeps all of it to itself (a private base) and hands
// out the groups read-only.
#pragma once

#include <cstdint>

#include "game/engine/NextBlock.h"
#include "game/engine/Play.h"
#include "game/engine/Replay.h"
#include "game/engine/Well.h"
#include "game/rules/GameCollaborators.h"
#include "game/rules/Grading.h"
#include "game/rules/RunState.h"

namespace Game {

constexpr int kPlayerNameChars = 16;

// Where the game is: its state and frame counts, the menus' cursors, the timers
// of the roll and the end wipes, and who plays.
struct SingleFlow {
    int stateAtUpdate = 0;  // the state at the start of the last Update: what the screen draws by
    int state = 0;
    int stateFrames = 0;    // 1 in a state's first frame
    int subTimer = 0;
    int rollTimer = 0;
    int wipeTimer = 0;
    int modeCursor = 0;
    int levelCursor = 0;
    char playerName[kPlayerNameChars + 1] = {};
    bool practice = false;  // a replay taken over: the game goes to the practice file
};

// The game's results and how they are judged: what a finished game stores, what
// the best-of and the race compare and what a replay's explanation reports.
struct SingleScoreSheet {
    int score = 0;
    int playTime = 0;
    int rollFrames = 0;
    int rollType = 0;
    int sectionTime[10] = {};
    int medalLevel[6] = {};
    int rotationSum = 0;
    int rotationPieces = 0;
    int8_t fourLinesBySection[16] = {};
    int clearsBySize[4] = {};
    int multiClearChain = 0;
    uint8_t recoveryArmed = 0;
    int grade = 0;
    int gradePoints = 0;
    int internalGrade = 0;
    int gradeChain = 0;
    int decayCounter = 0;
    int gradeFlags = kGradeFlagsAtStart;
};

// What only the screen shows: the display countdowns TickDisplay steps, the
// press-start blink and the panels and sprites the side draws with.
struct SingleDisplay {
    int medalFlash[6] = {};
    int gradeFlash = 0;
    int allClearTimer = 0;
    int lastGain = 0;       // the score gain on screen while lastGainTimer runs
    int lastGainTimer = 0;
    int newGain = 0;        // points scored since the last drawn frame
    bool gainedSinceDrawn = false;
    int blinkCounter = 0;
    int showSectionPanel = 0;
    int spriteMode = 1;
};

// All of a game's state, with the collaborators Init wires (none owned but the loader).
struct SinglePlayFields : SingleFlow, SingleScoreSheet, SingleDisplay {
    Stub::IGraphics* graphics = nullptr;
    Stub::IEndRoll* endRoll = nullptr;
    IFontDraw* font1 = nullptr;
    IFontDraw* font2 = nullptr;
    IFontDraw* font3 = nullptr;
    CPlayerInput* input = nullptr;
    CSoundEffectInterface* sound = nullptr;
    SingleReplay* loader = nullptr;  // owned; created by Init
    // Where this game's record is stored and replays are read (not owned): the save
    // archive, or the practice file once a replay is taken over.
    ISaveArchive* replayStore = nullptr;
    ISaveArchive* saveStore = nullptr;  // where finished games are stored (not owned)
    // The run the game belongs to: its frame counter (Update counts it, the
    // press-start blink reads it) and its mode names. A game that joined no run
    // has one of its own, so that games re-run side by side (a bulk verify) do
    // not all write to one place every frame.
    RunState* run = nullptr;
    CWell well;
    CPlay play;
    CReplay replay;
    CNextBlock nextQueue;
    int nextPiece = -1;
};

}  // namespace Game
