// Fuzz target: the JPEG decoder on arbitrary bytes, into an output of the size
// the headers claim (bounded), as RGB bytes and as RGB565 words, and into an
// output of another size, which it must refuse without writing a byte.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/Jpeg.h"

namespace {

// Damaged data decodes as flat blocks to the end of the picture, so the time of
// one input grows with the size its header claims. Pictures up to this many
// pixels (a background of 320 x 120 among them) are decoded whole; larger
// claims still go through every header check in ReadJpegSize.
constexpr int64_t kMaxDecodedPixels = 256 * 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // libFuzzer hands over an exact-size copy, so any read past the input is caught.
    int width = 0, height = 0;
    if (ReadJpegSize(data, size, &width, &height) && width > 0 && height > 0 &&
        int64_t(width) * height <= kMaxDecodedPixels) {
        // Exactly the claimed size, so any write past it is caught.
        std::vector<uint8_t> pixels(size_t(width) * height * 3);
        DecodeJpegIntoPixels(data, size, JpegPixels{pixels.data(), width, height, width * 3});
        std::vector<uint8_t> words(size_t(width) * height * 2);
        DecodeJpegIntoPixels(data, size, JpegPixels{words.data(), width, height, width * 2, JpegPixelFormat::kRgb565});
    }
    // The wrong size (unless the picture is 1 x 1): refused, nothing written.
    static uint8_t onePixel[3];
    if (DecodeJpegIntoPixels(data, size, JpegPixels{onePixel, 1, 1, 3}) != 0 && (width != 1 || height != 1)) {
        __builtin_trap();
    }
    return 0;
}
