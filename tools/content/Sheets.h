// Builders of every picture entry: each returns the finished picture, which the
// caller writes as a palettised BMP with the sheet's colour key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/Image.h"

namespace Content {

CImage MakeBlockSheet();
CImage MakeFrameVSheet();
CImage MakeFrameHSheet();
CImage MakeBarSheet();
CImage MakeKeypadSheet();
CImage MakeNumberSheet();
CImage MakeGradeSheet();
CImage MakeMedalSheet();
CImage MakeReadyGoSheet();
CImage MakeSplash();

// The title's glow intensities, 0..255 per pixel, kTitleWidth x kTitleHeight.
constexpr int kTitleWidth = 320;
constexpr int kTitleHeight = 52;
std::vector<uint8_t> MakeTitleIntensities();
// The title's palette: entry p is the glow's tint at intensity p, scaled by p / 255.
std::vector<Rgb> TitleTints();

// Font sheets: glyph cells of codes 32..127 in a row, one row per text colour.
CImage MakeSmallFont();        // 6 x 6 cells
CImage MakeFixedFont();        // 16 x 16 cells, every glyph within its 16 pixels
CImage MakeProportionalFont(); // 16 x 16 cells, glyph c within the width table P
// Advance widths of the proportional font for codes 0..127 (0 below 32).
extern const int8_t kProportionalWidths[128];

// Draws text from the large glyph design: every design pixel becomes a block of
// sx x sy pixels, coloured by colourAt(designRow) (0..7).
void DrawLargeText(CImage& img, int x, int y, const std::string& text, int sx, int sy, int gap,
                   Rgb (*colourAt)(int row));
int LargeTextWidth(const std::string& text, int sx, int gap);

}  // namespace Content
