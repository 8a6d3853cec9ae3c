// Device buffers of any length: odd sample counts and buffers beyond the bank's 2048
// bytes play exactly the stream the bank makes in whole, even calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "sound/Adpcm.h"
#include "sound/AdpcmMixer.h"
#include "sound/DeviceFeed.h"

namespace {

using SoundRender::Adpcm;
using SoundRender::CDeviceFeed;

// A looping tone and a one-shot chirp, so loops, ends and the interpolation all show.
struct Sounds {
    std::vector<uint8_t> tone, chirp;
    Sounds() {
        tone = Encode(9000, [](int i) { return 8000 * std::sin(i * 0.07) + 2000 * std::sin(i * 0.31); });
        chirp = Encode(3001 * 2, [](int i) { return 12000 * std::sin(i * (0.01 + i * 0.00002)); });
    }
    template <typename Wave>
    static std::vector<uint8_t> Encode(int samples, Wave wave) {
        std::vector<int16_t> x(static_cast<size_t>(samples));
        for (int i = 0; i < samples; ++i) x[size_t(i)] = static_cast<int16_t>(wave(i));
        std::vector<uint8_t> codes(x.size() / 2);
        int p = kAdpcmStartPredictor, s = kAdpcmStartStep;
        AdpcmEncode(x.data(), codes.data(), samples, p, s);
        return codes;
    }
    void Into(Adpcm& bank, int rateHz) const {
        bank.Register("SND_MENU", tone.data(), int(tone.size()), 1000, 1);
        bank.Register("SND_SE_GM", chirp.data(), int(chirp.size()), 0, 0);
        bank.SetOutputRate(rateHz);
        bank.SetVolume("SND_MENU", 700);
        bank.SetVolume("SND_SE_GM", 900);
        bank.Play("SND_MENU");
        bank.Play("SND_SE_GM");
    }
};

// The stream as the bank makes it in 512-byte calls, which every rate serves whole.
std::vector<int16_t> Reference(const Sounds& sounds, int rateHz, size_t samples) {
    Adpcm bank;
    sounds.Into(bank, rateHz);
    std::vector<int16_t> out;
    while (out.size() < samples) {
        std::vector<int16_t> chunk(256, 0);
        bank.Render(chunk.data(), 512);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    out.resize(samples);
    return out;
}

TEST(DeviceFeed, BuffersOfAnyLengthPlayTheSameStreamAsWholeEvenCalls) {
    const Sounds sounds;
    struct Case {
        int rateHz;
        int bufferSamples;
    };
    // 257 is the odd buffer that used to start every voice on the wrong nibble; 2048
    // and 4096 samples are beyond what one call of the bank fills; 258 at 44100 Hz is
    // an odd number of base-rate samples.
    const Case cases[] = {{22050, 257}, {22050, 255}, {22050, 2048}, {22050, 4097},
                          {44100, 258}, {44100, 257}, {44100, 4096}, {88200, 1027}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rateHz << " Hz, " << c.bufferSamples << " samples");
        Adpcm bank;
        sounds.Into(bank, c.rateHz);
        CDeviceFeed feed;
        std::vector<int16_t> played;
        for (int b = 0; b < 40; ++b) {
            std::vector<int16_t> buffer(size_t(c.bufferSamples), 0);
            feed.Fill(bank, buffer.data(), c.bufferSamples);
            played.insert(played.end(), buffer.begin(), buffer.end());
        }
        const std::vector<int16_t> want = Reference(sounds, c.rateHz, played.size());
        ASSERT_NE(want[100], 0);
        EXPECT_TRUE(played == want) << "the fed stream differs from the bank's own";
    }
}

TEST(DeviceFeed, AWholeBufferWithinTheLimitIsOneCallOfTheBank) {
    // One call: the voices move by exactly the buffer and nothing is carried over.
    const Sounds sounds;
    Adpcm bank;
    sounds.Into(bank, 44100);
    CDeviceFeed feed;
    std::vector<int16_t> buffer(1024, 0);
    feed.Fill(bank, buffer.data(), 1024);
    EXPECT_EQ(bank.VoiceAt(0).position, 512);
    EXPECT_EQ(feed.CarriedSamples(), 0);
    // An odd buffer leaves the rest of its last pair for the next one.
    feed.Fill(bank, buffer.data(), 257);
    EXPECT_EQ(bank.VoiceAt(0).position, 512 + 130);
    EXPECT_EQ(bank.VoiceAt(0).position % 2, 0);
    EXPECT_EQ(feed.CarriedSamples(), 3);
}

}  // namespace
