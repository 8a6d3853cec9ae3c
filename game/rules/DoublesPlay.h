// Doubles: two players in one 14-column well, each with a cycle of their own,
// sharing one piece sequence, by the rules of mode 5 with its end roll.
#pragma once

#include "game/engine/NextBlock.h"
#include "game/engine/Play.h"
#include "game/engine/PlayCallback.h"
#include "game/engine/Well.h"
#include "game/rules/GameCollaborators.h"
#include "game/rules/RunState.h"

namespace Game {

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

// All of a doubles game's state, with the collaborators Init wires (none owned).
struct DoublesPlayFields {
    Stub::IGraphics* graphics = nullptr;
    Stub::IEndRoll* endRoll = nullptr;
    IFontDraw* font1 = nullptr;
    IFontDraw* font2 = nullptr;
    IFontDraw* font3 = nullptr;
    CWell well{kWellDoublesWidth, kWellMaxHeight};
    CPlayerInput* input1 = nullptr;
    CPlayerInput* input2 = nullptr;
    CSoundEffectInterface* sound = nullptr;
    CPlay play1;
    CPlay play2;
    int stateAtUpdate = kDoublesStateIdle;
    int state = kDoublesStateIdle;
    int stateFrames = 0;
    int rollStarted = 0;
    int rollTimer = 0;
    int playTime = 0;
    CNextBlock nextQueue;
    int nextPiece[2] = {-1, -1};
};

// The game's state is a private base, as in single play: the rules use it by
// name, the front end reads the views, and tests set situations up through
// CDoublesPlayTestAccess, which the tests define.
class CDoublesPlay : public PlayCallback, private DoublesPlayFields {
    friend struct CDoublesPlayTestAccess;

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

    // Read-only views: the state the screen draws by and the two players' cycles,
    // which the front end's music and background follow.
    int State() const { return state; }
    int StateAtUpdate() const { return stateAtUpdate; }
    const CPlay& Play1() const { return play1; }
    const CPlay& Play2() const { return play2; }
};

}  // namespace Game
