// Darkening: the levels, the soft edges of the narrow panels, clipping, and
// the panels of each layout in bitmap mode.
#include <gtest/gtest.h>

#include "graphics/BackGround.h"
#include "tests/graphics/background_fixture.h"

namespace {

using namespace bgtest;
using SDL_Stub::CBackGround;
using SDL_Stub::DarkenRect;

struct Rgb {
    int r, g, b;
};

void ExpectRgb(uint16_t p, Rgb expected, const char* where)
{
    EXPECT_EQ(Red5(p), expected.r) << where;
    EXPECT_EQ(Green6(p), expected.g) << where;
    EXPECT_EQ(Blue5(p), expected.b) << where;
}

TEST(DarkenRect, ScalesEachComponentByTheLevel)
{
    // White (31, 63, 31) at each level: component x (65025 - 256 level) / 65025.
    struct LevelCase {
        int level;
        Rgb expected;
    };
    const LevelCase cases[] = {
        {0, {31, 63, 31}},  {15, {29, 59, 29}}, {59, {23, 48, 23}},
        {239, {1, 3, 1}},   {252, {0, 0, 0}},   {255, {0, 0, 0}},
    };
    for (const LevelCase& c : cases) {
        SDL_Surface* s = MakeSurface565(4, 4);
        SDL_FillRect(s, nullptr, 0xFFFF);
        DarkenRect(1, 1, 2, 2, s, c.level, false);
        ExpectRgb(Pixel(s, 1, 1), c.expected, ("level " + std::to_string(c.level)).c_str());
        EXPECT_EQ(Pixel(s, 0, 0), 0xFFFF) << "outside the rectangle";
        EXPECT_EQ(Pixel(s, 3, 3), 0xFFFF) << "outside the rectangle";
        SDL_FreeSurface(s);
    }
}

// Every level on every component value, across a panel wide enough for the
// whole-row fast path and its remainder: each pixel is the formula's.
TEST(DarkenRect, EveryLevelGivesTheFormulaOnEveryComponentValue)
{
    constexpr int kWidth = 77;
    SDL_Surface* s = MakeSurface565(kWidth, 1);
    SDL_Surface* expected = MakeSurface565(kWidth, 1);
    for (int level = 0; level <= 255; ++level) {
        for (bool edges : {false, true}) {
            for (int x = 0; x < kWidth; ++x) {
                SetPixel(s, x, 0, uint16_t((x * 2731 + level * 977) & 0xFFFF));
                SetPixel(expected, x, 0, Pixel(s, x, 0));
            }
            DarkenRect(0, 0, kWidth, 1, s, level, edges);
            ReferenceDarken(0, 0, kWidth, 1, expected, level, edges);
            for (int x = 0; x < kWidth; ++x) {
                ASSERT_EQ(Pixel(s, x, 0), Pixel(expected, x, 0)) << "level " << level << " column " << x << " edges " << edges;
            }
        }
    }
    SDL_FreeSurface(s);
    SDL_FreeSurface(expected);
}

TEST(DarkenRect, SoftEdgesRampOverTwentyFourColumnsOnBothSides)
{
    SDL_Surface* s = MakeSurface565(100, 2);
    SDL_FillRect(s, nullptr, 0xFFFF);
    DarkenRect(0, 0, 72, 2, s, 239, true);
    // Column i of a 72-wide panel: i < 24 ramps up, i > 48 ramps down.
    struct ColumnCase {
        int column;
        Rgb expected;
    };
    const ColumnCase cases[] = {
        {0, {31, 63, 31}}, {1, {29, 60, 29}}, {12, {16, 33, 16}}, {23, {3, 6, 3}}, {24, {1, 3, 1}},
        {47, {1, 3, 1}},   {48, {1, 3, 1}},   {49, {3, 6, 3}},    {60, {16, 33, 16}}, {71, {29, 60, 29}},
        {72, {31, 63, 31}},
    };
    for (const ColumnCase& c : cases) {
        ExpectRgb(Pixel(s, c.column, 1), c.expected, ("column " + std::to_string(c.column)).c_str());
    }
    SDL_FreeSurface(s);
}

TEST(DarkenRect, ClipsToTheSurfaceAndKeepsTheRampOfTheWholePanel)
{
    SDL_Surface* s = MakeSurface565(16, 6);
    SDL_FillRect(s, nullptr, 0xFFFF);
    // Starts 8 columns left of the surface and runs past its right and bottom.
    DarkenRect(-8, 3, 144, 24, s, 239, true);
    ExpectRgb(Pixel(s, 0, 3), {21, 43, 21}, "column 0 is panel column 8");
    ExpectRgb(Pixel(s, 15, 5), {3, 6, 3}, "column 15 is panel column 23");
    EXPECT_EQ(Pixel(s, 0, 2), 0xFFFF) << "above the panel";
    // Wholly outside: nothing changes, nothing is touched.
    DarkenRect(16, 0, 10, 10, s, 239, false);
    DarkenRect(-20, 0, 20, 6, s, 239, false);
    DarkenRect(0, -6, 16, 6, s, 239, false);
    EXPECT_EQ(Pixel(s, 5, 0), 0xFFFF);
    SDL_FreeSurface(s);
}

TEST(DarkenRect, IgnoresSurfacesThatAreNotSixteenBit)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, nullptr, 0xFFFFFF);
    DarkenRect(0, 0, 4, 4, s, 239, false);
    EXPECT_EQ(static_cast<uint32_t*>(s->pixels)[0], 0xFFFFFFu);
    SDL_FreeSurface(s);
    DarkenRect(0, 0, 4, 4, nullptr, 239, false);
}

