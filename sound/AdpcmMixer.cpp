// The bank's bookkeeping and the mixer: voices decode straight into a 32-bit accumulator
// at the base rate, the sum is saturated once, then stretched to the device rate.
#include "sound/AdpcmMixer.h"

#include <cstring>

#include "sound/Adpcm.h"

namespace SoundRender {

namespace {

// Scoped voice lock for the main-thread operations.
class VoiceGuard {
public:
    explicit VoiceGuard(const VoiceLockHooks& hooks) : hooks_(hooks) {
        if (hooks_.lock) hooks_.lock(hooks_.context);
    }
    ~VoiceGuard() {
        if (hooks_.unlock) hooks_.unlock(hooks_.context);
    }
    VoiceGuard(const VoiceGuard&) = delete;
    VoiceGuard& operator=(const VoiceGuard&) = delete;

private:
    const VoiceLockHooks& hooks_;
};

}  // namespace

Adpcm::Adpcm()
    : voices(),
      outputRate(11025),
      baseRate(kBaseRate),
      lastSample(0),
      volumeDivisor(1),
      accumulator(new int32_t[kMixSamples]()),
      sampleBuffer(new int16_t[kMixSamples]()),
      voiceCount(0),
      lockHooks{nullptr, nullptr, nullptr},
      masterGainPercent(kUnityMasterGain) {}

Adpcm::~Adpcm() {
    delete[] accumulator;
    delete[] sampleBuffer;
}

void Adpcm::SetVoiceLock(const VoiceLockHooks& hooks) { lockHooks = hooks; }

int Adpcm::FindVoice(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < voiceCount; ++i)
        if (std::strcmp(voices[i].name, name) == 0) return i;
    return -1;
}

int Adpcm::Register(const char* name, const uint8_t* data, int sizeBytes, int loopStartSamples, int loopMode) {
    // The archive never holds sounds that fail these checks; refusing them keeps the bank
    // from writing past its 256 voices and the mixer from looping without progress.
    if (!name || std::strlen(name) >= static_cast<size_t>(kVoiceNameBytes)) return 0;
    if (sizeBytes < 0 || sizeBytes > 0x3FFFFFFF || (sizeBytes > 0 && !data)) return 0;
    const int length = 2 * sizeBytes;
    if (loopMode == 1 && (loopStartSamples < 0 || loopStartSamples >= length)) return 0;

    // The decoder state at the loop start is found once here by running the same decoder
    // over the codes before it, so the mixer can jump back without decoding again.
    int loopPredictor = 0;
    int loopStep = 0;
    if (loopMode == 1) {
        loopPredictor = kAdpcmStartPredictor;
        loopStep = kAdpcmStartStep;
        int16_t scratch[2];
        for (int b = 0; b < loopStartSamples / 2; ++b) AdpcmDecode(data + b, scratch, 2, loopPredictor, loopStep);
    }

    VoiceGuard guard(lockHooks);
    if (voiceCount >= kMaxVoices) return 0;
    SoundVoice& v = voices[voiceCount];
    std::memset(&v, 0, sizeof v);
    std::strcpy(v.name, name);
    v.registered = 1;
    v.data = data;
    v.length = length;
    v.loopStart = loopStartSamples;
    v.loopMode = loopMode;
    v.rate = kBaseRate;
    v.volume = kRegisteredVolume;
    v.loopPredictor = loopPredictor;
    v.loopStep = loopStep;
    ++voiceCount;
    return 1;
}

void Adpcm::SetOutputRate(int rateHz) {
    VoiceGuard guard(lockHooks);
    outputRate = rateHz;
}

void Adpcm::Play(const char* name) {
    VoiceGuard guard(lockHooks);
    const int i = FindVoice(name);
    if (i < 0) return;
    SoundVoice& v = voices[i];
    v.predictor = kAdpcmStartPredictor;
    v.step = kAdpcmStartStep;
    v.playing = 1;
    v.position = 0;
}

void Adpcm::Stop(const char* name) {
    VoiceGuard guard(lockHooks);
    const int i = FindVoice(name);
    if (i < 0) return;
    voices[i].playing = 0;
    voices[i].position = 0;
}

void Adpcm::StopAll() {
    VoiceGuard guard(lockHooks);
    for (int i = 0; i < voiceCount; ++i) {
        voices[i].playing = 0;
        voices[i].position = 0;
    }
}

int Adpcm::GetVolume(const char* name) const {
    VoiceGuard guard(lockHooks);
    const int i = FindVoice(name);
    return i < 0 ? 0 : voices[i].volume;
}

