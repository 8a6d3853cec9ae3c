// CRipemd160: the 160-bit message digest (two parallel lines of five 16-step rounds over
// little-endian 512-bit blocks); the archive key is the digest of its path string.
#pragma once

#include <cstddef>
#include <cstdint>

class CRipemd160 {
public:
    static constexpr size_t kDigestBytes = 20;

    CRipemd160();
    // Adds length bytes of message; may be called any number of times before Finish.
    void Update(const uint8_t* data, size_t length);
    // Pads, processes the last block and writes the digest (low byte of h0 first).
    void Finish(uint8_t digest[kDigestBytes]);

    // The digest of one whole message.
    static void Digest(const uint8_t* data, size_t length, uint8_t digest[kDigestBytes]);

private:
    void Compress(const uint8_t block[64]);

    uint32_t h[5];
    uint8_t pending[64];
    size_t pendingBytes = 0;
    uint64_t totalBytes = 0;
};
