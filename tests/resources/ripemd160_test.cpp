// The digest against the published test vectors, including the long ones that cross
// block boundaries, and fed in odd pieces.
#include "resources/Ripemd160.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Digests are compared as lowercase hex text, so a mismatch prints readably. The one-shot Digest
// call is held to known answers first; its result then serves as the reference for the same
// message passed through Update in pieces and closed by Finish.
std::string HexDigest(const uint8_t digest[CRipemd160::kDigestBytes]) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < CRipemd160::kDigestBytes; ++i) {
        // The zero padding keeps two digits per byte: 0x0b must give "0b", as at the start of the
        // digest of "a".
        std::snprintf(two, sizeof(two), "%02x", digest[i]);
        out += two;
    }
    return out;
}

std::string DigestOf(const std::string& message) {
    uint8_t digest[CRipemd160::kDigestBytes];
    CRipemd160::Digest(reinterpret_cast<const uint8_t*>(message.data()), message.size(), digest);
    return HexDigest(digest);
}

TEST(Ripemd160, MatchesThePublishedVectors) {
    // Padding needs 9 bytes, so the 56-byte message already spills into a second 64-byte block. A
    // million bytes is exactly 15625 blocks, which leaves the padding a block of its own.
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
        {"a", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
        {"abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {"message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
        {"abcdefghijklmnopqrstuvwxyz", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "b0e20b6e3116640286ed3a87a5713079b21f5189"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
        {std::string(1000000, 'a'), "52783243c1697bdbe16d37f97f68f08325dc1528"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DigestOf(c.message), c.digest) << "message of " << c.message.size() << " bytes";
    }
}

TEST(Ripemd160, GivesTheSameDigestWhateverPiecesTheMessageArrivesIn) {
    const std::string message(1000, 'x');
    const std::string whole = DigestOf(message);
    // Sizes sit on both sides of the padding limit and the block size. Pieces of 7 drift across
    // block edges and end with one of 6 bytes (142 * 7 = 994); 999 leaves a single byte.
    for (size_t piece : {1u, 7u, 55u, 56u, 63u, 64u, 65u, 999u}) {
        CRipemd160 hash;
        for (size_t at = 0; at < message.size(); at += piece) {
            const size_t n = std::min(piece, message.size() - at);
            hash.Update(reinterpret_cast<const uint8_t*>(message.data()) + at, n);
        }
        uint8_t digest[CRipemd160::kDigestBytes];
        hash.Finish(digest);
        EXPECT_EQ(HexDigest(digest), whole) << "pieces of " << piece;
    }
}

}  // namespace
