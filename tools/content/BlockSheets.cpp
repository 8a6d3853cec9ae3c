// The play-field sheets: block tiles in all their brightness rows, the four well
// frame looks, the gravity meter bar and the key-history icons.
#include <algorithm>

#include "tools/content/Palette.h"
#include "tools/content/Sheets.h"

namespace Content {

namespace {

constexpr int kTile = 8;
constexpr int kBlockRows = 44;  // falling-piece shades reach row 252 / 6 + 1 = 43

// Brightness of block tile rows 0..11 in 256ths. Row 0 is the next-piece preview,
// rows 1..8 a falling piece darkening while it lies on the stack (row 5 also the
// settled stack), row 9 the locking flash, row 10 the last fade step, row 11 the
// just-placed flash. The clear effects walk rows 0..10 as a bright-to-dark fade.
// Rows 9 and 11 are whitened instead (negative: whiten by that many 256ths).
constexpr int kRowBrightness[] = {
    300, 256, 236, 216, 196, 176, 140, 112, 84, -200, 40, -110,
};
static_assert(sizeof(kRowBrightness) / sizeof(kRowBrightness[0]) == 12, "rows 0..11");

constexpr int kGhostRow = 33;  // shade 192, the landing preview

// One bevelled block: light top-left edge, dark bottom-right edge, a shine pixel.
void DrawBlock(CImage& img, int x, int y, Rgb base) {
    const Rgb light = Mix(base, kWhite, 110);
    const Rgb dark = Scale(base, 140);
    const Rgb darker = Scale(base, 96);
    img.Fill(x, y, kTile, kTile, base);
    img.Fill(x, y, kTile, 1, light);
    img.Fill(x, y, 1, kTile, light);
    img.Fill(x, y + kTile - 1, kTile, 1, darker);
    img.Fill(x + kTile - 1, y, 1, kTile, darker);
    img.Fill(x + 1, y + kTile - 2, kTile - 2, 1, dark);
    img.Fill(x + kTile - 2, y + 1, 1, kTile - 2, dark);
    img.Set(x + 2, y + 2, Mix(base, kWhite, 200));
    img.Set(x + 3, y + 2, Mix(base, kWhite, 120));
    img.Set(x + 2, y + 3, Mix(base, kWhite, 120));
}

// The landing preview: a dim body inside a bright rim, so it reads as a shadow.
void DrawGhost(CImage& img, int x, int y, Rgb base) {
    img.Fill(x, y, kTile, kTile, Scale(base, 52));
    img.Frame(x, y, kTile, kTile, Scale(base, 190));
}

Rgb RowColour(Rgb base, int row) {
    if (row < 12) {
        const int b = kRowBrightness[row];
        return b < 0 ? Mix(base, kWhite, -b) : Scale(base, b);
    }
    // Deeper lock shades than any mode uses keep darkening gently.
    return Scale(base, std::max(56, 84 - (row - 12)));
}

// A frame strip crossing its 8 pixels: outer rim, bright bevel, body, inner groove.
constexpr int kFrameProfile[8] = {120, 230, 256, 200, 170, 140, 90, 50};

constexpr Rgb kFrameLooks[] = {
    Opaque(120, 140, 184),  // look 0: steel blue
    Opaque(216, 168, 72),   // look 1: brass
    Opaque(200, 80, 96),    // look 2: crimson
    Opaque(96, 184, 136),   // look 3: jade
};
static_assert(sizeof(kFrameLooks) / sizeof(kFrameLooks[0]) == 4, "four frame looks");

constexpr int kWellRowsPx = 176;  // 22 rows of 8 pixels
constexpr int kFrameHWidth = 112; // the 16-column doubles well: 14 inner columns

}  // namespace

CImage MakeBlockSheet() {
    CImage img(72, kBlockRows * kTile);
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < kBlockRows; ++r) {
            if (r == kGhostRow)
                DrawGhost(img, 8 * c, 8 * r, kPieceColours[c]);
            else
                DrawBlock(img, 8 * c, 8 * r, RowColour(kPieceColours[c], r));
        }
    }
    // The stack outline tile: slices of it trace the stack's edges.
    img.Fill(64, 8, kTile, kTile, Opaque(224, 228, 240));
    return img;
}

CImage MakeFrameVSheet() {
    CImage img(64, kWellRowsPx);
    for (int e = 0; e < 4; ++e) {
        for (int side = 0; side < 2; ++side) {
            const int x0 = 8 * (2 * e + side);
            for (int i = 0; i < 8; ++i) {
                // The left strip has its rim outside (left), the right strip mirrored.
                const int p = side == 0 ? kFrameProfile[i] : kFrameProfile[7 - i];
                img.Fill(x0 + i, 0, 1, kWellRowsPx, Scale(kFrameLooks[e], p));
            }
            // Studs every four rows, and rounded outer corners.
            for (int y = 12; y < kWellRowsPx - 8; y += 32) {
                img.Set(x0 + 3, y, Mix(kFrameLooks[e], kWhite, 180));
                img.Set(x0 + 4, y, Mix(kFrameLooks[e], kWhite, 120));
                img.Set(x0 + 3, y + 1, Scale(kFrameLooks[e], 120));
            }
            const int outer = side == 0 ? x0 : x0 + 7;
            img.Set(outer, 0, kClear);
            img.Set(outer, kWellRowsPx - 1, kClear);
        }
    }
    return img;
}