// Bitmap mode on a frame of its own, with a sheet of flat pictures (picture 0
// white) and brightness 239 (bg_brightness 7).
struct LayoutRig {
    explicit LayoutRig(int pictures) : frame(MakeSurface565(320, 240)), sheet(MakeSheet(pictures))
    {
        bg.target = frame;
        bg.Init(sheet);
        bg.SetBrightness(7);
    }
    ~LayoutRig()
    {
        SDL_FreeSurface(sheet);
        SDL_FreeSurface(frame);
    }
    // Sets the layout and draws past its fade-in, so the frame shows the panels as they stay.
    void Show(int layout)
    {
        bg.SetLayout(layout);
        for (int i = 0; i < 8; ++i) {
            bg.Draw();
        }
    }
    SDL_Surface* frame;
    SDL_Surface* sheet;
    CBackGround bg;
};

// Bitmap mode, picture 0 white: sample points of each layout and the level
// they must show (239 = brightness of bg_brightness 7; 0 = untouched).
TEST(BitmapLayouts, DarkenTheirPanelsAtTheBrightness)
{
    struct Sample {
        int layout, x, y, level;
    };
    const Sample samples[] = {
        {2, 130, 20, 239}, {2, 130, 100, 239}, {2, 144, 224, 239}, {2, 96, 20, 0},   {2, 95, 100, 0},
        {2, 176, 100, 0},  {2, 0, 0, 0},       {2, 72 + 12, 224, 239 / 2},
        {3, 50, 20, 239},  {3, 50, 100, 239},  {3, 0, 224, 239 * 8 / 24}, {3, 200, 100, 0},
        {4, 50, 100, 239}, {4, 210, 100, 239}, {4, 210, 20, 239}, {4, 220, 224, 239}, {4, 150, 100, 0},
        {5, 136, 20, 239}, {5, 188, 20, 239},  {5, 160, 100, 239}, {5, 160, 224, 239}, {5, 100, 100, 0},
        {0, 0, 0, 239 / 4}, {1, 319, 239, 239 / 4}, {7, 160, 120, 239 / 4},
    };
    LayoutRig rig(10);
    for (const Sample& s : samples) {
        rig.Show(s.layout);
        const std::string where = "layout " + std::to_string(s.layout) + " at (" + std::to_string(s.x) + ", " +
                                  std::to_string(s.y) + ")";
        EXPECT_EQ(Pixel(rig.frame, s.x, s.y), Darkened(0xFFFF, s.level)) << where;
    }
    // Every picture of the sheet carries the panels.
    rig.bg.SetLayout(2);
    rig.bg.SetPicture(9);
    for (int i = 0; i < 8; ++i) {
        rig.bg.Draw();
    }
    EXPECT_EQ(Pixel(rig.frame, 130, 100), Darkened(PictureColour(9), 239));
    EXPECT_EQ(Pixel(rig.frame, 0, 0), PictureColour(9));
}

