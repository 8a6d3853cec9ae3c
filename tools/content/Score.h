// The score format the game's music is written in, and its renderer.
//
//   tempo 112                 quarter notes per minute
//   intro 2                   bars played once before the loop
//   delay 0.75 0.3            echo: time in beats, feedback (for voices with "echo")
//   voice NAME INSTRUMENT VOLUME [octave N] [steps N] [chords] [echo SEND]
//         [copy OTHER] [transpose SEMITONES]   (copy plays OTHER's part)
//   chords: Am . . . F . . .  one token per beat: a chord, or "." to hold it
//   NAME: ...                 the voice's part (lines append)
//
// Parts of plain voices are note text: c d e f g a b with # or - and an optional
// length (1 2 4 8 16, dots), r rest, ^ ties a length on, o octave, > < octave up or
// down, l default length, v velocity 1..15. Voices with "steps N" read one
// character per 1/N note: 1..4 chord tones, 8 root an octave up, - hold, . rest,
// and for drums K kick, S snare, C clap, H hat, O open hat, X crash, T tom.
// Voices with "chords" play the chord line itself, held. [ ... ]N repeats.
// "|" marks bars for the reader and is ignored.
#pragma once

#include <string>
#include <vector>

#include "tools/content/Synth.h"

namespace Content {

struct RenderedMusic {
    std::vector<float> samples;  // 22050 per second, even count
    int loopStartSample = 0;     // even
};

// Parses and renders a score; returns false with a message in error on bad input,
// including a piece longer than maxSamples.
constexpr int kMaxScoreSamples = 10 * 60 * kSampleRate;
bool RenderScore(const std::string& score, RenderedMusic& out, std::string& error,
                 int maxSamples = kMaxScoreSamples);

// Expands [ ... ]N repeats (nesting allowed); false on unbalanced brackets or when
// the expansion would exceed kMaxExpandedChars.
constexpr size_t kMaxExpandedChars = 1 << 20;
bool ExpandRepeats(const std::string& text, std::string& out);

}  // namespace Content
