// The fused convert-and-stretch pass of the present step (see PictureConvert.h).
#include "shell/PictureConvert.h"

#include <cstring>

#include "shell/FastStretch.h"

// Splits the stretch into a plan made once per pair of sizes and a pass run on each picture. The
// plan gives the source column and row of every target pixel and folds equal neighbouring columns
// into runs; the pass converts a row run by run through the look-up table and copies the row above
// where the source row repeats. The plan holds no pixels, so it stays valid until a size changes.
StretchMap MakeStretchMap(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    StretchMap map;
    map.sourceWidth = sourceWidth;
    map.sourceHeight = sourceHeight;
    map.targetWidth = targetWidth;
    map.targetHeight = targetHeight;
    StretchSourceIndices(sourceWidth, targetWidth, map.columns);
    StretchSourceIndices(sourceHeight, targetHeight, map.rows);
    for (int x = 0; x < targetWidth; ++x) {
        // Columns 0, 0, 1, 1, 1 become the runs {0, 2} and {1, 3}. The test on x also keeps back()
        // away from an empty vector.
        if (x > 0 && map.columns[size_t(x)] == map.columns[size_t(x) - 1]) {
            ++map.columnRuns.back().length;
        } else {
            map.columnRuns.push_back({map.columns[size_t(x)], 1});
        }
    }
    return map;
}

namespace {

bool LittleEndian() {
    const uint16_t one = 1;
    uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// One target row of kBytes-wide pixels, a look-up per run of columns.
template <int kBytes>
void ConvertRow(const uint16_t* in, const StretchMap& map, const uint32_t* lookup, uint8_t* out) {
    for (const StretchMap::Run& run : map.columnRuns) {
        // The raw 16-bit pixel is the index, so the table needs all 65536 entries.
        const uint32_t pixel = lookup[in[run.sourceColumn]];
        for (int k = 0; k < run.length; ++k, out += kBytes) {
            if constexpr (kBytes == 4) {
                std::memcpy(out, &pixel, 4);
            } else if constexpr (kBytes == 2) {
                // Narrowing first keeps the low half of the value; copying two bytes straight from
                // pixel would take the high half on a big-endian machine.
                const uint16_t p16 = uint16_t(pixel);
                std::memcpy(out, &p16, 2);
            } else if (LittleEndian()) {
                // Three bytes as SDL lays them: low byte first on a little-endian
                // machine, high byte first on a big-endian one.
                out[0] = uint8_t(pixel);
                out[1] = uint8_t(pixel >> 8);
                out[2] = uint8_t(pixel >> 16);
            } else {
                out[0] = uint8_t(pixel >> 16);
                out[1] = uint8_t(pixel >> 8);
                out[2] = uint8_t(pixel);
            }
        }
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
            // The row above is already finished in this same call. Just the picture's own bytes
            // are copied, not the whole pitch, so whatever lies beside the picture stays
            // untouched.
            std::memcpy(out, out - targetPitchBytes, rowBytes);
            continue;
        }
        const uint16_t* in =
            reinterpret_cast<const uint16_t*>(sourceBytes + size_t(map.rows[size_t(y)]) * size_t(sourcePitchBytes));
        switch (bytesPerPixel) {
            case 4: ConvertRow<4>(in, map, lookup, out); break;
            case 3: ConvertRow<3>(in, map, lookup, out); break;
            default: ConvertRow<2>(in, map, lookup, out); break;
        }
    }
}
