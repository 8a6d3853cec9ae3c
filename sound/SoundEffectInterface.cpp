// The effect queue: ten fixed slots, taken back newest first.
#include "sound/SoundEffectInterface.h"

#include <cstring>

// Request writes at index count and then raises it, while Take lowers it and returns that slot, so
// the array works as a stack and Clear needs only to reset the count.
CSoundEffectInterface::CSoundEffectInterface() : count(0), names() {}

CSoundEffectInterface::~CSoundEffectInterface() = default;

void CSoundEffectInterface::Request(const char* name) {
    if (!name || count >= kSoundEffectSlots) return;
    std::strncpy(names[count], name, kSoundNameBytes - 1);
    names[count][kSoundNameBytes - 1] = '\0';
    ++count;
}

const char* CSoundEffectInterface::Take() {
    if (count <= 0) return nullptr;
    --count;
    return names[count];
}

void CSoundEffectInterface::Clear() { count = 0; }
