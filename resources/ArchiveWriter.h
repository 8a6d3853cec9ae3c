// CArchiveWriter: builds an archive file in the reader's format: directory and data
// area, zlib-compressed, sizes in front, zero-padded and enciphered for a key string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CArchiveWriter {
public:
    // Adds an entry; false (nothing added) when the name has 36 or more characters or
    // a NUL, or the directory already holds 1024 entries. An empty name is allowed:
    // the format can hold it, though no lookup of the game asks for it.
    bool AddEntry(const std::string& name, const uint8_t* data, size_t bytes,
                  uint32_t loopStart, uint32_t loopMode);

    // The inflated image: N, the directory, 4 zero bytes, the data area.
    std::vector<uint8_t> BuildImage() const;

    // The whole archive file, enciphered for keyString (the bare file name the game
    // opens it under).
    std::vector<uint8_t> BuildFile(const char* keyString) const;

    // Compresses, frames and enciphers any image: u32 U, u32 C, zlib stream, zero padding.
    static std::vector<uint8_t> SealImage(const std::vector<uint8_t>& image, const char* keyString);

private:
    struct Entry {
        std::string name;
        std::vector<uint8_t> data;
        uint32_t loopStart;
        uint32_t loopMode;
    };
    std::vector<Entry> entries;
};
