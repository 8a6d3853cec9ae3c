// The well: a grid of cells between two walls and a floor, one timer per cell,
// and the row bookkeeping and row operations of line clears, rising garbage
// and fading blocks.
#pragma once

#include <cstdint>

namespace Game {

struct BlockState;

constexpr int kWellMaxWidth = 16;   // storage columns per row
constexpr int kWellMaxHeight = 22;  // storage rows, floor included
constexpr int kWellSingleWidth = 12;
constexpr int kWellDoublesWidth = 16;

// Cell values.
constexpr int32_t kCellEmpty = 0;
constexpr int32_t kCellWall = 1;     // wall or floor
constexpr int32_t kCellGarbage = 9;  // grey garbage block; 2..8 are piece id + 2

// Cell timers.
constexpr int32_t kTimerHidden = 3000;     // the block is not drawn unless revealAll
constexpr int32_t kTimerLockFlash = -2;    // ordinary lock
constexpr int32_t kTimerLockFlashLong = -3;  // lock in mode 1

// Row-effect lengths of a wiped row.
constexpr int32_t kClearEffectFrames = 30;
constexpr int32_t kShortClearEffectFrames = 15;

// A plain record read directly by the drawing code; the field order is fixed.
class CWell {
public:
    // A 12 x 22 single-play well, already Reset.
    CWell();
    // A well of the given size, already Reset. Sizes are kept within
    // 3..16 columns and 2..22 rows so every row operation stays inside storage.
    CWell(int width, int height);

    // Empties the well for a new game: walls and floor only, every timer,
    // flag and row record 0; width and height stay.
    void Reset();
    // Writes a piece's four cells with value type + 2 and the given timer;
    // a state without a piece changes nothing.
    void Place(const BlockState& state, int32_t timer);
    // Marks and wipes every full row of rows 0..20; returns how many.
    int FindFullRows();
    // Copies a row's inside into clearedCells, starts its effect, empties it.
    void WipeRow(int row);
    // Wipes every marked row.
    void WipeMarkedRows();
    // Drops the rows above every marked row and clears all marks.
    void Collapse();
    // Raises rows 2..H-2 by one (row 1 is lost) and puts garbage (W-2 values)
    // in the bottom row.
    void PushUp(const int32_t* garbage);
    // Once per frame: negative cell timers climb by 1, row timers count down.
    void Tick();
    // Ages every non-negative cell timer by n, capped at 3000.
    void AgeCells(int n);
    // Sets every non-negative cell timer to value.
    void SetCellTimers(int32_t value);
    // Sets every non-negative timer of one row to 0.
    void ZeroRowTimers(int row);
    // Blocks (value > 1) in the visible inside: rows 1..H-2, columns 1..W-2.
    int CountBlocks() const;
    // Non-zero cells in rows 0..5, columns 1..W-3.
    int CountTopCells() const;

    // Cell value at (x, y), or kCellWall outside the storage. Inline: every
    // placement test reads four cells through it.
    int32_t CellAt(int x, int y) const {
        if (x < 0 || x >= kWellMaxWidth || y < 0 || y >= kWellMaxHeight) return kCellWall;
        return cells[y][x];
    }

    int32_t width;       // columns including both walls (12 or 16)
    int32_t height;      // rows including the floor row (22)
    int32_t outlined;    // drawing outlines the stack (set by the rules)
    int32_t frameStyle;  // 0..5, look of the well frame (set by the rules)
    int32_t revealAll;   // drawing also shows hidden (3000) cells
    int32_t cells[kWellMaxHeight][kWellMaxWidth];
    int32_t cellTimers[kWellMaxHeight][kWellMaxWidth];
    int32_t rowFull[kWellMaxHeight];  // 2 for a row found full, else 0
    int32_t clearedCells[kWellMaxHeight][kWellMaxWidth];  // inside copy of a wiped row
    int32_t rowTimers[kWellMaxHeight];  // frames left of a row's clear effect
    int32_t shortClearEffect;  // 15-frame clear effect instead of 30
};

}  // namespace Game
