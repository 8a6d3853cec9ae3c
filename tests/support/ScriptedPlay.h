// Test helpers for driving a Game::CPlay frame by frame from button strings,
// with a fake Game::PlayCallback that deals scripted pieces and records every
// call, and wells written as rows of text.
//
// Usage:
//   Game::CWell well;                                 // 12 x 22, walls and floor
//   test::CFakeCallback callback({Game::kPieceT});    // deals T, T, T, ...
//   test::CScriptedPlay run(well, callback);          // input + cycle, attached
//   run.Start(/*mode*/ 1, /*level*/ 0);               // Reset + SetGame, READY
//   run.SkipCountdown();                              // READY and GO; next Step spawns
//   run.Run("A . L*20 D");                            // one token per frame
//   EXPECT_EQ(callback.Sounds()[0], "SND_SE_IRS");
//
// Frame script: tokens separated by blanks, one token per frame. A token
// lists the buttons held in that frame by letter: U up, D down, L left,
// R right, A, B, C; "." holds nothing. "TOKEN*N" repeats a token N frames.
// Each frame runs like the rules do: CWell::Tick (unless the well is shared
// and ticked elsewhere), CPlayerInput::Update, CPlay::Step.
//
// Wells as text: SetRows(well, {"#########.", ...}, bottomRow) writes rows
// ending at bottomRow, one character per inside column: '.' empty, '#'
// garbage (9), '0'..'6' a block of that piece id. RowText reads one back.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "game/engine/Play.h"
#include "game/engine/PlayCallback.h"
#include "game/engine/PlayerInput.h"
#include "game/engine/Well.h"

namespace test {

// Every call the cycle makes, in order.
struct PlayCall {
    enum Kind { kAddScore, kOnLinesCleared, kTakeNext, kPeekNext, kPlaySound, kOnPieceLocked };
    Kind kind;
    int value;          // points, lines, player, rotations (0 for sounds)
    std::string sound;  // PlaySound only
};

class CFakeCallback : public Game::PlayCallback {
public:
    // Deals the pieces in turn, starting over at the end (one position per player).
    explicit CFakeCallback(std::vector<int> pieces = {Game::kPieceT});

    void AddScore(int points) override;
    void OnLinesCleared(int lines) override;
    int TakeNext(int player) override;
    int PeekNext(int player) override;
    void PlaySound(const char* name) override;
    void OnPieceLocked(int rotations) override;

    // The sound names played so far, in order.
    std::vector<std::string> Sounds() const;
    // Values of the calls of one kind, in order.
    std::vector<int> ValuesOf(PlayCall::Kind kind) const;
    int TotalScore() const;
    void ClearCalls() { calls.clear(); }

    std::vector<PlayCall> calls;
    std::vector<int> pieces;
    int dealt[2] = {0, 0};  // pieces taken per player
};

// Buttons of one frame token ("LA", ".") as the seven flags; unknown letters
// are a test bug and abort the test run with a message.
void FlagsOf(const std::string& token, int flags[Game::kInputCount]);

class CScriptedPlay {
public:
    CScriptedPlay(Game::CWell& well, CFakeCallback& callback, int player = 0,
                  const Game::BlockState* otherPiece = nullptr);

    // Reset and SetGame for a new game; the cycle stands at READY.
    void Start(int mode, int level, int startAtRoll = 0, int spawnX = 4);
    // Runs READY and GO with no keys held, so the next Step spawns.
    void SkipCountdown();
    // One frame: tick the well (when tickWell), update the input, Step.
    int Frame(const std::string& token, bool tickWell = true);
    // Runs a whole script; returns the last non-zero Step result (or 0).
    int Run(const std::string& script, bool tickWell = true);
    // Steps with the token held until the cycle reaches phase (at most
    // maxFrames); returns whether it got there.
    bool RunUntilPhase(int phase, const std::string& token = ".", int maxFrames = 2000);
    // Points the block at the other player's piece (doubles).
    void SetOther(const Game::BlockState* otherPiece);

    Game::CWell& well;
    CFakeCallback& callback;
    Game::CPlayerInput input;
    Game::CPlay play;
    std::vector<int> results;  // Step result of every frame run
};

void SetRows(Game::CWell& well, std::initializer_list<const char*> rows, int bottomRow = 20);
std::string RowText(const Game::CWell& well, int row);

}  // namespace test
