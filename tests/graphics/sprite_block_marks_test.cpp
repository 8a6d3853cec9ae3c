// Block marks: every tile of the seven piece columns, in every shade row, carries its
// piece's mark in a darker shade of its own pixels; nothing else of the sheet changes;
// the sprite set draws from the marked tiles only while the marks are on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/engine/Block.h"
#include "graphics/BlockMarks.h"
#include "tests/graphics/sprite_rig.h"

using namespace sheets;

namespace {

int Brightness(SDL_Surface* s, uint16_t pixel) {
    Uint8 r, g, b;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return r + g + b;
}

bool MarkCovers(int type, int x, int y) {
    const int c = x - SDL_Stub::kBlockMarkOffset;
    const int r = y - SDL_Stub::kBlockMarkOffset;
    if (c < 0 || r < 0 || c >= SDL_Stub::kBlockMarkSize || r >= SDL_Stub::kBlockMarkSize) return false;
    return (SDL_Stub::BlockMarkRow(type, r) >> (SDL_Stub::kBlockMarkSize - 1 - c) & 1) != 0;
}

TEST(BlockMarks, EachPieceTileCarriesItsOwnMarkInEveryShadeRow) {
    SpriteRig rig;
    SetPixel(rig.block, 3, 2, 0);  // a transparent pixel under O's mark stays transparent
    SDL_Surface* marked = SDL_Stub::MakeMarkedBlockSheet(rig.block);
    ASSERT_NE(marked, nullptr);
    ASSERT_EQ(marked->w, kBlockW);
    ASSERT_EQ(marked->h, kBlockH);
    std::set<std::string> shapes;
    for (int y = 0; y < kBlockH; ++y) {
        for (int x = 0; x < kBlockW; ++x) {
            const uint16_t before = Pixel(rig.block, x, y);
            const uint16_t after = Pixel(marked, x, y);
            const int type = x / 8;
            if (type < 7 && before != 0 && MarkCovers(type, x % 8, y % 8)) {
                ASSERT_LT(Brightness(marked, after), Brightness(rig.block, before)) << x << "," << y;
                ASSERT_NE(after, 0) << "a mark never cuts a hole in a block";
            } else {
                ASSERT_EQ(after, before) << x << "," << y;
            }
        }
    }
    // Told apart by shape alone: the seven marks are seven different pictures.
    for (int type = 0; type < 7; ++type) {
        std::string shape;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) shape += MarkCovers(type, x, y) ? '#' : '.';
        }
        shapes.insert(shape);
    }
    EXPECT_EQ(shapes.size(), 7u);
    SDL_FreeSurface(marked);
}

TEST(BlockMarks, TheSpriteSetDrawsMarkedTilesOnlyWhileTheMarksAreOn) {
    SpriteRig rig;
    const Game::BlockState piece = {3, 5, Game::kPieceS, 0, 1, 0};
    const int v = Game::CBlock::CellOf(0, 0, Game::kPieceS);
    const int px = 40 + 8 * (3 + (v & 3));
    const int py = 32 + 8 * (5 + (v >> 2));
    // Which pixel of S's tile the mark covers, and its plain code.
    int mx = -1, my = -1;
    for (int y = 0; y < 8 && mx < 0; ++y) {
        for (int x = 0; x < 8 && mx < 0; ++x) {
            if (MarkCovers(Game::kPieceS, x, y)) mx = x, my = y;
        }
    }
    ASSERT_GE(mx, 0);
    const uint16_t plain = Code(kBlockW, 8 * Game::kPieceS + mx, 8 + my);  // shade 0 draws tile row 1

    for (bool on : {false, true, false}) {
        rig.Fill(0);
        rig.gfx.SetBlockMarks(on);
        rig.gfx.DrawPiece(40, 32, piece);
        EXPECT_EQ(rig.At(px + mx, py + my) != plain, on) << (on ? "marked" : "plain");
        EXPECT_EQ(rig.At(px + 7, py + 7), Code(kBlockW, 8 * Game::kPieceS + 7, 15)) << "the bevel keeps its pixels";
    }
}

}  // namespace
