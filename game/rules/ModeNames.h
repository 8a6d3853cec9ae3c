// A run's table of mode names: slots 0..5 come from the configuration
// (mode1..mode6), slots 6 and 7 stay empty. The mode menu, the records screen
// and the demo list show them.
#pragma once

#include "game/engine/ModeRules.h"

namespace Game {

constexpr int kModeNameSlots = kModeCount;
constexpr int kModeNameBytes = 10;  // a name holds at most 9 characters

// Copies text into one slot of a table in this layout; a text of 10 or more characters
// or a null text is ignored and the slot keeps what it had. False when ignored.
bool CopyModeName(char slot[kModeNameBytes], const char* text);

class ModeNames {
public:
    // Copies text into slot index (0..7); a text of 10 or more characters, a null
    // text or another index is ignored, and that slot keeps what it had.
    void Set(int index, const char* text);
    // The name in slot index, or "" for another index.
    const char* Name(int index) const;
    // The whole table, in the 10-byte layout the demo-list line reads.
    const char (*Table() const)[kModeNameBytes] { return names; }

private:
    char names[kModeNameSlots][kModeNameBytes] = {};
};

}  // namespace Game
