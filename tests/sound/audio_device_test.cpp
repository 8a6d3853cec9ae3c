// The audio device end to end: SDL's disk driver captures what the callback produced, and
// the capture must match the bank's own Render of the same voice, byte for byte.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/ArchiveWriter.h"
#include "resources/ResourceArchive.h"
#include "sound/Adpcm.h"
#include "sound/AudioDevice.h"

namespace {

constexpr int kBufferSamples = 512;

// About a quarter second of a sawtooth, encoded as the archive stores it.
std::vector<uint8_t> LoopingSound() {
    std::vector<int16_t> x(6000);
    for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int16_t>(((i * 61) % 400) * 40 - 8000);
    std::vector<uint8_t> codes(x.size() / 2);
    int p = kAdpcmStartPredictor, s = kAdpcmStartStep;
    AdpcmEncode(x.data(), codes.data(), static_cast<int>(x.size()), p, s);
    return codes;
}

long FileSize(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    return f ? static_cast<long>(f.tellg()) : -1;
}

std::string CapturePath(int rateHz) {
    const char* dir = std::getenv("DRAVIK_BUILD_DIR");
    return std::string(dir ? dir : ".") + "/sound_capture_" + std::to_string(rateHz) + ".raw";
}

// Opens the device of output through startAudio, lets the disk driver write wantBytes,
// closes the device and returns the captured samples.
template <typename StartAudio>
std::vector<int16_t> Capture(SoundRender::CAudioOutput& output, int rateHz, long wantBytes, StartAudio startAudio) {
    const std::string path = CapturePath(rateHz);
    std::remove(path.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);
    EXPECT_TRUE(startAudio()) << SDL_GetError();
    for (int i = 0; i < 1000 && FileSize(path) < wantBytes; ++i) SDL_Delay(10);
    output.Close();  // closes and flushes the capture file
    std::ifstream f(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
    std::remove(path.c_str());
    return samples;
}

TEST(AudioDevice, TheDiskDriverCapturesExactlyWhatRenderProduces) {
    const std::vector<uint8_t> sound = LoopingSound();
    CArchiveWriter writer;
    ASSERT_TRUE(writer.AddEntry("BMP_TITLE", sound.data(), 10, 0, 0));
    ASSERT_TRUE(writer.AddEntry("SND_MENU", sound.data(), sound.size(), 1000, 1));
    const std::vector<uint8_t> file = writer.BuildFile("dravik.dat");
    ASSERT_NE(ResourceArchive::OpenFromMemory(file.data(), file.size(), "dravik.dat"), nullptr);
    const uint8_t* codes = ResourceArchive::DataOf("SND_MENU");
    const int bytes = static_cast<int>(sound.size());
    SoundRender::CAudioOutput output;
    SoundRender::Adpcm& mixer = output.Mixer();

    // 22050 first: factor 1 leaves the interpolation's last sample at 0 for the 44100 run.
    // The first run goes through the whole start-up step, archive registration included.
    // The last asks for an odd buffer (sound_buffer=257), which must not garble the sound.
    const struct {
        int rate;
        int bufferSamples;
    } runs[] = {{22050, kBufferSamples}, {44100, kBufferSamples}, {22050, 257}};
    for (const auto& run : runs) {
        const int rate = run.rate;
        SCOPED_TRACE(testing::Message() << rate << " Hz, buffer " << run.bufferSamples);
        const long wantBytes = rate * 2L / 2;  // half a second
        std::vector<int16_t> captured = Capture(output, rate, wantBytes, [&] {
            const bool opened = &run == &runs[0] ? output.SetUpSound(rate, run.bufferSamples)
                                                 : output.Start(rate, run.bufferSamples);
            mixer.SetVolume("SND_MENU", 1024);
            mixer.Play("SND_MENU");
            return opened;
        });
        EXPECT_EQ(mixer.VoiceCount(), 1);
        mixer.Stop("SND_MENU");

        // Callbacks before Play, and SDL's own while the device is still paused, leave
        // silence; the sound itself starts with a non-zero sample, so leading zeros are
        // not part of it.
        size_t start = 0;
        while (start < captured.size() && captured[start] == 0) ++start;
        captured.erase(captured.begin(), captured.begin() + start);
        ASSERT_GE(static_cast<long>(captured.size()) * 2, wantBytes / 2);

        SoundRender::Adpcm reference;
        reference.Register("SND_MENU", codes, bytes, 1000, 1);
        reference.SetOutputRate(rate);
        reference.SetVolume("SND_MENU", 1024);
        reference.Play("SND_MENU");
        std::vector<int16_t> expected;
        while (expected.size() < captured.size()) {
            std::vector<int16_t> chunk(kBufferSamples, 0);
            reference.Render(chunk.data(), kBufferSamples * 2);
            expected.insert(expected.end(), chunk.begin(), chunk.end());
        }
        expected.resize(captured.size());
        ASSERT_NE(expected.front(), 0);
        EXPECT_TRUE(captured == expected) << "captured " << captured.size() << " samples differ from Render";
    }
}

TEST(AudioDevice, TheDeviceIsAskedForWholePairsOfBaseRateSamples) {
    const struct {
        int rateHz, samples, asked;
    } cases[] = {
        {22050, 256, 256}, {22050, 257, 258}, {22050, 1024, 1024}, {44100, 257, 260},
        {44100, 258, 260}, {44100, 1024, 1024}, {11025, 1, 2}, {22050, 70000, 65534},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundRender::DeviceBufferSamples(c.rateHz, c.samples), c.asked) << c.rateHz << " " << c.samples;
}

TEST(AudioDevice, AFailedOpenPrintsBothMessagesAndTheGameGoesOnSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundRender::CAudioOutput output;
    SoundRender::Adpcm& mixer = output.Mixer();
    testing::internal::CaptureStderr();
    const bool opened = output.Start(44100, 1024);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(opened);
    EXPECT_EQ(mixer.OutputRate(), 44100);
    EXPECT_EQ(err.rfind("Couldn't open audio: ", 0), 0u) << err;
    const std::string failedLine = "\nSDL_audio open failed.\n";
    const size_t failed = err.find(failedLine);
    ASSERT_NE(failed, std::string::npos) << err;
    // The last line is SDL's error text again.
    const std::string tail = err.substr(failed + failedLine.size());
    EXPECT_FALSE(tail.empty());
    EXPECT_EQ(tail.back(), '\n');
    // Voices still play and stop without a device.
    mixer.Play("SND_MENU");
    mixer.Stop("SND_MENU");
}

}  // namespace
