// Loads every BMP_ entry of an archive with the game's image loader and prints what the
// surface holds, so the format tests can compare it with their own BMP reader.
//   formats-bitmap-probe PATH    one line per image: name width height bits CRC-32 of the rows
//   formats-bitmap-probe roll TEXTFILE   the 128 credit slots the end roll loads from a text
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <SDL.h>
#include <zlib.h>

#include "graphics/DrawRoll.h"
#include "resources/ArchiveBitmap.h"
#include "resources/ResourceArchive.h"

namespace {

// One line per slot: colour, a bar, the text.
int ListRoll(const char* textPath) {
    std::ifstream in(textPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SDL_Stub::CDrawRoll roll;
    roll.Load(text.data(), text.size());
    for (int s = 0; s < SDL_Stub::kRollSlotCount; ++s) {
        std::printf("%d|%s\n", roll.LineColour(s), roll.LineText(s));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "roll") == 0) {
        return ListRoll(argv[2]);
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: formats-bitmap-probe PATH | roll TEXTFILE\n");
        return 2;
    }
    if (ResourceArchive::Open(argv[1]) == nullptr) {
        std::printf("open failed\n");
        return 1;
    }
    for (int i = 0; i < ResourceArchive::EntryCount(); ++i) {
        const ArchiveEntry* e = ResourceArchive::EntryAt(i);
        if (std::string_view(e->name).substr(0, 4) != "BMP_") {
            continue;
        }
        SDL_Surface* s = LoadArchiveBitmap(ResourceArchive::DataOf(e->name));
        if (s == nullptr) {
            std::printf("%s null\n", e->name);
            continue;
        }
        // The rows without their pitch padding, top row first, as raw pixel values.
        const int rowBytes = s->w * s->format->BytesPerPixel;
        unsigned long crc = crc32(0L, nullptr, 0);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            crc = crc32(crc, static_cast<const Bytef*>(s->pixels) + y * s->pitch, rowBytes);
        }
        SDL_UnlockSurface(s);
        std::printf("%s %d %d %d %08lx\n", e->name, s->w, s->h, s->format->BitsPerPixel, crc);
        SDL_FreeSurface(s);
    }
    return 0;
}
