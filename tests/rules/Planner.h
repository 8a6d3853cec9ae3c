// A planning player for tests that need strong games: when a piece appears it
// tries every turn and every column by stepping a copy of the real cycle (on a
// copy of the well, with a copy of the input counters) through exactly the
// buttons it would press, scores each well the piece would leave, and then
// presses the buttons of the best one in the real game. The copies step by the
// real rules, so whatever the gravity, a placement counts only if those
// buttons really take the piece there.
//
// Its manner can be set: how eagerly it drops (dawdling burns play time), and
// whether it builds for 4-line clears (a well kept open at the right wall).
// It looks one piece ahead: the best few placements of the piece now are
// judged by the best placement of the piece after it.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/engine/Block.h"
#include "game/engine/Play.h"
#include "game/engine/PlayCallback.h"
#include "game/engine/PlayerInput.h"
#include "game/engine/Well.h"
#include "game/rules/SinglePlay.h"

namespace test {

struct PlannerStyle {
    // Drop and lock at once (fast play) or let the lock delay run out.
    bool dropAtOnce = true;
    // Keep the rightmost column open and score 4-line clears above others.
    // Not yet steady enough for the graded mode's top grade: at its low
    // gravity the stack it builds tops out before level 999.
    bool buildForFours = false;
};

class Planner {
public:
    explicit Planner(PlannerStyle s = {}) : style(s) {}

    // The buttons for the next frame, from the game after the last frame;
    // piece: the one shown as next, which the next spawn takes.
    std::string Next(const Game::CPlay& play, const Game::CPlayerInput& input, int piece, int following = -1) {
        // What is left of a plan when its piece locks belongs to no other piece.
        if (play.phase != Game::kPhaseActive) plan.clear();
        // Planned on the frame before the spawn, so the first turn can be held into it.
        if (play.phase == Game::kPhaseActive && play.frame == 0 && piece >= 0) {
            plan = Choose(play, input, piece, following);
            step = 0;
        }
        if (step >= plan.size()) return ".";
        return plan[step++];
    }

    // The same, read from a single-play game: its cycle, input and queue.
    std::string Next(const Game::CSinglePlay& game) {
        const Game::CNextBlock& q = game.nextQueue;
        return Next(game.play, *game.input, game.nextPiece, q.sequence[(q.readIndex + 1) % Game::kSequenceLength]);
    }

    PlannerStyle style;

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

    // The frames for a placement, from the spawn frame on: the first turn is
    // held into the spawn (the only turn a piece lying on the stack at 20G
    // can make), a second one pressed after it; shifts are taps one frame
    // apart, or a hold to the wall; then drop and lock, or wait for the lock.
    std::vector<std::string> Buttons(int turns, int dx, bool toWall) const {
        std::vector<std::string> frames;
        frames.push_back(turns == 0 ? "." : (turns == 3 ? "B" : "A"));
        const char* shift = dx < 0 ? "L" : "R";
        const int taps = dx < 0 ? -dx : dx;
        const int n = toWall ? 24 : (2 * taps > 2 ? 2 * taps : 2);
        for (int j = 0; j < n; ++j) {
            std::string t;
            if (toWall || (j % 2 == 0 && j / 2 < taps)) t += shift;
            if (turns == 2 && j == 1) t += "A";
            frames.push_back(t.empty() ? "." : t);
        }
        if (style.dropAtOnce) {
            frames.push_back("U");
            frames.push_back("D");
            frames.push_back("D");
        }
        return frames;
    }

