// The piece sequence of one game: drawn while playing and stored so a replay
// hands out exactly the same pieces again without touching the generator.
#pragma once

#include <cstdint>

#include "game/engine/RandomGenerator.h"

namespace Game {

constexpr int kSequenceLength = 1000;

class CNextBlock {
public:
    CNextBlock();
    virtual ~CNextBlock();

    // Start a new game's sequence with four tries and history Z Z Z Z
    // (single play modes 0 and 1, doubles). A start at level 0 never opens
    // with O, Z or S.
    void InitFourTry(int startLevel);
    // The same with six tries and history S Z S Z (single play modes 2..7).
    void InitSixTry(int startLevel);
    // The next piece of the sequence. Every call stores one piece ahead of
    // the one it returns; only the first 1000 entries are kept.
    int Next();
    // Start a replay's sequence: 1000 stored piece ids, nothing is drawn.
    void LoadSequence(const int8_t* entries);

    CRandomGenerator generator;
    int readIndex;                    // position of the last piece handed out, 0..999
    int writeIndex;                   // where the next drawn piece is stored
    int8_t sequence[kSequenceLength]; // piece ids 0..6 of this game in order
    bool fromReplay;                  // sequence came from a replay; nothing is drawn
};

}  // namespace Game
