// The SDL audio device and its owner: CAudioOutput holds the program's one sound bank
// and the device whose callback pulls the bank's mix, and closes the device (stopping
// the callback) before the bank goes away, whichever way the program ends.
#pragma once

#include <cstdint>

#include "sound/AdpcmMixer.h"
#include "sound/DeviceFeed.h"

namespace SoundRender {

class CAudioOutput;

// Opens SDL's device for output: rate samples per second, signed 16-bit little-endian
// mono, a buffer of about samples frames (rounded up so that every buffer holds whole
// pairs of base-rate samples), AudioCallback with output as its user data. On failure
// prints "Couldn't open audio: ..." to standard error and returns false; on success
// starts playback and returns true. Only CAudioOutput opens, so only it closes.
bool OpenAudio(CAudioOutput& output, int rateHz, int samples);

// The sample frames OpenAudio asks SDL for: samples rounded up to whole pairs of
// base-rate samples at rateHz (257 at 22050 Hz asks for 258).
int DeviceBufferSamples(int rateHz, int samples);

// SDL's callback: zeros, then the mix of the CAudioOutput in userData (silence while a
// movie records).
void AudioCallback(void* userData, uint8_t* buffer, int bytes);

// While set, the callback leaves silence and the main thread may Render itself (the
// movie recorder). Takes the audio lock, so no callback is mid-mix when it returns.
void SetCallbackSilenced(bool silenced);

class CAudioOutput {
public:
    // The bank, its voice lock set to SDL's audio lock (which does nothing until a
    // device is open).
    CAudioOutput();
    // Close(), then the bank goes.
    ~CAudioOutput();
    CAudioOutput(const CAudioOutput&) = delete;
    CAudioOutput& operator=(const CAudioOutput&) = delete;

    Adpcm& Mixer() { return mixer; }

    // Start-up: SetOutputRate(rateHz), then OpenAudio; on failure prints
    // "SDL_audio open failed.\n" and SDL's error to standard error and returns false,
    // and the game runs silent.
    bool Start(int rateHz, int bufferSamples);
    // Start-up steps 10 and 11: registers every SND_ entry of the opened resource
    // archive, then Start with the configured samplerate and sound_buffer.
    bool SetUpSound(int rateHz, int bufferSamples);
    // Closes the device if it is open: once this returns, no callback runs or will run.
    void Close();
    bool IsOpen() const { return open; }

    // The callback's work: samples 16-bit samples of the zeroed buffer get the mix.
    void FillDeviceBuffer(int16_t* buffer, int samples) { feed.Fill(mixer, buffer, samples); }
    // Forgets what the last device buffer left over (a new device starts clean).
    void ResetFeed() { feed.Reset(); }

private:
    Adpcm mixer;
    CDeviceFeed feed;  // the callback's state, next to the bank it feeds from
    bool open = false;
};

}  // namespace SoundRender
