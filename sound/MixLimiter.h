// CMixLimiter: the limiter behind the mixer's master gain.
#pragma once

#include <cstdint>

namespace SoundRender {

// A mixed value clamped to a 16-bit sample.
inline int16_t Saturate(int v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// The mix limiter behind a master gain: it holds the mix's true peak, the highest point
// of the wave a speaker draws between the samples, at or under -1 dBTP, without
// clipping. Peaks are found on a view of the mix interpolated to four points per sample,
// since a loud sound near the top of the band peaks between its samples. The limiter
// looks kWindow samples (1.5 ms) past the interpolator's own reach (kHalfTaps): the gain
// is already down when a peak arrives, so a loud moment is turned down rather than
// squared off. After the peak the gain holds a moment and then comes back up, so the
// bass under a loud effect is not turned up and down with each of its waves; in a busy
// stretch, where peaks follow each other, it comes back only to the level the stretch
// has settled at, and the music under the effects keeps a steady level instead of
// swelling between them. SDL-free, no allocation; one sample in, the sample from
// kLookAhead samples before out.
class CMixLimiter {
public:
    static constexpr int kWindow = 32;
    // Samples on each side of the point the interpolator fills in.
    static constexpr int kHalfTaps = 10;
    static constexpr int kLookAhead = kWindow + kHalfTaps;
    static constexpr float kCeiling = 29204.0f;  // -1 dBFS

    CMixLimiter() { Reset(); }
    // Forgets the samples in flight and the gain (silence in, unity gain); the ceiling
    // stays.
    void Reset();
    // The highest true peak let through, in sample units (kCeiling unless set; values
    // outside 1..32767 act as kCeiling).
    void SetCeiling(float ceiling);
    // Takes one sample of the gained mix and returns one limited 16-bit sample.
    int16_t Step(float sample);

private:
    // Peaks are held a little under the ceiling: the interpolator is short and the gain
    // moves while a peak passes, so a wave drawn exactly comes out up to a few tenths of
    // a dB higher than it sees.
    static constexpr float kUnderCeiling = 0.966f;  // 0.3 dB

    // The highest magnitude of the wave around the sample kHalfTaps before the newest:
    // the sample itself and the points interpolated on both sides of it.
    float PeakAroundCentre();

    float target = kCeiling * kUnderCeiling;  // the peak aimed at
    float recent[4 * kHalfTaps];  // the last 2 kHalfTaps inputs, kept twice to read in one run
    int recentAt;
    float peakBefore;            // the interpolated peak just before the centre sample
    float delayed[kLookAhead];   // the samples in flight, oldest at delayedAt
    int delayedAt;
    float need[kWindow];         // the gain each of the latest found peaks needs
    float windowMin[kWindow];    // the least need over the look-ahead, per sample
    int windowAt;
    float held;                  // the fast gain, recovering after a peak
    float settled;               // the slow gain: the level the mix has been held at of late
    int holdLeft;                // samples the gain stays put before it recovers
};

}  // namespace SoundRender