void Adpcm::SetVolume(const char* name, int volume) {
    VoiceGuard guard(lockHooks);
    const int i = FindVoice(name);
    if (i < 0) return;
    voices[i].volume = static_cast<unsigned>(volume) > static_cast<unsigned>(kFullVolume) ? kFullVolume : volume;
}

void Adpcm::SetVolumeDivisor(int level) {
    VoiceGuard guard(lockHooks);
    volumeDivisor = level < 1 ? 1 : level;
}

void Adpcm::SetMasterGain(int percent) {
    VoiceGuard guard(lockHooks);
    masterGainPercent = percent < 1 ? 1 : percent;
    limiter.Reset();
}

void Adpcm::SetLimiterCeiling(float ceiling) {
    VoiceGuard guard(lockHooks);
    limiter.SetCeiling(ceiling);
}

int Adpcm::PlayTime(const char* name) const {
    VoiceGuard guard(lockHooks);
    const int i = FindVoice(name);
    if (i < 0) return 0;
    return static_cast<int>(static_cast<int64_t>(voices[i].position) * 100 / baseRate);
}

void Adpcm::MixVoice(SoundVoice& v, int samples, int divisor) {
    const int volume = v.volume / divisor;
    int rest = samples;
    int32_t* out = accumulator;
    for (;;) {
        const int left = v.length - v.position;
        const int take = rest < left ? rest : left;
        if (take > 0) AdpcmDecodeMix(v.data + v.position / 2, out, take, v.predictor, v.step, volume);
        v.position += take;
        if (v.position != v.length) return;
        if (v.loopMode == 0) {
            v.playing = 0;
            return;
        }
        if (v.loopMode != 1) return;  // hold: stays playing at its end, silent
        // Register guarantees loopStart < length, so every pass makes progress.
        v.position = v.loopStart;
        v.predictor = v.loopPredictor;
        v.step = v.loopStep;
        out += take;
        rest -= take;
        if (rest == 0) return;
    }
}

void Adpcm::Render(int16_t* buffer, int bytes) {
    if (bytes < 0 || bytes > kMaxRenderBytes) return;
    const int factor = outputRate / baseRate;
    // Below the base rate there is no stretch that fits; leave the silence and keep the
    // voices where they are rather than divide by zero.
    if (factor <= 0) return;
    const int n = (bytes / factor) / 2;
    // Too small for one base-rate sample: nothing to mix, and the interpolation below
    // would read s[n - 1].
    if (n <= 0) return;

    std::memset(accumulator, 0, sizeof(int32_t) * kMixSamples);
    const int divisor = volumeDivisor < 1 ? 1 : volumeDivisor;
    for (int i = 0; i < voiceCount; ++i)
        if (voices[i].playing == 1) MixVoice(voices[i], n, divisor);

    int16_t* s = sampleBuffer;
    if (masterGainPercent == kUnityMasterGain) {
        for (int i = 0; i < n; ++i) s[i] = Saturate(accumulator[i]);
    } else {
        const float gain = masterGainPercent / float(kUnityMasterGain);
        for (int i = 0; i < n; ++i) s[i] = limiter.Step(float(accumulator[i]) * gain);
    }

    switch (factor) {
    case 1:
        for (int i = 0; i < n; ++i) buffer[i] = Saturate(buffer[i] + s[i]);
        break;
    case 2: {
        int a = lastSample;
        for (int i = 0; i < n; ++i) {
            const int b = s[i];
            buffer[2 * i] = static_cast<int16_t>((a + b) / 2);
            buffer[2 * i + 1] = static_cast<int16_t>(b);
            a = b;
        }
        lastSample = s[n - 1];
        break;
    }
    case 4: {
        int a = lastSample;
        for (int i = 0; i < n; ++i) {
            const int b = s[i];
            buffer[4 * i] = static_cast<int16_t>((3 * a + b) / 4);
            buffer[4 * i + 1] = static_cast<int16_t>(((a + b) * 2) / 4);
            buffer[4 * i + 2] = static_cast<int16_t>((a + 3 * b) / 4);
            buffer[4 * i + 3] = static_cast<int16_t>(b);
            a = b;
        }
        lastSample = s[n - 1];
        break;
    }
    case 8:
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < 8; ++j) buffer[8 * i + j] = Saturate(buffer[8 * i + j] + s[i]);
        break;
    default:
        break;  // no stretch for this rate: the voices have advanced, the buffer stays silent
    }
}

}  // namespace SoundRender
