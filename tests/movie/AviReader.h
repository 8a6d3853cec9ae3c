// Test support: reads back an uncompressed AVI (main header, stream headers and formats,
// the data chunks of movi and the idx1 entries) so tests can check what a recorder wrote.
// A file in the extended layout is followed through its further RIFF parts, and its super
// and standard indexes are checked against the chunks they list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AviStreamInfo {
    std::string type;     // "vids" or "auds"
    std::string handler;
    uint32_t scale = 0;
    uint32_t rate = 0;
    uint32_t length = 0;
    uint32_t sampleSize = 0;
    std::vector<uint8_t> format;
    uint32_t superIndexEntries = 0;  // indx entries in use (extended layout)
    uint64_t superIndexDuration = 0; // the durations of the parts they list, added up
};

struct AviChunk {
    std::string id;  // "00db", "01wb", ...
    std::vector<uint8_t> data;
};

struct AviIndexEntry {
    std::string id;
    uint32_t flags = 0;
    uint32_t offset = 0;  // from the 'movi' tag
    uint32_t bytes = 0;
};

struct AviContents {
    uint32_t microsPerFrame = 0;
    uint32_t totalFrames = 0;     // avih: the frames of the first RIFF part
    bool extended = false;        // an 'odml' list with 'dmlh' was found
    uint32_t extendedFrames = 0;  // dmlh: the frames of all parts
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<AviStreamInfo> streams;
    std::vector<AviChunk> chunks;
    std::vector<AviIndexEntry> index;
    std::vector<uint32_t> chunkOffsets;  // of each chunk, from its part's 'movi' tag
    std::vector<size_t> chunkParts;      // the RIFF part of each chunk, from 0
    std::vector<uint64_t> partBytes;     // each RIFF part's size with its header

    // The chunks whose id ends in suffix ("db" pictures, "wb" sound).
    std::vector<const AviChunk*> ChunksOf(const char* suffix) const;
    // Every sound sample in the order written.
    std::vector<int16_t> Samples() const;
};

// Parses path; on failure returns false and says why in error.
bool ReadAvi(const std::string& path, AviContents& out, std::string& error);
