// A planning player for tests that need strong games. As soon as a piece has
// locked it plans the next one: it tries every turn and every shift by stepping
// a copy of the real cycle (on a copy of the well, with a copy of the input
// counters) from the game's present state through exactly the buttons it would
// press, the wait before the spawn included; then it presses those buttons in
// the real game. The copies step by the real rules, so whatever the gravity, a
// placement counts only if those buttons really take the piece there.
//
// Pressed the fast way, a piece costs the fewest frames the rules allow: the
// turn is held into the spawn, the shift is held through the wait so the
// auto-shift is charged when the piece appears (one column a frame from its
// second frame), and one frame of sonic drop with down locks it.
//
// It looks ahead through the pieces the game will deal (a beam of the best
// wells after each), and can build for 4-line clears: the stack kept flat and
// without holes beside a column left open at the right wall. At 20G a piece
// only slides over flat or falling ground, so there the stack is kept highest
// at the spawn columns and falling towards the walls. It reads the well as the
// rules hold it, so the blocks the invisible roll hides are no secret to it.
//
// Its manner can be set between pieces: how eagerly it drops (a dawdling
// player burns play time), whether it builds for 4-line clears, and which
// clears it refuses to make.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/engine/Block.h"
#include "game/engine/NextBlock.h"
#include "game/engine/Play.h"
#include "game/engine/PlayCallback.h"
#include "game/engine/PlayerInput.h"
#include "game/engine/RandomGenerator.h"
#include "game/engine/Well.h"
#include "game/engine/ModeTiming.h"
#include "game/rules/SinglePlay.h"
#include "tests/rules/PlayTestAccess.h"

namespace test {

struct PlannerStyle {
    // Charge the shift, drop and lock at once (fast play); or tap the shifts
    // and let the lock delay run out.
    bool dropAtOnce = true;
    // Keep the rightmost column open and score 4-line clears above others.
    bool buildForFours = false;
    // Pieces judged after the one placed (the game's next queue and, through a
    // copy of the generator, the pieces it has not drawn yet).
    int lookAhead = 3;
    // Wells kept at each depth of the look-ahead.
    int beam = 10;
    // Fast play: frames a piece waits after its shift before it drops (a
    // dawdling player; a piece that locks by itself first simply locks).
    int wait = 0;
    // Never clear four rows at once.
    bool avoidFours = false;
    // Never clear two or three rows at once.
    bool singlesOnly = false;
    // Never clear more rows at once than this.
    int mostRows = 4;
};

// Reads the pieces a single-play game will deal: the next one, the one drawn
// behind it, and further ones from a copy of the generator (the stream it draws
// from, the run's or the one outside any run, is put back, so the game deals
// exactly as it would have).
inline std::vector<int> UpcomingPieces(const Game::CSinglePlay& game, int count) {
    std::vector<int> pieces;
    if (count <= 0) return pieces;
    pieces.push_back(Fields(game).nextPiece);
    const Game::CNextBlock& q = game.Queue();
    Game::CRandomGenerator generator = q.generator;
    Game::RandomState& stream = *q.generator.source;
    const Game::RandomState saved = stream;
    bool drew = false;
    for (int k = 1; k < count; ++k) {
        const int index = q.readIndex + k;
        if (q.fromReplay || index < q.writeIndex || q.writeIndex >= Game::kSequenceLength) {
            pieces.push_back(q.sequence[index % Game::kSequenceLength]);
        } else {
            pieces.push_back(generator.Draw());
            drew = true;
        }
    }
    if (drew) stream = saved;
    return pieces;
}

class Planner {
public:
    explicit Planner(PlannerStyle s = {}) : style(s) {}

    // One way to place a piece: quarter turns counterclockwise (3 is one turn
    // clockwise) and the columns to shift (negative to the left).
    struct Move {
        int turns = 0;
        int dx = 0;
        int wait = 0;
    };

