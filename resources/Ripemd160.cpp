// The digest: message schedule tables, the compression function and the MD-style
// padding (a 1 bit, zeros, the bit length as a little-endian 64-bit number).
#include "resources/Ripemd160.h"

#include <cstring>

namespace {

// Word of the block read in step j (0..79), left line and right line.
constexpr uint8_t kWordLeft[80] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11, 8,
    3, 10, 14, 4, 9, 15, 8, 1, 2, 7, 0, 6, 13, 11, 5, 12,
    1, 9, 11, 10, 0, 8, 12, 4, 13, 3, 7, 15, 14, 5, 6, 2,
    4, 0, 5, 9, 7, 12, 2, 10, 14, 1, 3, 8, 11, 6, 15, 13,
};
// Each row of 16 in both word tables is a permutation of 0..15, so every round reads each word of
// the block exactly once, in a different order.
constexpr uint8_t kWordRight[80] = {
    5, 14, 7, 0, 9, 2, 11, 4, 13, 6, 15, 8, 1, 10, 3, 12,
    6, 11, 3, 7, 0, 13, 5, 10, 14, 15, 8, 12, 4, 9, 1, 2,
    15, 5, 1, 3, 7, 14, 6, 9, 11, 8, 12, 2, 10, 0, 4, 13,
    8, 6, 4, 1, 3, 11, 15, 0, 5, 12, 2, 13, 9, 7, 10, 14,
    12, 15, 10, 4, 1, 5, 8, 7, 6, 2, 13, 14, 0, 3, 9, 11,
};
// Left rotation in bits of step j.
constexpr uint8_t kShiftLeft[80] = {
    11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8,
    7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 11, 7, 13, 12,
    11, 13, 6, 7, 14, 9, 13, 15, 14, 8, 13, 6, 5, 12, 7, 5,
    11, 12, 14, 15, 14, 15, 9, 8, 9, 14, 5, 6, 8, 6, 5, 12,
    9, 15, 5, 11, 6, 8, 13, 12, 5, 12, 13, 14, 11, 8, 5, 6,
};
constexpr uint8_t kShiftRight[80] = {
    8, 9, 9, 11, 13, 15, 15, 5, 7, 7, 8, 11, 14, 14, 12, 6,
    9, 13, 15, 7, 12, 8, 9, 11, 7, 7, 12, 7, 6, 15, 13, 11,
    9, 7, 15, 11, 8, 6, 6, 14, 12, 13, 5, 14, 13, 13, 7, 5,
    15, 5, 8, 11, 14, 14, 6, 14, 6, 9, 12, 9, 12, 5, 15, 8,
    8, 5, 12, 9, 12, 5, 14, 6, 8, 13, 6, 5, 15, 13, 11, 11,
};
// The tables are uint8_t, so sizeof counts their entries. A dropped number would otherwise be
// filled with a silent zero at the end.
static_assert(sizeof(kWordLeft) == 80 && sizeof(kWordRight) == 80, "80 steps per line");
static_assert(sizeof(kShiftLeft) == 80 && sizeof(kShiftRight) == 80, "80 steps per line");

// Additive constant of each 16-step round.
constexpr uint32_t kConstLeft[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
constexpr uint32_t kConstRight[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};

// n must be 1 to 31, because n = 0 would shift by 32, which is undefined. The callers pass 5 to 15
// from the shift tables, or 10.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The five boolean functions; the right line uses them in the opposite order.
inline uint32_t F(int round, uint32_t x, uint32_t y, uint32_t z) {
    switch (round) {
        case 0: return x ^ y ^ z;
        case 1: return (x & y) | (~x & z);
        case 2: return (x | ~y) ^ z;
        case 3: return (x & z) | (y & ~z);
        default: return x ^ (y | ~z);
    }
}

}  // namespace

// An object serves one message: Finish does not restore this starting state, so a second message
// needs a new object.
CRipemd160::CRipemd160() : h{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0} {}

void CRipemd160::Compress(const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        const uint8_t* b = block + 4 * i;
        // Building the word byte by byte gives the same value on any host byte order and needs no
        // alignment of block.
        x[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    // Both lines start from the same state, and h stays unchanged until they are joined after step
    // 80.
    uint32_t al = h[0], bl = h[1], cl = h[2], dl = h[3], el = h[4];
    uint32_t ar = h[0], br = h[1], cr = h[2], dr = h[3], er = h[4];
    for (int j = 0; j < 80; ++j) {
        const int round = j / 16;
        // The sums wrap modulo 2^32 on purpose. t is taken before the registers shift, since it
        // needs the old al and el.
        uint32_t t = Rotl(al + F(round, bl, cl, dl) + x[kWordLeft[j]] + kConstLeft[round], kShiftLeft[j]) + el;
        al = el;
        el = dl;
        dl = Rotl(cl, 10);
        cl = bl;
        bl = t;
        // Only the boolean function runs backwards here: step 0 uses F(4) on this line and F(0) on
        // the left, while constants are indexed by round on both.
        t = Rotl(ar + F(4 - round, br, cr, dr) + x[kWordRight[j]] + kConstRight[round], kShiftRight[j]) + er;
        ar = er;
        er = dr;
        dr = Rotl(cr, 10);
        cr = br;
        br = t;
    }
    // The old h[1] is needed for the new h[0] but is overwritten first, so that sum waits in t.
    // h[0] is stored last because h[4] still reads its old value.
    const uint32_t t = h[1] + cl + dr;
    h[1] = h[2] + dl + er;
    h[2] = h[3] + el + ar;
    h[3] = h[4] + al + br;
    h[4] = h[0] + bl + cr;
    h[0] = t;
}

void CRipemd160::Update(const uint8_t* data, size_t length) {
    totalBytes += length;
    if (pendingBytes > 0) {
        // pendingBytes is below 64 between calls. With 60 pending and 10 new bytes, take is 4, the
        // block is compressed and the other 6 become pending.
        const size_t take = length < 64 - pendingBytes ? length : 64 - pendingBytes;
        std::memcpy(pending + pendingBytes, data, take);
        pendingBytes += take;
        data += take;
        length -= take;
        if (pendingBytes < 64) return;
        Compress(pending);
        pendingBytes = 0;
    }
    // Whole blocks are compressed straight from the caller's memory; just the tail is copied.
    for (; length >= 64; data += 64, length -= 64) Compress(data);
    if (length > 0) {
        std::memcpy(pending, data, length);
        pendingBytes = length;
    }
}

void CRipemd160::Finish(uint8_t digest[kDigestBytes]) {
    // Taken before padding, because the Update calls below also add to totalBytes.
    const uint64_t bits = totalBytes * 8;
    // At most 64 of these bytes are used: 55 pending bytes need 1 pad byte, 56 need 64, as the
    // length no longer fits in that block.
    uint8_t pad[72] = {0x80};
    // Pad to 56 bytes mod 64, then the 8-byte bit length.
    const size_t padBytes = pendingBytes < 56 ? 56 - pendingBytes : 120 - pendingBytes;
    uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i) lengthBytes[i] = uint8_t(bits >> (8 * i));
    Update(pad, padBytes);
    // The padding left exactly 56 bytes pending, so these 8 fill the block and trigger the final
    // Compress. h holds the result only after this call.
    Update(lengthBytes, 8);
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 4; ++k) digest[4 * i + k] = uint8_t(h[i] >> (8 * k));
    }
}

void CRipemd160::Digest(const uint8_t* data, size_t length, uint8_t digest[kDigestBytes]) {
    CRipemd160 hash;
    hash.Update(data, length);
    hash.Finish(digest);
}
