// Block marks: a copy of the block sheet whose seven piece columns carry each
// piece's own letter, pressed into the tile in the tile's own darker shade, so
// that the pieces can be told apart without their colours.
#pragma once

#include <cstdint>

struct SDL_Surface;

namespace SDL_Stub {

// Size of a mark in pixels, drawn from (1, 1) of each 8 x 8 tile: inside the bevel.
constexpr int kBlockMarkSize = 5;
constexpr int kBlockMarkOffset = 1;

// Row r of piece type's mark (0..6 = O, J, L, Z, S, T, I): bit 4 is the leftmost pixel.
uint8_t BlockMarkRow(int type, int r);

// A copy of sheet with the same pixel format and colour key in which every tile of
// the seven piece columns (x 0..55), in every shade row, has its mark; the garbage
// column and everything right of it are copied as they are. null on failure.
SDL_Surface* MakeMarkedBlockSheet(SDL_Surface* sheet);

}  // namespace SDL_Stub
