// The true-peak limiter: a four-point interpolator finds the wave's peaks between the
// samples, a window minimum of the gain each one needs is smoothed by a box of the same
// length; after a peak the gain holds, then recovers, no higher than a settled gain that
// follows it slowly.
#include "sound/MixLimiter.h"

#include <cmath>

#include "sound/KaiserWindow.h"

namespace SoundRender {

namespace {

constexpr int kTaps = 2 * CMixLimiter::kHalfTaps;
constexpr int kPhases = 3;  // the points a quarter, a half and three quarters past a sample

// After a peak the gain stays 10 ms (half a wave of the lowest bass the mix carries),
// then recovers with a time constant of about 80 ms, at 22050 samples a second. The
// settled gain moves down towards it with a time constant of 0.3 s and back up with 0.6 s.
constexpr int kHoldSamples = 220;
constexpr float kRecover = 0.00057f;
constexpr float kSettle = 1.0f / (0.3f * 22050);
constexpr float kSettledRecover = 1.0f / (0.6f * 22050);

// The interpolator: a Kaiser-windowed sinc for each of the three points, the taps
// summing to one so that a steady level passes as it is. The window is a narrow one
// (beta 2) over ten samples a side: the mix carries sound right up to the top of its
// band, and a gentler, shorter window reads the peaks of that sound half a dB short.
struct Interpolator {
    float taps[kPhases][kTaps];
    Interpolator() {
        constexpr double kPi = 3.141592653589793, kBeta = 2.0;
        for (int p = 0; p < kPhases; ++p) {
            const double offset = (p + 1) / 4.0;
            double weights[kTaps], sum = 0;
            for (int k = 0; k < kTaps; ++k) {
                // Tap k weighs the sample (k - kHalfTaps + 1) after the one the point follows.
                const double t = offset - (k - CMixLimiter::kHalfTaps + 1);
                weights[k] = std::sin(kPi * t) / (kPi * t) * KaiserWindow(t / CMixLimiter::kHalfTaps, kBeta);
                sum += weights[k];
            }
            for (int k = 0; k < kTaps; ++k) taps[p][k] = float(weights[k] / sum);
        }
    }
};

const Interpolator kInterpolator;

float Magnitude(float v) { return v < 0 ? -v : v; }

}  // namespace

void CMixLimiter::SetCeiling(float ceiling) {
    target = (ceiling >= 1.0f && ceiling <= 32767.0f ? ceiling : kCeiling) * kUnderCeiling;
}

void CMixLimiter::Reset() {
    for (float& v : recent) v = 0.0f;
    recentAt = 0;
    peakBefore = 0.0f;
    for (float& v : delayed) v = 0.0f;
    delayedAt = 0;
    for (int i = 0; i < kWindow; ++i) {
        need[i] = 1.0f;
        windowMin[i] = 1.0f;
    }
    windowAt = 0;
    held = 1.0f;
    settled = 1.0f;
    holdLeft = 0;
}

float CMixLimiter::PeakAroundCentre() {
    // Oldest first; the centre sample is at kHalfTaps - 1, the point interpolated after
    // it lies between it and the next.
    const float* window = recent + recentAt;
    float peakAfter = 0.0f;
    for (int p = 0; p < kPhases; ++p) {
        float v = 0.0f;
        for (int k = 0; k < kTaps; ++k) v += kInterpolator.taps[p][k] * window[k];
        const float m = Magnitude(v);
        peakAfter = m > peakAfter ? m : peakAfter;
    }
    const float centre = Magnitude(window[kHalfTaps - 1]);
    float peak = centre > peakAfter ? centre : peakAfter;
    peak = peakBefore > peak ? peakBefore : peak;
    peakBefore = peakAfter;
    return peak;
}

int16_t CMixLimiter::Step(float sample) {
    recent[recentAt] = sample;
    recent[recentAt + kTaps] = sample;
    recentAt = recentAt + 1 == kTaps ? 0 : recentAt + 1;
    const float peak = PeakAroundCentre();
    const float incomingNeed = peak > target ? target / peak : 1.0f;

    // The least need from the outgoing sample up to the newest found.
    float least = incomingNeed;
    for (int i = 0; i < kWindow; ++i) least = need[i] < least ? need[i] : least;
    need[windowAt] = incomingNeed;
    windowMin[windowAt] = least;
    windowAt = windowAt + 1 == kWindow ? 0 : windowAt + 1;
    const float out = delayed[delayedAt];
    delayed[delayedAt] = sample;
    delayedAt = delayedAt + 1 == kLookAhead ? 0 : delayedAt + 1;

    // Each of the last kWindow minima spans the outgoing sample, so their average is
    // never above its need, and it moves smoothly from one peak to the next.
    float sum = 0.0f;
    for (int i = 0; i < kWindow; ++i) sum += windowMin[i];
    const float box = sum / float(kWindow);
    if (box < held) {
        held = box;
        holdLeft = kHoldSamples;
    } else if (holdLeft > 0) {
        --holdLeft;
    } else if (held < 1.0f) {
        const float next = held + (1.0f - held) * kRecover;
        // The last step lands on unity, so the mix passes exactly once the peak is over.
        held = next > 0.99999f ? 1.0f : next;
        held = box < held ? box : held;
    }
    // The settled gain follows the fast one slowly, so it stands for how far the mix has
    // been turned down of late: one peak hardly moves it, a run of them brings it down.
    // The mix takes the lower of the two, so between the peaks of a busy stretch the gain
    // waits near that level rather than swing back up to unity before each next peak.
    settled += (held - settled) * (held < settled ? kSettle : kSettledRecover);
    if (settled > 0.99999f) settled = 1.0f;
    const float limited = out * (held < settled ? held : settled);
    return Saturate(int(limited < 0 ? limited - 0.5f : limited + 0.5f));
}

}  // namespace SoundRender
