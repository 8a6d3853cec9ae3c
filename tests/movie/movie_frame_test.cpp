// How a drawn picture becomes a movie frame: 24-bit blue-green-red, bottom row first.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "movie/MovieRecorder.h"

namespace {

std::vector<uint8_t> Convert(const std::vector<uint8_t>& pixels, int bitsPerPixel, int pitchBytes) {
    std::vector<uint8_t> frame(kMovieFrameBytes, 0xAA);
    ConvertMovieFrame(pixels.data(), bitsPerPixel, pitchBytes, frame.data());
    return frame;
}

// The three bytes of the movie pixel that shows picture pixel (x, y).
std::vector<uint8_t> MoviePixel(const std::vector<uint8_t>& frame, int x, int y) {
    const uint8_t* p = &frame[static_cast<size_t>(239 - y) * kMovieRowBytes + 3 * x];
    return {p[0], p[1], p[2]};
}

TEST(MovieFrame, SixteenBitPixelsWidenToBlueGreenRed) {
    struct Case {
        uint16_t pixel;
        std::vector<uint8_t> bgr;
    };
    const Case cases[] = {
        {0x0000, {0x00, 0x00, 0x00}}, {0xFFFF, {0xF8, 0xFC, 0xF8}}, {0xF800, {0x00, 0x00, 0xF8}},
        {0x07E0, {0x00, 0xFC, 0x00}}, {0x001F, {0xF8, 0x00, 0x00}}, {0x1234, {0xA0, 0x44, 0x10}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> picture(320 * 240 * 2, 0);
        std::memcpy(&picture[(5 * 320 + 9) * 2], &c.pixel, 2);
        const std::vector<uint8_t> frame = Convert(picture, 16, 640);
        EXPECT_EQ(MoviePixel(frame, 9, 5), c.bgr) << std::hex << c.pixel;
    }
}

TEST(MovieFrame, ThirtyTwoBitPixelsKeepTheirLowThreeBytes) {
    std::vector<uint8_t> picture(320 * 240 * 4, 0);
    const uint32_t pixel = 0xFF112233;
    std::memcpy(&picture[(239 * 320 + 319) * 4], &pixel, 4);
    const std::vector<uint8_t> frame = Convert(picture, 32, 1280);
    EXPECT_EQ(MoviePixel(frame, 319, 239), (std::vector<uint8_t>{0x33, 0x22, 0x11}));
    // The picture's bottom-right pixel is the movie's first row, last pixel.
    EXPECT_EQ(frame[kMovieRowBytes - 3], 0x33);
}

TEST(MovieFrame, RowsAreReadAtTheSurfacePitch) {
    constexpr int kPitch = 700;  // 60 bytes of gap after each 640-byte row
    std::vector<uint8_t> picture(static_cast<size_t>(kPitch) * 240, 0xEE);
    for (int y = 0; y < 240; ++y) {
        const uint16_t pixel = static_cast<uint16_t>(y << 11);  // red = row number
        for (int x = 0; x < 320; ++x) std::memcpy(&picture[y * kPitch + 2 * x], &pixel, 2);
    }
    const std::vector<uint8_t> frame = Convert(picture, 16, kPitch);
    for (int y : {0, 1, 31, 239}) {
        EXPECT_EQ(MoviePixel(frame, 0, y)[2], static_cast<uint8_t>((y << 3) & 0xF8)) << "row " << y;
        EXPECT_EQ(MoviePixel(frame, 319, y)[0], 0) << "row " << y;
    }
}

TEST(MovieFrame, AnUnknownDepthLeavesThePixelsButStillTurnsThemOver) {
    std::vector<uint8_t> frame(kMovieFrameBytes, 0);
    frame[0] = 1;  // first byte of the top row
    const std::vector<uint8_t> picture(320 * 240, 0x55);
    ConvertMovieFrame(picture.data(), 8, 320, frame.data());
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(frame[static_cast<size_t>(239) * kMovieRowBytes], 1);
}

}  // namespace
