// A run's table of mode names.
#include "game/rules/ModeNames.h"

#include <cstring>

namespace Game {

// Fills and reads a fixed table of names, changing a slot only when the index is in range and the
// whole text fits.
bool CopyModeName(char slot[kModeNameBytes], const char* text) {
    if (!text) return false;
    const size_t length = std::strlen(text);
    if (length >= static_cast<size_t>(kModeNameBytes)) return false;
    // The + 1 copies the terminator: 9 characters fill all 10 bytes.
    std::memcpy(slot, text, length + 1);
    return true;
}

void ModeNames::Set(int index, const char* text) {
    if (index < 0 || index >= kModeNameSlots) return;
    CopyModeName(names[index], text);
}

const char* ModeNames::Name(int index) const {
    if (index < 0 || index >= kModeNameSlots) return "";
    return names[index];
}

}  // namespace Game
