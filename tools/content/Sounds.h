// Every SND_ entry: the music rendered from its scores and the effects and voices,
// mastered (music under the effects) and turned into 16-bit samples at 22050 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/Mastering.h"

namespace Content {

struct SoundClip {
    std::string name;
    std::vector<int16_t> pcm;  // even count
    int loopStart = 0;         // even
    int loopMode = 0;          // 0 once, 1 loop
};

// Every sound peaks at most at -0.3 dBFS once decoded. The music is held together by
// the compressor and brought up to a steady loudness; the effects keep more of their
// attack, with only their sharpest transients shaved by the limiter. The game plays
// music at 3/16 and effects at 1/4 of full scale, so the music still sits under them.
constexpr MasterSettings kMusicMaster{0.966, -20, 3, -11, 0};
constexpr MasterSettings kEffectMaster{0.966, -16, 2.5, 0, 3};
// The alarm runs for as long as a stack stays high: it warns, softly.
constexpr MasterSettings kAlarmMaster{0.40, -14, 2, 0, 0};

// Renders the six pieces (in parallel); exits with a message on a bad score.
std::vector<SoundClip> MakeMusicClips();
// Effects and voices; espeakPath empty or missing means synthesized voices.
std::vector<SoundClip> MakeEffectClips(const std::string& espeakPath, const std::string& scratchDir);

// ADPCM codes of a clip (two samples a byte, high nibble first).
std::vector<uint8_t> EncodeClip(const std::vector<int16_t>& pcm);

// 16-bit mono WAV at 22050 Hz, and its reader (any rate, 16-bit, mono or stereo
// folded to mono); the reader returns false on anything else.
std::vector<uint8_t> WriteWav(const std::vector<int16_t>& pcm);
bool ReadWav(const std::vector<uint8_t>& file, std::vector<float>& samples, int& rate);

}  // namespace Content
