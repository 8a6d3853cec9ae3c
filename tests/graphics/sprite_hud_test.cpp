// The gravity meter, play time, grade emblems, medals, dividers, key history
// and the READY / GO sprites, checked against coded sheets.
#include <gtest/gtest.h>

#include "tests/graphics/sprite_rig.h"

using namespace sheets;
using SDL_Stub::CDrawGfx;

namespace {

// The bar's cover (x 48..71, rows 3..5) is transparent but for one pixel.
void SparseCover(SpriteRig& rig) {
    for (int y = 3; y < 6; ++y) {
        for (int x = 48; x < 72; ++x) SetPixel(rig.bar, x, y, x == 53 && y == 4 ? Code(kBarW, x, y) : 0);
    }
}

}  // namespace

TEST(SpriteGravityMeter, SourceSlidesWithGravityAndTheCoverFollowsAClippedBar) {
    const struct {
        int gravity;
        bool full;
        int sx, sy;  // source of the bar
    } cases[] = {
        {0, false, 48, 0},  {32, false, 36, 0}, {64, false, 24, 0}, {65, false, 20, 0},
        {320, false, 0, 0}, {1280, false, 48, 0}, {1344, false, 24, 0}, {700, true, 0, 3},
    };
    for (const auto& c : cases) {
        SpriteRig rig(RigOptions{true, true, true, SparseCover});
        rig.gfx.DrawGravityMeter(100, 50, c.gravity, c.full);
        SCOPED_TRACE(testing::Message() << "gravity " << c.gravity);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 24; ++x) {
                const uint16_t want = x == 5 && y == 1 ? Code(kBarW, 53, 4) : Code(kBarW, c.sx + x, c.sy + y);
                ASSERT_EQ(rig.At(100 + x, 50 + y), want) << x << "," << y;
            }
        }
        EXPECT_EQ(CountLit(rig.frame), 72);
    }

    // Gravity 400: source x -6, so the bar is cut by 6 columns and lands 6
    // columns to the right; the cover lands there too.
    SpriteRig rig(RigOptions{true, true, true, SparseCover});
    rig.gfx.DrawGravityMeter(100, 50, 400, false);
    EXPECT_EQ(CheckTile(rig.frame, 106, 50, kBarW, 0, 0, 5, 3), "");
    EXPECT_EQ(rig.At(111, 51), Code(kBarW, 53, 4));
    EXPECT_EQ(rig.At(105, 50), 0);
    EXPECT_EQ(CountLit(rig.frame), 18 * 3);
}

TEST(SpriteTime, GlyphsSitAtTheirOffsetsWithNarrowSeparators) {
    const struct {
        int frames;
        int glyphs[8];
    } cases[] = {
        {3599, {0, 0, 10, 5, 9, 10, 9, 8}},          // 00:59:98
        {216000, {6, 0, 10, 0, 0, 10, 0, 0}},        // one hour: 60:00:00
        {100 * 3600, {9, 9, 10, 5, 9, 10, 9, 8}},    // 100 minutes and more stop at 99:59:98
        {-30, {0, 0, 10, 0, 0, 10, 0, 0}},           // a negative time shows zero
    };
    const int offsets[8] = {0, 16, 32, 40, 56, 72, 80, 96};
    for (const auto& c : cases) {
        SpriteRig rig;
        rig.gfx.DrawTime(40, 100, c.frames, 2);
        SCOPED_TRACE(testing::Message() << c.frames << " frames");
        for (int i = 0; i < 8; ++i) {
            const int width = c.glyphs[i] == 10 ? 8 : 16;
            EXPECT_EQ(CheckTile(rig.frame, 24 + offsets[i], 100, kNumberW, 16 * c.glyphs[i], 32, width, 16), "")
                << "glyph " << i;
        }
        EXPECT_EQ(CountLit(rig.frame), (6 * 16 + 2 * 8) * 16);
    }
}

