// A simple player for tests and benchmarks: at every frame it looks at the
// falling piece, picks the placement that keeps the stack low and flat, and
// presses the buttons that take the piece there. It plays well enough to
// clear rows and reach high levels, so long games exercise the whole rules.
#pragma once

#include <string>

#include "game/engine/Block.h"
#include "game/engine/Play.h"
#include "game/engine/Well.h"

namespace test {

class Bot {
public:
    // The buttons for this frame, from the cycle's state after the last frame.
    std::string Next(const Game::CPlay& play, const Game::CWell& well) {
        const Game::BlockState& piece = play.block.current;
        if (play.phase != Game::kPhaseActive || piece.type < 0) {
            planned = false;
            return Emit(".");
        }
        if (!planned || piece.type != plannedType) {
            Plan(piece, well);
            planned = true;
            plannedType = piece.type;
            stuckFrames = 0;
        }
        if (++stuckFrames > 40) return Emit("D");
        if (piece.rotation != targetRotation) {
            const int turns = (targetRotation - piece.rotation + 4) % 4;
            return Press(turns == 3 ? "B" : "A");
        }
        if (piece.x > targetX) return Press("L");
        if (piece.x < targetX) return Press("R");
        return Emit("D");
    }

private:
    // A button is pressed on one frame and released on the next.
    std::string Press(const std::string& button) {
        if (last == button) return Emit(".");
        return Emit(button);
    }
    std::string Emit(const std::string& token) {
        last = token;
        return token;
    }

    void Plan(const Game::BlockState& piece, const Game::CWell& well) {
        double best = -1e18;
        targetRotation = piece.rotation;
        targetX = piece.x;
        Game::CWell scratch = well;
        Game::CBlock probe;
        probe.well = &scratch;
        for (int rotation = 0; rotation < 4; ++rotation) {
            if (!probe.Fits(piece.x, piece.y, rotation, piece.type, false)) continue;
            // Only columns reachable by sliding from where the piece is.
            int left = piece.x, right = piece.x;
            while (probe.Fits(left - 1, piece.y, rotation, piece.type, false)) --left;
            while (probe.Fits(right + 1, piece.y, rotation, piece.type, false)) ++right;
            for (int x = left; x <= right; ++x) {
                int y = piece.y;
                while (probe.Fits(x, y + 1, rotation, piece.type, false)) ++y;
                const double score = Evaluate(well, x, y, rotation, piece.type) -
                                     0.05 * ((x > piece.x ? x - piece.x : piece.x - x) +
                                             (rotation != piece.rotation));
                if (score > best) {
                    best = score;
                    targetRotation = rotation;
                    targetX = x;
                }
            }
        }
    }

    static double Evaluate(const Game::CWell& well, int x, int y, int rotation, int type) {
        Game::CWell w = well;
        for (int i = 0; i < 4; ++i) {
            const int v = Game::CBlock::CellOf(i, rotation, type);
            w.cells[y + v / 4][x + v % 4] = 2;
        }
        const int inside = w.width - 2, bottom = w.height - 2;
        int lines = 0;
        for (int row = 0; row <= bottom; ++row) {
            bool full = true;
            for (int c = 1; c <= inside; ++c) full = full && w.cells[row][c] != 0;
            if (full) ++lines;
        }
        int heights = 0, holes = 0, bumps = 0, previous = -1, tallest = 0;
        for (int c = 1; c <= inside; ++c) {
            int h = 0;
            bool seen = false;
            for (int row = 0; row <= bottom; ++row) {
                if (w.cells[row][c] != 0) {
                    if (!seen) h = bottom + 1 - row;
                    seen = true;
                } else if (seen) {
                    ++holes;
                }
            }
            heights += h;
            if (h > tallest) tallest = h;
            if (previous >= 0) bumps += h > previous ? h - previous : previous - h;
            previous = h;
        }
        return 0.76 * lines - 0.51 * heights - 0.36 * holes * 2 - 0.18 * bumps -
               (tallest > 14 ? 5.0 * (tallest - 14) : 0.0);
    }

    bool planned = false;
    int plannedType = -1;
    int targetRotation = 0;
    int targetX = 0;
    int stuckFrames = 0;
    std::string last = ".";
};

}  // namespace test
