// The block cipher: key schedule, the 16-round Feistel function and the archive's
// little-endian ECB walk.
#include "resources/Blowfish.h"

#include <cstring>

#include "resources/BlowfishTables.h"

namespace {

// The constructor mixes the key into p and s, and from then on both directions only read them, so
// one object can serve several threads at once. EncipherBlock and DecipherBlock work on two 32-bit
// halves, and the LittleEndian methods load and store those halves around them, block by block.
uint32_t LoadLE(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void StoreLE(uint8_t* b, uint32_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

}  // namespace

CBlowfish::CBlowfish(const uint8_t* key, size_t keyBytes) {
    std::memcpy(p, BlowfishTables::kInitialP, sizeof(p));
    std::memcpy(s, BlowfishTables::kInitialS, sizeof(s));
    if (keyBytes > kMaxKeyBytes) keyBytes = kMaxKeyBytes;
    // The key is taken cyclically, four bytes a word, most significant byte first.
    if (keyBytes > 0) {
        // A 20-byte key fills words 0 to 4, then word 5 starts again at key byte 0.
        size_t k = 0;
        for (uint32_t& word : p) {
            uint32_t data = 0;
            for (int i = 0; i < 4; ++i) {
                data = data << 8 | key[k];
                k = (k + 1) % keyBytes;
            }
            word ^= data;
        }
    }
    // The halves carry over from one call to the next, and each call uses the tables as changed so
    // far, so p must be finished before s and the order of the boxes matters.
    uint32_t left = 0, right = 0;
    for (int i = 0; i < 18; i += 2) {
        EncipherBlock(left, right);
        p[i] = left;
        p[i + 1] = right;
    }
    for (auto& box : s) {
        for (int i = 0; i < 256; i += 2) {
            EncipherBlock(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

uint32_t CBlowfish::Round(uint32_t x) const {
    // The sums wrap at 32 bits, and each index is one byte of x, so it stays within its box.
    return ((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
}

void CBlowfish::EncipherBlock(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; i += 2) {
        // Each pass does two rounds with the halves trading roles, which saves swapping them.
        l ^= p[i];
        r ^= Round(l);
        r ^= p[i + 1];
        l ^= Round(r);
    }
    l ^= p[16];
    r ^= p[17];
    // The halves leave crossed, so DecipherBlock finds the one last combined with p[17] on its
    // left and can undo that first.
    left = r;
    right = l;
}

void CBlowfish::DecipherBlock(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    // i runs 17, 15, down to 3, using p[17] to p[2]; the last two words follow the loop.
    for (int i = 17; i > 1; i -= 2) {
        l ^= p[i];
        r ^= Round(l);
        r ^= p[i - 1];
        l ^= Round(r);
    }
    l ^= p[1];
    r ^= p[0];
    left = r;
    right = l;
}

void CBlowfish::EncipherLittleEndian(uint8_t* data, size_t length) const {
    for (size_t at = 0; at + 8 <= length; at += 8) {
        uint32_t left = LoadLE(data + at), right = LoadLE(data + at + 4);
        EncipherBlock(left, right);
        StoreLE(data + at, left);
        StoreLE(data + at + 4, right);
    }
}

void CBlowfish::DecipherLittleEndian(uint8_t* data, size_t length) const {
    // ECB: the blocks are independent, so four go through the rounds side by side
    // and the processor overlaps their table lookups (each block alone is one long
    // chain of dependent lookups).
    constexpr int kWays = 4;
    size_t at = 0;
    for (; at + 8 * kWays <= length; at += 8 * kWays) {
        uint32_t l[kWays], r[kWays];
        for (int w = 0; w < kWays; ++w) {
            l[w] = LoadLE(data + at + 8 * w);
            r[w] = LoadLE(data + at + 8 * w + 4);
        }
        for (int i = 17; i > 1; i -= 2) {
            for (int w = 0; w < kWays; ++w) {
                l[w] ^= p[i];
                r[w] ^= Round(l[w]);
                r[w] ^= p[i - 1];
                l[w] ^= Round(r[w]);
            }
        }
        for (int w = 0; w < kWays; ++w) {
            StoreLE(data + at + 8 * w, r[w] ^ p[0]);
            StoreLE(data + at + 8 * w + 4, l[w] ^ p[1]);
        }
    }
    for (; at + 8 <= length; at += 8) {
        uint32_t left = LoadLE(data + at), right = LoadLE(data + at + 4);
        DecipherBlock(left, right);
        StoreLE(data + at, left);
        StoreLE(data + at + 4, right);
    }
}