TEST(SpriteGrade, PlainBlitKeepsTheSourceSizeAndKeyWhileZoomStretches) {
    // Grade 3 (small): pixel (1, 144) of the copy is transparent.
    RigOptions options;
    options.prepare = [](SpriteRig& r) { SetPixel(r.grade, 1, 144, 0); };
    SpriteRig rig(options);
    rig.Fill(0x1111);
    rig.gfx.DrawGrade(100, 50, false, 3, 0);
    // Base width 28 centres it at x - 14; the 32 source columns are all drawn.
    EXPECT_EQ(CheckTile(rig.frame, 86, 38, kGradeW, 0, 144, 1, 24), "");
    EXPECT_EQ(CheckTile(rig.frame, 88, 38, kGradeW, 2, 144, 30, 24), "");
    EXPECT_EQ(rig.At(87, 38), 0x1111) << "colour key honoured";
    EXPECT_EQ(rig.At(118, 38), 0x1111);

    // Zoom 1: stretched to 28 x 24, transparent pixels copied.
    rig.Fill(0x1111);
    rig.gfx.DrawGrade(100, 50, false, 3, 1);
    EXPECT_EQ(rig.At(86, 38), Code(kGradeW, 0, 144));
    EXPECT_EQ(rig.At(87, 38), 0) << "a stretch copies keyed pixels";
    // The last column and row come from the source's far corner (SDL picks
    // which of the last source columns).
    const int far = rig.At(113, 61) - 256;
    EXPECT_EQ(far / kGradeW, 167);
    EXPECT_GE(far % kGradeW, 29);
    EXPECT_EQ(rig.At(114, 38), 0x1111);

    // Blink variant of grade 19 (large) at zoom 100: 80 x 48 from 40 x 24.
    rig.Fill(0);
    rig.gfx.DrawGrade(160, 120, true, 19, 100);
    EXPECT_EQ(rig.At(120, 96), Code(kGradeW, 0, 48 * 19 + 24));
    EXPECT_EQ(rig.At(121, 97), Code(kGradeW, 0, 48 * 19 + 24));
    EXPECT_EQ(rig.At(199, 143), Code(kGradeW, 39, 48 * 19 + 47));
    EXPECT_EQ(CountLit(rig.frame), 80 * 48);

    // Zoom 128 and above: the base size.
    rig.Fill(0);
    rig.gfx.DrawGrade(160, 120, false, 12, 500);
    EXPECT_EQ(CheckTile(rig.frame, 140, 108, kGradeW, 0, 48 * 12, 40, 24), "");
    EXPECT_EQ(CountLit(rig.frame), 40 * 24);
}

TEST(SpriteGrade, NothingWithoutGradesOrOutsideTheFrameWhenStretched) {
    SpriteRig none(RigOptions{false, true, true, nullptr});
    none.gfx.DrawGrade(100, 50, false, 3, 0);
    none.gfx.DrawGrade(100, 50, false, 3, 50);
    EXPECT_EQ(CountLit(none.frame), 0);

    SpriteRig rig;
    rig.gfx.DrawGrade(5, 50, false, 3, 50);     // stretched across the left edge
    rig.gfx.DrawGrade(100, 50, false, 20, 0);   // no emblem 20
    rig.gfx.DrawGrade(100, 50, false, -1, 0);
    EXPECT_EQ(CountLit(rig.frame), 0);
}

TEST(SpriteMedal, SlotsByKindAndZoomedSizes) {
    SpriteRig rig;
    rig.gfx.DrawMedal(200, 100, 3, 2, 0);  // slot (1, 1): centre (216, 116)
    EXPECT_EQ(CheckTile(rig.frame, 208, 108, kMedalW, 48, 16, 16, 16), "");
    EXPECT_EQ(CountLit(rig.frame), 256);

    // Zoom 25: 32 x 32 around the centre; zoom 50 or more: back to 16.
    rig.Fill(0);
    rig.gfx.DrawMedal(200, 100, 0, 1, 25);
    EXPECT_EQ(rig.At(184, 84), Code(kMedalW, 0, 0));
    EXPECT_EQ(rig.At(215, 115), Code(kMedalW, 15, 15));
    EXPECT_EQ(CountLit(rig.frame), 32 * 32);
    rig.Fill(0);
    rig.gfx.DrawMedal(200, 100, 5, 3, 60);
    EXPECT_EQ(CheckTile(rig.frame, 208, 124, kMedalW, 80, 32, 16, 16), "");

    rig.Fill(0);
    rig.gfx.DrawMedal(200, 100, 6, 1, 0);   // kind 6 lies past the copy
    rig.gfx.DrawMedal(200, 100, 2, 0, 0);
    rig.gfx.DrawMedal(200, 100, 2, 4, 0);
    rig.gfx.DrawMedal(200, 100, -1, 1, 0);
    EXPECT_EQ(CountLit(rig.frame), 0);

    SpriteRig none(RigOptions{true, false, true, nullptr});
    none.gfx.DrawMedal(200, 100, 3, 2, 0);
    EXPECT_EQ(CountLit(none.frame), 0);
}

