// Fuzzes the archive reader at its three layers: the input as a whole enciphered file,
// as the deciphered plain layer (sizes and zlib stream), and as an inflated image
// (directory checks), then reads every entry the reader hands out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "resources/ArchiveKey.h"
#include "resources/Blowfish.h"
#include "resources/ResourceArchive.h"

namespace {

constexpr const char* kKey = "dravik.dat";

// Reads every entry twice: by index through its own record, and by name as the game
// looks it up. Names may repeat (the lower index wins), so the named lookup is read
// with the size of the entry the name finds, never with the size of entry i.
void TouchEveryEntry(const uint8_t* dataArea) {
    volatile uint8_t sink = 0;
    for (int i = 0; i < ResourceArchive::EntryCount(); ++i) {
        const ArchiveEntry* e = ResourceArchive::EntryAt(i);
        const uint8_t* own = dataArea + e->offset;
        for (uint32_t k = 0; k < e->size; ++k) sink = sink + own[k];

        const unsigned found = ResourceArchive::IndexOf(e->name);
        if (found > unsigned(i)) __builtin_trap();  // entry i itself carries the name
        const ArchiveEntry* winner = ResourceArchive::EntryAt(int(found));
        const uint8_t* named = ResourceArchive::DataOf(e->name);
        const uint32_t namedSize = ResourceArchive::SizeOf(e->name);
        if (named != dataArea + winner->offset || namedSize != winner->size) __builtin_trap();
        for (uint32_t k = 0; k < namedSize; ++k) sink = sink + named[k];
    }
}

// The cipher's key schedule is the same for every input: made once.
const CBlowfish& Cipher() {
    static const CBlowfish cipher = MakeArchiveCipher(kKey);
    return cipher;
}

// The input as an inflated image, sealed as the packer seals one (sizes, zlib stream,
// padding, cipher), at the fastest compression: the reader takes any level.
std::vector<uint8_t> Sealed(const uint8_t* image, size_t size) {
    uLongf packed = compressBound(uLong(size));
    std::vector<uint8_t> file(8 + packed + 8, 0);
    if (compress2(&file[8], &packed, image, uLong(size), 1) != Z_OK) return {};
    for (int i = 0; i < 4; ++i) {
        file[size_t(i)] = uint8_t(size >> (8 * i));
        file[size_t(4 + i)] = uint8_t(packed >> (8 * i));
    }
    file.resize((8 + packed + 7) / 8 * 8);
    Cipher().EncipherLittleEndian(file.data(), file.size());
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const uint8_t* area = ResourceArchive::OpenFromMemory(data, size, kKey)) TouchEveryEntry(area);

    std::vector<uint8_t> plain(data, data + size);
    plain.resize((plain.size() + 7) / 8 * 8, 0);
    Cipher().EncipherLittleEndian(plain.data(), plain.size());
    if (const uint8_t* area = ResourceArchive::OpenFromMemory(plain.data(), plain.size(), kKey)) TouchEveryEntry(area);

    const std::vector<uint8_t> sealed = Sealed(data, size);
    if (const uint8_t* area = ResourceArchive::OpenFromMemory(sealed.data(), sealed.size(), kKey)) TouchEveryEntry(area);
    return 0;
}
