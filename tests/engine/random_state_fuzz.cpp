// Fuzzes the reader of the random-state file: whatever bytes the file holds, the
// game starts from them (their first sixteen: the four words) or from the default seed,
// deals valid pieces from there, and the state it saves reads back to itself. The file
// is read from memory (the file functions only fetch its bytes), so no run waits on
// the disk.
#include <cstddef>
#include <cstdint>

#include "game/engine/NextBlock.h"
#include "game/engine/RandomGenerator.h"

using namespace Game;

namespace {

uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RandomState& random = LoneRandomState();
    const bool loaded = random.LoadBytes(data, size);
    uint32_t state[4];
    random.Get(state);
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
    uint8_t saved[kRandomStateBytes];
    random.SaveBytes(saved);
    random.Get(state);
    if (!random.LoadBytes(saved, sizeof saved)) __builtin_trap();
    uint32_t reread[4];
    random.Get(reread);
    for (int i = 0; i < 4; ++i)
        if (reread[i] != state[i]) __builtin_trap();
    return 0;
}
