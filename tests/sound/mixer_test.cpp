// The bank and mixer: registration, stretching to the device rate, loop modes, volumes,
// and the refusals that keep the mixer inside its buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sound/Adpcm.h"
#include "sound/AdpcmMixer.h"

namespace {

using SoundRender::Adpcm;

// A sound made the way the archive's are: an encoded tone that never overshoots, so at
// volume 1024 the mix equals the plain decode sample for sample.
struct TestSound {
    // Two samples are packed into each byte. A mixer voice keeps a pointer to these bytes instead
    // of a copy, so a TestSound has to outlive every mixer it is registered with. That is why the
    // tests declare the sound first.
    std::vector<uint8_t> codes;
    std::vector<int16_t> decoded;  // what the decoder yields from the start state

    // Pass an even count: the code buffer gets samples / 2 bytes, rounded down, while the encoder
    // is asked for all the samples.
    explicit TestSound(int samples, double hz = 523.0, int amplitude = 9000) {
        std::vector<int16_t> x(samples);
        for (int i = 0; i < samples; ++i)
            x[i] = static_cast<int16_t>(amplitude * std::sin(2 * 3.14159265358979 * hz * i / 22050.0) + 300);
        codes.resize(samples / 2);
        int p = kAdpcmStartPredictor, s = kAdpcmStartStep;
        AdpcmEncode(x.data(), codes.data(), samples, p, s);
        decoded.resize(samples);
        // Encoding has moved the predictor and step along, so both go back to the start pair.
        // Decoding from any other state would give different samples than a freshly played voice.
        p = kAdpcmStartPredictor;
        s = kAdpcmStartStep;
        AdpcmDecode(codes.data(), decoded.data(), samples, p, s);
    }
    int Bytes() const { return static_cast<int>(codes.size()); }
};

// Renders bytes into a zeroed buffer and returns the samples.
std::vector<int16_t> RenderOnce(Adpcm& mixer, int bytes) {
    // The eight spare samples are cut off again before returning, so callers compare exactly bytes
    // / 2 samples.
    std::vector<int16_t> out(bytes / 2 + 8, 0);
    mixer.Render(out.data(), bytes);
    out.resize(bytes / 2);
    return out;
}

// The base-rate samples stretched by a factor, continuing from last.
std::vector<int16_t> Stretch(const std::vector<int16_t>& s, int factor, int last) {
    // Each input sample becomes a group of factor outputs that ends on the sample itself; the
    // values before it lead up from the previous sample. With last = 0 and a sample of 100, factor
    // 2 gives 50, 100 and factor 4 gives 25, 50, 75, 100. Division truncates toward zero, so the
    // mixer has to round negative values the same way to match.
    std::vector<int16_t> out;
    int a = last;
    for (int16_t v : s) {
        const int b = v;
        switch (factor) {
        case 1: out.push_back(v); break;
        case 2: out.insert(out.end(), {int16_t((a + b) / 2), v}); break;
        case 4: out.insert(out.end(), {int16_t((3 * a + b) / 4), int16_t((a + b) * 2 / 4), int16_t((a + 3 * b) / 4), v}); break;
        // Factor 8 repeats the sample without interpolating, so last has no effect here.
        case 8: out.insert(out.end(), 8, v); break;
        }
        a = b;
    }
    return out;
}

// A new voice starts at volume 256, a quarter of the 1024 that reproduces the decode exactly.
// Tests that compare samples therefore set the volume first.
TEST(Mixer, RegistrationFillsTheVoiceAndPlaysNothingYet) {
    TestSound sound(400);
    Adpcm mixer;
    ASSERT_EQ(mixer.Register("SND_SE_LOCK", sound.codes.data(), sound.Bytes(), 0, 0), 1);
    const SoundRender::SoundVoice& v = mixer.VoiceAt(0);
    EXPECT_STREQ(v.name, "SND_SE_LOCK");
    EXPECT_EQ(v.registered, 1);
    EXPECT_EQ(v.playing, 0);
    EXPECT_EQ(v.length, 400);
    EXPECT_EQ(v.volume, 256);
    EXPECT_EQ(v.rate, 22050);
    EXPECT_EQ(mixer.VoiceCount(), 1);
    mixer.SetOutputRate(22050);
    // Registered but not started, the voice adds nothing to the 256 samples requested.
    EXPECT_EQ(RenderOnce(mixer, 512), std::vector<int16_t>(256, 0));
}

// The factor is the integer quotient of the device rate and the base rate of 22050.
struct FactorCase {
    int rateHz;
    int factor;
};

TEST(Mixer, StretchesEachRateByItsFactorAndCarriesTheLastSampleAcrossCalls) {
    // 48000 / 22050 is 2 in integer division: the sound plays a little fast.
    const FactorCase cases[] = {{22050, 1}, {44100, 2}, {88200, 4}, {176400, 8}, {48000, 2}};
    TestSound sound(4096);
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(c.rateHz);
        Adpcm mixer;
        mixer.Register("SND_M000", sound.codes.data(), sound.Bytes(), 0, 0);
        mixer.SetOutputRate(c.rateHz);
        mixer.SetVolume("SND_M000", 1024);
        mixer.Play("SND_M000");
        // Position counts base-rate samples, not output samples: at 88200 Hz the 1024 outputs
        // consume 1024 / 4 = 256 of them.
        const int n = 1024 / c.factor;  // base-rate samples in a 2048-byte request
        const std::vector<int16_t> first = RenderOnce(mixer, 2048);
        EXPECT_EQ(mixer.VoiceAt(0).position, n);
        const std::vector<int16_t> s1(sound.decoded.begin(), sound.decoded.begin() + n);
        EXPECT_EQ(first, Stretch(s1, c.factor, 0));
        const std::vector<int16_t> second = RenderOnce(mixer, 2048);
        const std::vector<int16_t> s2(sound.decoded.begin() + n, sound.decoded.begin() + 2 * n);
        // The second buffer has to interpolate from the last sample of the first. Starting again
        // from 0 would put a click at each buffer boundary.
        EXPECT_EQ(second, Stretch(s2, c.factor, s1.back()));
    }
}

