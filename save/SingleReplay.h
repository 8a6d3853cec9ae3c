// The loader of one replay record from raw bytes: it takes exactly one
// 17024-byte record and nothing else.
#pragma once

#include <cstdint>

#include "game/engine/Replay.h"
#include "save/ReplayRecord.h"

namespace Game {

class ReplayLoadInterface {
public:
    virtual ~ReplayLoadInterface() {}
    // Takes a record from size bytes; false (nothing copied) when refused.
    virtual bool LoadRecord(const uint8_t* bytes, int size) = 0;
};

class SingleReplay : public ReplayLoadInterface {
public:
    SingleReplay();
    // Accepts only a size of exactly kReplayBytes.
    bool LoadRecord(const uint8_t* bytes, int size) override;

    uint8_t record[kReplayBytes];
};

}  // namespace Game
