// The marks of the seven pieces, each its letter in five by five pixels, and the
// marked copy of the block sheet: a mark pixel is its tile pixel at the depth of the
// tile's darkest bevel edge, so each shade row keeps its own brightness.
#include "graphics/BlockMarks.h"

#include <SDL.h>

namespace SDL_Stub {
namespace {

constexpr int kTile = 8;
constexpr int kPieceTypes = 7;
// The bevel's outer dark edge is the base colour at 96/256; the marks use the same
// depth, the strongest the sheet has, so they read on every hue.
constexpr int kMarkDepth256 = 96;

// Rows of each piece's letter, bit 4 leftmost; pieces in id order O, J, L, Z, S, T, I.
constexpr uint8_t kMarks[kPieceTypes][kBlockMarkSize] = {
    {0b01110, 0b10001, 0b10001, 0b10001, 0b01110},  // O
    {0b00111, 0b00010, 0b00010, 0b10010, 0b01100},  // J
    {0b10000, 0b10000, 0b10000, 0b10000, 0b11111},  // L
    {0b11111, 0b00010, 0b00100, 0b01000, 0b11111},  // Z
    {0b01111, 0b10000, 0b01110, 0b00001, 0b11110},  // S
    {0b11111, 0b00100, 0b00100, 0b00100, 0b00100},  // T
    {0b01110, 0b00100, 0b00100, 0b00100, 0b01110},  // I
};
static_assert(sizeof(kMarks) / sizeof(kMarks[0]) == kPieceTypes, "one mark per piece");

Uint32 ReadPixel(const SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1: return *p;
    case 2: return *reinterpret_cast<const Uint16*>(p);
    case 3: return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
    default: return *reinterpret_cast<const Uint32*>(p);
    }
}

void WritePixel(SDL_Surface* s, int x, int y, Uint32 v) {
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1: *p = Uint8(v); break;
    case 2: *reinterpret_cast<Uint16*>(p) = Uint16(v); break;
    case 3:
        p[0] = Uint8(v);
        p[1] = Uint8(v >> 8);
        p[2] = Uint8(v >> 16);
        break;
    default: *reinterpret_cast<Uint32*>(p) = v; break;
    }
}

// The pixel darkened to the bevel's depth; never the colour key, which would cut a
// hole in the block: a mark that would be the key is the next value, as dark.
Uint32 Darker(const SDL_PixelFormat* format, Uint32 pixel, Uint32 key, bool keyed) {
    Uint8 r, g, b;
    SDL_GetRGB(pixel, const_cast<SDL_PixelFormat*>(format), &r, &g, &b);
    Uint32 out = SDL_MapRGB(const_cast<SDL_PixelFormat*>(format), Uint8(r * kMarkDepth256 / 256),
                            Uint8(g * kMarkDepth256 / 256), Uint8(b * kMarkDepth256 / 256));
    if (keyed && out == key) out = key ^ 1;
    return out;
}

}  // namespace

uint8_t BlockMarkRow(int type, int r) {
    if (type < 0 || type >= kPieceTypes || r < 0 || r >= kBlockMarkSize) return 0;
    return kMarks[type][r];
}

SDL_Surface* MakeMarkedBlockSheet(SDL_Surface* sheet) {
    if (sheet == nullptr) return nullptr;
    SDL_Surface* copy = SDL_ConvertSurface(sheet, sheet->format, SDL_SWSURFACE);
    if (copy == nullptr) return nullptr;
    const bool keyed = (sheet->flags & SDL_SRCCOLORKEY) != 0;
    const Uint32 key = sheet->format->colorkey;
    if (keyed) SDL_SetColorKey(copy, SDL_SRCCOLORKEY, key);
    if (SDL_LockSurface(copy) < 0) {
        SDL_FreeSurface(copy);
        return nullptr;
    }
    const int columns = copy->w / kTile < kPieceTypes ? copy->w / kTile : kPieceTypes;
    for (int tileY = 0; tileY + kTile <= copy->h; tileY += kTile) {
        for (int type = 0; type < columns; ++type) {
            for (int r = 0; r < kBlockMarkSize; ++r) {
                for (int c = 0; c < kBlockMarkSize; ++c) {
                    if ((kMarks[type][r] >> (kBlockMarkSize - 1 - c) & 1) == 0) continue;
                    const int x = type * kTile + kBlockMarkOffset + c;
                    const int y = tileY + kBlockMarkOffset + r;
                    const Uint32 pixel = ReadPixel(copy, x, y);
                    // A transparent pixel stays transparent: the mark only shows on a block.
                    if (keyed && pixel == key) continue;
                    WritePixel(copy, x, y, Darker(copy->format, pixel, key, keyed));
                }
            }
        }
    }
    SDL_UnlockSurface(copy);
    return copy;
}

}  // namespace SDL_Stub
