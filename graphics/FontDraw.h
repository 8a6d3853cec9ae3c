// The bitmap font: one glyph sheet with colour rows, a width table chosen by
// width kind, and the glyph-by-glyph drawing into the frame surface.
#pragma once

#include <cstdint>

#include "graphics/IFontDraw.h"

struct SDL_Surface;

// Width kinds of Setup.
constexpr int kFontWidthCell = 0;          // every code the cell width
constexpr int kFontWidthProportional = 1;  // table P (scaled to the cell width)
constexpr int kFontWidthWide = 2;          // table W
constexpr int kFontWidthNarrowDigits = 3;  // table Q: P with 8-pixel space and digits
constexpr int kFontZeroDimming = 0x100;    // colour bit: leading zeros in glyph row 4
constexpr int kFontDimmedZeroRow = 4;
constexpr int kFontFirstGlyph = 32;        // the sheet's strip starts at the space

// Widths of codes 0..127 in the tables P, W and Q.
int FontTableWidth(int kind, int code);

class SDL_FontDraw : public IFontDraw {
public:
    SDL_FontDraw();
    ~SDL_FontDraw() override;
    SDL_FontDraw(const SDL_FontDraw&) = delete;
    SDL_FontDraw& operator=(const SDL_FontDraw&) = delete;

    // Takes ownership of sheet (may be null: the font then draws nothing), keys
    // colour 0 on it and fills the widths for widthKind (unknown kinds: kind 0).
    // Codes 128..255 get the cell width when the sheet's strip reaches their
    // glyph, else width 0 (nothing drawn, no advance).
    void Setup(SDL_Surface* sheet, int rows, int cellWidth, int cellHeight, int widthKind);
    // Space (code 32) is 4 pixels wide when flag is set, else 8.
    void SetNarrowSpace(int flag);

    int DrawText(int x, int y, int colour, const char* text) override;
    int TextWidth(const char* text) const override;

    int WidthOf(unsigned char code) const { return widths[code]; }

    // Fields in the order the rest of the game knows them.
    SDL_Surface* target;  // the off-screen frame surface (not owned)
    SDL_Surface* sheet;   // the glyph sheet, owned
    int cellWidth;
    int cellHeight;
    int sheetWidth;
    int sheetHeight;
    int rows;             // colour rows reached by an ordinary colour argument
    int8_t widths[256];   // drawn width and advance per character code
};

// Looks up an archive entry: its data and size in bytes, or null when absent.
using FontEntryLookup = const uint8_t* (*)(const char* name, uint32_t* sizeBytes);

// Start-up of the three fonts as the shell does it (font 1 BMP_FONT1; font 2
// BMP_FONT5 or BMP_FONT6 with the narrow space; font 3 BMP_FONT01 or BMP_FONT7),
// each targeting frameSurface. lookup null means the resource archive.
void SetupFontsFromArchive(SDL_FontDraw& font1, SDL_FontDraw& font2, SDL_FontDraw& font3,
                           SDL_Surface* frameSurface, FontEntryLookup lookup = nullptr);
