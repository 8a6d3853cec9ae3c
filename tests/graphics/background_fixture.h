// Shared set-up of the background tests: 16-bit surfaces, a picture sheet of
// flat colours, pixel access, and a fake archive of movie frames.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "graphics/BackGround.h"

namespace bgtest {

inline SDL_Surface* MakeSurface565(int width, int height)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 16, 0, 0, 0, 0);
}

inline uint16_t Pixel(SDL_Surface* s, int x, int y)
{
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

inline void SetPixel(SDL_Surface* s, int x, int y, uint16_t value)
{
    reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = value;
}

inline int Red5(uint16_t p) { return p >> 11; }
inline int Green6(uint16_t p) { return (p >> 5) & 63; }
inline int Blue5(uint16_t p) { return p & 31; }
inline uint16_t Rgb565(int r, int g, int b) { return uint16_t((r << 11) | (g << 5) | b); }

// The colour of picture k on the test sheet: picture 0 white, the others told
// apart by their green.
inline uint16_t PictureColour(int k)
{
    return k == 0 ? 0xFFFF : Rgb565(31, 60 - 5 * k, 31 - 2 * k);
}

// A 320 x 240 k sheet whose picture k is filled with PictureColour(k).
inline SDL_Surface* MakeSheet(int pictures)
{
    SDL_Surface* sheet = MakeSurface565(SDL_Stub::kBgWidth, SDL_Stub::kBgHeight * pictures);
    for (int k = 0; k < pictures; ++k) {
        SDL_Rect r = {0, Sint16(SDL_Stub::kBgHeight * k), SDL_Stub::kBgWidth, SDL_Stub::kBgHeight};
        SDL_FillRect(sheet, &r, PictureColour(k));
    }
    return sheet;
}

// A pixel of value p after DarkenRect at level (on a one-pixel surface).
inline uint16_t Darkened(uint16_t p, int level)
{
    SDL_Surface* one = MakeSurface565(1, 1);
    SetPixel(one, 0, 0, p);
    SDL_Stub::DarkenRect(0, 0, 1, 1, one, level, false);
    const uint16_t out = Pixel(one, 0, 0);
    SDL_FreeSurface(one);
    return out;
}

// Darkening by its formula, pixel by pixel, clipped to the surface: what
// DarkenRect must give.
inline void ReferenceDarken(int x, int y, int width, int height, SDL_Surface* s, int level, bool edges)
{
    for (int row = y < 0 ? 0 : y; row < y + height && row < s->h; ++row) {
        for (int col = x < 0 ? 0 : x; col < x + width && col < s->w; ++col) {
            const int i = col - x;
            int l = level * 256;
            if (edges && i < 24) {
                l = l * i / 24;
            } else if (edges && i > width - 24) {
                l = l * (width - i) / 24;
            }
            const int f = l > 65025 ? 0 : 65025 - l;
            const uint16_t p = Pixel(s, col, row);
            SetPixel(s, col, row, Rgb565(Red5(p) * f / 65025, Green6(p) * f / 65025, Blue5(p) * f / 65025));
        }
    }
}

// The entries a test archive holds, and the names looked up, in order.
struct FakeArchive {
    std::map<std::string, std::vector<uint8_t>> entries;
    std::vector<std::string> lookups;
};

inline FakeArchive*& CurrentArchive()
{
    static FakeArchive* archive = nullptr;
    return archive;
}

inline const uint8_t* FakeLookup(const char* name, uint32_t* sizeBytes)
{
    FakeArchive* a = CurrentArchive();
    if (a == nullptr) {
        return nullptr;
    }
    a->lookups.push_back(name);
    auto it = a->entries.find(name);
    if (it == a->entries.end()) {
        if (sizeBytes != nullptr) *sizeBytes = 0;
        return nullptr;
    }
    if (sizeBytes != nullptr) *sizeBytes = uint32_t(it->second.size());
    return it->second.data();
}

inline const uint8_t* EmptyLookup(const char*, uint32_t* sizeBytes)
{
    if (sizeBytes != nullptr) *sizeBytes = 0;
    return nullptr;
}

inline std::string MovieEntryName(int picture, int frame)
{
    char name[32];
    std::snprintf(name, sizeof(name), "JPG_M%d00_%.2d", picture, frame);
    return name;
}

}  // namespace bgtest
