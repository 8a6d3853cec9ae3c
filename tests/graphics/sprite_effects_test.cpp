// The two line-clear effects, the title glow over the halved frame and the
// lock-delay bar.
#include <gtest/gtest.h>

#include "game/engine/Well.h"
#include "tests/graphics/sprite_rig.h"

using namespace sheets;

namespace {

// Origin handed to DrawClearEffect. A cell is 8 pixels square and columns count from 1, so column
// c, row r starts at (kX + 8c, kY + 8r); row 20 is at y 168.
constexpr int kX = 16;
constexpr int kY = 8;

// A well whose rows 19 and 20 were wiped: value 3 (piece J) in every column
// except column 5, which was empty.
Game::CWell WipedWell(int timer, int shortEffect) {
    Game::CWell well;
    well.shortClearEffect = shortEffect;
    for (int r : {19, 20}) {
        well.rowTimers[r] = timer;
        // clearedCells counts columns from 0 while the drawn columns run from 1, so the empty
        // column 5 is stored at index 4.
        for (int c = 1; c <= 10; ++c) well.clearedCells[r][c - 1] = c == 5 ? 0 : 3;
    }
    return well;
}

// Every pixel (0, 0) of every dust path stays where it is; all others hide.
void StillCornerDust(int8_t* table) {
    for (int v = 0; v < 16; ++v) {
        for (int s = 0; s < 32; ++s) SetDust(table, v, s, 0, 0, 0, 0);
    }
}

}  // namespace

// With one still pixel per particle block, the count of lit pixels is the count of blocks that
// flew: four from row 20 and five from row 19. Value 3 draws from sheet x 8.
TEST(SpriteClearEffect, ParticlesFlyFromAlternateColumnsStartingByRowParity) {
    SpriteRig rig;
    StillCornerDust(rig.gfx.dustTable);
    rig.gfx.DrawClearEffect(kX, kY, WipedWell(24, 0));
    // Row 20 (even): columns 1, 3, 7, 9 (5 was empty); row 19 (odd): 2, 4, 6, 8, 10.
    for (int c : {1, 3, 7, 9}) EXPECT_EQ(rig.At(kX + 8 * c, kY + 160), Code(kBlockW, 8, 0)) << "column " << c;
    for (int c : {2, 4, 6, 8, 10}) EXPECT_EQ(rig.At(kX + 8 * c, kY + 152), Code(kBlockW, 8, 0)) << "column " << c;
    EXPECT_EQ(CountLit(rig.frame), 9);
}

TEST(SpriteClearEffect, DustPathOffsetsMovePixelsAndLowOnesHideThem) {
    SpriteRig rig;
    // Both timers start at 0, which draws nothing, and only row 20 is then set running, so row 19
    // adds no pixels to the count.
    Game::CWell well = WipedWell(0, 0);
    well.rowTimers[20] = 23;  // step 8, tile row 1 (y 8)
    const int c = 3, r = 20, step = 8, variant = (r + c) % 16;
    // The arguments after the step are tile row, tile column, x offset and y offset. The offset
    // counts from the cell's corner, not from the pixel's own place in the tile.
    SetDust(rig.gfx.dustTable, variant, step, 2, 3, -5, 9);
    SetDust(rig.gfx.dustTable, variant, step, 4, 6, 7, -23);   // lowest offset still drawn
    SetDust(rig.gfx.dustTable, variant, step, 5, 1, 0, -24);   // hidden
    // Variant 8 would belong to column 4 of row 20, and an even row throws no particles from even
    // columns.
    SetDust(rig.gfx.dustTable, (variant + 1) % 16, step, 2, 3, 0, 0);  // another variant: unused here
    rig.gfx.DrawClearEffect(kX, kY, well);
    // Tile pixel (3, 2) of the cell at (40, 168), moved by (-5, 9), lands at (35, 177).
    EXPECT_EQ(rig.At(kX + 8 * c - 5, kY + 8 * r + 9), Code(kBlockW, 8 + 3, 8 + 2));
    EXPECT_EQ(rig.At(kX + 8 * c + 7, kY + 8 * r - 23), Code(kBlockW, 8 + 6, 8 + 4));
    EXPECT_EQ(CountLit(rig.frame), 2);
}

