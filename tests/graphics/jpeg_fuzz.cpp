// Fuzz target: the JPEG decoder on arbitrary bytes, into an output of the size
// the headers claim (bounded), as RGB bytes and as RGB565 words, and into a
// background-sized one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so any read past the input is caught.
    std::vector<uint8_t> input(data, data + size);
    int width = 0, height = 0;
    if (ReadJpegSize(input.data(), input.size(), &width, &height) && width > 0 && height > 0 &&
        int64_t(width) * height <= 512 * 512) {
        std::vector<uint8_t> pixels(size_t(width) * height * 3);
        DecodeJpegIntoPixels(input.data(), input.size(), JpegPixels{pixels.data(), width, height, width * 3});
        std::vector<uint8_t> words(size_t(width) * height * 2);
        DecodeJpegIntoPixels(input.data(), input.size(),
                             JpegPixels{words.data(), width, height, width * 2, JpegPixelFormat::kRgb565});
    }
    std::vector<uint8_t> background(320 * 120 * 3);
    DecodeJpegIntoPixels(input.data(), input.size(), JpegPixels{background.data(), 320, 120, 960});
    return 0;
}
