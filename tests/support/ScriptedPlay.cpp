// Scripted input, a recording fake callback and text wells for cycle tests.
#include "tests/support/ScriptedPlay.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace test {

CFakeCallback::CFakeCallback(std::vector<int> dealtPieces) : pieces(std::move(dealtPieces)) {
    // TakeNext and PeekNext index modulo pieces.size(), so an empty list would divide by zero; one
    // T keeps the list usable.
    if (pieces.empty()) pieces.push_back(Game::kPieceT);
}

void CFakeCallback::AddScore(int points) { calls.push_back({PlayCall::kAddScore, points, {}}); }

void CFakeCallback::OnLinesCleared(int lines) {
    calls.push_back({PlayCall::kOnLinesCleared, lines, {}});
}

int CFakeCallback::TakeNext(int player) {
    calls.push_back({PlayCall::kTakeNext, player, {}});
    // Player 1 has its own position and any other number shares slot 0, which also keeps the index
    // inside dealt. The position only grows and the modulo wraps it: with three pieces, the fourth
    // take has dealt 3, and 3 % 3 deals the first piece again.
    const int slot = player == 1 ? 1 : 0;
    const int piece = pieces[dealt[slot] % pieces.size()];
    ++dealt[slot];
    return piece;
}

// Leaves dealt alone, so it shows the piece that the same player's next TakeNext will return,
// though the peek itself is still recorded.
int CFakeCallback::PeekNext(int player) {
    calls.push_back({PlayCall::kPeekNext, player, {}});
    const int slot = player == 1 ? 1 : 0;
    return pieces[dealt[slot] % pieces.size()];
}

void CFakeCallback::PlaySound(const char* name) {
    calls.push_back({PlayCall::kPlaySound, 0, name});
}

void CFakeCallback::OnPieceLocked(int rotations) {
    calls.push_back({PlayCall::kOnPieceLocked, rotations, {}});
}

std::vector<std::string> CFakeCallback::Sounds() const {
    std::vector<std::string> out;
    for (const PlayCall& call : calls) {
        if (call.kind == PlayCall::kPlaySound) out.push_back(call.sound);
    }
    return out;
}

std::vector<int> CFakeCallback::ValuesOf(PlayCall::Kind kind) const {
    std::vector<int> out;
    for (const PlayCall& call : calls) {
        if (call.kind == kind) out.push_back(call.value);
    }
    return out;
}

int CFakeCallback::TotalScore() const {
    int total = 0;
    for (int points : ValuesOf(PlayCall::kAddScore)) total += points;
    return total;
}

// A letter's position in kLetters is its flag index, so "LA" sets flags 2 and 4. An empty token
// gives the same flags as ".".
void FlagsOf(const std::string& token, int flags[Game::kInputCount]) {
    static const char kLetters[] = "UDLRABC";
    for (int i = 0; i < Game::kInputCount; ++i) flags[i] = 0;
    for (char c : token) {
        if (c == '.') continue;
        bool known = false;
        for (int i = 0; i < Game::kInputCount; ++i) {
            if (kLetters[i] == c) {
                flags[i] = 1;
                known = true;
            }
        }
        if (!known) {
            std::fprintf(stderr, "frame script: unknown button '%c' in \"%s\"\n", c, token.c_str());
            std::abort();
        }
    }
}

// The well and callback are held by reference and must outlive this object.
CScriptedPlay::CScriptedPlay(Game::CWell& playWell, CFakeCallback& owner, int player,
                             const Game::BlockState* otherPiece)
    : well(playWell), callback(owner) {
    play.Attach(&input, &well, otherPiece, player);
    play.SetCallback(&callback);
}

// Leaves results and the callback's recorded calls as they are, so a second game's entries follow
// the first's.
void CScriptedPlay::Start(int mode, int level, int startAtRoll, int spawnX) {
    play.Reset();
    play.SetGame(level, mode, startAtRoll, spawnX);
}

void CScriptedPlay::SkipCountdown() { RunUntilPhase(Game::kPhaseActive, ".", 200); }

int CScriptedPlay::Frame(const std::string& token, bool tickWell) {
    int flags[Game::kInputCount];
    FlagsOf(token, flags);
    if (tickWell) well.Tick();
    input.Update(flags);
    const int result = play.Step();
    results.push_back(result);
    return result;
}

int CScriptedPlay::Run(const std::string& script, bool tickWell) {
    std::istringstream in(script);
    std::string token;
    int last = 0;
    while (in >> token) {
        int repeat = 1;
        const size_t star = token.find('*');
        if (star != std::string::npos) {
            // The count has to be read before resize cuts it off: "L*20" gives 20, then leaves
            // "L". A count of 0 runs no frame.
            repeat = std::atoi(token.c_str() + star + 1);
            token.resize(star);
        }
        for (int i = 0; i < repeat; ++i) {
            const int result = Frame(token, tickWell);
            // Step results 0, 3, 0 return 3; the full sequence stays in results.
            if (result != 0) last = result;
        }
    }
    return last;
}

// The phase is checked before each frame, so a cycle already there runs none, and the check after
// the loop covers the last permitted frame.
bool CScriptedPlay::RunUntilPhase(int phase, const std::string& token, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (play.phase == phase) return true;
        Frame(token);
    }
    return play.phase == phase;
}

// Two plays that watch each other's piece can be built first and linked afterwards.
void CScriptedPlay::SetOther(const Game::BlockState* otherPiece) {
    play.block.otherPiece = otherPiece;
}

void SetRows(Game::CWell& well, std::initializer_list<const char*> rows, int bottomRow) {
    // The last string lands on bottomRow: two rows ending at 20 start at 19. The rows must fit
    // within the well.
    int y = bottomRow - static_cast<int>(rows.size()) + 1;
    for (const char* text : rows) {
        // Text index 0 is column 1, so the wall columns are never written. A string shorter than
        // the inside leaves the remaining cells unchanged.
        for (int x = 1; x <= well.width - 2 && text[x - 1] != '\0'; ++x) {
            const char c = text[x - 1];
            int32_t value = Game::kCellEmpty;
            // Piece ids are stored plus 2, so '0' becomes 2 and '6' becomes 8; any other character
            // counts as empty.
            if (c == '#') value = Game::kCellGarbage;
            else if (c >= '0' && c <= '6') value = (c - '0') + 2;
            well.cells[y][x] = value;
            // Clears the timer left by whatever the cell held before.
            well.cellTimers[y][x] = 0;
        }
        ++y;
    }
}

std::string RowText(const Game::CWell& well, int row) {
    std::string text;
    for (int x = 1; x <= well.width - 2; ++x) {
        const int32_t v = well.cells[row][x];
        if (v == Game::kCellEmpty) text += '.';
        else if (v == Game::kCellGarbage) text += '#';
        else if (v >= 2 && v <= 8) text += static_cast<char>('0' + v - 2);
        else text += '?';
    }
    return text;
}

}  // namespace test