// For timers 1 to 29 the expected source y is 8 * ((29 - timer) / 6) in whole numbers: timer 23
// gives 8, timer 6 gives 24. Timers outside that range draw nothing, negative ones included.
TEST(SpriteClearEffect, ParticleTileRowDropsEverySixFramesAndTheFirstFrameIsEmpty) {
    const struct {
        int timer;
        int tileY;  // -1: nothing drawn
    } cases[] = {{31, -1}, {30, -1}, {29, 0}, {24, 0}, {23, 8}, {18, 8}, {17, 16}, {6, 24}, {5, 32}, {1, 32}, {0, -1},
                 {40, -1}, {-3, -1}};
    for (const auto& t : cases) {
        SpriteRig rig;
        StillCornerDust(rig.gfx.dustTable);
        rig.gfx.DrawClearEffect(kX, kY, WipedWell(t.timer, 0));
        SCOPED_TRACE(testing::Message() << "timer " << t.timer);
        if (t.tileY < 0) {
            EXPECT_EQ(CountLit(rig.frame), 0);
        } else {
            EXPECT_EQ(rig.At(kX + 8, kY + 160), Code(kBlockW, 8, t.tileY));
            EXPECT_EQ(CountLit(rig.frame), 9);
        }
    }
}

// The expected source y is 8 * ((21 - timer) / 2) in whole numbers, held at 0 for long timers: 14
// gives 24, 1 gives 80. Unlike the particles, timer 30 already draws.
TEST(SpriteClearEffect, FadeStepsThroughTileRowsThreeToTenOverEveryColumn) {
    const struct {
        int timer;
        int tileY;
    } cases[] = {{30, 0}, {21, 0}, {20, 0}, {19, 8}, {14, 24}, {2, 72}, {1, 80}};
    for (const auto& t : cases) {
        SpriteRig rig;
        rig.gfx.DrawClearEffect(kX, kY, WipedWell(t.timer, 1));
        SCOPED_TRACE(testing::Message() << "timer " << t.timer);
        for (int c = 1; c <= 10; ++c) {
            if (c == 5) continue;
            EXPECT_EQ(CheckTile(rig.frame, kX + 8 * c, kY + 160, kBlockW, 8, t.tileY, 8, 8), "") << "column " << c;
        }
        // Two rows of nine full tiles; any pixel drawn in the empty column 5 would raise the
        // count.
        EXPECT_EQ(CountLit(rig.frame), 2 * 9 * 64);
    }
}

// Timer 10 draws under effects 0 and 1 alike, so the blank frame here comes from the effect value
// alone.
TEST(SpriteClearEffect, OtherEffectValuesDrawNothing) {
    SpriteRig rig;
    StillCornerDust(rig.gfx.dustTable);
    rig.gfx.DrawClearEffect(kX, kY, WipedWell(10, 2));
    rig.gfx.DrawClearEffect(kX, kY, WipedWell(10, -1));
    EXPECT_EQ(CountLit(rig.frame), 0);
}

// In the third case 0xF80A halves to red 15, green 0, blue 5, and the glow then lifts them to 22,
// 31 and 17.
TEST(SpriteTitle, HalvesTheFrameThenBlendsTowardsWhiteByGlowAndStrength) {
    const struct {
        uint16_t before;
        int strength;
        uint8_t glow;
        uint16_t after;
    } cases[] = {
        {0xFFFF, 200, 255, 0xFFFF},                                   // full glow: white
        {0xFFFF, 200, 128, uint16_t(22 << 11 | 46 << 5 | 22)},        // half glow over grey 15/31/15
        {0xF80A, 127, 128, uint16_t(22 << 11 | 31 << 5 | 17)},        // fields blend on their own
        {0xFFFF, 10, 100, uint16_t(14 << 11 | 31 << 5 | 14)},         // weak strength
        {0xFFFF, -50, 255, 0x7BEF},                                   // negative strength: no glow
        {0xFFFF, 200, 0, 0x7BEF},                                     // glow 0: only halved
    };
    for (const auto& c : cases) {
        SpriteRig rig;
        SetPixel8(rig.gfx.titleSheet, 7, 3, c.glow);
        rig.Fill(c.before);
        rig.gfx.DrawTitle(c.strength, 104);
        SCOPED_TRACE(testing::Message() << "strength " << c.strength << " glow " << int(c.glow));
        EXPECT_EQ(rig.At(7, 107), c.after);
        // The mask 0x7BEF clears the bit that each colour field shifts into the top of the next.
        // Both points lie above the title's rows, so they show the halving alone.
        EXPECT_EQ(rig.At(0, 0), uint16_t((c.before >> 1) & 0x7BEF));
        EXPECT_EQ(rig.At(7, 3), uint16_t((c.before >> 1) & 0x7BEF));
    }
}