    // Steps a copy of the cycle through frames from the spawn until the piece
    // locks; false when it does not lock within them (and a long wait after).
    // after: the copy as it locked (its pointers are to this call's locals).
    static bool Simulate(const Game::CPlay& play, const int counters[Game::kInputCount], int piece,
                         const std::vector<std::string>& frames, const Game::CWell& well, Game::CPlay& after) {
        Quiet quiet(piece);
        int keys[Game::kInputCount] = {};
        Game::CPlayerInput in(keys);
        std::memcpy(in.counters, counters, sizeof in.counters);
        Game::CWell scratch = well;
        after = play;
        after.Attach(&in, &scratch, nullptr, after.player);
        after.SetCallback(&quiet);
        after.sharedLandingTurn = nullptr;
        for (size_t f = 0; f < frames.size() + 200; ++f) {
            FlagsOf(f < frames.size() ? frames[f] : ".", keys);
            in.UpdateFromKeys();
            after.Step();
            if (after.phase != Game::kPhaseActive) return after.phase == Game::kPhaseLocked;
            // With every button let go, a piece lying on the stack stays until it locks.
            if (f + 1 >= frames.size() && f > 0 && !after.block.CanMoveDown()) return true;
        }
        return false;
    }

    static void FlagsOf(const std::string& token, int* keys) {
        const char letters[] = "UDLRABC";
        for (int i = 0; i < Game::kInputCount; ++i) keys[i] = token.find(letters[i]) != std::string::npos;
    }

    // One way to place a piece: its buttons, where it locks, the well it leaves
    // (full rows taken out) and the rows it clears.
    struct Option {
        std::vector<std::string> frames;
        Game::BlockState at;
        Game::CPlay after;
        Game::CWell well;
        int lines = 0;
        double score = 0;
    };

    // Calls use(option) for every placement of piece the buttons can reach
    // from play's state, each once.
    template <typename Use>
    void ForEachPlacement(const Game::CPlay& play, const int counters[Game::kInputCount], int piece,
                          const Game::CWell& well, Use use) const {
        std::vector<Game::BlockState> seen;
        Option o;
        const int width = well.width;
        for (int turns = 0; turns < 4; ++turns) {
            // Taps up to the width of the well, and a hold to either wall.
            for (int dx = -width; dx <= width; ++dx) {
                const bool toWall = dx == -width || dx == width;
                if (!toWall && (dx < 2 - width || dx > width - 2)) continue;
                o.frames = Buttons(turns, dx, toWall);
                if (!Simulate(play, counters, piece, o.frames, well, o.after)) continue;
                o.at = o.after.block.current;
                bool repeated = false;
                for (const Game::BlockState& at : seen)
                    repeated = repeated || (at.x == o.at.x && at.y == o.at.y && at.rotation == o.at.rotation);
                if (repeated) continue;
                seen.push_back(o.at);
                o.well = well;
                o.lines = Settle(o.well, o.at);
                o.score = Judge(o.well) + LinesValue(o.lines, o.well) - 0.01 * double(o.frames.size());
                use(o);
            }
        }
    }

    // Chooses with one piece of look-ahead: the best few placements of the
    // piece now are judged by the best placement of the piece after it.
    std::vector<std::string> Choose(const Game::CPlay& play, const Game::CPlayerInput& input, int piece,
                                    int following) {
        std::vector<Option> options;
        ForEachPlacement(play, input.counters, piece, *play.well, [&](const Option& o) { options.push_back(o); });
        if (options.empty()) return {"D"};
        std::vector<size_t> order(options.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return options[a].score > options[b].score; });
        if (following < 0) return options[order[0]].frames;
        const int none[Game::kInputCount] = {};
        double best = -1e18;
        size_t chosen = order[0];
        for (size_t k = 0; k < order.size() && k < 3; ++k) {
            const Option& first = options[order[k]];
            Game::CPlay next = first.after;
            next.phase = Game::kPhaseActive;
            next.frame = 0;
            double second = -1e9;
            ForEachPlacement(next, none, following, first.well,
                             [&](const Option& o) { second = o.score > second ? o.score : second; });
            const double total = LinesValue(first.lines, first.well) + second;
            if (total > best) {
                best = total;
                chosen = order[k];
            }
        }
        return options[chosen].frames;
    }