    // The buttons for the next frame, from the game after the last frame;
    // pieces: the one the next spawn takes, then those after it.
    std::string Next(const Game::CPlay& play, const Game::CPlayerInput& input, const std::vector<int>& pieces) {
        if (play.phase == Game::kPhaseActive && play.frame >= 1) {
            inPiece = true;
        } else if (Planning(play) && !pieces.empty() && pieces[0] >= 0) {
            move = Choose(play, input, pieces);
            planned = true;
            inPiece = false;
        }
        if (!planned) return ".";
        return Token(play, move);
    }

    // The same, read from a single-play game: its cycle, input and queue.
    std::string Next(const Game::CSinglePlay& game) {
        return Next(game.Play(), *Fields(game).input,
                    Planning(game.Play()) ? UpcomingPieces(game, 1 + style.lookAhead) : std::vector<int>{});
    }

    // Whether the next piece is planned on this frame: the first frame of the
    // wait after a lock, once the lock's rows are judged (or the first frame seen).
    bool Planning(const Game::CPlay& play) const {
        if (play.phase == Game::kPhaseActive && play.frame >= 1) return false;
        if (play.phase == Game::kPhaseLocked || play.phase == Game::kPhaseLockWait) return false;
        return inPiece || !planned;
    }

    PlannerStyle style;

    // The buttons held on the coming frame of a cycle in state play for a
    // placement. Until the spawn: the turn (and, fast, the shift) held. Then,
    // fast: the charged shift one column a frame, then sonic drop and down;
    // unhurried: one tap every other frame, then nothing until the lock.
    std::string Token(const Game::CPlay& play, const Move& m) const {
        const bool beforeSpawn = play.phase != Game::kPhaseActive || play.frame == 0;
        const int shifts = std::abs(m.dx);
        const char* dir = m.dx < 0 ? "L" : "R";
        const char* turn = m.turns == 0 ? "" : (m.turns == 3 ? "B" : "A");
        std::string t;
        if (beforeSpawn) {
            if (style.dropAtOnce || play.phase == Game::kPhaseActive) t += turn;
            if (style.dropAtOnce && shifts > 0) t += dir;
            return t.empty() ? "." : t;
        }
        const int j = play.frame - 1;  // frames after the spawn frame, 0 on the second frame
        if (style.dropAtOnce) {
            if (m.turns == 2 && j == 0) t += "AC";  // the second turn, pressed while the first is held
            if (j < shifts) return t + dir;
            if (j == shifts + m.wait) return t + "UD";
            return t.empty() ? "." : t;
        }
        if (j % 2 == 0 && j / 2 < shifts) t += dir;
        if (m.turns == 2 && j == 1) t += "A";
        return t.empty() ? "." : t;
    }

private:
    // The cycle asks its owner for sounds only while a piece moves; the copy's
    // owner ignores them and hands out the piece that is next (the copy stops at the lock).
    class Quiet : public Game::PlayCallback {
    public:
        explicit Quiet(int p) : piece(p) {}
        void AddScore(int) override {}
        void OnLinesCleared(int) override {}
        int TakeNext(int) override { return piece; }
        int PeekNext(int) override { return piece; }
        void PlaySound(const char*) override {}
        void OnPieceLocked(int) override {}
        int piece;
    };

    // The look-ahead's picture of a well: one bit per cell of the inside
    // (bit c - 1 for column c), rows from the top; the walls and floor implied.
    static constexpr int kRows = Game::kWellMaxHeight - 1;
    struct Board {
        uint16_t rows[kRows] = {};
        int inside = 10;
    };

    static Board BoardOf(const Game::CWell& w) {
        Board b;
        b.inside = w.width - 2;
        for (int row = 0; row < kRows && row < w.height - 1; ++row)
            for (int c = 1; c <= b.inside; ++c)
                if (w.cells[row][c] != 0) b.rows[row] |= uint16_t(1u << (c - 1));
        return b;
    }

