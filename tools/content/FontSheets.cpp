// The three font sheets. Every sheet holds six colour rows (the shared text
// colours; row 4 is the dim colour the zero-dimming mode uses for leading zeros)
// and a drop shadow so text stays readable over the moving backgrounds.
#include <algorithm>

#include "tools/content/Glyphs.h"
#include "tools/content/Palette.h"
#include "tools/content/Sheets.h"

namespace Content {

// Width table P of the proportional font, codes 0..127.
// clang-format off
const int8_t kProportionalWidths[128] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    9, 8, 8, 9, 8, 8, 9, 6, 8, 8, 9, 9, 6, 8, 5, 8,
    9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 6, 6, 7, 8, 7, 9,
    9, 9, 9, 9, 9, 9, 9, 9, 9, 6, 9, 10, 8, 11, 10, 9,
    9, 9, 9, 9, 8, 9, 10, 11, 10, 10, 9, 8, 8, 8, 8, 8,
    6, 8, 8, 8, 8, 8, 8, 8, 8, 5, 6, 9, 5, 10, 8, 8,
    8, 8, 7, 8, 7, 8, 8, 10, 9, 8, 9, 8, 6, 7, 9, 9,
};
// clang-format on

namespace {

constexpr int kRows = 6;
static_assert(sizeof(kTextColours) / sizeof(kTextColours[0]) == kRows, "one colour per row");

// Top-lit colour of design row r of a glyph in text colour c.
Rgb Shaded(Rgb c, int r, int rows) { return Mix(Mix(c, kWhite, 70), Scale(c, 210), r * 256 / (rows - 1)); }

// Puts ink and its shadow into a cell: ink wins over shadow.
void Ink(CImage& img, int x, int y, Rgb c) { img.Set(x, y, c); }
void ShadowAt(CImage& img, int x, int y, int cellX, int cellY, int cellW, int cellH) {
    if (x >= cellX + cellW || y >= cellY + cellH) return;
    if (!img.At(x, y).a) img.Set(x, y, kShadow);
}

}  // namespace

CImage MakeSmallFont() {
    constexpr int kCell = 6;
    CImage img(kCell * kGlyphCount, kCell * kRows);
    for (int row = 0; row < kRows; ++row)
        for (int i = 0; i < kGlyphCount; ++i) {
            const int cx = kCell * i, cy = kCell * row;
            const char* const* g = kSmallGlyphs[i];
            for (int r = 0; r < kSmallGlyphRows; ++r)
                for (int c = 0; c < kGlyphColumns; ++c)
                    if (g[r][c] == '#') Ink(img, cx + c, cy + r, Shaded(kTextColours[row], r, 5));
            for (int r = 0; r < kSmallGlyphRows; ++r)
                for (int c = 0; c < kGlyphColumns; ++c)
                    if (g[r][c] == '#') ShadowAt(img, cx + c + 1, cy + r + 1, cx, cy, kCell, kCell);
        }
    return img;
}

CImage MakeFixedFont() {
    constexpr int kCell = 16;
    CImage img(kCell * kGlyphCount, kCell * kRows);
    for (int row = 0; row < kRows; ++row)
        for (int i = 0; i < kGlyphCount; ++i) {
            const int cx = kCell * i, cy = kCell * row;
            const char* const* g = kLargeGlyphs[i];
            // Pixel-doubled, two pixels in from the cell's left edge.
            for (int r = 0; r < kLargeGlyphRows; ++r)
                for (int c = 0; c < kGlyphColumns; ++c)
                    if (g[r][c] == '#')
                        img.Fill(cx + 2 + 2 * c, cy + 2 * r, 2, 2, Shaded(kTextColours[row], r, 8));
            for (int y = cy + kCell - 1; y > cy; --y)
                for (int x = cx + kCell - 1; x > cx; --x) {
                    const Rgb here = img.At(x - 1, y - 1);
                    if (here.a && !(here.r == kShadow.r && here.g == kShadow.g && here.b == kShadow.b))
                        ShadowAt(img, x, y, cx, cy, kCell, kCell);
                }
        }
    return img;
}

// The proportional font's design rows stretched to half again their height and
// set low in the cell: the figure rows of the play screen stand 12 pixels apart
// and their labels sit 2 pixels above them, so a glyph may only fill rows 4..15.
// Row pixel tops and heights (the seven body rows 2,1,2,1,2,1,2, the descender 1).
constexpr int kProportionalRowTop[kLargeGlyphRows] = {4, 6, 7, 9, 10, 12, 13, 15};
constexpr int kProportionalRowHeight[kLargeGlyphRows] = {2, 1, 2, 1, 2, 1, 2, 1};
static_assert(kProportionalRowTop[kLargeGlyphRows - 1] + kProportionalRowHeight[kLargeGlyphRows - 1] == 16,
              "the last row ends at the foot of the 16-pixel cell");

CImage MakeProportionalFont() {
    constexpr int kCell = 16;
    CImage img(kCell * kGlyphCount, kCell * kRows);
    for (int i = 0; i < kGlyphCount; ++i) {
        const int code = kFirstGlyph + i;
        const int width = kProportionalWidths[code];
        const char* const* g = kLargeGlyphs[i];
        int c0 = kGlyphColumns, c1 = -1;
        for (int r = 0; r < kLargeGlyphRows; ++r)
            for (int c = 0; c < kGlyphColumns; ++c)
                if (g[r][c] == '#') {
                    c0 = std::min(c0, c);
                    c1 = std::max(c1, c);
                }
        if (c1 < 0) continue;  // the space
        // Widest look that leaves a pixel between glyphs: bold with shadow, then
        // plain with shadow, then plain alone.
        const int ink = c1 - c0 + 1;
        int bold = 1, shadow = 1;
        if (ink + 2 > width - 1) bold = 0;
        if (ink + 1 > width - 1) shadow = 0;
        const int left = std::max(0, (width - 1 - (ink + bold + shadow)) / 2);
        for (int row = 0; row < kRows; ++row) {
            const int cx = kCell * i, cy = kCell * row;
            for (int r = 0; r < kLargeGlyphRows; ++r)
                for (int c = c0; c <= c1; ++c)
                    if (g[r][c] == '#')
                        img.Fill(cx + left + (c - c0), cy + kProportionalRowTop[r], 1 + bold,
                                 kProportionalRowHeight[r], Shaded(kTextColours[row], r, 8));
            if (!shadow) continue;
            for (int y = cy + kCell - 1; y > cy; --y)
                for (int x = cx + width - 1; x > cx; --x) {
                    const Rgb here = img.At(x - 1, y - 1);
                    if (here.a && !(here.r == kShadow.r && here.g == kShadow.g && here.b == kShadow.b))
                        ShadowAt(img, x, y, cx, cy, width, kCell);
                }
        }
    }
    return img;
}

}  // namespace Content
