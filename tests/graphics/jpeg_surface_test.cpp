// DecodeJpegInto on SDL surfaces: only a 24-bit surface (red in its lowest
// byte) or an RGB565 one of the picture's size takes the pixels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "graphics/Jpeg.h"
#include "tests/graphics/jpeg_corpus.h"

namespace {

// A flat picture gives every pixel the same colour, so a test can judge the decode from a single
// pixel. Quality 100 keeps the coding loss small, which is what allows the tight tolerance of 2
// below.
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
    // The bottom right pixel is the last one a top-down decode reaches. Rows are stepped by pitch,
    // since SDL may pad them; here the offset is 119 * pitch + 957.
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
        Uint32 rmask, gmask, bmask;
    };
    const SurfaceCase cases[] = {
        {"16-bit 555 of the right size", 16, 8, 16, 0x7C00, 0x03E0, 0x001F},
        {"32-bit of the right size", 16, 8, 32, 0, 0, 0},
        {"24-bit one pixel wider", 17, 8, 24, 0, 0, 0},
        {"24-bit one row shorter", 16, 7, 24, 0, 0, 0},
        {"565 one pixel wider", 17, 8, 16, 0xF800, 0x07E0, 0x001F},
    };
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, c.width, c.height, c.bits, c.rmask, c.gmask, c.bmask, 0);
        ASSERT_NE(s, nullptr);
        // The fill and the scan below both cover pitch * h bytes, so a write into row padding
        // shows up too. A 24-bit row of 17 pixels, for example, uses 51 bytes and is padded to 52.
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

// The 16-bit frame format gets the top bits of the very bytes the 24-bit decode
// writes, on a picture with colour everywhere and an odd size.
TEST(JpegSurface, DecodesIntoAnRgb565SurfaceAsTheTopBitsOfTheRgbBytes)
{
    // Neither 37 nor 21 is a multiple of 8 or 16, so blocks are cut off at the right and bottom
    // edges. Both surfaces also get padded rows: 111 and 74 bytes of pixels do not fill a multiple
    // of 4.
    jpegtest::EncodeOptions o;
    o.width = 37;
    o.height = 21;
    o.lumaH = 2;
    o.lumaV = 2;
    const std::vector<uint8_t> jpeg = jpegtest::EncodePattern(o);
    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, 37, 21, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    SDL_Surface* words = SDL_CreateRGBSurface(SDL_SWSURFACE, 37, 21, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_NE(rgb, nullptr);
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(DecodeJpegInto(jpeg.data(), jpeg.size(), rgb), 1);
    ASSERT_EQ(DecodeJpegInto(jpeg.data(), jpeg.size(), words), 1);
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 37; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch + 3 * x;
            uint16_t w = 0;
            std::memcpy(&w, static_cast<const uint8_t*>(words->pixels) + y * words->pitch + 2 * x, 2);
            // Low bits are dropped, not rounded: 250, 10, 20 becomes 31, 2, 2, the word 0xF842.
            // The match must be exact because both surfaces come from the same JPEG bytes, so
            // coding loss cancels out.
            ASSERT_EQ(w, ((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3)) << "pixel " << x << ", " << y;
        }
    }
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(words);
}

}  // namespace