    // A piece in one orientation as rows of bits (bit dx for box column dx) and its extent.
    struct Shape {
        uint16_t rows[4] = {};
        int left = 4, right = -1, top = 4, bottom = -1;
    };
    static const Shape& ShapeOf(int type, int rotation) {
        static const std::vector<Shape> shapes = [] {
            std::vector<Shape> all(Game::kPieceCount * 4);
            for (int t = 0; t < Game::kPieceCount; ++t)
                for (int r = 0; r < 4; ++r) {
                    Shape& s = all[size_t(t * 4 + r)];
                    for (int i = 0; i < 4; ++i) {
                        const int v = Game::CBlock::CellOf(i, r, t), dx = v & 3, dy = v >> 2;
                        s.rows[dy] |= uint16_t(1u << dx);
                        s.left = std::min(s.left, dx), s.right = std::max(s.right, dx);
                        s.top = std::min(s.top, dy), s.bottom = std::max(s.bottom, dy);
                    }
                }
            return all;
        }();
        return shapes[size_t(type * 4 + (rotation & 3))];
    }
    // The row of bits of shape row dy with the box at column x (bit c - 1 for column c).
    static uint16_t RowBits(const Shape& s, int dy, int x) {
        return uint16_t(x >= 1 ? s.rows[dy] << (x - 1) : s.rows[dy] >> (1 - x));
    }

    static bool Fits(const Board& b, int type, int rotation, int x, int y) {
        const Shape& s = ShapeOf(type, rotation);
        if (x + s.left < 1 || x + s.right > b.inside || y + s.top < 0 || y + s.bottom >= kRows) return false;
        for (int dy = s.top; dy <= s.bottom; ++dy)
            if (b.rows[y + dy] & RowBits(s, dy, x)) return false;
        return true;
    }

    // Writes a piece into the board and takes out the rows it fills; the rows cleared.
    static int Settle(Board& b, int type, int rotation, int x, int y) {
        const Shape& s = ShapeOf(type, rotation);
        for (int dy = s.top; dy <= s.bottom; ++dy)
            if (y + dy >= 0 && y + dy < kRows) b.rows[y + dy] |= RowBits(s, dy, x);
        const uint16_t full = uint16_t((1u << b.inside) - 1);
        int lines = 0, to = kRows - 1;
        for (int row = kRows - 1; row >= 0; --row) {
            if (b.rows[row] == full) {
                ++lines;
                continue;
            }
            b.rows[to--] = b.rows[row];
        }
        while (to >= 0) b.rows[to--] = 0;
        return lines;
    }

    // A well the look-ahead reached: the board its last piece leaves, the level
    // that piece played at and the rows it cleared, the first move on the way,
    // what the clears on the way were worth and the frames the pieces took.
    struct Node {
        Board board;
        int level = 0;
        Move first;
        double gained = 0;
        double value = 0;
        int frames = 0;
        int lines = 0;
    };

    // Steps a copy of the cycle from play's state with the buttons of move
    // until the piece locks; false when it never locks (or the game ends).
    // at: where it locked; well: the well it locked on; frames: the frames from now.
    bool Simulate(const Game::CPlay& play, const int counters[Game::kInputCount], int piece, const Move& m,
                  Game::CWell& well, Game::BlockState& at, int& frames) const {
        Quiet quiet(piece);
        int keys[Game::kInputCount] = {};
        Game::CPlayerInput in(keys);
        std::memcpy(in.counters, counters, sizeof in.counters);
        Game::CPlay c = play;
        c.Attach(&in, &well, nullptr, c.player);
        c.SetCallback(&quiet);
        c.sharedLandingTurn = nullptr;
        bool spawned = false;
        for (int f = 0; f < 4000; ++f) {
            FlagsOf(Token(c, m), keys);
            in.UpdateFromKeys();
            c.Step();
            if (c.phase == Game::kPhaseActive && c.frame >= 1) {
                spawned = true;
                continue;
            }
            if (!spawned) {
                if (c.phase == Game::kPhaseGameOver) return false;
                continue;
            }
            if (c.phase != Game::kPhaseLocked) return false;
            at = c.block.current;
            frames = f + 1;
            return true;
        }
        return false;
    }

