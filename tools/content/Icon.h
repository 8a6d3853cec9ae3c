// The game's icon: a few pieces of the block sheet stacked in a square, the same
// picture for the window (a keyed BMP beside the archive) and the desktop's icons
// (PNG at every size the icon theme asks for).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/content/Image.h"

namespace Content {

// The icon's own size: four block tiles across and down.
constexpr int kIconArtSize = 32;

// The icon at size x size pixels: whole-pixel enlargements of the art at multiples of
// its size, an area average of it otherwise (16, 48), with partial alpha at the edges.
CImage MakeIcon(int size);

// The window icon: the art as an 8-bit BMP whose corner pixel holds the colour key
// (the corner is always clear, so the game takes its key from there).
std::vector<uint8_t> WindowIconBmp();

}  // namespace Content
