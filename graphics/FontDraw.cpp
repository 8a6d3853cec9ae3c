// The bitmap font: width tables P, W and Q, glyph-by-glyph drawing with the
// leading-zero dimming, and the three printf-style helpers.
#include "graphics/FontDraw.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Table P, codes 32..127 in rows of 16 (pixels at a 16-pixel cell).
constexpr int8_t kTableP[96] = {
    9, 8, 8, 9, 8, 8, 9, 6, 8, 8, 9, 9, 6, 8, 5, 8,     // space ! " # $ % & ' ( ) * + , - . /
    9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 6, 6, 7, 8, 7, 9,     // 0..9 : ; < = > ?
    9, 9, 9, 9, 9, 9, 9, 9, 9, 6, 9, 10, 8, 11, 10, 9,  // @ A..O
    9, 9, 9, 9, 8, 9, 10, 11, 10, 10, 9, 8, 8, 8, 8, 8,  // P..Z [ \ ] ^ _
    6, 8, 8, 8, 8, 8, 8, 8, 8, 5, 6, 9, 5, 10, 8, 8,    // ` a..o
    8, 8, 7, 8, 7, 8, 8, 10, 9, 8, 9, 8, 6, 7, 9, 9,    // p..z { | } ~ and 127
};
static_assert(sizeof(kTableP) == 128 - kFontFirstGlyph, "table P covers codes 32..127");

// Table W: 16 pixels except a few narrow or wide capitals.
struct WideException {
    char code;
    int8_t width;
};
constexpr WideException kTableWExceptions[] = {
    {'E', 15}, {'F', 15}, {'I', 6}, {'L', 15}, {'M', 17}, {'S', 15}, {'V', 15},
};
static_assert(sizeof(kTableWExceptions) / sizeof(kTableWExceptions[0]) == 7, "seven letters differ in table W");

constexpr int kTableWWidth = 16;
constexpr int kTableQNarrowWidth = 8;  // space and digits in table Q
constexpr int kSpaceCode = 32;
constexpr int kSpaceNarrowWidth = 4;
constexpr int kSpaceWideWidth = 8;
constexpr int kFormatBufferBytes = 256;

}  // namespace

int FontTableWidth(int kind, int code) {
    if (code < kFontFirstGlyph || code > 127) return 0;
    switch (kind) {
    case kFontWidthProportional:
        return kTableP[code - kFontFirstGlyph];
    case kFontWidthWide:
        for (const WideException& e : kTableWExceptions) {
            if (e.code == code) return e.width;
        }
        return kTableWWidth;
    case kFontWidthNarrowDigits:
        if (code == ' ' || (code >= '0' && code <= '9')) return kTableQNarrowWidth;
        return kTableP[code - kFontFirstGlyph];
    default:
        return 0;
    }
}

SDL_FontDraw::SDL_FontDraw()
    : target(nullptr), sheet(nullptr), cellWidth(0), cellHeight(0), sheetWidth(0), sheetHeight(0), rows(1) {
    memset(widths, 0, sizeof(widths));
}

SDL_FontDraw::~SDL_FontDraw() {
    if (sheet != nullptr) SDL_FreeSurface(sheet);
}

void SDL_FontDraw::Setup(SDL_Surface* glyphSheet, int colourRows, int cellWidthPixels, int cellHeightPixels,
                         int widthKind) {
    if (sheet != nullptr && sheet != glyphSheet) SDL_FreeSurface(sheet);
    sheet = glyphSheet;
    sheetWidth = 0;
    sheetHeight = 0;
    if (sheet != nullptr) {
        SDL_SetColorKey(sheet, SDL_SRCCOLORKEY, 0);
        sheetWidth = sheet->w;
        sheetHeight = sheet->h;
    }
    // A row count below 1 would make the colour modulo undefined; such a font
    // has one colour row.
    rows = colourRows > 0 ? colourRows : 1;
    cellWidth = cellWidthPixels;
    cellHeight = cellHeightPixels;
    if (widthKind < kFontWidthProportional || widthKind > kFontWidthNarrowDigits) widthKind = kFontWidthCell;

    for (int code = 0; code < 128; ++code) {
        int w = cellWidth;
        if (widthKind == kFontWidthProportional) {
            const int p = FontTableWidth(widthKind, code);
            w = cellWidth == 16 ? p : p * cellWidth / 16;
        } else if (widthKind != kFontWidthCell) {
            w = FontTableWidth(widthKind, code);
        }
        widths[code] = int8_t(w);
    }
    // The tables stop at code 127. A byte 128..255 (a player name from the
    // configuration may hold one) is drawn only when the sheet's strip goes on
    // that far; otherwise it is an empty glyph with no advance.
    for (int code = 128; code < 256; ++code) {
        const bool held = cellWidth > 0 && sheetWidth >= (code - kFontFirstGlyph + 1) * cellWidth;
        widths[code] = int8_t(held ? cellWidth : 0);
    }
}

