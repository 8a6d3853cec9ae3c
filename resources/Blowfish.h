// CBlowfish: the 64-bit block cipher with the standard key schedule and 16 rounds, and
// the archive's block convention (two little-endian words, lower address = left half).
#pragma once

#include <cstddef>
#include <cstdint>

class CBlowfish {
public:
    static constexpr size_t kMaxKeyBytes = 56;

    // Runs the key schedule over keyBytes bytes of key (1 to 56; longer keys are cut
    // at 56, as the schedule only ever reads that many).
    CBlowfish(const uint8_t* key, size_t keyBytes);

    // One block as two 32-bit halves, in place.
    void EncipherBlock(uint32_t& left, uint32_t& right) const;
    void DecipherBlock(uint32_t& left, uint32_t& right) const;

    // ECB over whole 8-byte blocks with little-endian halves; a trailing partial block
    // (length not a multiple of 8) is left untouched.
    void EncipherLittleEndian(uint8_t* data, size_t length) const;
    void DecipherLittleEndian(uint8_t* data, size_t length) const;

private:
    uint32_t Round(uint32_t x) const;

    uint32_t p[18];
    uint32_t s[4][256];
};
