// Building an archive: the inflated image laid out entry after entry, then the framing,
// compression at level 9 and the cipher that the reader undoes.
#include "resources/ArchiveWriter.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

#include "resources/ArchiveKey.h"
#include "resources/ResourceArchive.h"

namespace {

// Entries gathered by AddEntry stay in memory in call order until BuildImage flattens them into
// one buffer and SealImage packs and enciphers that buffer, with BuildFile chaining the two.
// Building leaves the entry list as it was, so more entries can follow and the file can be built
// again. AddEntry refuses an entry by returning false, while the later steps throw.
constexpr size_t kEntryBytes = 56;
constexpr size_t kNameBytes = 36;

void PutLE(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
    out[at + 2] = uint8_t(v >> 16);
    out[at + 3] = uint8_t(v >> 24);
}

}  // namespace

bool CArchiveWriter::AddEntry(const std::string& name, const uint8_t* data, size_t bytes,
                              uint32_t loopStart, uint32_t loopMode) {
    // A name of at most 35 characters leaves a zero in its 36-byte field, which IsValidImage
    // insists on. Duplicate names are accepted, but lookups find only the first.
    if (name.size() >= kNameBytes || name.find('\0') != std::string::npos) return false;
    if (entries.size() >= size_t(ResourceArchive::kMaxEntries)) return false;
    entries.push_back(Entry{name, std::vector<uint8_t>(data, data + bytes), loopStart, loopMode});
    return true;
}

std::vector<uint8_t> CArchiveWriter::BuildImage() const {
    const size_t dataStart = 4 + kEntryBytes * entries.size() + 4;
    size_t total = dataStart;
    for (const Entry& e : entries) total += e.data.size();
    // Offsets and sizes are stored in 32 bits; bounding the total here keeps the casts below
    // lossless.
    if (total > 0xFFFFFFFFu) throw std::length_error("archive image above 4 GiB");
    std::vector<uint8_t> image(total, 0);
    PutLE(image, 0, uint32_t(entries.size()));
    size_t offset = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const size_t record = 4 + kEntryBytes * i;
        std::memcpy(&image[record], e.name.data(), e.name.size());
        // Offsets count from the data area, not the image: after a first entry of 10 bytes, the
        // second gets 10.
        PutLE(image, record + 36, uint32_t(offset));
        PutLE(image, record + 40, uint32_t(e.data.size()));
        PutLE(image, record + 44, e.loopStart);
        PutLE(image, record + 48, 0);
        PutLE(image, record + 52, e.loopMode);
        if (!e.data.empty()) std::memcpy(&image[dataStart + offset], e.data.data(), e.data.size());
        offset += e.data.size();
    }
    return image;
}

std::vector<uint8_t> CArchiveWriter::SealImage(const std::vector<uint8_t>& image, const char* keyString) {
    uLongf compressedBytes = compressBound(image.size());
    std::vector<uint8_t> file(8 + compressedBytes + 8, 0);
    if (compress2(&file[8], &compressedBytes, image.data(), image.size(), 9) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    PutLE(file, 0, uint32_t(image.size()));
    PutLE(file, 4, uint32_t(compressedBytes));
    // Zero padding to whole cipher blocks.
    file.resize((8 + compressedBytes + 7) / 8 * 8);
    // With 13 compressed bytes, 21 rounds up to 24 and three bytes are cleared. DecodeInPlace
    // refuses a length that is not a multiple of 8.
    std::memset(&file[8 + compressedBytes], 0, file.size() - 8 - compressedBytes);
    // The size words are enciphered too, so they must be in place before this call.
    MakeArchiveCipher(keyString).EncipherLittleEndian(file.data(), file.size());
    return file;
}

std::vector<uint8_t> CArchiveWriter::BuildFile(const char* keyString) const {
    return SealImage(BuildImage(), keyString);
}
