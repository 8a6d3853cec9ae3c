// FastStretch: the quick whole-number stretch of the present step (see FastStretch.h).
// It picks the same source pixel for every target pixel as SDL_SoftStretch does, by
// running SDL's own 16.16 stepping once per row and once per column, and then only
// copies: a target row that shows the same source row as the row above is a memcpy.
#include "shell/FastStretch.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kMinFactor = 2;
constexpr int kMaxFactor = 8;  // 2560 x 1920, the largest screen the configuration allows
constexpr int kOne = 0x10000;  // 1.0 in SDL's 16.16 stepping

}  // namespace

// SDL_SoftStretch's stepping: its position starts at 1.0, a new source item is taken
// while the position is at least 1.0, and the position then grows by
// (sourceCount << 16) / targetCount. With a factor of 3 the step falls short of a
// third, so some items show four times and the last ones may never show; copying that
// stepping keeps those pixels the same.

void StretchSourceIndices(int sourceCount, int targetCount, std::vector<int>& out) {
    out.resize(size_t(targetCount));
    const int step = (sourceCount << 16) / targetCount;
    int position = kOne;
    int next = 0;  // the source item the next take reads
    for (int i = 0; i < targetCount; ++i) {
        while (position >= kOne) {
            ++next;
            position -= kOne;
        }
        out[size_t(i)] = next - 1;
        position += step;
    }
}

namespace {

// Factors 2, 4 and 8 step by exactly a half, a quarter or an eighth, so target pixel i
// shows source pixel i / kFactor and a row is each source pixel kFactor times.
template <int kFactor>
void Repeat(const uint16_t* in, int sourceWidth, uint16_t* out) {
    for (int x = 0; x < sourceWidth; ++x) {
        const uint16_t p = in[x];
        for (int k = 0; k < kFactor; ++k) out[kFactor * x + k] = p;
    }
}

bool RectInside(const SDL_Rect* r, const SDL_Surface* s) {
    return r->x >= 0 && r->y >= 0 && r->w > 0 && r->h > 0 && int(r->x) + int(r->w) <= s->w &&
           int(r->y) + int(r->h) <= s->h;
}

}  // namespace

bool FastStretchApplies(const SDL_Surface* src, const SDL_Rect* srcRect, const SDL_Surface* dst,
                        const SDL_Rect* dstRect) {
    if (src == nullptr || dst == nullptr || srcRect == nullptr || dstRect == nullptr || src == dst) return false;
    if (src->pixels == nullptr || dst->pixels == nullptr) return false;
    if (src->format->BitsPerPixel != 16 || dst->format->BitsPerPixel != 16) return false;
    if (src->format->BytesPerPixel != 2 || dst->format->BytesPerPixel != 2) return false;
    if (SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst)) return false;
    if (!RectInside(srcRect, src) || !RectInside(dstRect, dst)) return false;
    if (dstRect->w % srcRect->w != 0 || dstRect->h % srcRect->h != 0) return false;
    const int factor = dstRect->w / srcRect->w;
    return factor >= kMinFactor && factor <= kMaxFactor && dstRect->h / srcRect->h == factor;
}

int FastStretch(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect) {
    if (!FastStretchApplies(src, srcRect, dst, dstRect)) return SDL_SoftStretch(src, srcRect, dst, dstRect);

    // The maps depend only on the sizes, which stay the same for the whole run; the
    // present step runs on the main thread only.
    static std::vector<int> columns;
    static std::vector<int> rows;
    static int mappedSize[4] = {-1, -1, -1, -1};
    const int size[4] = {srcRect->w, dstRect->w, srcRect->h, dstRect->h};
    if (std::memcmp(size, mappedSize, sizeof(size)) != 0) {
        StretchSourceIndices(srcRect->w, dstRect->w, columns);
        StretchSourceIndices(srcRect->h, dstRect->h, rows);
        std::memcpy(mappedSize, size, sizeof(size));
    }

    const int factor = dstRect->w / srcRect->w;
    const int targetWidth = dstRect->w;
    const size_t rowBytes = size_t(targetWidth) * sizeof(uint16_t);
    const uint8_t* srcBase =
        static_cast<const uint8_t*>(src->pixels) + int(srcRect->y) * src->pitch + int(srcRect->x) * 2;
    uint8_t* dstBase = static_cast<uint8_t*>(dst->pixels) + int(dstRect->y) * dst->pitch + int(dstRect->x) * 2;
    const int* column = columns.data();

    for (int y = 0; y < dstRect->h; ++y) {
        uint16_t* out = reinterpret_cast<uint16_t*>(dstBase + y * dst->pitch);
        if (y > 0 && rows[size_t(y)] == rows[size_t(y) - 1]) {
            std::memcpy(out, dstBase + (y - 1) * dst->pitch, rowBytes);
            continue;
        }
        const uint16_t* in = reinterpret_cast<const uint16_t*>(srcBase + rows[size_t(y)] * src->pitch);
        if (factor == 2) {
            Repeat<2>(in, srcRect->w, out);
        } else if (factor == 4) {
            Repeat<4>(in, srcRect->w, out);
        } else if (factor == 8) {
            Repeat<8>(in, srcRect->w, out);
        } else {
            for (int x = 0; x < targetWidth; ++x) out[x] = in[column[x]];
        }
    }
    return 0;
}