void SDL_FontDraw::SetNarrowSpace(int flag) {
    widths[kSpaceCode] = int8_t(flag ? kSpaceNarrowWidth : kSpaceWideWidth);
}

int SDL_FontDraw::DrawText(int x, int y, int colour, const char* text) {
    if (text == nullptr || text[0] == '\0') return 0;
    int row = colour % rows;
    // In the zero-dimming mode the leading zeros of a number (colons do not
    // end the run, so a time dims as one number) use glyph row 4.
    int leadingZero = 1;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        const unsigned char ch = *p;
        if (ch < kFontFirstGlyph) continue;
        if (colour & kFontZeroDimming) {
            if (ch >= '1' && ch <= '9') {
                leadingZero = 0;
            } else if (!(ch == '0' || ch == ':')) {
                leadingZero = 1;
            }
            row = (ch == '0' && leadingZero) ? kFontDimmedZeroRow : (colour & 255);
        }
        const int w = widths[ch];
        if (sheet != nullptr && target != nullptr && w > 0) {
            SDL_Rect src = {Sint16((ch - kFontFirstGlyph) * cellWidth), Sint16(row * cellHeight), Uint16(w),
                            Uint16(cellHeight)};
            SDL_Rect dst = {Sint16(x), Sint16(y), 0, 0};
            SDL_UpperBlit(sheet, &src, target, &dst);
        }
        x += w;
    }
    return 0;
}

int SDL_FontDraw::TextWidth(const char* text) const {
    if (text == nullptr) return 0;
    int total = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) total += widths[*p];
    return total;
}

namespace {

// Where the formatted text stands relative to the x of a helper.
enum class TextAnchor { kLeft, kCentre, kRight };

void DrawFormatted(IFontDraw* font, int x, int y, int colour, TextAnchor anchor, const char* format, va_list args)
    DRAVIK_PRINTF_FORMAT(6, 0);

void DrawFormatted(IFontDraw* font, int x, int y, int colour, TextAnchor anchor, const char* format, va_list args) {
    char buffer[kFormatBufferBytes];
    // Bounded: output past 255 characters is cut rather than overrunning.
    vsnprintf(buffer, sizeof(buffer), format, args);
    if (anchor == TextAnchor::kCentre) x -= font->TextWidth(buffer) / 2;
    if (anchor == TextAnchor::kRight) x -= font->TextWidth(buffer);
    font->DrawText(x, y, colour, buffer);
}

}  // namespace

void DrawTextF(IFontDraw* font, int x, int y, int colour, const char* format, ...) {
    if (font == nullptr || format == nullptr) return;
    va_list args;
    va_start(args, format);
    DrawFormatted(font, x, y, colour, TextAnchor::kLeft, format, args);
    va_end(args);
}

void DrawTextCenteredF(IFontDraw* font, int x, int y, int colour, const char* format, ...) {
    if (font == nullptr || format == nullptr) return;
    va_list args;
    va_start(args, format);
    DrawFormatted(font, x, y, colour, TextAnchor::kCentre, format, args);
    va_end(args);
}

void DrawTextRightF(IFontDraw* font, int x, int y, int colour, const char* format, ...) {
    if (font == nullptr || format == nullptr) return;
    va_list args;
    va_start(args, format);
    DrawFormatted(font, x, y, colour, TextAnchor::kRight, format, args);
    va_end(args);
}
