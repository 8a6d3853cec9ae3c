// Every SND_ entry: the music rendered from its scores and the effects and voices,
// levelled (music under the effects) and turned into 16-bit samples at 22050 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Content {

struct SoundClip {
    std::string name;
    std::vector<int16_t> pcm;  // even count
    int loopStart = 0;         // even
    int loopMode = 0;          // 0 once, 1 loop
};

// Peak levels in 1/32767 steps: effects near full scale, music well below it.
constexpr double kEffectPeak = 0.92;
constexpr double kMusicPeak = 0.80;
constexpr double kMusicRms = 0.15;

// Renders the six pieces (in parallel); exits with a message on a bad score.
std::vector<SoundClip> MakeMusicClips();
// Effects and voices; espeakPath empty or missing means synthesized voices.
std::vector<SoundClip> MakeEffectClips(const std::string& espeakPath, const std::string& scratchDir);

// Scales a clip to the peak and (for music) RMS targets and converts it.
std::vector<int16_t> Level(const std::vector<float>& samples, double peak, double rms);

// ADPCM codes of a clip (two samples a byte, high nibble first).
std::vector<uint8_t> EncodeClip(const std::vector<int16_t>& pcm);

// 16-bit mono WAV at 22050 Hz, and its reader (any rate, 16-bit, mono or stereo
// folded to mono); the reader returns false on anything else.
std::vector<uint8_t> WriteWav(const std::vector<int16_t>& pcm);
bool ReadWav(const std::vector<uint8_t>& file, std::vector<float>& samples, int& rate);

}  // namespace Content
