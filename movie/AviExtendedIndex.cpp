// The extended layout's index chunks, laid out field by field.
//
//   indx (super index):   WORD longs per entry (4), BYTE subtype (0), BYTE type (0: an
//                         index of indexes), DWORD entries in use, DWORD chunk id,
//                         3 DWORD reserved; then per entry QWORD offset, DWORD size,
//                         DWORD duration
//   ixNN (standard index): WORD longs per entry (2), BYTE subtype (0), BYTE type (1: an
//                         index of chunks), DWORD entries in use, DWORD chunk id, QWORD
//                         base offset, DWORD reserved; then per chunk DWORD offset of its
//                         data from the base, DWORD size with bit 31 set when it is not
//                         a key frame
//   dmlh:                 DWORD total frames, then 61 reserved DWORDs (248 bytes)
#include "movie/AviExtendedIndex.h"

#include "movie/AviBytes.h"

namespace AviExtendedIndex {

namespace {

constexpr uint8_t kIndexOfIndexes = 0x00;
constexpr uint8_t kIndexOfChunks = 0x01;
constexpr uint32_t kNotKeyFrame = 0x80000000u;
constexpr uint32_t kExtendedHeaderBytes = 248;

}  // namespace

void PutSuperIndex(std::vector<uint8_t>& b, uint32_t chunkId, const std::vector<SuperIndexEntry>& entries) {
    using namespace AviBytes;
    PutTag(b, "indx");
    Put32(b, kSuperIndexChunkBytes - 8);
    Put16(b, 4);
    b.push_back(0);
    b.push_back(kIndexOfIndexes);
    Put32(b, static_cast<uint32_t>(entries.size()));
    Put32(b, chunkId);
    for (int i = 0; i < 3; ++i) Put32(b, 0);
    for (uint32_t i = 0; i < kSuperIndexEntries; ++i) {
        const SuperIndexEntry e = i < entries.size() ? entries[i] : SuperIndexEntry{0, 0, 0};
        Put64(b, e.indexOffset);
        Put32(b, e.indexBytes);
        Put32(b, e.duration);
    }
}

void PutExtendedHeaderList(std::vector<uint8_t>& b, uint32_t totalFrames) {
    using namespace AviBytes;
    PutTag(b, "LIST");
    Put32(b, kExtendedHeaderListBytes - 8);
    PutTag(b, "odml");
    PutTag(b, "dmlh");
    Put32(b, kExtendedHeaderBytes);
    Put32(b, totalFrames);
    for (uint32_t i = 4; i < kExtendedHeaderBytes; i += 4) Put32(b, 0);
}

void PutStandardIndex(std::vector<uint8_t>& b, uint32_t chunkId, uint64_t moviTagOffset,
                      const std::vector<PartChunk>& chunks) {
    using namespace AviBytes;
    // The chunk's own id: "ix" and the two digits its data chunks start with.
    const uint32_t digits = chunkId & 0xFFFFu;
    Put32(b, static_cast<uint32_t>('i') | static_cast<uint32_t>('x') << 8 | digits << 16);
    Put32(b, static_cast<uint32_t>(kStandardIndexHeaderBytes - 8 + kStandardIndexEntryBytes * chunks.size()));
    Put16(b, 2);
    b.push_back(0);
    b.push_back(kIndexOfChunks);
    Put32(b, static_cast<uint32_t>(chunks.size()));
    Put32(b, chunkId);
    Put64(b, moviTagOffset);
    Put32(b, 0);
    for (const PartChunk& c : chunks) {
        Put32(b, c.dataOffset);
        Put32(b, c.bytes | (c.keyFrame ? 0 : kNotKeyFrame));
    }
}

}  // namespace AviExtendedIndex
