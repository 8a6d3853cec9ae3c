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

// Every sound's true peak stays under -1 dBTP once decoded. The music is compressed
// lightly and brought to a loudness that leaves it 14-18 dB of crest, with a lift
// above 2.5 kHz; the effects keep their attack, with only their sharpest transients
// shaved by the limiter. The game plays music at 3/16 and effects at 1/4 of full
// scale, so the music sits under them.
constexpr MasterSettings kMusicMaster{-1, -18, 1.6, -16.5, 0, 6, 0};
constexpr MasterSettings kEffectMaster{-1, -16, 2.5, 0, 3, 0, 0};
// The line clear is the cue the player must hear over everything: denser, full level.
constexpr MasterSettings kClearMaster{-1, -20, 3, 0, 9, 0, 0};
// What fires on the same frame as a clear (a grade, a medal, a speed step, a
// combo) stands 8 dB back so that the clear is heard through it.
constexpr MasterSettings kBesideClearMaster{-1, -16, 2.5, 0, 3, 0, -8};
// Game over plays over a quiet stage: 6 dB back, it no longer jumps out of the bed.
constexpr MasterSettings kGameOverMaster{-1, -16, 2.5, 0, 3, 0, -6};
// The alarm runs for as long as a stack stays high: it warns, softly.
constexpr MasterSettings kAlarmMaster{-8, -14, 2, 0, 0, 0, 0};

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
