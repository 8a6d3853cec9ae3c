// Doubles: two players in one 14-column well, each with a cycle of their own,
// sharing one piece sequence, by the rules of mode 5 with its end roll.
#pragma once

#include "game/engine/NextBlock.h"
#include "game/engine/Play.h"
#include "game/engine/PlayCallback.h"
#include "game/engine/Well.h"
#include "game/rules/RunState.h"

namespace Stub {
class IGraphics;
class IEndRoll;
}  // namespace Stub
class IFontDraw;
class CSoundEffectInterface;

namespace Game {

class CPlayerInput;

// States of CDoublesPlay (1 is not used).
constexpr int kDoublesStateIdle = 0;
constexpr int kDoublesStateGameOver = 2;
constexpr int kDoublesStatePlaying = 3;
constexpr int kDoublesStateEndPause = 4;
constexpr int kDoublesMode = 5;
constexpr int kDoublesSpawnX1 = 3;
constexpr int kDoublesSpawnX2 = 10;
constexpr int kDoublesEndPauseFrames = 120;
constexpr int kDoublesGameOverFrames = 300;
constexpr int kDoublesFinalLevel = 300;

class CDoublesPlay : public PlayCallback {
public:
    CDoublesPlay();
    ~CDoublesPlay() override;
    // Not copyable: its cycles point into each other.
    CDoublesPlay(const CDoublesPlay&) = delete;
    CDoublesPlay& operator=(const CDoublesPlay&) = delete;

    // Stores the collaborators (none owned), pairs the two cycles, resets.
    void Init(CPlayerInput* input1, CPlayerInput* input2, IFontDraw* font1, IFontDraw* font2,
              IFontDraw* font3, CSoundEffectInterface* sound, Stub::IGraphics* graphics,
              Stub::IEndRoll* endRoll);
    // From now on both players draw their pieces from run's stream (not owned).
    void JoinRun(RunState& run);
    // A new game: 16-column well, both cycles in mode 5 at level 0, playing.
    void Reset();
    // One frame; 0 on the frame the GAME OVER screen ends, else 1.
    int Update();
    // The whole doubles screen (drawing; lives with the front end). Changes nothing:
    // the landing previews are found afresh from the pieces in every drawn frame.
    void Draw(int x, int y) const;

    // PlayCallback
    void AddScore(int points) override;
    void OnLinesCleared(int lines) override;
    int TakeNext(int player) override;
    int PeekNext(int player) override;
    void PlaySound(const char* name) override;
    void OnPieceLocked(int rotations) override;

    Stub::IGraphics* graphics;
    Stub::IEndRoll* endRoll;
    IFontDraw* font1;
    IFontDraw* font2;
    IFontDraw* font3;
    CWell well;
    CPlayerInput* input1;
    CPlayerInput* input2;
    CSoundEffectInterface* sound;
    CPlay play1;
    CPlay play2;
    int stateAtUpdate;
    int state;
    int stateFrames;
    int rollStarted;
    int rollTimer;
    int playTime;
    CNextBlock nextQueue;
    int nextPiece[2];
};

}  // namespace Game
