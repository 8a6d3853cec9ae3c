// The 4-bit ADPCM codec of every game sound: a predictor that moves by a step scaled by
// the code's magnitude, and a step that adapts multiplicatively. Two codes per byte,
// the even sample in the high nibble. Encoder and decoder share one update rule.
#pragma once

#include <cstdint>

// Decoder state of a sound at its first sample.
constexpr int kAdpcmStartPredictor = 0;
constexpr int kAdpcmStartStep = 127;

// Decodes count codes starting at the high nibble of codes[0] into out[0..count-1];
// (predictor, step) carry the state in and out. A count of 0 or less changes nothing.
void AdpcmDecode(const uint8_t* codes, int16_t* out, int count, int& predictor, int& step);

// Same decode, but adds each sample, scaled by volume / 1024 before the clamp (so an
// overshoot enters the mix unclamped), into accumulator[0..count-1]. Volume is 0..1024.
void AdpcmDecodeMix(const uint8_t* codes, int32_t* accumulator, int count, int& predictor, int& step,
                    int volume);

// Encodes count samples into (count + 1) / 2 bytes of codes, tracking the decoder's
// state exactly; returns the final predictor. Produces the data of the SND_ entries.
int AdpcmEncode(const int16_t* samples, uint8_t* codes, int count, int& predictor, int& step);
