// SDL's audio device in front of the program-wide bank. SDL runs the callback with its
// audio lock held, and the bank takes the same lock around every main-thread change.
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

Adpcm& TheMixer() {
    static Adpcm* mixer = [] {
        static Adpcm instance;
        // SDL_LockAudio does nothing until a device is open, so this is safe from the start.
        instance.SetVoiceLock(VoiceLockHooks{LockSdlAudio, UnlockSdlAudio, nullptr});
        return &instance;
    }();
    return *mixer;
}

void AudioCallback(void*, uint8_t* buffer, int bytes) {
    if (bytes <= 0) return;
    std::memset(buffer, 0, static_cast<size_t>(bytes));
    if (g_callbackSilenced.load(std::memory_order_relaxed)) return;
    // SDL buffers of 16-bit samples are always whole samples; Render writes whole samples.
    TheMixer().Render(reinterpret_cast<int16_t*>(buffer), bytes);
}

bool OpenAudio(int rateHz, int samples) {
    TheMixer();  // the callback may run as soon as the device is open
    SDL_AudioSpec desired;
    std::memset(&desired, 0, sizeof desired);
    desired.freq = rateHz;
    desired.format = AUDIO_S16LSB;
    desired.channels = 1;
    desired.samples = static_cast<Uint16>(samples);
    desired.callback = AudioCallback;
    desired.userdata = nullptr;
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

bool StartAudio(Adpcm& mixer, int rateHz, int bufferSamples) {
    mixer.SetOutputRate(rateHz);
    if (!OpenAudio(rateHz, bufferSamples)) {
        std::fprintf(stderr, "SDL_audio open failed.\n");
        std::fprintf(stderr, "%s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool SetUpSound(int rateHz, int bufferSamples) {
    Adpcm& mixer = TheMixer();
    RegisterArchiveSounds(mixer);
    return StartAudio(mixer, rateHz, bufferSamples);
}

}  // namespace SoundRender
