// Fuzzes the reader of the random-state file: whatever bytes the file holds, the
// game starts from them (their first sixteen: the four words) or from the default seed,
// deals valid pieces from there, and the state it saves reads back to itself.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/engine/NextBlock.h"
#include "game/engine/RandomGenerator.h"

using namespace Game;

namespace {

// One file per fuzzing process, so parallel jobs never share it.
const std::string& StatePath() {
    static const std::string path = "/tmp/dravik-random-state-fuzz-" + std::to_string(::getpid()) + ".nv";
    return path;
}

uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = StatePath().c_str();
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return 0;
    const bool written = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) return 0;

    const bool loaded = LoadRandomState(path);
    uint32_t state[4];
    GetRandomState(state);
    // Sixteen bytes or more: the first sixteen are the words; fewer: the default seed.
    if (loaded != (size >= size_t(kRandomStateBytes))) __builtin_trap();
    for (int i = 0; i < 4; ++i) {
        const uint32_t expected = loaded ? Word(data + 4 * i) : kDefaultSeed[i];
        if (state[i] != expected) __builtin_trap();
    }

    // A game's worth of pieces from that state.
    CNextBlock queue;
    if (size > 0 && (data[0] & 1)) queue.InitFourTry(data[0] >> 1);
    else queue.InitSixTry(size > 0 ? data[0] >> 1 : 0);
    for (int i = 0; i < 1100; ++i) {
        const int piece = queue.Next();
        if (piece < 0 || piece > 6) __builtin_trap();
    }

    // The state written at shut-down is the state the next run starts from.
    if (!SaveRandomState(path)) return 0;
    GetRandomState(state);
    if (!LoadRandomState(path)) __builtin_trap();
    uint32_t reread[4];
    GetRandomState(reread);
    for (int i = 0; i < 4; ++i)
        if (reread[i] != state[i]) __builtin_trap();
    std::remove(path);
    return 0;
}
