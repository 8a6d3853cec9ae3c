// The text-drawing interface of the bitmap fonts, and the printf-style helpers
// that every screen draws its texts with.
#pragma once

class IFontDraw {
public:
    virtual ~IFontDraw() = default;

    // Draws text with its top-left corner at (x, y) in colour row colour
    // (bit 0x100: leading zeros dimmed); always returns 0.
    virtual int DrawText(int x, int y, int colour, const char* text) = 0;
    // The advance of the whole text in pixels, control bytes included.
    virtual int TextWidth(const char* text) const = 0;
};

#if defined(__GNUC__) || defined(__clang__)
#define DRAVIK_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define DRAVIK_PRINTF_FORMAT(fmt, first)
#endif

// Each helper formats into a 256-byte buffer (at most 255 characters are kept,
// longer output is cut) and draws with font; a null font draws nothing.
// DrawTextF: the text starts at x.
void DrawTextF(IFontDraw* font, int x, int y, int colour, const char* format, ...) DRAVIK_PRINTF_FORMAT(5, 6);
// DrawTextCenteredF: the text is centred on x (starts at x - width / 2).
void DrawTextCenteredF(IFontDraw* font, int x, int y, int colour, const char* format, ...)
    DRAVIK_PRINTF_FORMAT(5, 6);
// DrawTextRightF: the text ends at x.
void DrawTextRightF(IFontDraw* font, int x, int y, int colour, const char* format, ...) DRAVIK_PRINTF_FORMAT(5, 6);
