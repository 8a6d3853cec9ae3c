// CSoundEffectInterface: the short queue of sound-effect names that a frame's logic fills
// and UpdateSound empties, newest request first.
#pragma once

constexpr int kSoundEffectSlots = 10;
constexpr int kSoundNameBytes = 32;  // a name holds at most 31 characters

class CSoundEffectInterface {
public:
    CSoundEffectInterface();
    virtual ~CSoundEffectInterface();

    // Queues a copy of name (cut to 31 characters); dropped when ten are queued or null.
    void Request(const char* name);
    // The most recent queued name, removed from the queue; null when empty. The pointer
    // stays valid until the next Request.
    const char* Take();
    // Empties the queue.
    void Clear();

    int Count() const { return count; }

private:
    int count;
    char names[kSoundEffectSlots][kSoundNameBytes];
};
