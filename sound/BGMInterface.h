// CBGMInterface: the background music that should be playing and the one-shot volume
// requests (slow fade, fast fade, restore) that UpdateSound applies once per frame.
#pragma once

#include <cstdint>

constexpr int kBgmNameBytes = 32;  // a name holds at most 31 characters

class CBGMInterface {
public:
    CBGMInterface();
    virtual ~CBGMInterface();

    // Stores a new name (cut to 31 characters; null is the empty name) and clears started
    // and both fade requests; the same name as stored changes nothing.
    void SetBgm(const char* name);
    void RequestFadeSlow();
    void RequestFadeFast();
    void RequestRestore();
    // Empty name; started and the slow fade cleared (fast fade and restore kept).
    void Reset();
    // Empty name and started cleared.
    void ClearName();

    // The taking side, used only by UpdateSound.
    const char* Name() const { return name; }
    // True exactly once per stored name.
    bool TakeStart();
    bool TakeFadeSlow();
    bool TakeFadeFast();
    bool TakeRestore();

private:
    char name[kBgmNameBytes];
    int started;
    uint8_t fadeSlowRequest;
    uint8_t fadeFastRequest;
    uint8_t restoreRequest;
};
