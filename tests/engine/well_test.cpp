// The well's layout, full rows, collapse, rising garbage, timers and counts.
#include <gtest/gtest.h>

#include <cstring>

#include "game/engine/Block.h"
#include "game/engine/Well.h"
#include "tests/support/ScriptedPlay.h"

using namespace Game;
using test::RowText;
using test::SetRows;

// Every kind of state is dirtied first, so a field that Reset forgot would show up. Both widths
// run because Reset must keep the size given at construction.
TEST(WellReset, LeavesOnlyWallsAndFloorAndKeepsTheSize) {
    for (int width : {kWellSingleWidth, kWellDoublesWidth}) {
        CWell well(width, kWellMaxHeight);
        well.cells[5][5] = 7;
        well.cellTimers[5][5] = 40;
        well.rowFull[3] = 2;
        well.rowTimers[3] = 9;
        well.revealAll = well.outlined = well.shortClearEffect = 1;
        well.Reset();
        EXPECT_EQ(well.width, width);
        EXPECT_EQ(well.height, kWellMaxHeight);
        EXPECT_EQ(well.revealAll + well.outlined + well.shortClearEffect, 0);
        for (int y = 0; y < kWellMaxHeight; ++y) {
            // Covers the whole storage, not just the well: in the single well the columns past the
            // right wall must be empty, without wall cells.
            for (int x = 0; x < kWellMaxWidth; ++x) {
                const bool wall = (x == 0 || x == width - 1 || y == kWellMaxHeight - 1) && x < width;
                EXPECT_EQ(well.cells[y][x], wall ? kCellWall : kCellEmpty) << x << "," << y;
                EXPECT_EQ(well.cellTimers[y][x], 0);
            }
            EXPECT_EQ(well.rowFull[y], 0);
            EXPECT_EQ(well.rowTimers[y], 0);
        }
    }
}

// Sizes are clamped at both ends. The smallest well still has one inside column between its walls
// and one row above the floor, and that empty row must not count as full.
TEST(WellSize, IsKeptInsideTheStorage) {
    CWell wide(40, 90);
    EXPECT_EQ(wide.width, kWellMaxWidth);
    EXPECT_EQ(wide.height, kWellMaxHeight);
    CWell narrow(-5, 0);
    EXPECT_GE(narrow.width, 3);
    EXPECT_GE(narrow.height, 2);
    EXPECT_EQ(narrow.FindFullRows(), 0);
}

TEST(WellPlace, WritesPieceValueAndTimerAndIgnoresNoPiece) {
    CWell well;
    // The piece's x and y are the corner of its box, not its first block: at x 4, y 18 this T
    // fills columns 4 to 6 of row 19 and column 5 of row 20. Row text leaves out the left wall, so
    // its first character is column 1.
    well.Place(BlockState{4, 18, kPieceT, 0, 1, 0}, kTimerLockFlash);
    EXPECT_EQ(RowText(well, 19), "...555....");
    EXPECT_EQ(RowText(well, 20), "....5.....");
    EXPECT_EQ(well.cellTimers[20][5], kTimerLockFlash);
    // Comparing the whole object also catches a stray write to timers or row marks.
    CWell before = well;
    well.Place(BlockState{4, 10, kPieceNone, 0, 1, 0}, 0);
    EXPECT_EQ(0, memcmp(&before, &well, sizeof(well)));
}

TEST(FullRows, CountGarbageAsBlocksAndSkipRowsWithAHole) {
    CWell well;
    // The last string lands on row 20, just above the floor, so these four are rows 17 to 20.
    SetRows(well, {
        "##########",
        "#0123456##",
        "#########.",
        "##########",
    });
    well.cellTimers[20][3] = 77;
    EXPECT_EQ(well.FindFullRows(), 3);
    EXPECT_EQ(well.rowFull[17], 2);
    EXPECT_EQ(well.rowFull[18], 2);
    EXPECT_EQ(well.rowFull[19], 0);
    EXPECT_EQ(well.rowFull[20], 2);
    // Wiped at once: the inside is empty, the copy holds the old cells.
    EXPECT_EQ(RowText(well, 18), "..........");
    // The copy is indexed without the left wall: its column 1 is well column 2, which held piece
    // 0. Cells store the piece id plus 2, so piece 0 reads 2 and piece 6 reads 8.
    EXPECT_EQ(well.clearedCells[18][1], 2);
    EXPECT_EQ(well.clearedCells[18][7], 8);
    EXPECT_EQ(well.cellTimers[20][3], 0);
    EXPECT_EQ(well.rowTimers[17], kClearEffectFrames);
    EXPECT_EQ(RowText(well, 19), "#########.");
}

TEST(FullRows, ShortClearEffectLastsFifteenFramesAndTicksDown) {
    CWell well;
    well.shortClearEffect = 1;
    SetRows(well, {"##########"});
    ASSERT_EQ(well.FindFullRows(), 1);
    EXPECT_EQ(well.rowTimers[20], kShortClearEffectFrames);
    // More ticks than the effect lasts, so the timer must also stop at 0 and not run below it.
    for (int i = 0; i < 20; ++i) well.Tick();
    EXPECT_EQ(well.rowTimers[20], 0);
    well.WipeRow(kWellMaxHeight);  // at or below the height: ignored
}

