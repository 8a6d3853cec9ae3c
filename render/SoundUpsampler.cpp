// The halfway points of a 2x upsampler: a Kaiser-windowed sinc (beta 8: about 80 dB down
// past 12.5 kHz, flat to 9.5 kHz), whose even taps are all zero but the centre one.
#include "render/SoundUpsampler.h"

#include <algorithm>
#include <cmath>

#include "sound/KaiserWindow.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kBeta = 8.0;

}  // namespace

CSoundUpsampler::CSoundUpsampler() : history(2 * kHalfTaps, 0) {
    double sum = 0;
    for (int k = 0; k < kHalfTaps; ++k) {
        const double t = k + 0.5;  // input samples from the halfway point
        const double edge = t / (kHalfTaps + 0.5);
        const double window = SoundRender::KaiserWindow(edge, kBeta);
        taps[k] = std::sin(kPi * t) / (kPi * t) * window;
        sum += 2 * taps[k];
    }
    // A constant passes unchanged.
    for (double& t : taps) t /= sum;
}

void CSoundUpsampler::Upsample(const int16_t* in, int count, int16_t* out) {
    for (int i = 0; i < count; ++i) {
        std::copy(history.begin() + 1, history.end(), history.begin());
        history.back() = in[i];
        // The halfway point between history[kHalfTaps - 1] and history[kHalfTaps].
        double v = 0;
        for (int k = 0; k < kHalfTaps; ++k)
            v += taps[k] * (double(history[size_t(kHalfTaps - 1 - k)]) + double(history[size_t(kHalfTaps + k)]));
        out[2 * i] = history[size_t(kHalfTaps - 1)];
        out[2 * i + 1] = int16_t(std::clamp(std::lround(v), -32768L, 32767L));
    }
}