// Full glow replaces the halved white with the tint. Sky blue scales to RGB565 rounding down: 96 *
// 31 / 255 = 11, 176 * 63 / 255 = 43, and 255 gives 31.
TEST(SpriteTitle, GlowsTowardsThePaletteTintAtTheRowItIsGiven) {
    const struct {
        SDL_Color entry;  // palette entry of glow 255
        int top;
        uint16_t after;   // at (7, top + 3), full glow over white
    } cases[] = {
        {{255, 255, 255, 0}, 104, 0xFFFF},                          // grey ramp: white, as ever
        {{255, 0, 0, 0}, 104, 0xF800},                              // red tint
        {{96, 176, 255, 0}, 0, uint16_t(11 << 11 | 43 << 5 | 31)},  // sky blue, sheet at the top
    };
    for (const auto& c : cases) {
        SpriteRig rig;
        // SDL_SetColors takes a pointer to non-const colours, so the const case needs a local
        // copy.
        SDL_Color entry = c.entry;
        SDL_SetColors(rig.gfx.titleSheet, &entry, 255, 1);
        SetPixel8(rig.gfx.titleSheet, 7, 3, 255);
        rig.Fill(0xFFFF);
        rig.gfx.DrawTitle(200, c.top);
        SCOPED_TRACE(testing::Message() << "top " << c.top);
        EXPECT_EQ(rig.At(7, c.top + 3), c.after);
        EXPECT_EQ(rig.At(7, c.top == 0 ? 107 : 3), 0x7BEF) << "only the sheet's own rows glow";
    }
}

// Rows 104 to 303 are asked for and 240 to 303 fall off the frame. Over a black frame the halving
// leaves 0, so every lit pixel is glow.
TEST(SpriteTitle, TallTitleIsCutAtTheFrameFoot) {
    SDL_Surface* tall = NewSurface8(320, 200);
    SDL_FillRect(tall, nullptr, 255);
    SpriteRig rig;
    rig.gfx.titleSheet = tall;
    rig.Fill(0);
    rig.gfx.DrawTitle(255, 104);
    EXPECT_EQ(rig.At(319, 239), 0xFFFF);
    EXPECT_EQ(rig.At(319, 103), 0);
    EXPECT_EQ(CountLit(rig.frame), 320 * (240 - 104));
    SDL_FreeSurface(tall);
}

// The bar is 4 rows high and black fills it up to 96 columns from x. At x -20 with length 30,
// green would span -20 to 10 and black 10 to 76, so only the part from column 0 shows.
TEST(SpriteLockBar, GreenForTheDelayLeftAndBlackForTheRest) {
    const struct {
        int x, y, length;
        int greenFrom, greenTo;  // columns [from, to)
        int blackTo;             // black from greenTo to here
    } cases[] = {
        {10, 20, 40, 10, 50, 106},
        {10, 20, 0, 10, 10, 106},
        {10, 20, 96, 10, 106, 106},
        {10, 20, 120, 10, 130, 130},  // 96 or more: no black
        {10, 20, -7, 10, 10, 106},    // a negative length is an empty bar
        {300, 20, 50, 300, 320, 320}, // cut at the right edge, no wrap into the next row
        {-20, 20, 30, 0, 10, 76},
    };
    for (const auto& c : cases) {
        SpriteRig rig(RigOptions{false, true, true, nullptr});
        // A background that is neither green nor black tells the black part of the bar from pixels
        // left untouched.
        rig.Fill(0x1111);
        rig.gfx.DrawLockBar(c.x, c.y, c.length);
        SCOPED_TRACE(testing::Message() << "x " << c.x << " length " << c.length);
        for (int y = 18; y < 26; ++y) {
            for (int x = 0; x < 320; ++x) {
                uint16_t want = 0x1111;
                if (y >= c.y && y < c.y + 4) {
                    if (x >= c.greenFrom && x < c.greenTo) want = 0x07E0;
                    else if (x >= c.greenTo && x < c.blackTo) want = 0;
                }
                ASSERT_EQ(rig.At(x, y), want) << "at " << x << "," << y;
            }
        }
    }
}

TEST(SpriteLockBar, DrawnOnlyWithoutGradesAndClippedAtTheFoot) {
    SpriteRig withGrades;
    withGrades.gfx.DrawLockBar(10, 20, 40);
    EXPECT_EQ(CountLit(withGrades.frame), 0);

    SpriteRig rig(RigOptions{false, true, true, nullptr});
    // Rows 238 and 239 are the only ones of the four inside the frame. Length 96 makes the bar
    // green throughout, so its full width counts as lit.
    rig.gfx.DrawLockBar(0, 238, 96);
    EXPECT_EQ(CountLit(rig.frame), 2 * 96);
}