    static void FlagsOf(const std::string& token, int* keys) {
        for (int i = 0; i < Game::kInputCount; ++i) keys[i] = 0;
        for (char ch : token) {
            const char* letters = "UDLRABC";
            for (int i = 0; i < Game::kInputCount; ++i)
                if (ch == letters[i]) keys[i] = 1;
        }
    }

    // Shifts tried each way: from the spawn column a piece meets either wall within them.
    static constexpr int kMaxShift = 6;
    // Turns that give a shape of their own: none for O; I, S and Z look the
    // same turned either way.
    static int TurnsOf(int piece) {
        if (piece == Game::kPieceO) return 1;
        if (piece == Game::kPieceI || piece == Game::kPieceS || piece == Game::kPieceZ) return 2;
        return 4;
    }

    // Every placement of piece the buttons reach from the game's state, each
    // once, found by stepping copies of the real cycle.
    template <typename Use>
    void ForEachPlacement(const Game::CPlay& play, const int counters[Game::kInputCount], int piece, Use use) const {
        Game::BlockState seen[96];
        int seenCount = 0;
        for (int turns = 0; turns < TurnsOf(piece); ++turns) {
            for (int dx = -kMaxShift; dx <= kMaxShift; ++dx) {
                const Move m{turns, dx, style.wait};
                Game::CWell well = *play.well;
                Game::BlockState at;
                int frames = 0;
                if (!Simulate(play, counters, piece, m, well, at, frames)) continue;
                bool repeated = false;
                for (int i = 0; i < seenCount && !repeated; ++i)
                    repeated = seen[i].x == at.x && seen[i].y == at.y && seen[i].rotation == at.rotation;
                if (repeated) continue;
                if (seenCount < 96) seen[seenCount++] = at;
                Board b = BoardOf(well);
                const int lines = Settle(b, at.type, at.rotation, at.x, at.y);
                use(m, b, lines, frames);
            }
        }
    }

    // The look-ahead's own quick model of a fast piece: the same spawn turn,
    // second turn, charged shift, gravity and drop as the cycle, on a board.
    // Only the planner's guesses about later pieces rest on it; the piece it
    // places is always tried on the real cycle.
    template <typename Use>
    void ForEachQuickPlacement(const Board& b, int piece, int gravity, int spawnX, Use use) const {
        int seen[96];
        int seenCount = 0;
        for (int turns = 0; turns < TurnsOf(piece); ++turns) {
            for (int dx = -kMaxShift; dx <= kMaxShift; ++dx) {
                int x = spawnX, y = 0, r = 0;
                const int first = turns == 0 ? 0 : (turns == 3 ? 3 : 1);
                if (first != 0 && Fits(b, piece, first, x, y)) r = first;
                if (!Fits(b, piece, r, x, y)) return;  // a top-out
                int acc = gravity;
                auto fall = [&] {
                    while (acc >= Game::kGravityOneRow) {
                        acc -= Game::kGravityOneRow;
                        if (Fits(b, piece, r, x, y + 1)) ++y;
                    }
                    if (!Fits(b, piece, r, x, y + 1)) acc = 0;
                };
                fall();
                const int shifts = std::abs(dx), step = dx < 0 ? -1 : 1;
                for (int j = 0; j < 64; ++j) {
                    if (turns == 2 && j == 0) {
                        const int to = (r + 1) % 4;
                        if (Fits(b, piece, to, x, y)) r = to;
                        else if (piece != Game::kPieceI && Fits(b, piece, to, x + 1, y)) r = to, ++x;
                        else if (piece != Game::kPieceI && Fits(b, piece, to, x - 1, y)) r = to, --x;
                    }
                    const bool shifting = style.dropAtOnce ? j < shifts : (j % 2 == 0 && j / 2 < shifts);
                    if (shifting && Fits(b, piece, r, x + step, y)) x += step;
                    const bool done = style.dropAtOnce ? j >= shifts : j / 2 >= shifts;
                    if (done) {
                        while (Fits(b, piece, r, x, y + 1)) ++y;
                        break;
                    }
                    acc += gravity;
                    fall();
                }
                const int key = (y * 32 + x + 4) * 4 + r;
                bool repeated = false;
                for (int i = 0; i < seenCount && !repeated; ++i) repeated = seen[i] == key;
                if (repeated) continue;
                if (seenCount < 96) seen[seenCount++] = key;
                Board after = b;
                const int lines = Settle(after, piece, r, x, y);
                use(Move{turns, dx, 0}, after, lines, 2 + shifts);
            }
        }
    }

