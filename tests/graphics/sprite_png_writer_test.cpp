// The PNG writer, read back with libpng: RGB rows, RGB565 widening, surfaces.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>

#include "graphics/PngWriter.h"
#include "tests/graphics/sprite_sheets.h"

namespace {

// Writes small pictures with the PNG writer, decodes them through libpng's simplified API and
// compares the resulting bytes. OutPath puts the files in the directory named by DRAVIK_BUILD_DIR,
// or in the working directory when that is unset. ReadPng sets the width and height only after a
// full decode, so a failed read leaves the callers' zeros and an empty vector for the checks to
// catch.
std::string OutPath(const char* name) {
    const char* dir = getenv("DRAVIK_BUILD_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/" + name;
}

// Reads an 8-bit RGB PNG back as rows of RGB888; empty when libpng refuses it.
std::vector<uint8_t> ReadPng(const std::string& path, int* w, int* h) {
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, which is why the tests index the result by 3
    // * w.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    *w = int(image.width);
    *h = int(image.height);
    return rgb;
}

}  // namespace

TEST(PngWriter, RgbRowsRoundTripThroughADecoder) {
    // Each row has 21 bytes of pixels and 4 of 0xEE padding. A writer that ignored the stride
    // would take row 1 from byte 21, inside the padding.
    const int w = 7, h = 5, stride = 7 * 3 + 4;  // padded rows
    std::vector<uint8_t> rgb(stride * h, 0xEE);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            rgb[y * stride + 3 * x] = uint8_t(x * 30);
            rgb[y * stride + 3 * x + 1] = uint8_t(y * 50);
            rgb[y * stride + 3 * x + 2] = uint8_t(x * y);
        }
    }
    const std::string path = OutPath("png_writer_rgb.png");
    ASSERT_TRUE(WritePngRgb888(path.c_str(), rgb.data(), w, h, stride));
    int rw = 0, rh = 0;
    const std::vector<uint8_t> back = ReadPng(path, &rw, &rh);
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 3 * w; ++x) ASSERT_EQ(back[y * 3 * w + x], rgb[y * stride + x]) << x << "," << y;
    }
}

TEST(PngWriter, Rgb565FieldsWidenSoWhiteStaysWhite) {
    const uint16_t pixels[4] = {0xFFFF, 0xF800, 0x07E0, 0x0821};  // white, red, green, (1, 1, 1)
    const std::string path = OutPath("png_writer_565.png");
    ASSERT_TRUE(WritePngRgb565(path.c_str(), pixels, 4, 1, 8));
    int w = 0, h = 0;
    const std::vector<uint8_t> back = ReadPng(path, &w, &h);
    // The low bits are filled from the high ones: a 5-bit 1 becomes 8 and a 6-bit 1 becomes 4,
    // while 31 and 63 both reach 255.
    const std::vector<uint8_t> want = {255, 255, 255, 255, 0, 0, 0, 255, 0, 8, 4, 8};
    EXPECT_EQ(back, want);
}

TEST(PngWriter, SurfacesOfAnyDepthAndBadArguments) {
    sheets::SurfacePtr grey(sheets::NewSurface8(3, 2));
    sheets::SetPixel8(grey.get(), 2, 1, 200);
    const std::string path = OutPath("png_writer_surface.png");
    ASSERT_TRUE(WriteSurfacePng(path.c_str(), grey.get()));
    int w = 0, h = 0;
    const std::vector<uint8_t> back = ReadPng(path, &w, &h);
    ASSERT_EQ(back.size(), 18u);
    // Byte 15 is 1 * 9 + 2 * 3, the red of pixel (2, 1).
    EXPECT_EQ(back[15], 200);
    EXPECT_EQ(back[0], 0);

    const uint8_t one[3] = {1, 2, 3};
    EXPECT_FALSE(WritePngRgb888(path.c_str(), one, 0, 1, 3));
    EXPECT_FALSE(WritePngRgb888(path.c_str(), one, 2, 1, 3)) << "stride shorter than a row";
    EXPECT_FALSE(WritePngRgb888("/nonexistent-dir/x.png", one, 1, 1, 3));
    EXPECT_FALSE(WriteSurfacePng(path.c_str(), nullptr));
    EXPECT_TRUE(EncodePngRgb888(nullptr, 1, 1, 3).empty());
}
