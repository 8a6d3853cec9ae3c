// Draws a representative play frame (well, stack, falling piece and its
// landing preview, next piece, clear effect, meter, time and texts) from a
// small archive of sheets made here, and writes it as sprite_screenshot.png.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/engine/Block.h"
#include "game/engine/Well.h"
#include "graphics/DrawGfx.h"
#include "graphics/FontDraw.h"
#include "graphics/PngWriter.h"
#include "tests/graphics/sprite_sheets.h"

using namespace sheets;

namespace {

// A 3 x 5 pixel design for the digits, capitals and the colon; enough for a
// legible screenshot.
struct Glyph {
    char code;
    // Top row first; '#' is a lit pixel and anything else stays blank.
    const char* rows[5];
};
// Characters without an entry, such as the space, keep an empty cell in the font sheets.
constexpr Glyph kGlyphs[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", "..#", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {"###", "#..", "#..", "#..", "###"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {"###", "#..", "#.#", "#.#", "###"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", "###"}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {"###", "#.#", "#.#", "#.#", "###"}}, {'P', {"###", "#.#", "###", "#..", "#.."}},
    {'Q', {"###", "#.#", "#.#", "###", "..#"}}, {'R', {"###", "#.#", "##.", "#.#", "#.#"}},
    {'S', {"###", "#..", "###", "..#", "###"}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {':', {"...", ".#.", "...", ".#.", "..."}},
};

// Keeps the top 5, 6 and 5 bits of the channels: (130, 110, 170) packs the fields 16, 27 and 21.
uint16_t Rgb(int r, int g, int b) { return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }

void FillBox(SDL_Surface* s, int x, int y, int w, int h, uint16_t v) {
    // SDL_FillRect may write the clipped rectangle back, so it gets a local one.
    SDL_Rect r = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    SDL_FillRect(s, &r, v);
}

// Glyph strip of codes 32..127 in `rows` colour rows, each glyph scaled.
SDL_Surface* FontSheet(int cell, int rows, int scale, const uint16_t* colours) {
    // One cell for each of the 96 codes, so a code's column is code - 32. The new surface starts
    // at zero, which leaves the space around the glyphs black.
    SDL_Surface* s = NewSurface16(96 * cell, rows * cell);
    for (const Glyph& g : kGlyphs) {
        for (int row = 0; row < rows; ++row) {
            for (int gy = 0; gy < 5; ++gy) {
                for (int gx = 0; gx < 3; ++gx) {
                    if (g.rows[gy][gx] != '#') continue;
                    // With cell 16 and scale 3, 'A' (65) starts at x = 33 * 16 = 528 and covers 9
                    // x 15 pixels of its cell.
                    FillBox(s, (g.code - 32) * cell + gx * scale, row * cell + gy * scale, scale, scale, colours[row]);
                }
            }
        }
    }
    return s;
}

// Piece colours O J L Z S T I and the grey garbage.
constexpr int kPieceRgb[8][3] = {
    {240, 220, 40}, {60, 90, 240}, {250, 150, 30}, {230, 50, 50},
    {60, 210, 70},  {180, 70, 220}, {60, 220, 230}, {150, 150, 150},
};

// Block sheet: per piece column, every tile row a bevelled block whose
// brightness falls with the row (shade rows), row 33 a dim preview.
SDL_Surface* BlockSheet() {
    SDL_Surface* s = NewSurface16(72, 352);
    for (int c = 0; c < 8; ++c) {
        for (int row = 0; row < 44; ++row) {
            // Row 0 has full brightness and row 43 has 57 percent. Row 33 leaves this slope for
            // the preview, and row 9 is then overridden by the flash.
            int percent = row == 33 ? 35 : 100 - row;
            if (row == 9) percent = 130;  // lock flash
            // The upper clamp keeps bright tones in a byte: 240 at 130 percent is 312 and becomes
            // 255. The lower clamp of 8 leaves at least 1 in each RGB565 field, so no block pixel
            // turns into 0, the colour key of the block sheet.
            auto tone = [&](int v, int extra) { return std::min(255, std::max(8, v * percent / 100 + extra)); };
            const int* rgb = kPieceRgb[c];
            FillBox(s, 8 * c, 8 * row, 8, 8, Rgb(tone(rgb[0], 0), tone(rgb[1], 0), tone(rgb[2], 0)));
            FillBox(s, 8 * c, 8 * row, 8, 1, Rgb(tone(rgb[0], 60), tone(rgb[1], 60), tone(rgb[2], 60)));
            FillBox(s, 8 * c, 8 * row, 1, 8, Rgb(tone(rgb[0], 60), tone(rgb[1], 60), tone(rgb[2], 60)));
            // The dark bottom edge comes last and so takes the lower left corner from the light
            // left edge.
            FillBox(s, 8 * c, 8 * row + 7, 8, 1, Rgb(tone(rgb[0], -60), tone(rgb[1], -60), tone(rgb[2], -60)));
        }
    }
    // x = 64 lies just right of the eight piece columns, so this tile overwrites none of them.
    FillBox(s, 64, 8, 8, 8, Rgb(255, 255, 255));  // outline colour
    return s;
}

// Global because the lookup callback receives only a name and a size pointer, with no argument for
// a context.
std::map<std::string, std::vector<uint8_t>> gArchive;

const uint8_t* ArchiveLookup(const char* name, uint32_t* size) {
    auto it = gArchive.find(name);
    if (it == gArchive.end()) return nullptr;
    *size = uint32_t(it->second.size());
    // The pointer goes into the map's own vector and holds only until that entry is replaced or
    // erased.
    return it->second.data();
}

// Takes ownership of the sheet: it is freed once its packed BMP is stored, so callers must finish
// drawing into it first.
void Store(const char* name, SDL_Surface* sheet) {
    gArchive[name] = PackBlob(SaveBmp(sheet));
    SDL_FreeSurface(sheet);
}

void BuildArchive() {
    Store("BMP_BLOCK", BlockSheet());

    SDL_Surface* frameV = NewSurface16(64, 176);
    SDL_Surface* frameH = NewSurface16(112, 64);
    for (int e = 0; e < 4; ++e) {
        // Each look e fills a 16 pixel band made of two 8 pixel sides. Look 1 gives (130, 110,
        // 170), the colour the test later expects on the left edge of the well.
        const uint16_t edge = Rgb(90 + 40 * e, 110, 200 - 30 * e);
        for (int side = 0; side < 2; ++side) {
            FillBox(frameV, 16 * e + 8 * side, 0, 8, 176, edge);
            FillBox(frameV, 16 * e + 8 * side + 3, 0, 2, 176, Rgb(230, 230, 255));
            FillBox(frameH, 0, 16 * e + 8 * side, 112, 8, edge);
            FillBox(frameH, 0, 16 * e + 8 * side + 3, 112, 2, Rgb(230, 230, 255));
        }
    }
    Store("BMP_FRAME_V", frameV);
    Store("BMP_FRAME_H", frameH);

    SDL_Surface* bar = NewSurface16(72, 6);
    // Over x = 0 to 71 red climbs from 40 to 253 and green falls from 250 to 37, so both stay
    // within a byte.
    for (int x = 0; x < 72; ++x) FillBox(bar, x, 0, 1, 3, Rgb(40 + 3 * x, 250 - 3 * x, 60));
    FillBox(bar, 0, 3, 24, 3, Rgb(255, 60, 60));
    FillBox(bar, 48, 3, 24, 1, Rgb(255, 255, 255));  // a thin cover line, the rest keyed
    Store("BMP_BAR", bar);

    const uint16_t numberColours[2] = {Rgb(255, 255, 255), Rgb(255, 210, 60)};
    SDL_Surface* numbers = NewSurface16(168, 32);
    SDL_Surface* strip = FontSheet(16, 2, 3, numberColours);
    for (int d = 0; d <= 10; ++d) {
        const int code = d == 10 ? ':' : '0' + d;
        // Source columns follow the character code: digit 5 is read from x = 21 * 16 = 336 and
        // lands at x = 82. The height of 32 takes both colour rows in one copy.
        SDL_Rect src = {Sint16((code - 32) * 16 - (d == 10 ? 3 : 0)), 0, Uint16(d == 10 ? 8 : 16), 32};
        // A blit uses only the position of the destination rectangle, so its size can stay 0.
        SDL_Rect dst = {Sint16(16 * d + 2), 0, 0, 0};
        SDL_UpperBlit(strip, &src, numbers, &dst);
    }
    SDL_FreeSurface(strip);
    Store("BMP_NUMBER", numbers);
    Store("BMP_KEYPAD", NewSurface16(64, 8));
    Store("BMP_TITLE", NewSurface8(320, 40));

    const uint16_t small[6] = {Rgb(255, 255, 255), Rgb(255, 220, 80), Rgb(120, 220, 255),
                               Rgb(255, 120, 120), Rgb(110, 110, 110), Rgb(140, 255, 140)};
    Store("BMP_FONT1", FontSheet(6, 6, 1, small));
    const uint16_t large[2] = {Rgb(255, 255, 255), Rgb(255, 200, 60)};
    Store("BMP_FONT5", FontSheet(16, 2, 3, large));
    Store("BMP_FONT01", FontSheet(16, 2, 3, large));
}

}  // namespace

TEST(SpriteScreenshot, DrawsARepresentativePlayFrame) {
    BuildArchive();
    SurfacePtr frame(NewSurface16(320, 240));
    // The blue channel runs from 40 to 119 down the frame, a background that is never black.
    for (int y = 0; y < 240; ++y) FillBox(frame.get(), 0, y, 320, 1, Rgb(10, 20, 40 + y / 3));

    SDL_Stub::CDrawGfx gfx;
    gfx.SetupFromArchive(frame.get(), ArchiveLookup);
    SDL_FontDraw font1, font2, font3;
    SetupFontsFromArchive(font1, font2, font3, frame.get(), ArchiveLookup);

    const int x = 112, y = 24;
    // The field is 10 x 20 cells of 8 pixels, set in by the 8 pixels of the frame's edge.
    FillBox(frame.get(), x + 8, y + 8, 80, 160, Rgb(0, 0, 0));
    Game::CWell well;
    well.outlined = 1;
    well.frameStyle = 2;
    // Seven rows, top first, that fill well rows 14 to 20; '9' stands for garbage and '.' for an
    // empty cell.
    const char* stack[] = {
        "..........", "....T.....", "...TTT..I.", "J.....ZZI.", "JJJ.LZZ.I.", "OOSSLLL..I", "OOSS99999I",
    };
    const char* kinds = "OJLZST";
    for (int i = 0; i < 7; ++i) {
        for (int c = 0; c < 10; ++c) {
            const char ch = stack[i][c];
            if (ch == '.') continue;
            const char* k = strchr(kinds, ch);
            well.cells[14 + i][c + 1] = ch == '9' ? 9 : ch == 'I' ? 8 : int(k - kinds) + 2;
        }
    }
    // Row 13 was just wiped: its blocks fade out.
    well.shortClearEffect = 1;
    well.rowTimers[13] = 12;
    // Unlike cells, clearedCells counts its columns from 0. The values cycle through 2 to 8, so
    // column 7 is back at 2.
    for (int c = 0; c < 10; ++c) well.clearedCells[13][c] = 2 + c % 7;

    // Later calls paint over earlier ones: the outline has to follow the well, and the falling
    // piece comes after its landing preview so that it would win where the two overlap.
    gfx.DrawWell(x, y, well);
    gfx.DrawOutline(x, y, well);
    gfx.DrawClearEffect(x, y, well);
    // The preview lies six rows below the piece, at 10 against 4. The brightness check below
    // relies on this distance as 6 * 8 = 48 pixels.
    const Game::BlockState ghost = {3, 10, Game::kPieceL, 2, 1, Game::kShadeGhost};
    const Game::BlockState piece = {3, 4, Game::kPieceL, 2, 1, 0};
    gfx.DrawPiece(x, y, ghost);
    gfx.DrawPiece(x, y, piece);
    gfx.DrawNextPiece(x, y + 8, Game::kPieceT);

    DrawTextF(&font1, 216, 40, 1, "LEVEL");
    DrawTextF(&font2, 216, 50, 0x100, "%03d", 47);
    gfx.DrawGravityMeter(216, 70, 96, false);
    DrawTextF(&font1, 216, 90, 2, "SCORE");
    DrawTextF(&font3, 216, 100, 1, "%d", 12840);
    DrawTextCenteredF(&font1, 160, 228, 0, "DRAVIK SCREENSHOT");
    DrawTextRightF(&font1, 104, 40, 3, "NEXT");
    gfx.DrawTime(136, 204, 83 * 60 + 17, 0);

    // A few fixed points of the picture: frame look 1, the falling L, the
    // dimmer landing preview below it, the outline, the text.
    const uint16_t lookOne = Rgb(130, 110, 170);
    // Column 0 of the frame's edge misses the light stripe at columns 3 and 4, so the plain edge
    // colour shows.
    EXPECT_EQ(Pixel(frame.get(), x, y + 50), lookOne);
    for (int i = 0; i < 4; ++i) {
        // The low two bits of v are the column in the piece and the bits above are the row: 6
        // means column 2, row 1. The added 4 aims at the middle of the block, away from its
        // bevelled edges.
        const int v = Game::CBlock::CellOf(i, 2, Game::kPieceL);
        const int px = x + 8 * (3 + (v & 3)) + 4, py = y + 8 * (4 + (v >> 2)) + 4;
        EXPECT_NE(Pixel(frame.get(), px, py), 0) << "falling piece cell " << i;
        // The shift compares only the red fields. L's red of 250 falls to 87 at 35 percent, so its
        // field drops from 31 to 10.
        EXPECT_LT(Pixel(frame.get(), px, py + 48) >> 11, Pixel(frame.get(), px, py) >> 11) << "preview is dimmer";
    }
    // The lone T of the stack sits at cells[15][5], so this is the top left pixel of its tile,
    // where the white outline must cover the block's own colour.
    EXPECT_EQ(Pixel(frame.get(), x + 8 * 5, y + 8 * 15), Rgb(255, 255, 255)) << "outline above the T";

    const char* dir = getenv("DRAVIK_BUILD_DIR");
    const std::string path = std::string(dir != nullptr ? dir : ".") + "/sprite_screenshot.png";
    EXPECT_TRUE(WriteSurfacePng(path.c_str(), frame.get()));
    gArchive.clear();
}