    // Chooses the move of the next piece: the placements of pieces[0] from the
    // game's state, then a beam of the best wells through the pieces after it.
    Move Choose(const Game::CPlay& play, const Game::CPlayerInput& input, const std::vector<int>& pieces) {
        std::vector<Node> beam;
        const int stop = Game::LevelStopFor(play.mode, play.level, play.stopAt500);
        // The level the next spawn plays at: the wait before it adds one, unless at the stop.
        const bool waiting = play.phase == Game::kPhaseAre || play.phase == Game::kPhaseLineAre ||
                             play.phase == Game::kPhaseLineClear;
        const int spawnLevel =
            waiting && play.clearState == Game::kClearPlaying && play.level < stop - 1 ? play.level + 1 : play.level;
        ForEachPlacement(play, input.counters, pieces[0], [&](const Move& m, const Board& b, int lines, int frames) {
            Node k;
            k.board = b;
            k.first = m;
            k.lines = lines;
            k.level = spawnLevel;
            k.frames = frames;
            k.gained = LinesValue(lines, b);
            k.value = k.gained + Judge(b, play.mode, k.level) - 0.05 * frames;
            beam.push_back(k);
        });
        if (beam.empty()) return Move{};
        std::vector<Node> next;
        for (size_t d = 1; d < pieces.size(); ++d) {
            std::sort(beam.begin(), beam.end(), [](const Node& a, const Node& b) { return a.value > b.value; });
            if (beam.size() > size_t(style.beam)) beam.resize(size_t(style.beam));
            next.clear();
            for (const Node& parent : beam) {
                int level = parent.level;
                if (play.clearState == Game::kClearPlaying) {
                    const int stopThen = Game::LevelStopFor(play.mode, level, play.stopAt500);
                    level = std::min(level + parent.lines, stopThen);
                    if (level < Game::LevelStopFor(play.mode, level, play.stopAt500) - 1) level += 1;
                }
                const int gravity = Game::GravityFor(play.mode, level);
                ForEachQuickPlacement(parent.board, pieces[d], gravity, play.spawnX,
                                      [&](const Move&, const Board& b, int lines, int frames) {
                                          Node k;
                                          k.board = b;
                                          k.first = parent.first;
                                          k.lines = lines;
                                          k.level = level;
                                          k.frames = parent.frames + frames;
                                          k.gained = parent.gained + LinesValue(lines, b);
                                          k.value = k.gained + Judge(b, play.mode, level) - 0.05 * k.frames;
                                          next.push_back(k);
                                      });
            }
            if (next.empty()) break;
            beam.swap(next);
        }
        size_t best = 0;
        for (size_t i = 1; i < beam.size(); ++i)
            if (beam[i].value > beam[best].value) best = i;
        return beam[best].first;
    }

    // Column heights of the inside, 1-based like the well's columns.
    static void Heights(const Board& b, int heights[16]) {
        for (int c = 1; c <= b.inside; ++c) {
            heights[c] = 0;
            for (int row = 0; row < kRows; ++row)
                if (b.rows[row] & (1u << (c - 1))) {
                    heights[c] = kRows - row;
                    break;
                }
        }
    }