    // Writes the piece into the well and takes out the rows it fills; the rows cleared.
    static int Settle(Game::CWell& w, const Game::BlockState& at) {
        for (int i = 0; i < 4; ++i) {
            const int v = Game::CBlock::CellOf(i, at.rotation, at.type);
            const int row = at.y + v / 4, col = at.x + v % 4;
            if (row >= 0 && row < w.height && col >= 0 && col < w.width) w.cells[row][col] = 2;
        }
        const int inside = w.width - 2, bottom = w.height - 2;
        int lines = 0;
        for (int row = bottom; row >= 0; --row) {
            bool full = true;
            for (int c = 1; c <= inside; ++c) full = full && w.cells[row][c] != 0;
            if (!full) continue;
            ++lines;
            for (int r = row; r > 0; --r)
                for (int c = 1; c <= inside; ++c) w.cells[r][c] = w.cells[r - 1][c];
            for (int c = 1; c <= inside; ++c) w.cells[0][c] = 0;
            ++row;  // the row that came down is looked at again
        }
        return lines;
    }

    // Column heights of the inside, 1-based like the well's columns.
    static void Heights(const Game::CWell& w, int heights[16]) {
        const int inside = w.width - 2, bottom = w.height - 2;
        for (int c = 1; c <= inside; ++c) {
            heights[c] = 0;
            for (int row = 0; row <= bottom; ++row)
                if (w.cells[row][c] != 0) {
                    heights[c] = bottom + 1 - row;
                    break;
                }
        }
    }

    double LinesValue(int lines, const Game::CWell& w) const {
        if (lines == 0) return 0;
        int heights[16] = {};
        Heights(w, heights);
        int tallest = 0;
        for (int c = 1; c <= w.width - 2; ++c) tallest = heights[c] > tallest ? heights[c] : tallest;
        if (style.buildForFours) {
            if (lines == 4) return 14.0;
            return tallest < 9 ? -2.0 * lines : 0.5 * lines;  // low stacks wait for the 4-line clear
        }
        return 0.76 * lines;
    }

    // The shape of the stack: low, flat, no holes, open to the walls.
    double Judge(const Game::CWell& w) const {
        const int inside = w.width - 2, bottom = w.height - 2;
        int heights[16] = {};
        Heights(w, heights);
        int holes = 0, covered = 0;
        for (int c = 1; c <= inside; ++c)
            for (int row = bottom + 1 - heights[c]; row <= bottom; ++row)
                if (w.cells[row][c] == 0) {
                    ++holes;
                    covered += row - (bottom + 1 - heights[c]);
                }
        const int last = style.buildForFours ? inside - 1 : inside;  // the open well is not judged
        int sum = 0, tallest = 0, bumps = 0;
        for (int c = 1; c <= last; ++c) {
            sum += heights[c];
            if (heights[c] > tallest) tallest = heights[c];
            if (c > 1) bumps += heights[c] > heights[c - 1] ? heights[c] - heights[c - 1] : heights[c - 1] - heights[c];
        }
        // At 20G a piece slides only over flat or falling ground: a step up on
        // the way from the spawn columns out to a wall stops it there.
        int climbs = 0;
        const int centre = (1 + last) / 2;
        for (int c = 1; c < centre; ++c) climbs += heights[c] > heights[c + 1] ? heights[c] - heights[c + 1] : 0;
        for (int c = centre + 2; c <= last; ++c)
            climbs += heights[c] > heights[c - 1] ? heights[c] - heights[c - 1] : 0;
        double score = -0.51 * sum - 3.5 * holes - 0.3 * covered - 0.25 * bumps - 0.5 * climbs;
        if (tallest > 12) score -= 6.0 * (tallest - 12);
        // A deep pit other than the open well is hard to fill at any gravity.
        for (int c = 1; c <= last; ++c) {
            const int l = c > 1 ? heights[c - 1] : 99, r = c < last ? heights[c + 1] : 99;
            const int pit = (l < r ? l : r) - heights[c];
            if (pit > 2) score -= 1.5 * (pit - 2);
        }
        if (style.buildForFours && heights[inside] > 0) score -= 4.0 + 2.0 * heights[inside];
        return score;
    }

    std::vector<std::string> plan;
    size_t step = 0;
};

}  // namespace test
