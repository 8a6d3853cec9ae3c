// The one palette every picture of the game is drawn from: the seven piece hues and
// garbage grey, the metals of medals and emblems, the text colours and the dark
// tones behind them. Sheets use only these colours and brightness steps of them.
#pragma once

#include "tools/content/Image.h"

namespace Content {

// Piece colours by piece id (O, J, L, Z, S, T, I), then garbage grey at index 7.
constexpr Rgb kPieceColours[] = {
    Opaque(240, 200, 48),   // O: sun yellow
    Opaque(56, 104, 232),   // J: deep blue
    Opaque(240, 128, 40),   // L: orange
    Opaque(64, 192, 88),    // Z: green
    Opaque(208, 72, 200),   // S: magenta
    Opaque(48, 200, 216),   // T: cyan
    Opaque(224, 56, 64),    // I: red
    Opaque(148, 148, 164),  // garbage
};
static_assert(sizeof(kPieceColours) / sizeof(kPieceColours[0]) == 8, "seven pieces and garbage");

// Text colour rows shared by every font and the number sheet: white, gold, sky,
// rose, dim (the leading-zero colour), mint.
constexpr Rgb kTextColours[] = {
    Opaque(240, 240, 248),
    Opaque(252, 208, 72),
    Opaque(120, 200, 252),
    Opaque(252, 112, 112),
    Opaque(80, 84, 104),
    Opaque(128, 232, 152),
};
static_assert(sizeof(kTextColours) / sizeof(kTextColours[0]) == 6, "six text rows");

// Metals by medal level 1..3.
constexpr Rgb kMetals[] = {
    Opaque(200, 120, 64),   // bronze
    Opaque(196, 204, 220),  // silver
    Opaque(248, 204, 64),   // gold
};

constexpr Rgb kInk = Opaque(20, 20, 28);       // darkest opaque tone (never pure black)
constexpr Rgb kShadow = Opaque(28, 24, 40);    // drop shadows of text
constexpr Rgb kWhite = Opaque(255, 255, 255);
constexpr Rgb kSteel = Opaque(112, 128, 160);  // frames, outline

}  // namespace Content