TEST(SpriteDividers, TwelvePixelSlicesUpToTheLength) {
    SpriteRig rig;
    rig.gfx.DrawDividerA(10, 20, 30);
    rig.gfx.DrawDividerB(10, 30, 12);
    for (int o : {0, 12, 24}) EXPECT_EQ(CheckTile(rig.frame, 10 + o, 20, kBarW, 0, 1, 12, 1), "");
    EXPECT_EQ(CheckTile(rig.frame, 10, 30, kBarW, 24, 1, 12, 1), "");
    EXPECT_EQ(CountLit(rig.frame), 36 + 12);
}

TEST(SpriteKeyHistory, IconsByValueAndZeroCellsDrawNothing) {
    SpriteRig rig(RigOptions{true, true, true, [](SpriteRig& r) { SetPixel(r.keypad, 9, 1, 255); }});
    uint8_t cells[64] = {};
    cells[8 * 1 + 3] = 2;
    cells[8 * 7 + 7] = 8;
    rig.gfx.DrawKeyHistory(40, 60, cells);
    EXPECT_EQ(CheckTile(rig.frame, 64, 68, kKeypadW, 8, 0, 1, 8), "");
    EXPECT_EQ(rig.At(65, 69), 0) << "keypad key 255";
    EXPECT_EQ(CheckTile(rig.frame, 96, 116, kKeypadW, 56, 0, 8, 8), "");
    EXPECT_EQ(CountLit(rig.frame), 2 * 64 - 1);
}

TEST(SpriteReadyGo, CountersPickTableEntriesAndStayInsideTheTable) {
    const struct {
        int counter;
        int ready;
        int go;
    } cases[] = {
        {-5, -1, -1}, {0, -1, -1},  {1, 0, -1},   {11, 10, -1},  {12, 10, -1}, {42, 10, -1},
        {43, 12, -1}, {50, 19, -1}, {51, -1, -1}, {52, -1, 0},   {62, -1, 10}, {63, -1, 10},
        {93, -1, 10}, {94, -1, 12}, {101, -1, 19}, {102, -1, -1}, {5000, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CDrawGfx::ReadyEntryOf(c.counter), c.ready) << "counter " << c.counter;
        EXPECT_EQ(CDrawGfx::GoEntryOf(c.counter), c.go) << "counter " << c.counter;
        SpriteRig rig;
        EXPECT_EQ(rig.gfx.DrawReady(10, 20, c.counter), c.ready >= 0 ? 1 : 0);
        EXPECT_EQ(rig.gfx.DrawGo(200, 20, c.counter), c.go >= 0 ? 1 : 0);
    }
}

TEST(SpriteReadyGo, EntriesCutTheirRowsFromTheSheet) {
    SpriteRig rig;
    EXPECT_EQ(rig.gfx.DrawReady(10, 20, 43), 1);  // entry 12: dy 55, height 13, source y 119
    EXPECT_EQ(CheckTile(rig.frame, 10, 75, kReadyGoW, 0, 119, 110, 13), "");
    EXPECT_EQ(CountLit(rig.frame), 110 * 13);

    rig.Fill(0);
    EXPECT_EQ(rig.gfx.DrawGo(200, 20, 52), 1);  // entry 0: dy 0, height 4, source y 0
    EXPECT_EQ(CheckTile(rig.frame, 200, 20, kReadyGoW, 111, 0, 43, 4), "");
    EXPECT_EQ(CountLit(rig.frame), 43 * 4);

    SpriteRig none(RigOptions{true, true, false, nullptr});
    EXPECT_EQ(none.gfx.DrawReady(10, 20, 5), 0);
    EXPECT_EQ(none.gfx.DrawGo(10, 20, 60), 0);
    EXPECT_FALSE(none.gfx.HasReadyGo());
    EXPECT_TRUE(rig.gfx.HasReadyGo());
    EXPECT_EQ(CountLit(none.frame), 0);
}
