// Mastering of the game's sounds: a high-pass, a presence shelf, a compressor that
// evens out the level, make-up gain up to a loudness target, and a look-ahead limiter
// that holds every true peak of the decoded ADPCM under a ceiling without clipping. A looping sound is processed as the
// circle it plays as, so its loop joins without a step in level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Content {

struct MasterSettings {
    double ceilingDbtp = -1;      // highest true peak of the decoded sound (4x oversampled)
    double thresholdDbfs = -18;   // the compressor starts here (the input is first set to peak 1)
    double ratio = 3;             // dB in per dB out above the threshold
    double targetRmsDbfs = 0;     // make-up aims at this RMS; 0: up to the ceiling
    double limiterDriveDb = 0;    // with no RMS target: how far the make-up pushes into the limiter
    double presenceDb = 0;        // high shelf from 2.5 kHz up: the edge small speakers carry
    double trimDb = 0;            // after the limiter: the sound's level under the others
};

// Masters samples (22050 Hz) into 16-bit samples of even count: a high-pass against
// rumble and offset, the presence shelf, the compressor, make-up, a true-peak limiter
// and the trim. loopStart is the sample a looping sound (looped) resumes at; every
// stage sees the loop as a circle. The decoded ADPCM of the result has its true peak
// at most at the ceiling.
std::vector<int16_t> Master(const std::vector<float>& samples, const MasterSettings& settings, bool looped,
                            int loopStart);

// The true peak of 16-bit samples as a fraction of full scale: the largest magnitude
// of the signal they stand for, read between the samples by 4x oversampling. A
// looping sound (loopStart >= 0) is read as it plays, its end running into its loop.
double TruePeak(const std::vector<int16_t>& pcm, int loopStart);

// The samples pcm turns into through the ADPCM codec, as the game hears them.
std::vector<int16_t> AdpcmRoundTrip(const std::vector<int16_t>& pcm);

}  // namespace Content