TEST(Mixer, FactorsOneAndEightAddToTheBufferAndSaturate) {
    // Two full-volume voices at about 20000 each sum past 32767.
    const std::vector<int16_t> loud(64, 20000);
    std::vector<uint8_t> codes(32);
    int p = kAdpcmStartPredictor, s = kAdpcmStartStep;
    AdpcmEncode(loud.data(), codes.data(), 64, p, s);
    std::vector<int16_t> decoded(64);
    p = kAdpcmStartPredictor;
    s = kAdpcmStartStep;
    AdpcmDecode(codes.data(), decoded.data(), 64, p, s);
    for (int rate : {22050, 176400}) {
        SCOPED_TRACE(rate);
        Adpcm mixer;
        mixer.Register("A", codes.data(), 32, 0, 0);
        mixer.Register("B", codes.data(), 32, 0, 0);
        mixer.SetOutputRate(rate);
        for (const char* name : {"A", "B"}) {
            mixer.SetVolume(name, 1024);
            mixer.Play(name);
        }
        const int factor = rate / 22050;
        std::vector<int16_t> out(64 * factor, 0);
        // 64 base samples of two bytes each, times the factor: 128 bytes at 22050 Hz and 1024 at
        // 176400 Hz.
        mixer.Render(out.data(), 128 * factor);
        for (int i = 0; i < 64; ++i) {
            const int sum = 2 * decoded[i];
            const int16_t want = static_cast<int16_t>(sum > 32767 ? 32767 : sum);
            for (int j = 0; j < factor; ++j) ASSERT_EQ(out[i * factor + j], want) << "sample " << i;
        }
        // Proves that clipping really took place. If the decoded tone had stayed at 16383 or
        // below, the loop above would pass without testing saturation.
        EXPECT_EQ(out[63 * factor], 32767);
    }
}

