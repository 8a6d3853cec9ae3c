// The music request: a name that UpdateSound switches to once, and three one-shot flags.
#include "sound/BGMInterface.h"

#include <cstring>

CBGMInterface::CBGMInterface() : name(), started(0), fadeSlowRequest(0), fadeFastRequest(0), restoreRequest(0) {}

CBGMInterface::~CBGMInterface() = default;

void CBGMInterface::SetBgm(const char* newName) {
    if (!newName) newName = "";
    // Compared as it would be stored, so a name too long to keep whole does not count as
    // new on every call and restart the music each frame.
    if (std::strncmp(name, newName, kBgmNameBytes - 1) == 0) return;
    std::strncpy(name, newName, kBgmNameBytes - 1);
    name[kBgmNameBytes - 1] = '\0';
    started = 0;
    fadeSlowRequest = 0;
    fadeFastRequest = 0;
}

void CBGMInterface::RequestFadeSlow() { fadeSlowRequest = 1; }
void CBGMInterface::RequestFadeFast() { fadeFastRequest = 1; }
void CBGMInterface::RequestRestore() { restoreRequest = 1; }

void CBGMInterface::Reset() {
    name[0] = '\0';
    started = 0;
    fadeSlowRequest = 0;
}

void CBGMInterface::ClearName() {
    name[0] = '\0';
    started = 0;
}

bool CBGMInterface::TakeStart() {
    if (started) return false;
    started = 1;
    return true;
}

namespace {

// A one-shot request: its value, and cleared.
bool TakeFlag(uint8_t& flag) {
    const bool v = flag != 0;
    flag = 0;
    return v;
}

}  // namespace

bool CBGMInterface::TakeFadeSlow() { return TakeFlag(fadeSlowRequest); }
bool CBGMInterface::TakeFadeFast() { return TakeFlag(fadeFastRequest); }
bool CBGMInterface::TakeRestore() { return TakeFlag(restoreRequest); }
