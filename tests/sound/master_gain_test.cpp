// The master gain: at 100 the mix is the bank's own, sample for sample, however loud;
// raised, it scales the mix and its limiter keeps the wave under -1 dBFS, between the
// samples as well as at them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sound/Adpcm.h"
#include "sound/AdpcmMixer.h"

namespace {

using SoundRender::Adpcm;
using SoundRender::CMixLimiter;

// A tone at amplitude, encoded as the archive stores it, and its plain decode.
struct Tone {
    std::vector<uint8_t> codes;
    std::vector<int16_t> decoded;
    Tone(int samples, double step, double amplitude) {
        std::vector<int16_t> x(static_cast<size_t>(samples));
        for (int i = 0; i < samples; ++i) x[size_t(i)] = int16_t(amplitude * std::sin(i * step));
        codes.resize(x.size() / 2);
        int p = kAdpcmStartPredictor, s = kAdpcmStartStep;
        AdpcmEncode(x.data(), codes.data(), samples, p, s);
        decoded.resize(x.size());
        p = kAdpcmStartPredictor;
        s = kAdpcmStartStep;
        AdpcmDecode(codes.data(), decoded.data(), samples, p, s);
    }
};

// Two full-volume tones that sum far past 16 bits, mixed at 22050 Hz in 512-byte calls.
std::vector<int16_t> LoudMix(const Tone& a, const Tone& b, int gainPercent, bool setGain, int volume = 1024) {
    Adpcm bank;
    bank.Register("A", a.codes.data(), int(a.codes.size()), 0, 0);
    bank.Register("B", b.codes.data(), int(b.codes.size()), 0, 0);
    bank.SetOutputRate(22050);
    if (setGain) bank.SetMasterGain(gainPercent);
    for (const char* name : {"A", "B"}) {
        bank.SetVolume(name, volume);
        bank.Play(name);
    }
    std::vector<int16_t> out;
    while (out.size() < a.decoded.size()) {
        std::vector<int16_t> chunk(256, 0);
        bank.Render(chunk.data(), 512);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    out.resize(a.decoded.size());
    return out;
}

TEST(MasterGain, AtOneHundredTheMixIsTheSaturatedSumSampleForSample) {
    const Tone a(8000, 0.05, 24000), b(8000, 0.013, 20000);
    std::vector<int16_t> want(a.decoded.size());
    for (size_t i = 0; i < want.size(); ++i) want[i] = int16_t(std::clamp(a.decoded[i] + b.decoded[i], -32768, 32767));
    ASSERT_NE(std::count(want.begin(), want.end(), int16_t(32767)), 0) << "the fixture must saturate";
    EXPECT_TRUE(LoudMix(a, b, 0, false) == want) << "a bank whose gain was never set";
    EXPECT_TRUE(LoudMix(a, b, 100, true) == want) << "a bank set to 100, as the default configuration does";
    Adpcm bank;
    EXPECT_EQ(bank.MasterGain(), SoundRender::kUnityMasterGain);
}

TEST(MasterGain, ARaisedGainScalesQuietSoundsExactlyAndLimitsLoudOnesWithoutClipping) {
    const Tone a(8000, 0.05, 24000), b(8000, 0.013, 20000);
    struct Case {
        int gainPercent;
        int volume;
        bool staysUnderTheCeiling;  // the gained mix never needs the limiter
    };
    // Volume 200: peaks near 8600, three times that is still under -1 dBFS. The others
    // need the limiter, the first two from a plain mix that already saturates.
    const Case cases[] = {{300, 200, true}, {150, 300, true}, {400, 1024, false}, {800, 1024, false},
                          {300, 600, false}, {800, 150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gain " << c.gainPercent << ", volume " << c.volume);
        const std::vector<int16_t> plain = LoudMix(a, b, 100, true, c.volume);
        const std::vector<int16_t> gained = LoudMix(a, b, c.gainPercent, true, c.volume);
        const double gain = c.gainPercent / 100.0;
        int peak = 0, plainPeak = 0;
        double plainEnergy = 0, gainedEnergy = 0;
        for (size_t i = 0; i < gained.size(); ++i) {
            peak = std::max(peak, std::abs(int(gained[i])));
            plainPeak = std::max(plainPeak, std::abs(int(plain[i])));
            plainEnergy += double(plain[i]) * plain[i];
            gainedEnergy += double(gained[i]) * gained[i];
        }
        EXPECT_LE(peak, int(CMixLimiter::kCeiling) + 1) << "a sample above -1 dBFS";
        if (c.staysUnderTheCeiling) {
            ASSERT_LT(plainPeak * gain, CMixLimiter::kCeiling) << "the fixture needs the limiter after all";
            // The plain mix times the gain, 32 samples (the look-ahead) later.
            for (size_t i = 0; i + CMixLimiter::kLookAhead < plain.size(); ++i)
                ASSERT_NEAR(gained[i + CMixLimiter::kLookAhead], plain[i] * gain, 1.0) << "sample " << i;
        } else {
            ASSERT_GT(plainPeak * gain, CMixLimiter::kCeiling) << "the fixture never needs the limiter";
        }
        if (plainPeak < 32767) {
            // Louder than the plain mix, by no more than the gain itself.
            const double riseDb = 10 * std::log10(gainedEnergy / plainEnergy);
            EXPECT_GT(riseDb, 1.0);
            EXPECT_LE(riseDb, 20 * std::log10(gain) + 0.01);
        }
    }
}

// A burst of a tone at a quarter of the sample rate between two quiet stretches. Its
// samples fall 45 degrees off its crests, so two in a row give the wave's height exactly
// (a and b are h sin and h cos): the height the speaker draws, between the samples.
TEST(MasterGain, TheLimiterHoldsTheWaveBetweenTheSamplesUnderTheCeilingAndRecovers) {
    constexpr double kPi = 3.141592653589793;
    constexpr int kRate = 22050, kBurstFrom = 5000, kBurstTo = 9000, kQuiet = 1000;
    struct Case {
        double height;
        const char* what;
    };
    const Case cases[] = {{36000, "samples under the ceiling, the wave between them over it"},
                          {90000, "samples and wave far over the ceiling"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> in(size_t(6 * kRate), float(kQuiet));
        for (int i = kBurstFrom; i < kBurstTo; ++i) in[size_t(i)] = float(c.height * std::sin(kPi / 2 * i + kPi / 4));
        CMixLimiter limiter;
        std::vector<int16_t> out;
        for (float v : in) out.push_back(limiter.Step(v));
        out.erase(out.begin(), out.begin() + CMixLimiter::kLookAhead);  // in step with the input
        auto height = [&](int i) { return std::hypot(double(out[size_t(i)]), double(out[size_t(i + 1)])); };
        double highest = 0, lowestInBurst = 1e9;
        for (int i = 0; i + 1 < int(out.size()); ++i) {
            highest = std::max(highest, height(i));
            if (i >= kBurstFrom && i + 1 < kBurstTo) lowestInBurst = std::min(lowestInBurst, height(i));
        }
        EXPECT_LE(highest, CMixLimiter::kCeiling + 2) << "the wave passes the ceiling between the samples";
        EXPECT_GE(lowestInBurst, CMixLimiter::kCeiling * 0.9) << "the burst is turned down more than it needs";
        // Before the burst and a release after it the quiet level passes exactly; in
        // between the gain comes back up in small steps, never down again.
        for (int i = 0; i + CMixLimiter::kLookAhead < kBurstFrom; ++i) ASSERT_EQ(out[size_t(i)], kQuiet) << "sample " << i;
        // A burst this long settles the gain low, which then comes back over seconds.
        const int recovered = kBurstTo + kRate * 9 / 2;
        for (int i = recovered; i < int(out.size()); ++i) ASSERT_EQ(out[size_t(i)], kQuiet) << "sample " << i;
        EXPECT_LT(out[kBurstTo + kRate / 20], kQuiet * 0.99) << "the gain comes back at once, and pumps";
        for (int i = kBurstTo + CMixLimiter::kHalfTaps; i < recovered; ++i)
            ASSERT_LE(std::abs(out[size_t(i + 1)] - out[size_t(i)]), 2) << "a step in the gain at sample " << i;
        for (int i = kBurstTo + CMixLimiter::kHalfTaps; i < recovered; ++i)
            ASSERT_GE(out[size_t(i + 1)], out[size_t(i)]) << "the gain falls again at sample " << i;
    }
}

}  // namespace