// Each row falls by the number of full rows beneath it. Rows 18 and 20 are full, so the 2 on row
// 19 drops one, while the 1 on row 17 and the 0 on row 16 drop two.
TEST(Collapse, DropsEverythingAboveNonAdjacentRowsByTheRightAmount) {
    CWell well;
    SetRows(well, {
        "0.........",
        "1.........",
        "##########",
        "2.........",
        "##########",
    });
    well.cells[0][5] = 9;  // hidden row 0 moves down too
    // Collapse works from the marks set here, so this call has to come first.
    ASSERT_EQ(well.FindFullRows(), 2);
    well.Collapse();
    EXPECT_EQ(RowText(well, 20), "2.........");
    EXPECT_EQ(RowText(well, 19), "1.........");
    EXPECT_EQ(RowText(well, 18), "0.........");
    EXPECT_EQ(RowText(well, 2), "....#.....");
    EXPECT_EQ(RowText(well, 0), "..........");
    // The marks must be used up, or another Collapse would drop the stack again.
    for (int y = 0; y < kWellMaxHeight; ++y) EXPECT_EQ(well.rowFull[y], 0);
    EXPECT_EQ(well.cells[21][5], kCellWall);
}

// Rows 2 to 20 each move up one. What stood in row 1 is lost and does not enter row 0, which stays
// as it was.
TEST(PushUp, RaisesTheStackLosesRowOneAndKeepsTheHiddenRow) {
    CWell well;
    well.cells[0][3] = 5;
    well.cells[1][4] = 6;
    SetRows(well, {"3.........", "#........#"});
    well.cellTimers[20][2] = -2;
    // One value for each inside column, starting next to the left wall; a zero leaves a hole, here
    // in columns 2 and 10.
    int32_t garbage[10] = {9, 0, 9, 9, 9, 9, 9, 9, 9, 0};
    well.PushUp(garbage);
    EXPECT_EQ(well.cells[0][3], 5);
    EXPECT_EQ(RowText(well, 1), "..........");
    EXPECT_EQ(RowText(well, 18), "3.........");
    EXPECT_EQ(RowText(well, 19), "#........#");
    EXPECT_EQ(RowText(well, 20), "#.#######.");
    // Timers travel with their cells, and the new bottom row starts with cleared ones.
    EXPECT_EQ(well.cellTimers[19][2], -2);
    EXPECT_EQ(well.cellTimers[20][2], 0);
}

TEST(CellTimers, AgeSetAndZeroLeaveJustPlacedBlocksAlone) {
    CWell well;
    well.cellTimers[5][5] = 2995;
    well.cellTimers[5][6] = kTimerLockFlash;
    well.cellTimers[5][7] = 10;
    // 2995 + 10 would be 3005, but ageing stops at kTimerHidden. These cells hold no blocks, so
    // timers age whatever the cell contains.
    well.AgeCells(10);
    EXPECT_EQ(well.cellTimers[5][5], kTimerHidden);
    EXPECT_EQ(well.cellTimers[5][6], kTimerLockFlash);
    EXPECT_EQ(well.cellTimers[5][7], 20);
    well.AgeCells(2000000000);  // no overflow past the cap
    EXPECT_EQ(well.cellTimers[5][7], kTimerHidden);

    // Resetting a row and setting the whole well both pass over a cell still in its lock flash, so
    // a block placed just now keeps its flash.
    well.ZeroRowTimers(5);
    EXPECT_EQ(well.cellTimers[5][5], 0);
    EXPECT_EQ(well.cellTimers[5][6], kTimerLockFlash);
    well.SetCellTimers(kTimerHidden);
    EXPECT_EQ(well.cellTimers[9][9], kTimerHidden);
    EXPECT_EQ(well.cellTimers[5][6], kTimerLockFlash);

    // Two ticks end the flash at 0 and a third leaves it there: Tick finishes the flash but does
    // not start ageing the cell.
    well.Tick();
    well.Tick();
    EXPECT_EQ(well.cellTimers[5][6], 0);
    well.Tick();
    EXPECT_EQ(well.cellTimers[5][6], 0);
}

// The two counts leave out different cells: CountBlocks skips row 0, while CountTopCells includes
// it but stops before the last inside column.
TEST(Counts, SkipTheHiddenRowAndTheColumnNextToTheRightWall) {
    CWell well;
    well.cells[0][1] = 5;
    well.cells[0][2] = 5;
    EXPECT_EQ(well.CountBlocks(), 0);
    EXPECT_EQ(well.CountTopCells(), 2);
    well.cells[3][10] = 9;  // column W-2: counted as a block, not as a top cell
    well.cells[6][4] = 9;   // row 6: below the top rows
    EXPECT_EQ(well.CountBlocks(), 2);
    EXPECT_EQ(well.CountTopCells(), 2);
}
