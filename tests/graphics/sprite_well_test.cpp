// The well, its frame looks, pieces by shade, the next-piece preview and the
// stack outline, checked pixel by pixel against coded sheets.
#include <gtest/gtest.h>

#include "game/engine/Block.h"
#include "game/engine/Well.h"
#include "tests/graphics/sprite_rig.h"

using namespace sheets;

namespace {

// The tests draw through rig.gfx into rig.frame and then compare that frame with the sheets the
// tiles came from. Sheet pixels carry their own coordinates, so CheckTile can tell which tile
// landed where, and CountLit catches pixels drawn anywhere else. The well tests index cells as
// [row][column], and a cell appears at kX + 8 * column, kY + 8 * row. A frame keeps its content
// between draws until Fill resets it.
constexpr int kX = 16;
constexpr int kY = 8;

}  // namespace

TEST(SpriteWell, BlocksUseTheSettledOrJustPlacedTileAndHiddenCellsNeedRevealAll) {
    SpriteRig rig;
    Game::CWell well;
    // A cell value v picks the tile column 8 * (v - 2): 2 gives x 0, 5 gives 24, 8 gives 48 and 9
    // gives 56. The timer picks the row: settled cells come from y 40, the cell with timer -2 from
    // y 88.
    well.cells[20][1] = 2;  // O block, settled
    well.cells[20][2] = 9;  // garbage, settled
    well.cells[19][1] = 8;  // I block, just placed
    well.cellTimers[19][1] = -2;
    well.cells[18][1] = 5;  // hidden
    well.cellTimers[18][1] = Game::kTimerHidden;

    rig.gfx.DrawWell(kX, kY, well);
    EXPECT_EQ(CheckTile(rig.frame, kX + 8, kY + 160, kBlockW, 0, 40, 8, 8), "");
    EXPECT_EQ(CheckTile(rig.frame, kX + 16, kY + 160, kBlockW, 56, 40, 8, 8), "");
    EXPECT_EQ(CheckTile(rig.frame, kX + 8, kY + 152, kBlockW, 48, 88, 8, 8), "");
    EXPECT_EQ(rig.At(kX + 8, kY + 144), 0) << "a hidden cell is skipped";

    well.revealAll = 1;
    // The second draw goes over the first without a Fill, and the hidden cell now shows the
    // settled row, y 40.
    rig.gfx.DrawWell(kX, kY, well);
    EXPECT_EQ(CheckTile(rig.frame, kX + 8, kY + 144, kBlockW, 24, 40, 8, 8), "");
}

TEST(SpriteWell, FrameLookFollowsTheStyleTableAndUnknownStylesUseLookZero) {
    const struct {
        int style;
        int look;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 2}, {5, 3}, {6, 0}, {7, 2}, {8, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases) {
        SpriteRig rig;
        Game::CWell well;
        well.frameStyle = c.style;
        rig.gfx.DrawWell(kX, kY, well);
        const int e = c.look;
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        // A look takes 16 columns of the vertical sheet, left strip then right, and 16 rows of the
        // horizontal one, top then bottom. Style 5 has look 3, so its strips start at 48 and 56 in
        // both sheets.
        EXPECT_EQ(CheckTile(rig.frame, kX, kY, kFrameVW, 16 * e, 0, 8, 176), "");
        EXPECT_EQ(CheckTile(rig.frame, kX + 88, kY, kFrameVW, 16 * e + 8, 0, 8, 176), "");
        EXPECT_EQ(CheckTile(rig.frame, kX + 8, kY, kFrameHW, 0, 16 * e, 80, 8), "");
        EXPECT_EQ(CheckTile(rig.frame, kX + 8, kY + 168, kFrameHW, 0, 16 * e + 8, 80, 8), "");
        // Nothing but the frame: two strips of 8 x 176 and two of 80 x 8.
        EXPECT_EQ(CountLit(rig.frame), 2 * 8 * 176 + 2 * 80 * 8);
    }
}

TEST(SpriteWell, DoublesWellFrameSpansSixteenColumns) {
    SpriteRig rig;
    Game::CWell well(16, 22);
    rig.gfx.DrawWell(0, 0, well);
    // The right wall stands at 15 * 8 = 120, which leaves 14 columns, 112 pixels, for the strips
    // between the walls.
    EXPECT_EQ(CheckTile(rig.frame, 120, 0, kFrameVW, 8, 0, 8, 176), "");
    EXPECT_EQ(CheckTile(rig.frame, 8, 168, kFrameHW, 0, 8, 112, 8), "");
}