CImage MakeFrameHSheet() {
    CImage img(kFrameHWidth, 64);
    for (int e = 0; e < 4; ++e) {
        for (int side = 0; side < 2; ++side) {
            const int y0 = 8 * (2 * e + side);
            for (int i = 0; i < 8; ++i) {
                const int p = side == 0 ? kFrameProfile[i] : kFrameProfile[7 - i];
                img.Fill(0, y0 + i, kFrameHWidth, 1, Scale(kFrameLooks[e], p));
            }
            for (int x = 4; x < kFrameHWidth; x += 16) {
                img.Set(x, y0 + 3, Mix(kFrameLooks[e], kWhite, 180));
                img.Set(x + 1, y0 + 3, Mix(kFrameLooks[e], kWhite, 120));
            }
        }
    }
    return img;
}

CImage MakeBarSheet() {
    CImage img(72, 6);
    // x 48..71 empty, 24..47 filling toward one row per frame (teal to lime),
    // 0..23 beyond that (amber to red): the meter window slides left as gravity grows.
    for (int x = 0; x < 72; ++x) {
        Rgb c;
        if (x >= 48)
            c = Opaque(28, 32, 52);
        else if (x >= 24)
            c = Mix(Opaque(64, 208, 200), Opaque(168, 240, 72), (47 - x) * 256 / 24);
        else
            c = Mix(Opaque(252, 196, 56), Opaque(248, 64, 48), (23 - x) * 256 / 24);
        img.Set(x, 0, Mix(c, kWhite, 90));
        img.Set(x, 1, c);
        img.Set(x, 2, Scale(c, 170));
    }
    // Full meter: a white-hot bar.
    for (int x = 0; x < 24; ++x) {
        img.Set(x, 3, kWhite);
        img.Set(x, 4, Opaque(255, 240, 200));
        img.Set(x, 5, Opaque(240, 200, 120));
    }
    // Cover: end caps and segment ticks, transparent between them.
    for (int y = 3; y < 6; ++y) {
        img.Set(48, y, kSteel);
        img.Set(71, y, kSteel);
        for (int t = 54; t < 71; t += 6) img.Set(t, y, kInk);
    }
    return img;
}

namespace {

// Key-history icons by key code 1..15 (8 and 9 are unused codes: a faint dot).
// '#' is the symbol, drawn on a rounded tile; held keys get an inverted tile.
struct KeyIcon {
    const char* rows[6];
    bool held;
};
constexpr KeyIcon kKeyIcons[] = {
    {{"..##..", ".####.", "######", "..##..", "..##..", "......"}, false},  // 1 up
    {{"..##..", "..##..", "######", ".####.", "..##..", "......"}, false},  // 2 down
    {{"..#...", ".##...", "######", ".##...", "..#...", "......"}, false},  // 3 left
    {{"...#..", "...##.", "######", "...##.", "...#..", "......"}, false},  // 4 right
    {{".####.", "##..##", "######", "##..##", "##..##", "......"}, false},  // 5 A
    {{"#####.", "##..##", "#####.", "##..##", "#####.", "......"}, false},  // 6 B
    {{".####.", "##....", "##....", "##....", ".####.", "......"}, false},  // 7 C
    {{"......", "......", "..##..", "..##..", "......", "......"}, false},  // 8
    {{"......", "......", "..##..", "..##..", "......", "......"}, false},  // 9
    {{".#..#.", "##.##.", "######", "##.##.", ".#..#.", "......"}, false},  // 10 auto-shift left
    {{".#..#.", ".##.##", "######", ".##.##", ".#..#.", "......"}, false},  // 11 auto-shift right
    {{".####.", "##..##", "######", "##..##", "##..##", "......"}, true},   // 12 A held
    {{"#####.", "##..##", "#####.", "##..##", "#####.", "......"}, true},   // 13 B held
    {{".####.", "##....", "##....", "##....", ".####.", "......"}, true},   // 14 C held
    {{"......", ".#..#.", "..##..", "..##..", ".#..#.", "......"}, false},  // 15 nothing
};
static_assert(sizeof(kKeyIcons) / sizeof(kKeyIcons[0]) == 15, "key codes 1..15");

}  // namespace

CImage MakeKeypadSheet() {
    CImage img(8 * 15, 8);
    const Rgb tileColour = Opaque(44, 52, 84), heldColour = Opaque(236, 196, 80);
    for (int v = 1; v <= 15; ++v) {
        const KeyIcon& icon = kKeyIcons[v - 1];
        const int x0 = 8 * (v - 1);
        const Rgb bg = icon.held ? heldColour : tileColour;
        Rgb fg = icon.held ? kInk : Opaque(220, 228, 248);
        if (v >= 1 && v <= 4) fg = Opaque(132, 220, 252);
        if (v == 10 || v == 11) fg = Opaque(252, 160, 96);
        if (v == 8 || v == 9 || v == 15) fg = Opaque(120, 128, 160);
        img.Fill(x0 + 1, 0, 6, 8, bg);
        img.Fill(x0, 1, 8, 6, bg);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                if (icon.rows[r][c] == '#') img.Set(x0 + 1 + c, 1 + r, fg);
    }
    return img;
}

}  // namespace Content
