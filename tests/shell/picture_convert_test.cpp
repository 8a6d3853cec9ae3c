// The one-pass present against SDL's own two steps (SDL_SoftStretch onto a 16-bit
// screen, then SDL's blit of that screen to the display's format): the same bytes for
// displays of 3 and 4 bytes a pixel in both channel orders, and for a 15-bit one, at a
// plain copy, whole-number factors and an uneven stretch.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "shell/FrameStats.h"
#include "shell/PictureConvert.h"
#include "shell/Screen.h"

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct DisplayFormat {
    const char* name;
    int bitsPerPixel;
    uint32_t r, g, b;
};

// bits per pixel, red, green and blue masks
constexpr DisplayFormat kFormats[] = {
    {"XRGB8888", 32, 0xFF0000, 0x00FF00, 0x0000FF},
    {"XBGR8888", 32, 0x0000FF, 0x00FF00, 0xFF0000},
    {"RGB888", 24, 0xFF0000, 0x00FF00, 0x0000FF},
    {"BGR888", 24, 0x0000FF, 0x00FF00, 0xFF0000},
    {"RGB555", 15, 0x7C00, 0x03E0, 0x001F},
};

// target width and height of the stretch
constexpr int kSizes[][2] = {{320, 240}, {640, 480}, {960, 720}, {1280, 960}, {1024, 768}, {400, 300}};

TEST(PictureConvertTest, TheOnePassShowsWhatSdlsStretchAndConversionShow) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Surface picture(SDL_CreateRGBSurface(SDL_SWSURFACE, kPictureWidth, kPictureHeight, 16, 0, 0, 0, 0));
    ASSERT_NE(picture, nullptr);
    std::mt19937 random(21);
    for (int y = 0; y < kPictureHeight; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < kPictureWidth; ++x) row[x] = uint16_t(random());
    }
    for (const DisplayFormat& f : kFormats) {
        for (const auto& size : kSizes) {
            const int w = size[0], h = size[1];
            SCOPED_TRACE(testing::Message() << f.name << " " << w << "x" << h);
            // Today's way: stretch at 16 bits, then SDL converts.
            Surface sixteen(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0));
            Surface expected(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f.bitsPerPixel, f.r, f.g, f.b, 0));
            SDL_Rect from = {0, 0, Uint16(kPictureWidth), Uint16(kPictureHeight)};
            SDL_Rect to = {0, 0, Uint16(w), Uint16(h)};
            if (w == kPictureWidth) {
                ASSERT_EQ(SDL_BlitSurface(picture.get(), nullptr, sixteen.get(), nullptr), 0);
            } else {
                ASSERT_EQ(SDL_SoftStretch(picture.get(), &from, sixteen.get(), &to), 0) << SDL_GetError();
            }
            ASSERT_EQ(SDL_BlitSurface(sixteen.get(), nullptr, expected.get(), nullptr), 0);

            // The one pass, into a surface with bytes of its own set first.
            Surface actual(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f.bitsPerPixel, f.r, f.g, f.b, 0));
            std::memset(actual->pixels, 0x5A, size_t(actual->pitch) * size_t(h));
            std::vector<uint32_t> lookup;
            ASSERT_TRUE(BuildDisplayLookup(picture->format, actual->format, lookup));
            ConvertStretch(static_cast<const uint16_t*>(picture->pixels), picture->pitch,
                           MakeStretchMap(kPictureWidth, kPictureHeight, w, h), lookup.data(),
                           actual->format->BytesPerPixel, static_cast<uint8_t*>(actual->pixels), actual->pitch);
            const size_t rowBytes = size_t(w) * actual->format->BytesPerPixel;
            for (int y = 0; y < h; ++y) {
                const auto* a = static_cast<const uint8_t*>(actual->pixels) + y * actual->pitch;
                const auto* e = static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch;
                ASSERT_EQ(std::memcmp(a, e, rowBytes), 0) << "row " << y;
            }
        }
    }
    SDL_Quit();
}

}  // namespace
