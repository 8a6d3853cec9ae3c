// The archive key: the whole 20-byte digest of the path string is the cipher key.
#include "resources/ArchiveKey.h"

#include <cstring>

#include "resources/Ripemd160.h"

CBlowfish MakeArchiveCipher(const char* keyString) {
    uint8_t digest[CRipemd160::kDigestBytes];
    CRipemd160::Digest(reinterpret_cast<const uint8_t*>(keyString), std::strlen(keyString), digest);
    CBlowfish cipher(digest, sizeof(digest));
    std::memset(digest, 0, sizeof(digest));
    return cipher;
}