TEST(SpriteWell, FrameSheetKeysColour255AndIsClippedAtTheFrameEdges) {
    SpriteRig rig(RigOptions{true, true, true, [](SpriteRig& r) { SetPixel(r.frameV, 1, 1, 255); }});
    rig.Fill(0x1234);
    Game::CWell well;
    rig.gfx.DrawWell(kX, kY, well);
    EXPECT_EQ(rig.At(kX + 1, kY + 1), 0x1234) << "key 255 leaves the frame below visible";
    EXPECT_EQ(rig.At(kX + 2, kY + 1), Code(kFrameVW, 2, 1));

    // Four columns off the left edge, and the bottom strip running off the foot.
    rig.Fill(0);
    // Source columns 0 to 3 fall off the left, so screen x 0 shows sheet x 4. The walls keep 240 -
    // 70 = 170 rows, and the bottom strip, at 70 + 168 = 238, keeps two.
    rig.gfx.DrawWell(-4, 70, well);
    EXPECT_EQ(CheckTile(rig.frame, 0, 70, kFrameVW, 4, 0, 4, 170), "");
    EXPECT_EQ(CheckTile(rig.frame, 4, 238, kFrameHW, 0, 8, 80, 2), "");
    EXPECT_EQ(rig.At(3, 69), 0);
}

TEST(SpritePiece, TileRowFollowsTheShade) {
    const struct {
        int shade;
        int tileY;
    } cases[] = {{0, 8}, {5, 8}, {6, 16}, {192, 264}, {254, 344}, {255, 72}};
    for (const auto& c : cases) {
        SpriteRig rig;
        const Game::BlockState t = {3, 5, Game::kPieceT, 1, 1, c.shade};
        rig.gfx.DrawPiece(kX, kY, t);
        SCOPED_TRACE(testing::Message() << "shade " << c.shade);
        for (int i = 0; i < 4; ++i) {
            // The low two bits of v are the column in the piece's box and the rest is the row: v =
            // 6 is column 2, row 1, drawn at x 16 + 8 * 5 = 56, y 8 + 8 * 6 = 56.
            const int v = Game::CBlock::CellOf(i, 1, Game::kPieceT);
            EXPECT_EQ(CheckTile(rig.frame, kX + 8 * (3 + (v & 3)), kY + 8 * (5 + (v >> 2)), kBlockW, 40, c.tileY, 8, 8),
                      "");
        }
        EXPECT_EQ(CountLit(rig.frame), 4 * 64);
    }
}

TEST(SpritePiece, NoPieceOrAnInvisibleOneDrawsNothing) {
    SpriteRig rig;
    rig.gfx.DrawPiece(kX, kY, Game::BlockState{3, 5, Game::kPieceNone, 0, 1, 0});
    // A real piece whose visible flag, the fifth value, is 0; the call above has the flag set but
    // no piece.
    rig.gfx.DrawPiece(kX, kY, Game::BlockState{3, 5, Game::kPieceI, 0, 0, 0});
    rig.gfx.DrawNextPiece(kX, kY, Game::kPieceNone);
    EXPECT_EQ(CountLit(rig.frame), 0);
}

TEST(SpritePiece, NextPieceUsesTileRowZeroInOrientationZero) {
    SpriteRig rig;
    rig.gfx.DrawNextPiece(100, 60, Game::kPieceI);
    for (int i = 0; i < 4; ++i) {
        const int v = Game::CBlock::CellOf(i, 0, Game::kPieceI);
        // The box starts 32 right of and 28 above the point passed in: (100, 60) puts it at (132,
        // 32).
        EXPECT_EQ(CheckTile(rig.frame, 132 + 8 * (v & 3), 32 + 8 * (v >> 2), kBlockW, 48, 0, 8, 8), "");
    }
    EXPECT_EQ(CountLit(rig.frame), 4 * 64);
}

TEST(SpriteOutline, EdgesFaceEmptyCellsInTheOrderUpDownLeftRight) {
    SpriteRig rig;
    Game::CWell well;
    well.outlined = 1;
    well.cells[20][5] = 3;  // floor below, empty above and on both sides
    well.cells[20][8] = 4;  // hidden: no outline
    well.cellTimers[20][8] = Game::kTimerHidden;
    rig.gfx.DrawOutline(kX, kY, well);

    const int px = kX + 40, py = kY + 160;
    // Up: 8 x 1 from (64, 8); the left and right edges come later and win the corners.
    EXPECT_EQ(CheckTile(rig.frame, px + 1, py, kBlockW, 65, 8, 6, 1), "");
    EXPECT_EQ(CheckTile(rig.frame, px, py, kBlockW, 64, 8, 1, 8), "");
    EXPECT_EQ(CheckTile(rig.frame, px + 7, py, kBlockW, 64, 8, 1, 8), "");
    EXPECT_EQ(rig.At(px + 3, py + 7), 0) << "the floor is no empty cell";
    // The top edge lights 8 pixels and the side edges add 7 each, since their top pixels are
    // already lit. A total of 22 also shows that the hidden cell drew nothing.
    EXPECT_EQ(CountLit(rig.frame), 8 + 7 + 7);

    well.outlined = 0;
    rig.Fill(0);
    rig.gfx.DrawOutline(kX, kY, well);
    EXPECT_EQ(CountLit(rig.frame), 0);
}
