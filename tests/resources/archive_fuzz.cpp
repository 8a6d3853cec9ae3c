// Fuzzes the archive reader at its three layers: the input as a whole enciphered file,
// as the deciphered plain layer (sizes and zlib stream), and as an inflated image
// (directory checks), then reads every entry the reader hands out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/ArchiveKey.h"
#include "resources/ArchiveWriter.h"
#include "resources/ResourceArchive.h"

namespace {

constexpr const char* kKey = "dravik.dat";

void TouchEveryEntry() {
    volatile uint8_t sink = 0;
    for (int i = 0; i < ResourceArchive::EntryCount(); ++i) {
        const ArchiveEntry* e = ResourceArchive::EntryAt(i);
        const uint8_t* bytes = ResourceArchive::DataOf(e->name);
        for (uint32_t k = 0; k < e->size; ++k) sink = sink + bytes[k];
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (ResourceArchive::OpenFromMemory(data, size, kKey)) TouchEveryEntry();

    std::vector<uint8_t> plain(data, data + size);
    plain.resize((plain.size() + 7) / 8 * 8, 0);
    MakeArchiveCipher(kKey).EncipherLittleEndian(plain.data(), plain.size());
    if (ResourceArchive::OpenFromMemory(plain.data(), plain.size(), kKey)) TouchEveryEntry();

    const std::vector<uint8_t> sealed = CArchiveWriter::SealImage(std::vector<uint8_t>(data, data + size), kKey);
    if (ResourceArchive::OpenFromMemory(sealed.data(), sealed.size(), kKey)) TouchEveryEntry();
    return 0;
}
