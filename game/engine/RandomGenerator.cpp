// The xorshift128 stream, its state file, and the history rule that turns raw
// numbers into piece ids.
#include "game/engine/RandomGenerator.h"

#include <cstdio>

namespace Game {
namespace {

uint32_t ReadLittleEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

uint32_t RandomState::Next() {
    uint32_t& x = words[0];
    uint32_t& y = words[1];
    uint32_t& z = words[2];
    uint32_t& w = words[3];
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

void RandomState::Seed(const uint32_t* from) {
    if (from == nullptr) from = kDefaultSeed;
    for (int i = 0; i < 4; ++i) words[i] = from[i];
}

void RandomState::Get(uint32_t out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = words[i];
}

bool RandomState::Load(const char* path) {
    std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        Seed(nullptr);
        return false;
    }
    uint8_t bytes[kRandomStateBytes];
    const size_t got = std::fread(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
    // A short file holds no complete state; half a state would be as
    // arbitrary as any other, so it counts as missing.
    if (got != sizeof(bytes)) {
        Seed(nullptr);
        return false;
    }
    uint32_t read[4];
    for (int i = 0; i < 4; ++i) read[i] = ReadLittleEndian32(bytes + 4 * i);
    Seed(read);
    return true;
}

bool RandomState::Save(const char* path) {
    std::FILE* file = path != nullptr ? std::fopen(path, "wb") : nullptr;
    if (file == nullptr) return false;
    // Four steps put exactly the written words into the state, so the next
    // run continues the same stream from here.
    uint8_t bytes[kRandomStateBytes];
    for (int i = 0; i < 4; ++i) {
        const uint32_t w = Next();
        bytes[4 * i + 0] = static_cast<uint8_t>(w);
        bytes[4 * i + 1] = static_cast<uint8_t>(w >> 8);
        bytes[4 * i + 2] = static_cast<uint8_t>(w >> 16);
        bytes[4 * i + 3] = static_cast<uint8_t>(w >> 24);
    }
    const bool written = std::fwrite(bytes, 1, sizeof(bytes), file) == sizeof(bytes);
    return std::fclose(file) == 0 && written;
}

RandomState& LoneRandomState() {
    static RandomState lone;
    return lone;
}

uint32_t NextRandom() { return LoneRandomState().Next(); }
void SeedRandom(const uint32_t* words) { LoneRandomState().Seed(words); }
void GetRandomState(uint32_t out[4]) { LoneRandomState().Get(out); }
bool LoadRandomState(const char* path) { return LoneRandomState().Load(path); }
bool SaveRandomState(const char* path) { return LoneRandomState().Save(path); }

CRandomGenerator::CRandomGenerator() : history{0, 0, 0, 0}, tries(0), historyLength(0) {}

CRandomGenerator::~CRandomGenerator() {}

int CRandomGenerator::Draw() {
    if (tries < 1) return 0;
    // The history holds four entries; a larger length is read as four.
    const int length = historyLength < 0 ? 0 : (historyLength > kHistoryCapacity ? kHistoryCapacity : historyLength);
    int piece = 0;
    for (int attempt = 0; attempt < tries; ++attempt) {
        piece = static_cast<int>(source->Next() % 7u);
        bool seen = false;
        for (int i = 0; i < length; ++i) seen = seen || history[i] == piece;
        if (!seen) {
            if (length > 0) {
                for (int i = 0; i < length - 1; ++i) history[i] = history[i + 1];
                history[length - 1] = static_cast<uint8_t>(piece);
            }
            return piece;
        }
    }
    return piece;
}

}  // namespace Game
