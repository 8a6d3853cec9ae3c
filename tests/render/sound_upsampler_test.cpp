// The movie's 2x upsampler keeps every input sample, passes the game's band whole and
// leaves no image of it above 11 kHz, across any split of the input into calls.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/SoundUpsampler.h"

namespace {

constexpr double kPi = 3.141592653589793;

std::vector<int16_t> Tone(double hz, int count, double amplitude = 12000) {
    std::vector<int16_t> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out[size_t(i)] = int16_t(std::lround(amplitude * std::sin(2 * kPi * hz * i / 22050)));
    return out;
}

// Level of the 44100 Hz signal at frequency hz, by correlation (amplitude units).
double LevelAt(const std::vector<int16_t>& s, double hz, size_t from) {
    double c = 0, q = 0;
    for (size_t i = from; i < s.size(); ++i) {
        c += s[i] * std::cos(2 * kPi * hz * double(i) / 44100);
        q += s[i] * std::sin(2 * kPi * hz * double(i) / 44100);
    }
    return 2 * std::sqrt(c * c + q * q) / double(s.size() - from);
}

TEST(SoundUpsampler, KeepsEverySampleAndPassesTheBandWithoutImages) {
    struct Case {
        double hz;
        double passAtLeast;  // of the tone's level
    };
    // Up to 9 kHz the band is flat; the image of a tone at f lies at 22050 - f.
    for (const Case& c : {Case{440, 0.999}, Case{4000, 0.999}, Case{9000, 0.99}}) {
        const std::vector<int16_t> in = Tone(c.hz, 22050);
        std::vector<int16_t> out(in.size() * 2);
        CSoundUpsampler up;
        // In uneven calls, as the recorder's frames come.
        for (size_t at = 0; at < in.size();) {
            const int n = int(std::min<size_t>(at % 3 == 0 ? 368 : 366, in.size() - at));
            up.Upsample(in.data() + at, n, out.data() + 2 * at);
            at += size_t(n);
        }
        const int d = CSoundUpsampler::kDelaySamples;
        for (size_t i = size_t(d); i < in.size(); ++i) ASSERT_EQ(out[2 * i], in[i - size_t(d)]) << i;
        const size_t settled = size_t(4 * d);
        EXPECT_GT(LevelAt(out, c.hz, settled), c.passAtLeast * 12000 * (1 - double(settled) / out.size()) - 60) << c.hz;
        EXPECT_LT(LevelAt(out, 22050 - c.hz, settled) / 12000, 1e-3) << "an image of " << c.hz << " Hz";
    }
}

}  // namespace
