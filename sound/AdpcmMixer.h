// SoundRender::Adpcm: the bank of up to 256 named ADPCM voices and the software mixer
// that decodes the playing ones at 22050 Hz, saturates the sum and stretches it to the
// device rate. SDL-free; the audio device that pulls the mix lives in AudioDevice.h.
#pragma once

#include <cstdint>

#include "sound/MixLimiter.h"

namespace SoundRender {

constexpr int kMaxVoices = 256;
constexpr int kVoiceNameBytes = 32;      // a name holds at most 31 characters
constexpr int kBaseRate = 22050;         // samples per second of every stored sound
constexpr int kMaxRenderBytes = 2048;    // the largest buffer Render fills
constexpr int kMixSamples = 2048;        // accumulator and sample-buffer length
constexpr int kFullVolume = 1024;        // a voice at this volume mixes at full scale
constexpr int kRegisteredVolume = 256;

// The master gain, in percent of the mix. At 100 the mix is the bank's own sum,
// saturated to 16 bits; any other gain goes through the limiter below.
constexpr int kUnityMasterGain = 100;

// One registered sound and its playing state. Fields the audio thread reads and advances
// (playing, position, predictor, step) and the volume change only under the voice lock.
struct SoundVoice {
    char name[kVoiceNameBytes];
    int registered;
    int playing;
    int position;       // next sample to play, counted from the start of the data
    int volume;         // 0..1024
    int predictor;      // decoder state at position
    int step;
    int loopStart;      // sample at which a looping voice resumes
    int loopPredictor;  // decoder state at loopStart, computed at registration
    int loopStep;
    int length;         // samples: two per data byte
    int loopMode;       // 0 play once, 1 loop, other values hold at the end
    int rate;           // 22050; informational
    const uint8_t* data;  // codes inside the archive's image, not owned
};

// The seam through which every main-thread change to voice fields keeps the mixer out:
// the game hands in SDL's audio lock, tests a mutex; with no hooks nothing is locked
// (correct while no other thread renders). Render itself never locks: its caller holds
// the lock (SDL runs the audio callback under it).
struct VoiceLockHooks {
    void (*lock)(void* context);
    void (*unlock)(void* context);
    void* context;
};

class Adpcm {
public:
    Adpcm();
    virtual ~Adpcm();
    Adpcm(const Adpcm&) = delete;
    Adpcm& operator=(const Adpcm&) = delete;

    // Adds a voice for size bytes of codes. Returns 1, or 0 and adds nothing when the bank
    // is full, the name is null or 32+ characters, size is negative, data is null with a
    // non-zero size, or a looping sound (mode 1) has a loop start outside 0..length-1.
    int Register(const char* name, const uint8_t* data, int sizeBytes, int loopStartSamples, int loopMode);
    // Device samples per second; only 1, 2, 4 or 8 times 22050 produce sound.
    void SetOutputRate(int rateHz);
    // Mixes the playing voices into buffer (bytes long, holding zeros). Call with the
    // voice lock held when other threads may change voices.
    void Render(int16_t* buffer, int bytes);

    // Restarts the named voice from its first sample (the volume is kept).
    void Play(const char* name);
    // Stops and rewinds the named voice.
    void Stop(const char* name);
    // Stops and rewinds every voice.
    void StopAll();
    // The voice's volume, or 0 when the name is absent.
    int GetVolume(const char* name) const;
    // Sets the volume; values above 1024 taken as unsigned (so also negative ones) give 1024.
    void SetVolume(const char* name, int volume);
    // Every voice mixes at volume / level; a level below 1 acts as 1.
    void SetVolumeDivisor(int level);
    // The gain of the whole mix in percent (values below 1 act as 1): 100 leaves the mix
    // as it is, sample for sample; any other value scales it and limits the result.
    void SetMasterGain(int percent);
    int MasterGain() const { return masterGainPercent; }
    // The limiter's ceiling for the true peak, in sample units (-1 dBFS unless set).
    void SetLimiterCeiling(float ceiling);
    // The play position in hundredths of a second, or 0 when the name is absent.
    int PlayTime(const char* name) const;

    // Installs the lock used around main-thread changes (see VoiceLockHooks).
    void SetVoiceLock(const VoiceLockHooks& hooks);

    // Read-only views, not locked: use them where no callback can run (tests, start-up),
    // or only for fields the audio thread never writes (name, length, loop settings).
    int VoiceCount() const { return voiceCount; }
    const SoundVoice& VoiceAt(int index) const { return voices[index]; }
    int OutputRate() const { return outputRate; }
    int VolumeDivisor() const { return volumeDivisor; }

private:
    int FindVoice(const char* name) const;  // index or -1; first match in registration order
    void MixVoice(SoundVoice& voice, int samples, int divisor);
    void LockVoices() const;
    void UnlockVoices() const;

    SoundVoice voices[kMaxVoices];
    int outputRate;
    int baseRate;
    int16_t lastSample;  // final base-rate sample of the previous Render, for interpolation
    int volumeDivisor;
    int32_t* accumulator;  // kMixSamples ints
    int16_t* sampleBuffer;  // kMixSamples samples
    int voiceCount;
    VoiceLockHooks lockHooks;
    int masterGainPercent;
    CMixLimiter limiter;
};

}  // namespace SoundRender
