// Shapes, moves, rotations with the one-column kick, the other player's
// piece and the landing preview.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "game/engine/Block.h"
#include "game/engine/Well.h"
#include "tests/support/ScriptedPlay.h"

using namespace Game;

namespace {

struct PieceInWell {
    PieceInWell() { block.well = &well; }
    // Drops a block into the well at a cell, in well coordinates.
    void Wall(int x, int y) { well.cells[y][x] = kCellGarbage; }
    CWell well;
    CBlock block;
};

std::set<std::pair<int, int>> CellsOf(int type, int rotation) {
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < 4; ++i) {
        const int v = CBlock::CellOf(i, rotation, type);
        cells.insert({v & 3, v >> 2});
    }
    return cells;
}

}  // namespace

TEST(ShapeTable, EveryOrientationHasFourDistinctCellsAndThreeWidePiecesKeepTheMiddleColumn) {
    for (int type = 0; type < kPieceCount; ++type) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(CellsOf(type, r).size(), 4u) << "piece " << type << " rot " << r;
            if (type != kPieceO && type != kPieceI) {
                bool middle = false;
                for (auto cell : CellsOf(type, r)) middle = middle || cell.first == 1;
                EXPECT_TRUE(middle) << "piece " << type << " rot " << r;
            }
        }
    }
    // O never changes; S, Z and I repeat after two turns.
    for (int r = 1; r < 4; ++r) EXPECT_EQ(CellsOf(kPieceO, r), CellsOf(kPieceO, 0));
    for (int type : {kPieceS, kPieceZ, kPieceI}) {
        EXPECT_EQ(CellsOf(type, 2), CellsOf(type, 0));
        EXPECT_EQ(CellsOf(type, 3), CellsOf(type, 1));
        EXPECT_NE(CellsOf(type, 1), CellsOf(type, 0));
    }
}

TEST(ShapeTable, LooksUpSpotCellsAndWrapsOutOfRangeIndices) {
    // J orientation 0 ends below its right end; L below its left end.
    EXPECT_EQ(CBlock::CellOf(3, 0, kPieceJ), 2 + 4 * 2);
    EXPECT_EQ(CBlock::CellOf(3, 0, kPieceL), 0 + 4 * 2);
    EXPECT_EQ(CBlock::CellOf(0, 1, kPieceI), 2 + 4 * 0);
    EXPECT_EQ(CBlock::CellOf(4 + 3, 4 + 0, 7 + kPieceJ), CBlock::CellOf(3, 0, kPieceJ));
    EXPECT_EQ(CBlock::CellOf(-1, -3, -6), CBlock::CellOf(3, 1, kPieceJ));
}

TEST(BlockSound, NamesTheAppearanceSoundOfEachPiece) {
    char name[16];
    BlockSoundName(kPieceO, name);
    EXPECT_STREQ(name, "SND_SE_BLOCK1");
    BlockSoundName(kPieceI, name);
    EXPECT_STREQ(name, "SND_SE_BLOCK7");
    BlockSoundName(kPieceNone, name);
    EXPECT_STREQ(name, "");
}

TEST(Moves, StopAtWallsAndFloorAndReportWhetherTheyMoved) {
    PieceInWell p;
    p.block.Set(1, 5, 0, kPieceT);  // T fills dx 0..2: column 1 is its left edge
    EXPECT_TRUE(p.block.FitsHere());
    EXPECT_FALSE(p.block.MoveLeft());
    EXPECT_EQ(p.block.current.x, 1);
    EXPECT_TRUE(p.block.MoveRight());
    EXPECT_EQ(p.block.current.x, 2);

    p.block.Set(4, 18, 0, kPieceO);  // O rows 19..20 sit on the floor
    EXPECT_FALSE(p.block.CanMoveDown());
    EXPECT_FALSE(p.block.MoveDown());
    EXPECT_EQ(p.block.current.y, 18);

    p.block.Set(4, 0, 0, kPieceNone);
    EXPECT_FALSE(p.block.FitsHere());
    EXPECT_FALSE(p.block.MoveDown());
    EXPECT_FALSE(p.block.RotateClockwise(true));
}

TEST(Moves, SetMakesTheRecordVisibleWithShadeZeroAndShadeWraps) {
    PieceInWell p;
    p.block.current.visible = 0;
    p.block.current.shade = 99;
    p.block.Set(3, 2, 1, kPieceL);
    EXPECT_EQ(p.block.current.visible, 1);
    EXPECT_EQ(p.block.current.shade, 0);
    p.block.SetShade(300);
    EXPECT_EQ(p.block.current.shade, 44);
    p.block.SetShade(-1);
    EXPECT_EQ(p.block.current.shade, 255);
}

struct KickCase {
    const char* name;
    int type;
    bool clockwise;  // 0 -> 3 when set, 0 -> 1 otherwise
    std::vector<std::pair<int, int>> blocked;
    bool result;
    int rotation;  // expected afterwards
    int x;         // expected afterwards
};

class Kick : public ::testing::TestWithParam<KickCase> {};

