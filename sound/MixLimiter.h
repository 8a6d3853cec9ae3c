// CMixLimiter: the limiter behind the mixer's master gain.
#pragma once

#include <cstdint>

namespace SoundRender {

// A mixed value clamped to a 16-bit sample.
inline int16_t Saturate(int v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// The mix limiter behind a master gain: it holds every sample at or under -1 dBFS
// without clipping. It looks 32 samples (1.5 ms) ahead: the gain is already down when
// a peak arrives, so a loud moment is turned down rather than squared off. SDL-free,
// no allocation; one sample in, the sample from 32 samples before out.
class CMixLimiter {
public:
    static constexpr int kLookAhead = 32;
    static constexpr float kCeiling = 29204.0f;  // -1 dBFS

    CMixLimiter() { Reset(); }
    // Forgets the samples in flight and the gain (silence in, unity gain).
    void Reset();
    // Takes one sample of the gained mix and returns one limited 16-bit sample.
    int16_t Step(float sample);

private:
    float delayed[kLookAhead];  // the samples in flight, oldest at position
    float need[kLookAhead];     // the gain each of them needs to stay under the ceiling
    float windowMin[kLookAhead];  // the least need over the look-ahead, per sample
    float held;                 // the gain applied, recovering slowly after a peak
    int position;
};

}  // namespace SoundRender
