// The SDL audio device: the program-wide sound bank, the callback that pulls its mix,
// and the start-up step that sets the output rate and opens the device.
#pragma once

#include <cstdint>

#include "sound/AdpcmMixer.h"

namespace SoundRender {

// The one bank of the program; its voice lock is SDL's audio lock.
Adpcm& TheMixer();

// Opens SDL's device: rate samples per second, signed 16-bit little-endian mono, a buffer
// of samples frames, AudioCallback. On failure prints "Couldn't open audio: ..." to
// standard error and returns false; on success starts playback and returns true.
bool OpenAudio(int rateHz, int samples);

// SDL's callback: zeros, then the mix of TheMixer() (silence while a movie records).
void AudioCallback(void* userData, uint8_t* buffer, int bytes);

// While set, the callback leaves silence and the main thread may Render itself (the
// movie recorder). Takes the audio lock, so no callback is mid-mix when it returns.
void SetCallbackSilenced(bool silenced);

// Start-up: SetOutputRate(rateHz), then OpenAudio; on failure prints
// "SDL_audio open failed.\n" and SDL's error to standard error and returns false, and
// the game runs silent.
bool StartAudio(Adpcm& mixer, int rateHz, int bufferSamples);

// Start-up steps 10 and 11 on TheMixer(): registers every SND_ entry of the opened
// resource archive, then StartAudio with the configured samplerate and sound_buffer.
// Returns whether the device opened; the game goes on either way.
bool SetUpSound(int rateHz, int bufferSamples);

}  // namespace SoundRender
