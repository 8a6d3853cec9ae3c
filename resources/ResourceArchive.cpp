// The process-wide archive: reading the file, deciphering it, the one-shot inflate,
// the checks that keep a damaged file from reaching outside its buffers, and lookups.
#include "resources/ResourceArchive.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "resources/ArchiveKey.h"

namespace ResourceArchive {
namespace {

constexpr size_t kEntryBytes = 56;
constexpr size_t kHeaderBytes = 8;  // U and C in front of the zlib stream
// deflate never packs more than 1032 output bytes into one input byte, so a U beyond
// this cannot come from the C bytes present and is refused before any allocation.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlackBytes = 64;

uint32_t LoadLE(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The opened archive. The image is never freed: every pointer handed out points into it.
struct State {
    ArchiveEntry directory[kMaxEntries];
    int entryCount = 0;
    const std::vector<uint8_t>* image = nullptr;
    const uint8_t* dataStart = nullptr;
};
State g_state;

// Offset of the data area inside an image of N entries.
uint64_t DataAreaOffset(uint64_t entryCount) { return 4 + kEntryBytes * entryCount + 4; }

void ReadEntry(const uint8_t* record, ArchiveEntry& entry) {
    std::memcpy(entry.name, record, sizeof(entry.name));
    entry.offset = LoadLE(record + 36);
    entry.size = LoadLE(record + 40);
    entry.loopStart = LoadLE(record + 44);
    entry.reserved = LoadLE(record + 48);
    entry.loopMode = LoadLE(record + 52);
}

// Shared tail of DecodeFile: the sizes, then the inflate into a buffer of exactly U bytes.
// Sizes that no stream could satisfy count as a failed inflate: that is what a file
// deciphered under another key's garbage looks like.
DecodeStatus Inflate(const uint8_t* plain, size_t plainBytes, std::vector<uint8_t>& image) {
    const uint32_t inflatedBytes = LoadLE(plain);
    const uint32_t compressedBytes = LoadLE(plain + 4);
    if (compressedBytes > plainBytes - kHeaderBytes) return DecodeStatus::kInflateFailed;
    if (inflatedBytes > compressedBytes * kMaxInflateRatio + kInflateSlackBytes) return DecodeStatus::kInflateFailed;
    try {
        image.assign(inflatedBytes, 0);
    } catch (const std::bad_alloc&) {
        return DecodeStatus::kInflateFailed;
    }
    uLongf outBytes = inflatedBytes;
    if (uncompress(image.data(), &outBytes, plain + kHeaderBytes, compressedBytes) != Z_OK) {
        return DecodeStatus::kInflateFailed;
    }
    // A stream shorter than U leaves zeros at the end of the image, as the file says U.
    return DecodeStatus::kOk;
}

// Deciphers the file in place, then inflates and checks it.
DecodeStatus DecodeInPlace(uint8_t* file, size_t fileBytes, const char* keyString,
                           std::vector<uint8_t>& image) {
    if (fileBytes < kHeaderBytes || fileBytes % 8 != 0) return DecodeStatus::kMalformed;
    MakeArchiveCipher(keyString).DecipherLittleEndian(file, fileBytes);
    const DecodeStatus status = Inflate(file, fileBytes, image);
    if (status != DecodeStatus::kOk) return status;
    return IsValidImage(image.data(), image.size()) ? DecodeStatus::kOk : DecodeStatus::kMalformed;
}

// Makes the decoded image the process-wide archive.
const uint8_t* Install(std::vector<uint8_t>& decoded) {
    std::vector<uint8_t>* image = new (std::nothrow) std::vector<uint8_t>();
    if (image == nullptr) return nullptr;
    image->swap(decoded);
    // The image lives until the process ends; a second Open (tests, the fuzzer) lets the
    // first one go, which the game never does.
    delete g_state.image;
    const uint8_t* bytes = image->data();
    const int entryCount = int(LoadLE(bytes));
    std::memset(g_state.directory, 0, sizeof(g_state.directory));
    for (int i = 0; i < entryCount; ++i) ReadEntry(bytes + 4 + kEntryBytes * i, g_state.directory[i]);
    g_state.entryCount = entryCount;
    g_state.image = image;
    g_state.dataStart = bytes + DataAreaOffset(entryCount);
    return g_state.dataStart;
}

const uint8_t* Report(DecodeStatus status, std::vector<uint8_t>& decoded) {
    if (status == DecodeStatus::kInflateFailed) std::fputs("uncompress failed.\n", stderr);
    if (status != DecodeStatus::kOk) return nullptr;
    return Install(decoded);
}

}  // namespace

DecodeStatus DecodeFile(const uint8_t* file, size_t fileBytes, const char* keyString,
                        std::vector<uint8_t>& image) {
    if (fileBytes < kHeaderBytes || fileBytes % 8 != 0) return DecodeStatus::kMalformed;
    std::vector<uint8_t> plain;
    try {
        plain.assign(file, file + fileBytes);
    } catch (const std::bad_alloc&) {
        return DecodeStatus::kMalformed;
    }
    return DecodeInPlace(plain.data(), plain.size(), keyString, image);
}

bool IsValidImage(const uint8_t* image, size_t imageBytes) {
    if (imageBytes < 4) return false;
    const uint32_t entryCount = LoadLE(image);
    if (entryCount > uint32_t(kMaxEntries)) return false;
    const uint64_t dataOffset = DataAreaOffset(entryCount);
    if (dataOffset > imageBytes) return false;
    const uint64_t dataBytes = imageBytes - dataOffset;
    for (uint32_t i = 0; i < entryCount; ++i) {
        ArchiveEntry entry;
        ReadEntry(image + 4 + kEntryBytes * i, entry);
        if (std::memchr(entry.name, 0, sizeof(entry.name)) == nullptr) return false;
        if (uint64_t(entry.offset) + entry.size > dataBytes) return false;
    }
    return true;
}

const uint8_t* OpenFromMemory(const uint8_t* file, size_t fileBytes, const char* keyString) {
    std::vector<uint8_t> decoded;
    return Report(DecodeFile(file, fileBytes, keyString, decoded), decoded);
}

const uint8_t* Open(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return nullptr;
    std::vector<uint8_t> file;
    bool readAll = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long length = std::ftell(f);
        if (length >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            try {
                file.resize(size_t(length));
                readAll = std::fread(file.data(), 1, file.size(), f) == file.size();
            } catch (const std::bad_alloc&) {
                readAll = false;
            }
        }
    }
    std::fclose(f);
    if (!readAll) return nullptr;
    std::vector<uint8_t> decoded;
    const DecodeStatus status = DecodeInPlace(file.data(), file.size(), path, decoded);
    file = std::vector<uint8_t>();  // the file buffer goes before the image is kept
    return Report(status, decoded);
}

unsigned IndexOf(const char* name) {
    for (int i = 0; i < g_state.entryCount; ++i) {
        if (std::strcmp(g_state.directory[i].name, name) == 0) return unsigned(i);
    }
    return kNotFound;
}

const uint8_t* DataOf(const char* name) {
    const unsigned index = IndexOf(name);
    if (index == kNotFound) return nullptr;
    return g_state.dataStart + g_state.directory[index].offset;
}

uint32_t SizeOf(const char* name) {
    const unsigned index = IndexOf(name);
    return index == kNotFound ? 0 : g_state.directory[index].size;
}

const ArchiveEntry* EntryAt(int index) {
    if (index < 0 || index >= kMaxEntries) return nullptr;
    return &g_state.directory[index];
}

int EntryCount() { return g_state.entryCount; }

}  // namespace ResourceArchive
