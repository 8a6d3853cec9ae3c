// SDL's audio device in front of the bank. SDL runs the callback with its audio lock
// held, and the bank takes the same lock around every main-thread change.
#include "sound/AudioDevice.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "sound/ArchiveSounds.h"

namespace SoundRender {

namespace {

void LockSdlAudio(void*) { SDL_LockAudio(); }
void UnlockSdlAudio(void*) { SDL_UnlockAudio(); }

// Written by the main thread under the audio lock, read by the callback.
std::atomic<bool> g_callbackSilenced{false};

}  // namespace

int DeviceBufferSamples(int rateHz, int samples) {
    const int unit = CDeviceFeed::UnitSamples(rateHz);
    if (samples < unit) return unit;
    if (samples > 65535 / unit * unit) return 65535 / unit * unit;  // SDL's field is 16 bits
    return (samples + unit - 1) / unit * unit;
}

void AudioCallback(void* userData, uint8_t* buffer, int bytes) {
    if (bytes <= 0) return;
    std::memset(buffer, 0, static_cast<size_t>(bytes));
    if (g_callbackSilenced.load(std::memory_order_relaxed) || userData == nullptr) return;
    // 16-bit mono: two bytes a sample.
    static_cast<CAudioOutput*>(userData)->FillDeviceBuffer(reinterpret_cast<int16_t*>(buffer), bytes / 2);
}

bool OpenAudio(CAudioOutput& output, int rateHz, int samples) {
    output.ResetFeed();
    SDL_AudioSpec desired;
    std::memset(&desired, 0, sizeof desired);
    desired.freq = rateHz;
    desired.format = AUDIO_S16LSB;
    desired.channels = 1;
    desired.samples = static_cast<Uint16>(DeviceBufferSamples(rateHz, samples));
    desired.callback = AudioCallback;
    desired.userdata = &output;
    // No obtained format: SDL then converts whatever the hardware grants to this format,
    // which is what the mixer produces.
    if (SDL_OpenAudio(&desired, nullptr) < 0) {
        std::fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
        return false;
    }
    SDL_PauseAudio(0);
    return true;
}

void SetCallbackSilenced(bool silenced) {
    SDL_LockAudio();
    g_callbackSilenced.store(silenced, std::memory_order_relaxed);
    SDL_UnlockAudio();
}

CAudioOutput::CAudioOutput() { mixer.SetVoiceLock(VoiceLockHooks{LockSdlAudio, UnlockSdlAudio, nullptr}); }

CAudioOutput::~CAudioOutput() { Close(); }

bool CAudioOutput::Start(int rateHz, int bufferSamples) {
    mixer.SetOutputRate(rateHz);
    Close();
    open = OpenAudio(*this, rateHz, bufferSamples);
    if (!open) {
        std::fprintf(stderr, "SDL_audio open failed.\n");
        std::fprintf(stderr, "%s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool CAudioOutput::SetUpSound(int rateHz, int bufferSamples) {
    RegisterArchiveSounds(mixer);
    return Start(rateHz, bufferSamples);
}

void CAudioOutput::Close() {
    if (!open) return;
    // SDL_CloseAudio waits for the audio thread to finish: after it no callback runs.
    SDL_CloseAudio();
    open = false;
}

}  // namespace SoundRender