TEST(Mixer, RefusesOversizedRequestsAndRatesWithoutAStretch) {
    TestSound sound(4096);
    struct Case {
        const char* label;
        int rateHz;
        int bytes;
        int positionAfter;
    };
    // The limit is 2048 bytes, or 1024 samples, so 2050 is one sample too many. At 88200 Hz, 6
    // bytes are 3 outputs, short of the 4 that one base sample needs. At 66150 Hz the factor is 3,
    // so 1536 bytes are 768 outputs and 256 base samples, which are consumed although no stretch
    // exists for 3.
    const Case cases[] = {
        {"2050 bytes leave silence and advance nothing", 22050, 2050, 0},
        {"below the base rate gives silence without dividing by zero", 11025, 2048, 0},
        {"a zero rate as well", 0, 2048, 0},
        {"fewer bytes than one base-rate sample write nothing", 88200, 6, 0},
        {"three times the base rate advances but writes nothing", 66150, 1536, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Adpcm mixer;
        mixer.Register("SND_M000", sound.codes.data(), sound.Bytes(), 0, 0);
        mixer.SetOutputRate(c.rateHz);
        mixer.Play("SND_M000");
        // A nonzero fill shows both kinds of unwanted write, mixed sound and clearing to zero. The
        // mixer adds to the buffer and leaves zeroing it to the caller. 1100 samples leave room
        // beyond the largest request of 1025.
        std::vector<int16_t> out(1100, 0x5A5A);
        mixer.Render(out.data(), c.bytes);
        EXPECT_EQ(out, std::vector<int16_t>(1100, 0x5A5A));
        EXPECT_EQ(mixer.VoiceAt(0).position, c.positionAfter);
    }
}

TEST(Mixer, ATinyRequestDoesNotDisturbTheInterpolation) {
    TestSound sound(1024);
    Adpcm mixer;
    mixer.Register("V", sound.codes.data(), sound.Bytes(), 0, 0);
    mixer.SetOutputRate(88200);
    mixer.SetVolume("V", 1024);
    mixer.Play("V");
    const std::vector<int16_t> first = RenderOnce(mixer, 64);  // 8 base samples
    EXPECT_EQ(first, Stretch(std::vector<int16_t>(sound.decoded.begin(), sound.decoded.begin() + 8), 4, 0));
    // Two outputs are less than one base sample at factor 4, so this call must change neither the
    // buffer, the position nor the remembered last sample.
    int16_t tiny[2] = {7, 7};
    mixer.Render(tiny, 4);
    EXPECT_EQ(tiny[0], 7);
    const std::vector<int16_t> next = RenderOnce(mixer, 64);
    const std::vector<int16_t> s(sound.decoded.begin() + 8, sound.decoded.begin() + 16);
    // Decoding resumes at sample 8 and the ramp starts from sample 7, as if the tiny request had
    // never been made.
    EXPECT_EQ(next, Stretch(s, 4, sound.decoded[7]));
}

TEST(Mixer, PlayOnceEndsInsideACallAndLeavesTheRestSilent) {
    TestSound sound(300);
    Adpcm mixer;
    mixer.Register("SND_SE_GM", sound.codes.data(), sound.Bytes(), 0, 0);
    mixer.SetOutputRate(22050);
    mixer.SetVolume("SND_SE_GM", 1024);
    mixer.Play("SND_SE_GM");
    // 512 samples are requested and the sound has 300, so the last 212 must stay zero.
    const std::vector<int16_t> out = RenderOnce(mixer, 1024);
    std::vector<int16_t> want = sound.decoded;
    want.resize(512, 0);
    EXPECT_EQ(out, want);
    EXPECT_EQ(mixer.VoiceAt(0).playing, 0);
}

TEST(Mixer, ALoopContinuesInsideTheSameCallFromThePrecomputedState) {
    TestSound sound(300, 311.0);
    const int loopStart = 100;
    Adpcm mixer;
    ASSERT_EQ(mixer.Register("SND_MENU", sound.codes.data(), sound.Bytes(), loopStart, 1), 1);
    // The stored state is the decoder's after sample loopStart - 1.
    EXPECT_EQ(mixer.VoiceAt(0).loopPredictor, sound.decoded[loopStart - 1]);
    mixer.SetOutputRate(22050);
    mixer.SetVolume("SND_MENU", 1024);
    mixer.Play("SND_MENU");
    const std::vector<int16_t> out = RenderOnce(mixer, 2048);  // 1024 samples: the loop wraps four times
    // One full pass, then copies of samples 100 to 299. The copies match only if the decoder state
    // is put back at each wrap along with the position; carrying on from the state at the end
    // would drift away from them.
    std::vector<int16_t> want(sound.decoded.begin(), sound.decoded.end());
    while (want.size() < 1024) want.insert(want.end(), sound.decoded.begin() + loopStart, sound.decoded.end());
    want.resize(1024);
    EXPECT_EQ(out, want);
    EXPECT_EQ(mixer.VoiceAt(0).playing, 1);
    // After the first 300 samples 724 remain; 724 % 200 = 124, so the voice stands at 100 + 124 =
    // 224.
    EXPECT_EQ(mixer.VoiceAt(0).position, loopStart + (1024 - 300) % 200);
}

TEST(Mixer, AHoldVoiceStaysPlayingSilentAtItsEnd) {
    TestSound sound(100);
    Adpcm mixer;
    // Mode 2 neither loops nor stops: the voice stays at its length and counts as playing until it
    // is stopped or restarted.
    mixer.Register("SND_SE_WOW", sound.codes.data(), sound.Bytes(), 0, 2);
    mixer.SetOutputRate(22050);
    mixer.SetVolume("SND_SE_WOW", 1024);
    mixer.Play("SND_SE_WOW");
    // Runs past the end at sample 100, so the next buffer holds only what a finished hold voice
    // adds.
    RenderOnce(mixer, 512);
    EXPECT_EQ(RenderOnce(mixer, 512), std::vector<int16_t>(256, 0));
    EXPECT_EQ(mixer.VoiceAt(0).playing, 1);
    EXPECT_EQ(mixer.VoiceAt(0).position, 100);
}

TEST(Mixer, PlayRestartsAPlayingVoiceFromTheStartState) {
    TestSound sound(2000);
    Adpcm mixer;
    mixer.Register("V", sound.codes.data(), sound.Bytes(), 0, 0);
    mixer.SetOutputRate(22050);
    mixer.SetVolume("V", 700);
    mixer.Play("V");
    const std::vector<int16_t> first = RenderOnce(mixer, 512);
    // Moves the position and decoder state further from the start, so the second Play has
    // something to undo.
    RenderOnce(mixer, 512);
    mixer.Play("V");
    const SoundRender::SoundVoice& v = mixer.VoiceAt(0);
    EXPECT_EQ(v.position, 0);
    EXPECT_EQ(v.predictor, 0);
    EXPECT_EQ(v.step, 127);
    // Play resets the position and the decoder but keeps the volume that was set.
    EXPECT_EQ(v.volume, 700);
    EXPECT_EQ(RenderOnce(mixer, 512), first);
}

TEST(Mixer, StopAndStopAllRewind) {
    TestSound sound(2000);
    Adpcm mixer;
    mixer.Register("A", sound.codes.data(), sound.Bytes(), 0, 0);
    mixer.Register("B", sound.codes.data(), sound.Bytes(), 0, 0);
    mixer.SetOutputRate(22050);
    mixer.Play("A");
    mixer.Play("B");
    RenderOnce(mixer, 512);
    mixer.Stop("A");
    EXPECT_EQ(mixer.VoiceAt(0).playing, 0);
    EXPECT_EQ(mixer.VoiceAt(0).position, 0);
    // Stopping A leaves B where the 512-byte render put it, at sample 256.
    EXPECT_EQ(mixer.VoiceAt(1).position, 256);
    mixer.StopAll();
    EXPECT_EQ(mixer.VoiceAt(1).playing, 0);
    EXPECT_EQ(mixer.VoiceAt(1).position, 0);
    EXPECT_EQ(RenderOnce(mixer, 512), std::vector<int16_t>(256, 0));
}

TEST(Mixer, VolumesClampAndTheDivisorScalesEveryVoice) {
    TestSound sound(16);
    Adpcm mixer;
    mixer.Register("V", sound.codes.data(), sound.Bytes(), 0, 0);
    // The accepted range is 0 to 1024, and anything outside it becomes 1024. That includes
    // negative values: -1 gives full volume, not silence.
    const int cases[][2] = {{5000, 1024}, {-1, 1024}, {1024, 1024}, {1025, 1024}, {0, 0}, {192, 192}};
    for (const auto& c : cases) {
        mixer.SetVolume("V", c[0]);
        EXPECT_EQ(mixer.GetVolume("V"), c[1]) << "set " << c[0];
    }
    // An unknown name reads as 0, the same as a registered voice turned down to 0.
    EXPECT_EQ(mixer.GetVolume("NONE"), 0);
    EXPECT_EQ(mixer.GetVolume(nullptr), 0);
    mixer.SetVolume("NONE", 5);  // nothing to change, nothing to break
    mixer.Play("NONE");

    // Volume 1024 over divisor 4 mixes like volume 256; a divisor of 0 or below acts as 1.
    TestSound tone(512);
    // Each call builds its own mixer, so the compared buffers differ only in volume and divisor
    // and both start at sample 0.
    auto render = [&](int volume, int divisor) {
        Adpcm m;
        m.Register("T", tone.codes.data(), tone.Bytes(), 0, 0);
        m.SetOutputRate(22050);
        m.SetVolume("T", volume);
        m.SetVolumeDivisor(divisor);
        m.Play("T");
        return RenderOnce(m, 1024);
    };
    EXPECT_EQ(render(1024, 4), render(256, 1));
    EXPECT_EQ(render(1024, 0), render(1024, 1));
    EXPECT_EQ(render(1024, -3), render(1024, 1));
    // Without this check, a mixer that ignored both volume and divisor would pass the comparisons
    // above.
    EXPECT_NE(render(1024, 4), render(1024, 1));
}

TEST(Mixer, PlayTimeCountsHundredthsOfASecond) {
    TestSound sound(24000);
    Adpcm mixer;
    mixer.Register("SND_ROLL", sound.codes.data(), sound.Bytes(), 0, 0);
    mixer.SetOutputRate(22050);
    EXPECT_EQ(mixer.PlayTime("SND_ROLL"), 0);
    mixer.Play("SND_ROLL");
    for (int i = 0; i < 22; ++i) RenderOnce(mixer, 2000);
    // 22 renders of 1000 samples each: 22000 * 100 / 22050 is 99.8, rounded down to 99. The next
    // 50 samples complete the second.
    EXPECT_EQ(mixer.PlayTime("SND_ROLL"), 99);  // 22000 samples
    RenderOnce(mixer, 100);
    EXPECT_EQ(mixer.VoiceAt(0).position, 22050);
    EXPECT_EQ(mixer.PlayTime("SND_ROLL"), 100);
    EXPECT_EQ(mixer.PlayTime("SND_NONE"), 0);
}

TEST(Mixer, LookupIsExactAndTheFirstOfTwoEqualNamesWins) {
    TestSound sound(64);
    Adpcm mixer;
    mixer.Register("SND_X", sound.codes.data(), sound.Bytes(), 0, 0);
    mixer.Register("SND_X", sound.codes.data(), sound.Bytes(), 0, 0);
    mixer.Play("snd_x");
    // Neither another letter case nor a mere prefix of the name may match.
    mixer.Play("SND_");
    EXPECT_EQ(mixer.VoiceAt(0).playing, 0);
    mixer.Play("SND_X");
    EXPECT_EQ(mixer.VoiceAt(0).playing, 1);
    EXPECT_EQ(mixer.VoiceAt(1).playing, 0);
}

TEST(Mixer, RegisterRefusesWhatWouldOverrunOrSpin) {
    TestSound sound(64);  // 32 bytes, 64 samples
    const uint8_t* d = sound.codes.data();
    struct Case {
        const char* label;
        const char* name;
        const uint8_t* data;
        int bytes;
        int loopStart;
        int loopMode;
        int result;
    };
    // The table keeps only the c_str pointers, so these two strings have to live as long as it
    // does.
    const std::string name31(31, 'N');
    const std::string name32(32, 'N');
    // Loop starts count samples, not bytes, so 32 bytes allow 0 to 63. A start at 64 would leave a
    // loop of no samples, which could never fill a buffer. The start is checked only for mode 1.
    const Case cases[] = {
        {"31 characters fit", name31.c_str(), d, 32, 0, 0, 1},
        {"32 characters do not", name32.c_str(), d, 32, 0, 0, 0},
        {"no name", nullptr, d, 32, 0, 0, 0},
        {"loop start at the length", "L", d, 32, 64, 1, 0},
        {"loop start past the length", "L", d, 32, 1000, 1, 0},
        {"negative loop start", "L", d, 32, -2, 1, 0},
        {"loop start just below the length", "L", d, 32, 62, 1, 1},
        {"an empty looping sound", "L", d, 0, 0, 1, 0},
        {"a hold sound ignores its loop start", "H", d, 32, 1000, 2, 1},
        {"negative size", "S", d, -1, 0, 0, 0},
        {"size without data", "S", nullptr, 32, 0, 0, 0},
        {"an empty play-once sound", "E", nullptr, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Adpcm mixer;
        EXPECT_EQ(mixer.Register(c.name, c.data, c.bytes, c.loopStart, c.loopMode), c.result);
        // Each case has a fresh mixer, so the result is also the voice count: a refused sound
        // leaves no half-filled voice behind.
        EXPECT_EQ(mixer.VoiceCount(), c.result);
        // Whatever was accepted must render without reading outside its data.
        mixer.SetOutputRate(22050);
        if (c.result) mixer.Play(c.name);
        // 1024 samples are far more than the 64 available, so every accepted sound reaches its
        // end. With the loop start at 62 the loop is two samples long and runs 480 times after the
        // first pass.
        RenderOnce(mixer, 2048);
    }

    Adpcm full;
    // The bank holds 256 voices. Each name here is a temporary that is gone before Play looks it
    // up, so Register has to copy the text.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(full.Register(("SND_" + std::to_string(i)).c_str(), d, 32, 0, 0), 1);
    EXPECT_EQ(full.Register("SND_256", d, 32, 0, 0), 0);
    EXPECT_EQ(full.VoiceCount(), 256);
    full.Play("SND_256");
    full.Play("SND_255");
    EXPECT_EQ(full.VoiceAt(255).playing, 1);
}

}  // namespace
