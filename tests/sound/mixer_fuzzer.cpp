// Sound data and directory words come from the archive: any bytes and any loop settings
// must register (or be refused) and mix without reading or writing outside the buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/Adpcm.h"
#include "sound/ArchiveSounds.h"
#include "sound/DeviceFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in, size_t size) {
    if (size < 12) return 0;
    auto word = [&](size_t at) { return uint32_t(in[at]) | uint32_t(in[at + 1]) << 8 | uint32_t(in[at + 2]) << 16 | uint32_t(in[at + 3]) << 24; };
    const uint32_t loopStart = word(0) % 0x20000u;  // mostly in range, sometimes past the data
    const uint32_t loopMode = in[4] % 4;
    static const int kRates[] = {0, 11025, 22050, 44100, 48000, 66150, 88200, 176400, -22050};
    const int rate = kRates[in[5] % (sizeof kRates / sizeof kRates[0])];
    const int volume = int(int16_t(in[6] | in[7] << 8));
    const int divisor = int(int8_t(in[8]));
    const uint8_t renderSeed = in[9];
    const uint8_t* data = in + 12;
    const uint32_t dataBytes = uint32_t(size - 12);

    // A heap copy of exactly the data, so reading past it is caught.
    std::vector<uint8_t> codes(data, data + dataBytes);
    SoundRender::Adpcm mixer;
    SoundRender::RegisterSoundEntry(mixer, "SND_SE_ROUND", codes.data(), dataBytes, loopStart, loopMode);
    SoundRender::RegisterSoundEntry(mixer, "SND_M000", codes.data(), dataBytes, loopStart & ~1u, loopMode);
    mixer.SetOutputRate(rate);
    mixer.SetVolumeDivisor(divisor);
    mixer.SetMasterGain(in[10] < 128 ? 100 : (in[10] - 120) * 8);  // unity, or 64..1080 percent
    for (const char* name : {"SND_SE_ROUND1", "SND_SE_ROUND3", "SND_M000"}) {
        mixer.SetVolume(name, volume);
        mixer.Play(name);
    }
    // A few buffers of any length, the voice restarted between them: every sample of
    // mixing costs the same, so more calls only make each input slower.
    std::vector<int16_t> buffer(1025);
    uint32_t x = renderSeed;
    for (int call = 0; call < 6; ++call) {
        x = x * 1103515245u + 12345u;
        const int bytes = int((x >> 16) % 2100);
        std::fill(buffer.begin(), buffer.end(), int16_t(0));
        mixer.Render(buffer.data(), bytes);
        if (call == 3) mixer.Play("SND_M000");
    }
    // Device buffers of any length, odd ones and ones beyond what one Render fills.
    SoundRender::CDeviceFeed feed;
    std::vector<int16_t> device(5000);
    for (int call = 0; call < 2; ++call) {
        x = x * 1103515245u + 12345u;
        const int samples = int((x >> 16) % 5000);
        std::fill(device.begin(), device.end(), int16_t(0));
        feed.Fill(mixer, device.data(), samples);
    }

    // The codec on its own, with an odd count over the whole data.
    int p = kAdpcmStartPredictor, s = kAdpcmStartStep;
    std::vector<int16_t> out(2 * dataBytes);
    AdpcmDecode(codes.data(), out.data(), int(2 * dataBytes) - 1, p, s);
    return 0;
}
