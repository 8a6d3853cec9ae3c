// The program-wide table of mode names.
#include "frontend/ModeNames.h"

#include <cstring>

namespace Game {
namespace {
char modeNames[kModeNameSlots][kModeNameBytes];
}

void SetModeName(int index, const char* text) {
    if (index < 0 || index >= kModeNameSlots || !text) return;
    const size_t length = std::strlen(text);
    if (length >= static_cast<size_t>(kModeNameBytes)) return;
    std::memcpy(modeNames[index], text, length + 1);
}

const char* ModeName(int index) {
    if (index < 0 || index >= kModeNameSlots) return "";
    return modeNames[index];
}

const char (*ModeNameTable())[kModeNameBytes] { return modeNames; }

}  // namespace Game
