// The program-wide table of mode names.
#include "frontend/ModeNames.h"

#include <cstring>

namespace Game {
namespace {
// Static storage starts zeroed, so a slot reads as "" until a name is set.
char modeNames[kModeNameSlots][kModeNameBytes];
}

bool CopyModeName(char slot[kModeNameBytes], const char* text) {
    if (!text) return false;
    const size_t length = std::strlen(text);
    // Nine characters and the terminator fill the 10 bytes exactly, hence >= here and length + 1
    // in the copy.
    if (length >= static_cast<size_t>(kModeNameBytes)) return false;
    std::memcpy(slot, text, length + 1);
    return true;
}

void SetModeName(int index, const char* text) {
    if (index < 0 || index >= kModeNameSlots) return;
    CopyModeName(modeNames[index], text);
}

const char* ModeName(int index) {
    if (index < 0 || index >= kModeNameSlots) return "";
    return modeNames[index];
}

// Hands out the live array, so later SetModeName calls show through it.
const char (*ModeNameTable())[kModeNameBytes] { return modeNames; }

}  // namespace Game
