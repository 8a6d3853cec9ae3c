// The well's row operations: placing pieces, finding and wiping full rows,
// collapsing them, rising garbage, and the per-cell and per-row timers.
#include "game/engine/Well.h"

#include <cstring>

#include "game/engine/Block.h"

namespace Game {
namespace {

// Rows tested for fullness and collapsed: every row above the floor of a
// full-height well (the floor row 21 is never tested).
constexpr int kLineRows = 21;

int ClampInt(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

}  // namespace

CWell::CWell() : CWell(kWellSingleWidth, kWellMaxHeight) {}

CWell::CWell(int w, int h) {
    std::memset(this, 0, sizeof(*this));
    width = ClampInt(w, 3, kWellMaxWidth);
    height = ClampInt(h, 2, kWellMaxHeight);
    Reset();
}

void CWell::Reset() {
    const int32_t w = width;
    const int32_t h = height;
    std::memset(this, 0, sizeof(*this));
    width = w;
    height = h;
    for (int y = 0; y < height; ++y) {
        cells[y][0] = kCellWall;
        cells[y][width - 1] = kCellWall;
    }
    for (int x = 1; x < width - 1; ++x) cells[height - 1][x] = kCellWall;
}

void CWell::Place(const BlockState& state, int32_t timer) {
    if (state.type < 0 || state.type >= kPieceCount) return;
    for (int i = 0; i < 4; ++i) {
        const int32_t v = CBlock::CellOf(i, state.rotation, state.type);
        const int x = state.x + (v & 3);
        const int y = state.y + (v >> 2);
        // Walls and floor keep every piece inside; a cell outside the storage
        // would be a caller's fault and is skipped rather than written.
        if (x < 0 || x >= kWellMaxWidth || y < 0 || y >= kWellMaxHeight) continue;
        cells[y][x] = state.type + 2;
        cellTimers[y][x] = timer;
    }
}

int CWell::FindFullRows() {
    int count = 0;
    const int rows = height - 1 < kLineRows ? height - 1 : kLineRows;
    for (int y = 0; y < rows; ++y) {
        bool full = true;
        for (int x = 1; x <= width - 2 && full; ++x) full = cells[y][x] != kCellEmpty;
        if (full) {
            rowFull[y] = 2;
            ++count;
        }
    }
    WipeMarkedRows();
    return count;
}

void CWell::WipeRow(int row) {
    if (row < 0 || row >= height) return;
    rowTimers[row] = shortClearEffect != 0 ? kShortClearEffectFrames : kClearEffectFrames;
    for (int i = 0; i <= width - 3; ++i) clearedCells[row][i] = cells[row][i + 1];
    for (int x = 1; x <= width - 2; ++x) {
        cells[row][x] = kCellEmpty;
        cellTimers[row][x] = 0;
    }
}

void CWell::WipeMarkedRows() {
    for (int y = 0; y < kLineRows; ++y) {
        if (rowFull[y] >= 1) WipeRow(y);
    }
}

void CWell::Collapse() {
    // Top-down: moving the rows above a marked row never disturbs the marks
    // of the rows below it, so any set of rows collapses in one pass.
    for (int r = 0; r < kLineRows; ++r) {
        if (rowFull[r] >= 1) {
            for (int y = r; y >= 1; --y) {
                for (int x = 1; x <= width - 2; ++x) {
                    cells[y][x] = cells[y - 1][x];
                    cellTimers[y][x] = cellTimers[y - 1][x];
                }
            }
            for (int x = 1; x <= width - 2; ++x) {
                cells[0][x] = kCellEmpty;
                cellTimers[0][x] = 0;
            }
        }
        rowFull[r] = 0;
    }
}

void CWell::PushUp(const int32_t* garbage) {
    // The hidden row 0 stays; row 1's content is pushed out of the well.
    for (int y = 1; y <= height - 3; ++y) {
        for (int x = 1; x <= width - 2; ++x) {
            cells[y][x] = cells[y + 1][x];
            cellTimers[y][x] = cellTimers[y + 1][x];
        }
    }
    const int bottom = height - 2;
    if (bottom < 0) return;
    for (int i = 0; i <= width - 3; ++i) {
        cells[bottom][i + 1] = garbage != nullptr ? garbage[i] : kCellEmpty;
        cellTimers[bottom][i + 1] = 0;
    }
}

// Where the processor has them, in 256-bit vectors (chosen once when the
// program loads): a replay check plays tens of thousands of frames a game.
// (clang's builds, the fuzz targets, keep the one version: clang 14 leaves a
// member function's clones unresolved at link time; so do the sanitizer builds,
// whose instrumented version chooser would run before the sanitizer is set up.)
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void CWell::Tick() {
    // Branch-free over the whole grid: this runs every frame, up to 99 times
    // per displayed frame when a side is fast-forwarded.
    int32_t* timer = &cellTimers[0][0];
    for (int i = 0; i < kWellMaxHeight * kWellMaxWidth; ++i) timer[i] += timer[i] < 0 ? 1 : 0;
    for (int y = 0; y < height; ++y) {
        if (rowTimers[y] > 0) --rowTimers[y];
    }
}

void CWell::AgeCells(int n) {
    for (int y = 0; y < kWellMaxHeight; ++y) {
        for (int x = 0; x < kWellMaxWidth; ++x) {
            int32_t& t = cellTimers[y][x];
            if (t < 0) continue;
            // Widen before adding so a large n cannot overflow past the cap.
            const int64_t aged = static_cast<int64_t>(t) + n;
            t = aged >= kTimerHidden ? kTimerHidden : static_cast<int32_t>(aged < 0 ? 0 : aged);
        }
    }
}

void CWell::SetCellTimers(int32_t value) {
    for (int y = 0; y < kWellMaxHeight; ++y) {
        for (int x = 0; x < kWellMaxWidth; ++x) {
            if (cellTimers[y][x] >= 0) cellTimers[y][x] = value;
        }
    }
}

void CWell::ZeroRowTimers(int row) {
    if (row < 0 || row >= height) return;
    for (int x = 0; x < width; ++x) {
        if (cellTimers[row][x] >= 0) cellTimers[row][x] = 0;
    }
}

int CWell::CountBlocks() const {
    int count = 0;
    for (int y = 1; y <= height - 2; ++y) {
        for (int x = 1; x <= width - 2; ++x) {
            if (cells[y][x] > 1) ++count;
        }
    }
    return count;
}

int CWell::CountTopCells() const {
    int count = 0;
    for (int y = 0; y <= 5 && y < height; ++y) {
        for (int x = 1; x <= width - 3; ++x) {
            if (cells[y][x] != 0) ++count;
        }
    }
    return count;
}

}  // namespace Game
