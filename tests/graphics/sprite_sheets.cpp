// Test sheets for the sprite and font tests.
#include "tests/graphics/sprite_sheets.h"

#include <zlib.h>

#include <cstdio>

namespace sheets {

// Makes surfaces for the drawing tests, reads and compares their pixels, and packs sheets into
// archive blobs. NewCodedSheet and CheckTile share the code formula, so a check must be given the
// width of the sheet the pixels came from. For archive entries, SaveBmp turns a surface into BMP
// bytes and PackBlob compresses them behind an 8-byte header. The pixel accessors do no bounds
// check.
SDL_Surface* NewSurface16(int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0, 0, 0, 0);
}

SDL_Surface* NewSurface8(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    SDL_Color grey[256];
    // Index i is grey level i, so an index can be read back directly as a brightness.
    for (int i = 0; i < 256; ++i) grey[i] = SDL_Color{Uint8(i), Uint8(i), Uint8(i), 0};
    SDL_SetColors(s, grey, 0, 256);
    SDL_FillRect(s, nullptr, 0);
    return s;
}

uint16_t Pixel(SDL_Surface* s, int x, int y) {
    // The pitch counts bytes and may exceed 2 * w, so the row is found through a byte pointer
    // before the cast.
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

void SetPixel(SDL_Surface* s, int x, int y, uint16_t v) {
    reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = v;
}

uint8_t Pixel8(SDL_Surface* s, int x, int y) { return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x]; }

void SetPixel8(SDL_Surface* s, int x, int y, uint8_t v) { static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = v; }

SDL_Surface* NewCodedSheet(int w, int h) {
    SDL_Surface* s = NewSurface16(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) SetPixel(s, x, y, Code(w, x, y));
    }
    return s;
}

std::string CheckTile(SDL_Surface* target, int dx, int dy, int sheetWidth, int sx, int sy, int w, int h) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint16_t want = Code(sheetWidth, sx + x, sy + y);
            const uint16_t got = Pixel(target, dx + x, dy + y);
            if (got != want) {
                char text[160];
                snprintf(text, sizeof(text), "target (%d,%d) holds %u, want sheet (%d,%d) = %u", dx + x, dy + y,
                         unsigned(got), sx + x, sy + y, unsigned(want));
                return text;
            }
        }
    }
    return "";
}

int CountLit(SDL_Surface* s) {
    int n = 0;
    const int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y) {
        // Any depth other than two bytes is read as one byte a pixel.
        for (int x = 0; x < s->w; ++x) n += bpp == 2 ? Pixel(s, x, y) != 0 : Pixel8(s, x, y) != 0;
    }
    return n;
}

std::vector<uint8_t> SaveBmp(SDL_Surface* s) {
    // SDL writes deeper surfaces as 24-bit files: room for 4 bytes a pixel.
    std::vector<uint8_t> buffer(size_t(s->w + 4) * s->h * 4 + 2048);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    // The 0 keeps the stream open, since its end position gives the file length below.
    SDL_SaveBMP_RW(s, rw, 0);
    buffer.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    return buffer;
}

std::vector<uint8_t> PackBlob(const std::vector<uint8_t>& file) {
    uLongf packed = compressBound(uLong(file.size()));
    std::vector<uint8_t> blob(8 + packed);
    // packed goes in as the room available and comes back as the length used, hence the second
    // resize.
    compress2(blob.data() + 8, &packed, file.data(), uLong(file.size()), 9);
    blob.resize(8 + packed);
    const uint32_t words[2] = {uint32_t(file.size()), uint32_t(packed)};
    for (int i = 0; i < 2; ++i) {
        // Writes the unpacked size and then the packed size, low byte first on any host: 70000 is
        // stored as 70 11 01 00 in hex.
        for (int b = 0; b < 4; ++b) blob[4 * i + b] = uint8_t(words[i] >> (8 * b));
    }
    return blob;
}

}  // namespace sheets