TEST_P(Kick, FollowsTheOneColumnRule) {
    const KickCase& c = GetParam();
    PieceInWell p;
    for (auto cell : c.blocked) p.Wall(cell.first, cell.second);
    p.block.Set(4, 10, 0, c.type);
    ASSERT_TRUE(p.block.FitsHere());
    const bool result = c.clockwise ? p.block.RotateClockwise(true) : p.block.RotateCounterClockwise(true);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(p.block.current.rotation, c.rotation);
    EXPECT_EQ(p.block.current.x, c.x);
    EXPECT_EQ(p.block.current.y, 10);
}

// Piece at box (4, 10); blocked cells in well coordinates.
INSTANTIATE_TEST_SUITE_P(
    Cases, Kick,
    ::testing::Values(
        KickCase{"L_top_left_blocked_moves_right", kPieceL, true, {{4, 10}}, true, 3, 5},
        KickCase{"J_top_right_blocked_moves_left", kPieceJ, false, {{6, 10}}, true, 1, 3},
        KickCase{"J_no_side_fits_still_counts", kPieceJ, false, {{6, 10}, {4, 12}}, true, 0, 4},
        KickCase{"I_never_kicks", kPieceI, false, {{6, 13}}, false, 0, 4},
        KickCase{"T_blocked_in_middle_column_does_not_kick", kPieceT, false, {{5, 10}}, false, 0, 4},
        KickCase{"free_rotation_needs_no_kick", kPieceT, false, {}, true, 1, 4}),
    [](const ::testing::TestParamInfo<KickCase>& info) { return std::string(info.param.name); });

TEST(Kick, IsNotTriedWithoutPermission) {
    PieceInWell p;
    p.Wall(4, 10);
    p.block.Set(4, 10, 0, kPieceL);
    EXPECT_FALSE(p.block.RotateClockwise(false));
    EXPECT_EQ(p.block.current.rotation, 0);
    EXPECT_EQ(p.block.current.x, 4);
}

TEST(OtherPiece, BlocksMovesRotationsAndPreviewButNotTheKickDecision) {
    PieceInWell p;
    BlockState other{};
    p.block.otherPiece = &other;
    other = {6, 10, kPieceO, 0, 1, 0};  // cells (7..8, 11..12)

    p.block.Set(3, 10, 0, kPieceO);     // cells (4..5, 11..12)
    EXPECT_TRUE(p.block.MoveRight());   // to (5..6)
    EXPECT_FALSE(p.block.MoveRight());  // (6..7) would touch the other piece
    EXPECT_EQ(p.block.current.x, 4);
    EXPECT_FALSE(p.block.Fits(5, 10, 0, kPieceO, true));
    EXPECT_TRUE(p.block.Fits(5, 10, 0, kPieceO, false));

    // An L turning into a cell of the other piece: the well alone does not
    // call for a kick, so the turn fails although a kick right would fit.
    other = {2, 7, kPieceI, 1, 1, 0};  // upright I in column 4, rows 7..10
    p.block.Set(4, 10, 0, kPieceL);    // L3 would need (4, 10)
    EXPECT_TRUE(p.block.Fits(5, 10, 3, kPieceL, true));
    EXPECT_FALSE(p.block.RotateClockwise(true));
    EXPECT_EQ(p.block.current.rotation, 0);
    EXPECT_EQ(p.block.current.x, 4);

    // The same cell in the well does start the kick, but the other piece
    // blocks the kick to the right and the wall the one to the left: the
    // turn counts and nothing moves.
    other = {3, 7, kPieceI, 1, 1, 0};  // upright I in column 5, rows 7..10
    p.Wall(4, 10);
    EXPECT_TRUE(p.block.RotateClockwise(true));
    EXPECT_EQ(p.block.current.rotation, 0);
    EXPECT_EQ(p.block.current.x, 4);
    p.well.cells[10][4] = kCellEmpty;

    // The preview stops on the other piece.
    other = {4, 15, kPieceO, 0, 1, 0};  // cells (5..6, 16..17)
    p.block.Set(4, 2, 0, kPieceO);      // cells (5..6)
    EXPECT_EQ(p.block.UpdateGhost().y, 13);
    EXPECT_EQ(p.block.ghost.shade, kShadeGhost);

    // With no falling piece on the other side nothing is blocked.
    other.type = kPieceNone;
    EXPECT_EQ(p.block.UpdateGhost().y, 18);
}

TEST(Ghost, FallsToTheStackAndKeepsAMissingPieceInvisible) {
    PieceInWell p;
    test::SetRows(p.well, {"...#......"}, 20);
    p.block.Set(3, 0, 0, kPieceT);  // T0 middle cell at column 4, dy 2
    const BlockState& ghost = p.block.UpdateGhost();
    EXPECT_EQ(ghost.y, 17);  // middle cell rests on row 19, above the block at row 20
    EXPECT_EQ(ghost.x, 3);
    EXPECT_EQ(p.block.current.y, 0);

    p.block.Set(4, 0, 0, kPieceNone);
    EXPECT_EQ(p.block.UpdateGhost().type, kPieceNone);
    EXPECT_EQ(p.block.ghost.y, 0);
}
