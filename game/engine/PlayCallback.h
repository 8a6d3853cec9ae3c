// The only way a piece-control cycle talks to the rules that own it: pieces,
// scores, cleared rows, rotations and sounds. The slot order is fixed.
#pragma once

namespace Game {

class PlayCallback {
public:
    // After a lock that cleared rows while the game is not in its roll,
    // once per clear, after the level has risen.
    virtual void AddScore(int points) = 0;
    // After every lock outside the roll, 0 lines included; right after
    // OnPieceLocked.
    virtual void OnLinesCleared(int lines) = 0;
    // Spawn frame, once the spawn is possible: the piece that now falls.
    virtual int TakeNext(int player) = 0;
    // Spawn frame, before TakeNext: the piece TakeNext will return.
    virtual int PeekNext(int player) = 0;
    // A sound of the cycle's events, by name.
    virtual void PlaySound(const char* name) = 0;
    // After every lock outside the roll, before OnLinesCleared.
    virtual void OnPieceLocked(int rotations) = 0;
    virtual ~PlayCallback() {}
};

}  // namespace Game