// The edges of every panel, on a white picture at brightness 239: the rows
// just outside stay white, the first and last rows are darkened; plain panels
// are fully dark from their first to their last column, soft-edged ones ramp
// by L x i / 24 from column 0 and back down to L / 24 in their last column.
TEST(BitmapLayouts, DarkenEveryPanelExactlyToItsEdges)
{
    struct Panel {
        int layout, x, y, width, height;
        bool soft;
    };
    const Panel panels[] = {
        {2, 96, 8, 72, 24, true},    {2, 96, 40, 80, 160, false},  {2, 72, 212, 144, 24, true},
        {3, 16, 8, 72, 24, true},    {3, 16, 40, 80, 160, false},  {3, -8, 212, 144, 24, true},
        {4, 16, 8, 72, 24, true},    {4, 176, 8, 72, 24, true},    {4, 16, 40, 80, 160, false},
        {4, 176, 40, 80, 160, false}, {4, -8, 212, 144, 24, true}, {4, 152, 212, 144, 24, true},
        {5, 112, 8, 48, 24, true},   {5, 164, 8, 48, 24, true},    {5, 104, 40, 112, 160, false},
        {5, 88, 212, 144, 24, true},
    };
    const int full = 239 * 256;
    // White darkened by L: each component x (65025 - L) / 65025.
    auto white = [](int l) {
        const int f = 65025 - l;
        return Rgb565(31 * f / 65025, 63 * f / 65025, 31 * f / 65025);
    };
    LayoutRig rig(1);
    for (const Panel& p : panels) {
        rig.Show(p.layout);
        const int midX = p.x + p.width / 2, midY = p.y + p.height / 2;
        // (column, row) inside or next to the panel and the L it must show.
        struct Probe {
            int x, y, l;
        };
        const Probe probes[] = {
            {midX, p.y - 1, 0},
            {midX, p.y, full},
            {midX, p.y + p.height - 1, full},
            {midX, p.y + p.height, 0},
            {p.x - 1, midY, 0},
            {p.x, midY, p.soft ? 0 : full},
            {p.x + 1, midY, p.soft ? full / 24 : full},
            {p.x + 23, midY, p.soft ? full * 23 / 24 : full},
            {p.x + 24, midY, full},
            {p.x + p.width - 1, midY, p.soft ? full / 24 : full},
            {p.x + p.width, midY, 0},
        };
        for (const Probe& q : probes) {
            if (q.x < 0 || q.x >= 320 || q.y < 0 || q.y >= 240) {
                continue;
            }
            EXPECT_EQ(Pixel(rig.frame, q.x, q.y), white(q.l))
                << "layout " << p.layout << " panel at (" << p.x << ", " << p.y << "), pixel (" << q.x << ", " << q.y
                << ")";
        }
    }
}

// A page of text (the demo-file menu) darkens the whole picture at the panels' level.
TEST(BitmapLayouts, DarkenWholeDarkensEveryPixelAsAPanel)
{
    LayoutRig rig(1);
    rig.Show(0);
    rig.bg.SetBrightness(6);  // 207
    rig.bg.Draw();
    SDL_Surface* panel = MakeSurface565(320, 240);
    SDL_BlitSurface(rig.frame, nullptr, panel, nullptr);
    DarkenRect(0, 0, 320, 240, panel, 207, false);
    rig.bg.DarkenWhole();
    int differing = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) differing += Pixel(rig.frame, x, y) != Pixel(panel, x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_LT(Red5(Pixel(rig.frame, 300, 10)), 8) << "a white picture is darkened";
    SDL_FreeSurface(panel);
}

TEST(BitmapLayouts, BrightnessComesFromTheLowThreeBitsOfTheLevel)
{
    CBackGround bg;
    const int levels[][2] = {{0, 15}, {1, 47}, {7, 239}, {8, 15}, {15, 239}, {-1, 239}};
    for (const auto& l : levels) {
        bg.SetBrightness(l[0]);
        EXPECT_EQ(bg.brightness, l[1]) << "level " << l[0];
    }
}

}  // namespace
