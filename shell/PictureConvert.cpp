// The fused convert-and-stretch pass of the present step (see PictureConvert.h).
#include "shell/PictureConvert.h"

#include <cstring>

#include "shell/FastStretch.h"

StretchMap MakeStretchMap(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    StretchMap map;
    map.sourceWidth = sourceWidth;
    map.sourceHeight = sourceHeight;
    map.targetWidth = targetWidth;
    map.targetHeight = targetHeight;
    StretchSourceIndices(sourceWidth, targetWidth, map.columns);
    StretchSourceIndices(sourceHeight, targetHeight, map.rows);
    return map;
}

namespace {

bool LittleEndian() {
    const uint16_t one = 1;
    uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// One target row of kBytes-wide pixels. Runs of target columns that read the same
// source pixel (all of them, at a whole-number factor) take one look-up.
template <int kBytes>
void ConvertRow(const uint16_t* in, const int* columns, int width, const uint32_t* lookup, uint8_t* out) {
    int x = 0;
    while (x < width) {
        const int column = columns[x];
        const uint32_t pixel = lookup[in[column]];
        do {
            if constexpr (kBytes == 4) {
                std::memcpy(out + 4 * x, &pixel, 4);
            } else if constexpr (kBytes == 2) {
                const uint16_t p16 = uint16_t(pixel);
                std::memcpy(out + 2 * x, &p16, 2);
            } else {
                // Three bytes as SDL lays them: low byte first on a little-endian
                // machine, high byte first on a big-endian one.
                uint8_t* at = out + 3 * x;
                if (LittleEndian()) {
                    at[0] = uint8_t(pixel);
                    at[1] = uint8_t(pixel >> 8);
                    at[2] = uint8_t(pixel >> 16);
                } else {
                    at[0] = uint8_t(pixel >> 16);
                    at[1] = uint8_t(pixel >> 8);
                    at[2] = uint8_t(pixel);
                }
            }
            ++x;
        } while (x < width && columns[x] == column);
    }
}

}  // namespace

void ConvertStretch(const uint16_t* source, int sourcePitchBytes, const StretchMap& map, const uint32_t* lookup,
                    int bytesPerPixel, uint8_t* target, int targetPitchBytes) {
    const uint8_t* sourceBytes = reinterpret_cast<const uint8_t*>(source);
    const size_t rowBytes = size_t(map.targetWidth) * size_t(bytesPerPixel);
    for (int y = 0; y < map.targetHeight; ++y) {
        uint8_t* out = target + size_t(y) * size_t(targetPitchBytes);
        if (y > 0 && map.rows[size_t(y)] == map.rows[size_t(y) - 1]) {
            std::memcpy(out, out - targetPitchBytes, rowBytes);
            continue;
        }
        const uint16_t* in =
            reinterpret_cast<const uint16_t*>(sourceBytes + size_t(map.rows[size_t(y)]) * size_t(sourcePitchBytes));
        switch (bytesPerPixel) {
            case 4: ConvertRow<4>(in, map.columns.data(), map.targetWidth, lookup, out); break;
            case 3: ConvertRow<3>(in, map.columns.data(), map.targetWidth, lookup, out); break;
            default: ConvertRow<2>(in, map.columns.data(), map.targetWidth, lookup, out); break;
        }
    }
}
