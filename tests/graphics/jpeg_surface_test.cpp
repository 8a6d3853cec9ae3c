// DecodeJpegInto on SDL surfaces: only a 24-bit surface of the picture's size
// takes the pixels, red in its lowest byte.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "graphics/Jpeg.h"
#include "tests/graphics/jpeg_corpus.h"

namespace {

std::vector<uint8_t> FlatRedJpeg(int width, int height)
{
    jpegtest::EncodeOptions o;
    o.width = width;
    o.height = height;
    o.quality = 100;
    return jpegtest::Encode(jpegtest::MakeFlat(width, height, 250, 10, 20), o);
}

TEST(JpegSurface, DecodesIntoATwentyFourBitSurfaceWithRedInTheLowestByte)
{
    const std::vector<uint8_t> jpeg = FlatRedJpeg(320, 120);
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 120, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(DecodeJpegInto(jpeg.data(), jpeg.size(), s), 1);
    const uint8_t* last = static_cast<const uint8_t*>(s->pixels) + 119 * s->pitch + 319 * 3;
    EXPECT_NEAR(last[0], 250, 2);
    EXPECT_NEAR(last[1], 10, 2);
    EXPECT_NEAR(last[2], 20, 2);
    SDL_FreeSurface(s);
}

TEST(JpegSurface, RefusesOtherDepthsAndSizesWithoutWriting)
{
    const std::vector<uint8_t> jpeg = FlatRedJpeg(16, 8);
    struct SurfaceCase {
        const char* name;
        int width, height, bits;
    };
    const SurfaceCase cases[] = {
        {"16-bit of the right size", 16, 8, 16},
        {"32-bit of the right size", 16, 8, 32},
        {"24-bit one pixel wider", 17, 8, 24},
        {"24-bit one row shorter", 16, 7, 24},
    };
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, c.width, c.height, c.bits, 0, 0, 0, 0);
        ASSERT_NE(s, nullptr);
        std::memset(s->pixels, 0x5A, size_t(s->pitch) * s->h);
        EXPECT_EQ(DecodeJpegInto(jpeg.data(), jpeg.size(), s), 0);
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels);
        for (int i = 0; i < s->pitch * s->h; ++i) {
            ASSERT_EQ(p[i], 0x5A) << "byte " << i;
        }
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(DecodeJpegInto(jpeg.data(), jpeg.size(), nullptr), 0);
}

}  // namespace
