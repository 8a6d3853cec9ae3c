// Fuzzes the BMP_ blob loader. An even first byte feeds the rest as a blob as
// stored in the archive (damaged headers and streams); an odd one packs the
// rest as a valid zlib stream first, so the BMP reader itself sees the bytes.
#include <SDL.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/ArchiveBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t* body = data + 1;
    const size_t bodyBytes = size - 1;
    std::vector<uint8_t> blob;
    if (data[0] & 1) {
        uLongf packed = compressBound(uLong(bodyBytes));
        blob.resize(8 + packed);
        if (compress2(blob.data() + 8, &packed, body, uLong(bodyBytes), 1) != Z_OK) return 0;
        blob.resize(8 + packed);
        const uint32_t words[2] = {uint32_t(bodyBytes), uint32_t(packed)};
        for (int i = 0; i < 2; ++i) {
            for (int b = 0; b < 4; ++b) blob[4 * i + b] = uint8_t(words[i] >> (8 * b));
        }
    } else {
        blob.assign(body, body + bodyBytes);
    }
    SDL_Surface* s = LoadArchiveBitmapChecked(blob.data(), blob.size());
    if (s != nullptr) {
        // The sprite set's copies blit the whole loaded sheet.
        SDL_Surface* copy = MakeMedalCopy(s);
        if (copy != nullptr) SDL_FreeSurface(copy);
        SDL_FreeSurface(s);
    }
    return 0;
}
