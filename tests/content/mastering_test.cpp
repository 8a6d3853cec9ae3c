// The mastering chain's true-peak meter reads between the samples, and what the
// chain makes of a lopsided, overloud wave is centred and under -1 dBTP once it has
// been through the codec, looped or not, with a loop that still joins itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/content/Mastering.h"

namespace {

constexpr double kPi = 3.141592653589793;

std::vector<int16_t> Sine(double cyclesPerSample, double phase, double amplitude, size_t n) {
    std::vector<int16_t> out(n);
    // Faded in and out, as a sound starts and ends: a wave cut off rings past its peak.
    for (size_t i = 0; i < n; ++i) {
        const double fade = std::min(1.0, double(std::min(i, n - 1 - i)) / 256);
        out[i] = int16_t(std::lround(amplitude * fade * 32767 * std::sin(2 * kPi * cyclesPerSample * double(i) + phase)));
    }
    return out;
}

TEST(TruePeak, ReadsThePeaksThatFallBetweenTheSamples) {
    struct Case {
        double cyclesPerSample, phase, amplitude, truePeak;
    };
    const Case cases[] = {
        {0.25, kPi / 4, 0.9, 0.9},     // every sample at 0.64: the wave peaks between them
        {0.125, kPi / 8, 0.8, 0.8},    // samples at 0.74 at most
        {0.01, 0.0, 0.5, 0.5},         // slow: a sample lands on the crest
        {0.0, 0.0, 0.0, 0.0},          // silence
    };
    for (const Case& c : cases) {
        const std::vector<int16_t> pcm = Sine(c.cyclesPerSample, c.phase, c.amplitude, 2048);
        EXPECT_NEAR(Content::TruePeak(pcm, -1), c.truePeak, 0.01) << c.cyclesPerSample;
    }
}

TEST(Master, CentresAndLimitsALopsidedLoudWaveThroughTheCodec) {
    // A 25 % pulse at 110 Hz with a bass drop under it, far over full scale.
    std::vector<float> wave(22050 * 3);
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = double(i) / 22050;
        const double pulse = std::fmod(t * 110, 1.0) < 0.25 ? 1.0 : -1.0;
        const double fade = std::min(1.0, std::min(t, 3.0 - t) / 0.005);
        wave[i] = float(fade * (2.5 * pulse + 1.5 * std::sin(2 * kPi * 40 * t) * std::exp(-std::fmod(t, 0.5) * 6)));
    }
    const Content::MasterSettings settings{-1, -18, 2, -16, 0, 6, 0};
    for (bool looped : {false, true}) {
        const int loopStart = looped ? 22050 : 0;
        const std::vector<int16_t> pcm = Content::Master(wave, settings, looped, loopStart);
        const std::vector<int16_t> decoded = Content::AdpcmRoundTrip(pcm);
        double sum = 0;
        for (int16_t v : decoded) sum += v;
        EXPECT_LT(std::fabs(sum / double(decoded.size()) / 32768), 0.002) << looped;
        EXPECT_LE(Content::TruePeak(decoded, looped ? loopStart : -1), std::pow(10.0, -1.0 / 20)) << looped;
        if (looped) {
            // The loop's end flows into its start as one sample flows into the next.
            const int step = std::abs(pcm.back() - pcm[size_t(loopStart)]);
            int largest = 0;
            for (size_t i = 1; i < pcm.size(); ++i) largest = std::max(largest, std::abs(pcm[i] - pcm[i - 1]));
            EXPECT_LE(step, largest) << "a click where the loop joins";
        } else {
            EXPECT_LT(std::abs(pcm.front()) + std::abs(pcm.back()), 64) << "starts or ends with a step";
        }
    }
}

}  // namespace