    static int Tallest(const Board& b) {
        for (int row = 0; row < kRows; ++row)
            if (b.rows[row]) return kRows - row;
        return 0;
    }

    // What the rows a piece cleared are worth; b is the board they leave.
    double LinesValue(int lines, const Board& b) const {
        if (lines == 0) return 0;
        if (lines > style.mostRows) return -1000.0;
        if (style.avoidFours && lines >= 4) return -1000.0;
        if (style.singlesOnly && lines >= 2 && lines < 4) return -1000.0;
        if (style.buildForFours) {
            if (lines >= 4) return 30.0;
            // Fewer rows are a waste of a low stack and a relief for a high one.
            return Tallest(b) + lines < 10 ? -4.0 * lines : 1.0 * lines;
        }
        return 0.76 * lines;
    }

    // The shape of the stack: low, flat, no holes, open to the walls.
    double Judge(const Board& b, int mode, int level) const {
        const int inside = b.inside;
        int heights[16] = {};
        Heights(b, heights);
        int holes = 0, covered = 0, holeRows = 0;
        uint16_t above = 0;
        int coverDepth[16] = {};
        for (int row = 0; row < kRows; ++row) {
            const uint16_t holesHere = uint16_t(above & ~b.rows[row]);
            if (holesHere) {
                ++holeRows;
                for (int c = 1; c <= inside; ++c)
                    if (holesHere & (1u << (c - 1))) {
                        ++holes;
                        covered += coverDepth[c];
                    }
            }
            for (int c = 1; c <= inside; ++c)
                if (b.rows[row] & (1u << (c - 1))) ++coverDepth[c];
            above |= b.rows[row];
        }
        const int last = style.buildForFours ? inside - 1 : inside;  // the open well is not judged
        int sum = 0, tallest = 0, bumps = 0, bumps2 = 0;
        for (int col = 1; col <= last; ++col) {
            sum += heights[col];
            tallest = std::max(tallest, heights[col]);
            if (col > 1) {
                const int d = std::abs(heights[col] - heights[col - 1]);
                bumps += d;
                bumps2 += d * d;
            }
        }
        double score = -10.0 * holes - 1.0 * covered - 4.0 * holeRows - 0.8 * bumps - 0.25 * bumps2;
        score -= 0.1 * sum;
        if (tallest > 10) score -= 3.0 * (tallest - 10) * (tallest - 10);
        // A deep pit other than the open well waits for a long piece.
        for (int col = 1; col <= last; ++col) {
            const int l = col > 1 ? heights[col - 1] : 99, r = col < last ? heights[col + 1] : 99;
            const int pit = std::min(l, r) - heights[col];
            if (pit > 2) score -= 4.0 * (pit - 2);
        }
        if (Game::GravityFor(mode, level) >= Game::kGravity20G) {
            // A step up on the way from the spawn columns out to a wall stops a piece there.
            int climbs = 0;
            for (int col = 1; col < 4; ++col) climbs += std::max(0, heights[col] - heights[col + 1]);
            for (int col = 7; col <= last; ++col) climbs += std::max(0, heights[col] - heights[col - 1]);
            score -= 7.0 * climbs;
        }
        if (style.buildForFours) {
            if (heights[inside] > 0) score -= 8.0 + 3.0 * heights[inside];
            // Rows full but for the open well, ready for a long piece.
            const uint16_t ready = uint16_t((1u << (inside - 1)) - 1);
            int readyRows = 0;
            for (int row = kRows - 1; row >= 0 && readyRows < 4 && b.rows[row] == ready; --row) ++readyRows;
            score += 1.0 * readyRows;
        }
        return score;
    }

    Move move;
    bool planned = false;
    bool inPiece = false;
};

}  // namespace test
