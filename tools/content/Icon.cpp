// The icon drawn from the block sheet: the tiles the falling pieces use, laid out
// as a small stack in a 4 x 4 square, with one cell left clear at the corner.
#include "tools/content/Icon.h"

#include <algorithm>

#include "tools/content/Sheets.h"

namespace Content {

namespace {

constexpr int kTile = 8;
constexpr int kCells = kIconArtSize / kTile;
// Block sheet row of a falling piece at full brightness.
constexpr int kFallingRow = 1;

// Each cell names the block sheet column of its piece (0 O .. 6 I), '.' is clear.
// A T piece turned on its side beside an L, over an I lying flat.
constexpr const char* kLayout[kCells] = {
    ".5..",
    "552.",
    ".522",
    "6666",
};

CImage IconArt() {
    const CImage sheet = MakeBlockSheet();
    CImage art(kIconArtSize, kIconArtSize);
    for (int row = 0; row < kCells; ++row)
        for (int col = 0; col < kCells; ++col) {
            const char cell = kLayout[row][col];
            if (cell == '.') continue;
            const int piece = cell - '0';
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x)
                    art.Set(kTile * col + x, kTile * row + y, sheet.At(kTile * piece + x, kTile * kFallingRow + y));
        }
    return art;
}

// Area average of src (square) down or up to size x size, weighting colour by
// coverage so clear pixels do not darken the edges.
CImage Resampled(const CImage& src, int size) {
    const int n = src.Width();
    CImage out(size, size);
    for (int oy = 0; oy < size; ++oy)
        for (int ox = 0; ox < size; ++ox) {
            // The output pixel covers [ox * n, (ox + 1) * n) in units of 1 / size source pixels.
            long r = 0, g = 0, b = 0, a = 0;
            for (int sy = oy * n / size; sy * size < (oy + 1) * n; ++sy)
                for (int sx = ox * n / size; sx * size < (ox + 1) * n; ++sx) {
                    const int wx = std::min((sx + 1) * size, (ox + 1) * n) - std::max(sx * size, ox * n);
                    const int wy = std::min((sy + 1) * size, (oy + 1) * n) - std::max(sy * size, oy * n);
                    const Rgb c = src.At(sx, sy);
                    const long w = long(wx) * wy * (c.a ? 1 : 0);
                    r += c.r * w;
                    g += c.g * w;
                    b += c.b * w;
                    a += w;
                }
            if (a == 0) continue;
            const long area = long(n) * n;
            out.Set(ox, oy, Rgb{uint8_t(r / a), uint8_t(g / a), uint8_t(b / a), uint8_t(255 * a / area)});
        }
    return out;
}

}  // namespace

CImage MakeIcon(int size) {
    const CImage art = IconArt();
    if (size % kIconArtSize == 0) return art.Scaled(size / kIconArtSize);
    return Resampled(art, size);
}

std::vector<uint8_t> WindowIconBmp() {
    std::vector<uint8_t> bmp;
    WriteIndexedBmp(IconArt(), 255, bmp);
    return bmp;
}

}  // namespace Content
