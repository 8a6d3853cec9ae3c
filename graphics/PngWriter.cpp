// The PNG writer: signature, IHDR, one zlib-packed IDAT of unfiltered rows, IEND.
// Uses only zlib (compress2 and crc32).
#include "graphics/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

namespace {

// Pixels pass through up to three stages: RGB565 input is widened to RGB888, RGB888 rows are
// packed into a complete PNG image in memory, and that image is then written to disk. An empty
// vector is the failure signal between the last two stages, so a bad size or a zlib error leaves
// an existing file at the path untouched. No state is kept between calls.
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// At this limit the raw rows take 16384 * (16384 * 3 + 1) = 805322752 bytes, which still fits the
// 32-bit chunk length and the uInt that crc32 takes.
constexpr int kMaxSide = 1 << 14;  // far beyond any picture of the game

void PutU32BE(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Length, type, data, then the CRC over type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    PutU32BE(out, uint32_t(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    // The range starts at the type and leaves out the length field, hence size + 4; IEND, which
    // has no data, still gets a CRC over its four letters.
    const uLong crc = crc32(0L, out.data() + typeAt, uInt(size + 4));
    PutU32BE(out, uint32_t(crc));
}

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
    if (path == nullptr || bytes.empty()) return false;
    FILE* f = fopen(path, "wb");
    if (f == nullptr) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it can also report
    // buffered bytes that failed to reach the disk.
    return fclose(f) == 0 && ok;
}

// Widens a 5- or 6-bit field to 8 bits by repeating its top bits.
uint8_t Widen5(int v) { return uint8_t(v << 3 | v >> 2); }
// For example 63 gives 252 | 3 = 255 and 32 gives 128 | 2 = 130.
uint8_t Widen6(int v) { return uint8_t(v << 2 | v >> 4); }

}  // namespace

std::vector<uint8_t> EncodePngRgb888(const uint8_t* rgb, int width, int height, int strideBytes) {
    std::vector<uint8_t> png;
    // The side limits are tested before the stride, so width * 3 cannot overflow an int.
    if (rgb == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        strideBytes < width * 3) {
        return png;
    }
    // Each row starts with filter type 0 (none).
    const size_t rowBytes = size_t(width) * 3 + 1;
    std::vector<uint8_t> raw(rowBytes * height);
    for (int y = 0; y < height; ++y) {
        raw[y * rowBytes] = 0;
        const uint8_t* src = rgb + size_t(y) * strideBytes;
        std::copy(src, src + size_t(width) * 3, raw.begin() + y * rowBytes + 1);
    }
    uLongf packedBytes = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedBytes);
    // packedBytes goes in as the buffer's capacity and comes back as the compressed length, which
    // is why IDAT is written with it and not with packed.size().
    if (compress2(packed.data(), &packedBytes, raw.data(), uLong(raw.size()), 9) != Z_OK) return png;

    uint8_t header[13];
    const uint32_t w = uint32_t(width);
    const uint32_t h = uint32_t(height);
    const uint8_t fields[13] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                                uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h),
                                8,   // bits per sample
                                2,   // colour type: RGB
                                0, 0, 0};  // deflate, adaptive filtering, no interlace
    std::copy(fields, fields + 13, header);

    png.insert(png.end(), kSignature, kSignature + 8);
    PutChunk(png, "IHDR", header, sizeof(header));
    PutChunk(png, "IDAT", packed.data(), packedBytes);
    PutChunk(png, "IEND", nullptr, 0);
    return png;
}

bool WritePngRgb888(const char* path, const uint8_t* rgb, int width, int height, int strideBytes) {
    return WriteFile(path, EncodePngRgb888(rgb, width, height, strideBytes));
}

bool WritePngRgb565(const char* path, const uint16_t* pixels, int width, int height, int pitchBytes) {
    // Checked here as well as in the encoder, because the buffer below is sized from these values
    // first.
    if (pixels == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        pitchBytes < width * 2) {
        return false;
    }
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(pixels);
    for (int y = 0; y < height; ++y) {
        const uint16_t* line = reinterpret_cast<const uint16_t*>(base + size_t(y) * pitchBytes);
        uint8_t* out = rgb.data() + size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const int p = line[x];
            out[3 * x] = Widen5(p >> 11);
            out[3 * x + 1] = Widen6((p >> 5) & 63);
            out[3 * x + 2] = Widen5(p & 31);
        }
    }
    return WritePngRgb888(path, rgb.data(), width, height, width * 3);
}
