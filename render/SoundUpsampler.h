// CSoundUpsampler: the game's 22050 Hz mix doubled to the movie's 44100 Hz through a
// windowed-sinc interpolator, so the movie holds the game's sound and nothing above it:
// repeating each sample instead would mirror the whole band into 11-22 kHz.
#pragma once

#include <cstdint>
#include <vector>

class CSoundUpsampler {
public:
    // Taps on each side of a point halfway between two input samples.
    static constexpr int kHalfTaps = 24;
    // How many input samples late the output runs: the interpolator's look-ahead.
    static constexpr int kDelaySamples = kHalfTaps;

    CSoundUpsampler();
    // Two output samples for each of count input samples, in order, after everything
    // given before: output 2i is input i - kDelaySamples, 2i + 1 lies halfway after it.
    void Upsample(const int16_t* in, int count, int16_t* out);

private:
    double taps[kHalfTaps];
    std::vector<int16_t> history;  // the last 2 kHalfTaps inputs, oldest first
};
