// CDoublesPlay: two cycles in one shared well, one shared piece sequence,
// the roll that follows level 300, the end pause and GAME OVER.
#include "game/rules/DoublesPlay.h"

#include "game/engine/Block.h"
#include "game/engine/PlayerInput.h"
#include "game/engine/ModeTiming.h"
#include "sound/SoundEffectInterface.h"

namespace Game {

namespace {

// Both pieces are in play (or between pieces): phases that count as play time.
bool CountsAsPlay(int phase) {
    return phase == kPhaseActive || phase == kPhaseLocked || phase == kPhaseAre ||
           phase == kPhaseLineAre || phase == kPhaseLineClear;
}

}  // namespace

CDoublesPlay::CDoublesPlay() {}

CDoublesPlay::~CDoublesPlay() {}

void CDoublesPlay::JoinRun(RunState& run) { nextQueue.generator.source = &run.random; }

void CDoublesPlay::Init(CPlayerInput* newInput1, CPlayerInput* newInput2, IFontDraw* newFont1,
                        IFontDraw* newFont2, IFontDraw* newFont3, CSoundEffectInterface* newSound,
                        Stub::IGraphics* newGraphics, Stub::IEndRoll* newEndRoll) {
    input1 = newInput1;
    input2 = newInput2;
    font1 = newFont1;
    font2 = newFont2;
    font3 = newFont3;
    sound = newSound;
    graphics = newGraphics;
    endRoll = newEndRoll;
    // Each cycle knows the other's falling piece so the two never overlap.
    play1.Attach(input1, &well, &play2.block.current, 0);
    play2.Attach(input2, &well, &play1.block.current, 1);
    play1.SetCallback(this);
    play2.SetCallback(this);
    // One well, one game: the two players' landings take turns as one.
    play2.ShareLandingSoundsWith(play1);
    Reset();
}

void CDoublesPlay::Reset() {
    well.width = kWellDoublesWidth;
    well.height = kWellMaxHeight;
    well.Reset();
    well.frameStyle = 5;
    well.outlined = 1;
    playTime = 0;
    rollStarted = 0;
    rollTimer = 0;
    stateFrames = 0;
    play1.Reset();
    play2.Reset();
    play1.SetGame(0, kDoublesMode, 0, kDoublesSpawnX1);
    play2.SetGame(0, kDoublesMode, 0, kDoublesSpawnX2);
    state = kDoublesStatePlaying;
}

// Frame flow: both players' counters from the keys and the well's timers
// first; then the state step. While playing, player 1's cycle steps before
// player 2's, each reacting to the other's piece as it stands.
int CDoublesPlay::Update() {
    if (input1) input1->UpdateFromKeys();
    if (input2) input2->UpdateFromKeys();
    well.Tick();
    stateAtUpdate = state;
    const int f = stateFrames;
    ++stateFrames;
    switch (state) {
    case kDoublesStatePlaying: {
        if (f == 0) {
            nextQueue.InitFourTry(0);
            nextPiece[0] = nextQueue.Next();
            nextPiece[1] = nextQueue.Next();
        }
        if (rollStarted)
            rollTimer += RollTimerStepFor(kDoublesMode);
        else if (CountsAsPlay(play1.previousPhase) && CountsAsPlay(play2.previousPhase))
            ++playTime;
        CPlay* plays[2] = {&play1, &play2};
        for (CPlay* p : plays) {
            const int result = p->Step();
            if (result == kStepToppedOut) {
                state = kDoublesStateEndPause;
                stateFrames = 0;
            } else if (result == kStepFinalLevel) {
                // Both players go on at the final level while the credits run.
                rollStarted = 1;
                play1.SetGame(kDoublesFinalLevel, kDoublesMode, 0, kDoublesSpawnX1);
                play2.SetGame(kDoublesFinalLevel, kDoublesMode, 0, kDoublesSpawnX2);
            }
        }
        if (rollTimer >= kRollEndTimer) {
            state = kDoublesStateEndPause;
            stateFrames = 0;
        }
        break;
    }
    case kDoublesStateEndPause:
        if (stateFrames > kDoublesEndPauseFrames) {
            state = kDoublesStateGameOver;
            stateFrames = 0;
        }
        break;
    case kDoublesStateGameOver:
        if (f == 0 && sound) sound->Request("SND_SE_GAMEOVER");
        if (stateFrames > kDoublesGameOverFrames) {
            state = kDoublesStateIdle;
            stateFrames = 0;
            return 0;
        }
        break;
    default: break;
    }
    return 1;
}

void CDoublesPlay::AddScore(int) {}

void CDoublesPlay::OnLinesCleared(int) {}

// The cycles only ever pass player 0 or 1; any other number gets no piece
// and takes nothing from the shared queue.
int CDoublesPlay::TakeNext(int player) {
    if (player < 0 || player > 1) return kPieceNone;
    const int piece = nextPiece[player];
    nextPiece[player] = nextQueue.Next();
    char name[16];
    BlockSoundName(nextPiece[player], name);
    PlaySound(name);
    return piece;
}

int CDoublesPlay::PeekNext(int player) {
    if (player < 0 || player > 1) return kPieceNone;
    return nextPiece[player];
}

void CDoublesPlay::PlaySound(const char* name) {
    if (sound && name && name[0]) sound->Request(name);
}

void CDoublesPlay::OnPieceLocked(int) {}

}  // namespace Game
