// The cipher against the published ECB known-answer vectors, and the archive's
// little-endian block convention on top of it.
#include "resources/Blowfish.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Turns each pair of digits into a byte, so "4EF9" gives 4E F9. A last unpaired digit is dropped,
// and std::stoul throws if a pair doesn't start with a number.
std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

// Bytes 4E F9 97 45 give 0x4EF99745, the order in which the published vectors are written. The
// casts come before the shifts because a byte promoted to int would overflow when shifted by 24.
// Four bytes must follow at.
uint32_t BigEndianWord(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Hex strings: plain and cipher are one block of 16 digits, while the key's length sets the key
// size.
struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// The classic ECB set: 8-byte keys.
const Vector kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
};

// The variable-key set: plaintext FEDCBA9876543210 under the first 1..24 bytes of one key.
const char* const kVariableKey = "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677";
// Index i holds the result for the first i + 1 key bytes: the first under F0 alone, the last under
// all 24.
const char* const kVariableKeyCiphers[24] = {
    "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05",
    "B39E44481BDB1E6E", "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82",
    "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
    "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C",
    "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
    "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
};

// Enciphers in place, then deciphers that result. The comparison with the published ciphertext is
// what proves the cipher: a wrong one that merely undoes itself would pass the second half alone.
void ExpectVector(const std::vector<uint8_t>& key, const std::string& plainHex, const std::string& cipherHex) {
    const CBlowfish cipher(key.data(), key.size());
    const std::vector<uint8_t> plain = Hex(plainHex), expected = Hex(cipherHex);
    uint32_t left = BigEndianWord(plain, 0), right = BigEndianWord(plain, 4);
    cipher.EncipherBlock(left, right);
    EXPECT_EQ(left, BigEndianWord(expected, 0)) << "plain " << plainHex;
    EXPECT_EQ(right, BigEndianWord(expected, 4)) << "plain " << plainHex;
    cipher.DecipherBlock(left, right);
    EXPECT_EQ(left, BigEndianWord(plain, 0));
    EXPECT_EQ(right, BigEndianWord(plain, 4));
}

TEST(Blowfish, EnciphersAndDeciphersThePublishedEcbVectors) {
    for (const Vector& v : kEcbVectors) {
        SCOPED_TRACE(v.key);
        ExpectVector(Hex(v.key), v.plain, v.cipher);
    }
}

TEST(Blowfish, MatchesTheVariableKeyLengthVectors) {
    const std::vector<uint8_t> fullKey = Hex(kVariableKey);
    // Starts at 1, since a key needs at least one byte. Blowfish repeats a short key to fill its
    // 32-bit subkey words, so length 3 makes the first word F0E1D2F0; lengths that don't divide by
    // 4 test that wrap.
    for (size_t length = 1; length <= 24; ++length) {
        SCOPED_TRACE(length);
        ExpectVector(std::vector<uint8_t>(fullKey.begin(), fullKey.begin() + length), "FEDCBA9876543210",
                     kVariableKeyCiphers[length - 1]);
    }
}

TEST(Blowfish, ArchiveBlocksReadTheirHalvesAsLittleEndianWordsLowerAddressLeft) {
    const std::vector<uint8_t> key = Hex("0000000000000000");
    const CBlowfish cipher(key.data(), key.size());
    // Two blocks of zero words; the known ciphertext 4EF99745 6198DD78 is stored low byte first.
    std::vector<uint8_t> data(16, 0);
    // Zero words read the same in either byte order, so this part shows only how the result is
    // stored: 0x4EF99745 goes out as 45 97 F9 4E, left half first.
    cipher.EncipherLittleEndian(data.data(), data.size());
    const std::vector<uint8_t> block = {0x45, 0x97, 0xF9, 0x4E, 0x78, 0xDD, 0x98, 0x61};
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 8), block);
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 8, data.end()), block) << "ECB: no chaining";

    // The same words read big-endian would be a different plaintext: the convention matters.
    std::vector<uint8_t> text = Hex("0123456789ABCDEF0011223344556677");
    // Kept because the calls below overwrite text in place, and the round trip needs something to
    // compare with.
    const std::vector<uint8_t> original = text;
    cipher.EncipherLittleEndian(text.data(), text.size());
    // The first block as the archive reads it: 01 23 45 67 becomes 0x67452301 on the left, 89 AB
    // CD EF becomes 0xEFCDAB89 on the right. Enciphering these words directly must give the same
    // bytes as the buffer call.
    uint32_t left = 0x67452301, right = 0xEFCDAB89;
    cipher.EncipherBlock(left, right);
    // Three bytes settle the layout: the low and the high byte of the left half at 0 and 3, then
    // the low byte of the right half at 4.
    EXPECT_EQ(text[0], uint8_t(left));
    EXPECT_EQ(text[3], uint8_t(left >> 24));
    EXPECT_EQ(text[4], uint8_t(right));
    cipher.DecipherLittleEndian(text.data(), text.size());
    EXPECT_EQ(text, original);
}

}  // namespace
