// Images from the archive: inflating a BMP_ blob and loading the BMP it holds,
// and the fixed-size 16-bit keyed copies of the medal and grade sheets.
#include "resources/ArchiveBitmap.h"

#include <SDL.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#if DRAVIK_HAVE_ARCHIVE
#include "resources/ResourceArchive.h"
#endif

namespace {

// The header words are read byte by byte: an entry need not be aligned.
uint32_t ReadU32LE(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

SDL_Surface* InflateAndLoad(const uint8_t* blob, uint32_t inflatedBytes, uint32_t packedBytes) {
    std::vector<uint8_t> bmp(inflatedBytes > 0 ? inflatedBytes : 1);
    uLongf producedBytes = inflatedBytes;
    // One-shot inflate with exactly S bytes of room: a stream that holds more
    // than S bytes fails here instead of loading a truncated picture.
    if (inflatedBytes == 0 ||
        uncompress(bmp.data(), &producedBytes, blob + kArchiveBitmapHeaderBytes, packedBytes) != Z_OK) {
        fputs("uncompress failed.\n", stderr);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromMem(bmp.data(), int(producedBytes));
    if (stream == nullptr) return nullptr;
    return SDL_LoadBMP_RW(stream, 1);
}

#if DRAVIK_HAVE_ARCHIVE
// The size of the archive entry whose data starts at blob, so that a damaged
// header cannot make the inflate read past its entry. False for a blob that
// does not come from the archive.
bool ArchiveEntryBytes(const uint8_t* blob, size_t* sizeBytes) {
    const int count = ResourceArchive::EntryCount();
    const ArchiveEntry* first = ResourceArchive::EntryAt(0);
    if (count <= 0 || first == nullptr) return false;
    char name[sizeof(first->name) + 1];
    memcpy(name, first->name, sizeof(first->name));
    name[sizeof(first->name)] = '\0';
    // Entry 0 is always the first of its name, so it locates the data area.
    const uint8_t* firstData = ResourceArchive::DataOf(name);
    if (firstData == nullptr) return false;
    const uintptr_t dataArea = reinterpret_cast<uintptr_t>(firstData) - first->offset;
    for (int i = 0; i < count; ++i) {
        const ArchiveEntry* e = ResourceArchive::EntryAt(i);
        if (e == nullptr) break;
        if (dataArea + e->offset == reinterpret_cast<uintptr_t>(blob)) {
            *sizeBytes = e->size;
            return true;
        }
    }
    return false;
}
#endif

}  // namespace

SDL_Surface* LoadArchiveBitmap(const uint8_t* blob) {
    if (blob == nullptr) return nullptr;
#if DRAVIK_HAVE_ARCHIVE
    size_t entryBytes = 0;
    if (ArchiveEntryBytes(blob, &entryBytes)) return LoadArchiveBitmapChecked(blob, entryBytes);
#endif
    const uint32_t inflatedBytes = ReadU32LE(blob);
    const uint32_t packedBytes = ReadU32LE(blob + 4);
    if (inflatedBytes > kArchiveBitmapMaxInflatedBytes) {
        fputs("uncompress failed.\n", stderr);
        return nullptr;
    }
    return InflateAndLoad(blob, inflatedBytes, packedBytes);
}

SDL_Surface* LoadArchiveBitmapChecked(const uint8_t* blob, size_t blobSizeBytes) {
    if (blob == nullptr || blobSizeBytes < kArchiveBitmapHeaderBytes) return nullptr;
    const uint32_t inflatedBytes = ReadU32LE(blob);
    const uint32_t packedBytes = ReadU32LE(blob + 4);
    if (packedBytes > blobSizeBytes - kArchiveBitmapHeaderBytes) return nullptr;
    if (inflatedBytes > kArchiveBitmapMaxInflatedBytes) return nullptr;
    return InflateAndLoad(blob, inflatedBytes, packedBytes);
}

SDL_Surface* MakeKeyedCopy16(SDL_Surface* sheet, int width, int height) {
    if (sheet == nullptr || width <= 0 || height <= 0) return nullptr;
    SDL_SetColorKey(sheet, SDL_SRCCOLORKEY, 0);
    // All masks zero with 16 bits per pixel gives SDL's default RGB565 layout;
    // a new surface is all black, so keyed pixels of the sheet stay black.
    SDL_Surface* copy = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 16, 0, 0, 0, 0);
    if (copy == nullptr) return nullptr;
    SDL_Rect whole = {0, 0, Uint16(sheet->w), Uint16(sheet->h)};
    SDL_Rect origin = {0, 0, 0, 0};
    SDL_UpperBlit(sheet, &whole, copy, &origin);
    SDL_SetColorKey(copy, SDL_SRCCOLORKEY, 0);
    return copy;
}
