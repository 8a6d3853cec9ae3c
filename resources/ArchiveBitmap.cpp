// Images from the archive: inflating a BMP_ blob and loading the BMP it holds,
// and the fixed-size 16-bit keyed copies of the medal and grade sheets.
#include "resources/ArchiveBitmap.h"

#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#if DRAVIK_HAVE_ARCHIVE
#include "resources/ResourceArchive.h"
#endif

namespace {

// The header words are read byte by byte: an entry need not be aligned.
uint32_t ReadU32LE(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Inflates packedBytes of zlib stream with room for at most roomBytes of
// output, as a one-shot inflate of that capacity would: true when the stream
// ends within the room, false when it is damaged, cut short or needs more.
// The buffer grows with the output, so a header claiming far more room than
// its picture needs costs no more memory than the picture.
bool InflateWithin(const uint8_t* packed, uint32_t packedBytes, uint32_t roomBytes, std::vector<uint8_t>& out) {
    constexpr uint32_t kFirstChunkBytes = 64u << 10;
    z_stream zs = {};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(packed);
    zs.avail_in = packedBytes;
    // One byte at least so that the output pointer is valid even for no room.
    out.resize(std::max<uint32_t>(std::min(roomBytes, kFirstChunkBytes), 1));
    int rc;
    for (;;) {
        const size_t usableBytes = std::min<size_t>(out.size(), roomBytes);
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = uInt(usableBytes - zs.total_out);
        rc = inflate(&zs, Z_FINISH);
        // Grow only when the output filled the buffer and the room allows more.
        if (rc != Z_BUF_ERROR || zs.avail_out != 0 || usableBytes >= roomBytes) break;
        out.resize(std::min<size_t>(2 * out.size(), roomBytes));
    }
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

// SDL's BMP reader takes the header on trust: it reads a header the file does not
// hold as zeros, accepts a bit count no BMP has, negates a height of -2^31 and sizes
// the palette and the pixels by what the header says; the sheets that come of it
// cannot be blitted, or are far larger than their file. A sheet is refused for
// them here. Data that is no BMP is left to the reader, which refuses it.
bool HasSoundBmpHeader(const std::vector<uint8_t>& bmp) {
    constexpr size_t kFileHeaderBytes = 14, kShortInfoBytes = 12, kInfoBytes = 40;
    if (bmp.size() < 2 || bmp[0] != 'B' || bmp[1] != 'M') return true;
    if (bmp.size() < kFileHeaderBytes + kShortInfoBytes) return false;
    auto u16 = [&](size_t at) { return uint32_t(bmp[at]) | uint32_t(bmp[at + 1]) << 8; };
    int64_t width, height;
    uint32_t bits, colours = 0;
    if (ReadU32LE(&bmp[14]) == kShortInfoBytes) {  // 16-bit sides, no sign, no colour count
        width = u16(18), height = u16(20), bits = u16(24);
    } else {
        if (bmp.size() < kFileHeaderBytes + kInfoBytes) return false;
        width = int32_t(ReadU32LE(&bmp[18])), height = int32_t(ReadU32LE(&bmp[22])), bits = u16(28);
        colours = ReadU32LE(&bmp[46]);
    }
    static constexpr uint32_t kDepths[] = {1, 4, 8, 15, 16, 24, 32};
    if (std::find(std::begin(kDepths), std::end(kDepths), bits) == std::end(kDepths)) return false;
    if (bits <= 8 && colours > (1u << bits)) return false;
    constexpr int64_t kMaxSide = 32767;  // what a blit rectangle can span
    if (height < 0) height = -height;
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return false;
    const int64_t rowBytes = (width * (bits == 15 ? 16 : bits) + 31) / 32 * 4;
    return rowBytes * height <= int64_t(bmp.size());
}

SDL_Surface* InflateAndLoad(const uint8_t* blob, uint32_t inflatedBytes, uint32_t packedBytes) {
    // Room for S bytes: a stream that holds more than S bytes fails here
    // instead of loading a truncated picture, and one that holds fewer loads
    // from the bytes it produced. S = 0 only succeeds for an empty stream,
    // which the BMP reader then refuses. An absurd S (a damaged header) gets
    // no more room than any sheet could need.
    std::vector<uint8_t> bmp;
    const uint32_t roomBytes = std::min(inflatedBytes, kArchiveBitmapMaxInflatedBytes);
    if (!InflateWithin(blob + kArchiveBitmapHeaderBytes, packedBytes, roomBytes, bmp)) {
        fputs("uncompress failed.\n", stderr);
        return nullptr;
    }
    if (!HasSoundBmpHeader(bmp)) return nullptr;
    SDL_RWops* stream = SDL_RWFromMem(bmp.data(), int(bmp.size()));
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
    return InflateAndLoad(blob, ReadU32LE(blob), ReadU32LE(blob + 4));
}

SDL_Surface* LoadArchiveBitmapChecked(const uint8_t* blob, size_t blobSizeBytes) {
    if (blob == nullptr || blobSizeBytes < kArchiveBitmapHeaderBytes) return nullptr;
    // The inflate stops at the end of the stream, so a packed size that runs
    // past the entry only matters when the stream does: the inflate is given
    // the entry's bytes and fails on a stream cut short.
    const size_t entryPackedBytes = blobSizeBytes - kArchiveBitmapHeaderBytes;
    const uint32_t packedBytes = uint32_t(std::min<size_t>(ReadU32LE(blob + 4), entryPackedBytes));
    return InflateAndLoad(blob, ReadU32LE(blob), packedBytes);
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
