// Test sheets for the sprite and font tests: 16-bit surfaces whose every pixel
// names its own coordinates, pixel access, and packing a surface as a BMP_ blob.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sheets {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A w x h RGB565 surface, all black.
SDL_Surface* NewSurface16(int w, int h);
// A w x h 8-bit surface with a grey palette (index i is grey level i), all 0.
SDL_Surface* NewSurface8(int w, int h);

uint16_t Pixel(SDL_Surface* s, int x, int y);
void SetPixel(SDL_Surface* s, int x, int y, uint16_t v);
uint8_t Pixel8(SDL_Surface* s, int x, int y);
void SetPixel8(SDL_Surface* s, int x, int y, uint8_t v);

// The code of sheet pixel (x, y): 256 + x + w * y, never a colour key (0, 255).
inline uint16_t Code(int sheetWidth, int x, int y) { return uint16_t(256 + x + sheetWidth * y); }
// A w x h 16-bit sheet whose pixel (x, y) holds Code(w, x, y); w * h < 65280.
SDL_Surface* NewCodedSheet(int w, int h);

// Whether the w x h rectangle of target at (dx, dy) shows sheet pixels from
// (sx, sy) on; the first mismatch is described in the result.
std::string CheckTile(SDL_Surface* target, int dx, int dy, int sheetWidth, int sx, int sy, int w, int h);
// Number of non-black pixels of a surface.
int CountLit(SDL_Surface* s);

// The surface as a BMP file, and as a BMP_ blob: u32 LE inflated size,
// u32 LE packed size, zlib stream.
std::vector<uint8_t> SaveBmp(SDL_Surface* s);
std::vector<uint8_t> PackBlob(const std::vector<uint8_t>& file);

}  // namespace sheets
