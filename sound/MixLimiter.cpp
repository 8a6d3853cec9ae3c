// The look-ahead limiter: a window minimum of the gain each sample needs, smoothed by a
// box of the same length, and a slow recovery after a peak.
#include "sound/MixLimiter.h"

namespace SoundRender {

void CMixLimiter::Reset() {
    for (int i = 0; i < kLookAhead; ++i) {
        delayed[i] = 0.0f;
        need[i] = 1.0f;
        windowMin[i] = 1.0f;
    }
    held = 1.0f;
    position = 0;
}

int16_t CMixLimiter::Step(float sample) {
    // About 80 ms to recover from a peak at 22050 samples a second.
    constexpr float kRecover = 0.00057f;
    const float magnitude = sample < 0 ? -sample : sample;
    const float incomingNeed = magnitude > kCeiling ? kCeiling / magnitude : 1.0f;
    // The least need from the outgoing sample up to the incoming one.
    float least = incomingNeed;
    for (int i = 0; i < kLookAhead; ++i) least = need[i] < least ? need[i] : least;
    const float out = delayed[position];
    delayed[position] = sample;
    need[position] = incomingNeed;
    windowMin[position] = least;
    position = (position + 1) % kLookAhead;
    // Each of the last kLookAhead minima spans the outgoing sample, so their average is
    // never above its need, and it moves smoothly from one peak to the next.
    float sum = 0.0f;
    for (int i = 0; i < kLookAhead; ++i) sum += windowMin[i];
    const float box = sum / float(kLookAhead);
    const float next = held + (1.0f - held) * kRecover;
    held = box < next ? box : next;
    const float limited = out * held;
    return Saturate(int(limited < 0 ? limited - 0.5f : limited + 0.5f));
}

}  // namespace SoundRender
