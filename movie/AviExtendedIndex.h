// The chunks of the extended (AVI 2.0) layout that lets a movie pass the 4 GiB of a plain
// AVI: the per-stream super index in hdrl ('indx'), the extended header list ('odml'
// with 'dmlh') and the standard index ('ix00', 'ix01', ...) of a stream in one RIFF part.
#pragma once

#include <cstdint>
#include <vector>

namespace AviExtendedIndex {

// Super index entries reserved per stream in hdrl: one per RIFF part, so a movie can
// hold this many parts (at about 1 GiB a part, far more than the longest render).
constexpr uint32_t kSuperIndexEntries = 256;
// Bytes of an 'indx' chunk with its header, as reserved in hdrl.
constexpr uint32_t kSuperIndexChunkBytes = 8 + 24 + 16 * kSuperIndexEntries;
// Bytes of the 'odml' list with its 'dmlh' chunk.
constexpr uint32_t kExtendedHeaderListBytes = 12 + 8 + 248;
// Bytes of a standard index chunk: its header, then eight bytes a data chunk.
constexpr uint32_t kStandardIndexHeaderBytes = 8 + 24;
constexpr uint32_t kStandardIndexEntryBytes = 8;

// One data chunk of a RIFF part as its stream's standard index lists it.
struct PartChunk {
    uint32_t dataOffset;  // of the chunk's data (past its 8-byte header), from the part's 'movi' tag
    uint32_t bytes;
    bool keyFrame;
};

// One RIFF part of a stream as the super index lists it.
struct SuperIndexEntry {
    uint64_t indexOffset;  // file offset of the part's standard index chunk
    uint32_t indexBytes;   // its size with its header
    uint32_t duration;     // stream units (frames, samples) in the part
};

// Appends the 'indx' chunk of a stream whose data chunks are chunkId: the entries in use,
// then empty ones up to kSuperIndexEntries, so that it always takes the reserved bytes.
void PutSuperIndex(std::vector<uint8_t>& b, uint32_t chunkId, const std::vector<SuperIndexEntry>& entries);
// Appends LIST 'odml' { 'dmlh' } with the movie's frames over all its parts.
void PutExtendedHeaderList(std::vector<uint8_t>& b, uint32_t totalFrames);
// Appends the standard index chunk ('ix' and the stream's two digits) of one stream in a
// part whose 'movi' tag lies at moviTagOffset in the file.
void PutStandardIndex(std::vector<uint8_t>& b, uint32_t chunkId, uint64_t moviTagOffset,
                      const std::vector<PartChunk>& chunks);

}  // namespace AviExtendedIndex
