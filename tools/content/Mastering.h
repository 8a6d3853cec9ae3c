// Mastering of the game's sounds: a compressor that evens out the level, make-up gain
// up to a loudness target, and a look-ahead limiter that holds every peak of the
// decoded ADPCM under a ceiling without clipping. A looping sound is processed as the
// circle it plays as, so its loop joins without a step in level.
#pragma once

#include <cstdint>
#include <vector>

namespace Content {

struct MasterSettings {
    double ceiling = 0.966;       // highest decoded peak, 1 = full scale (0.966 is -0.3 dBFS)
    double thresholdDbfs = -18;   // the compressor starts here (the input is first set to peak 1)
    double ratio = 3;             // dB in per dB out above the threshold
    double targetRmsDbfs = 0;     // make-up aims at this RMS; 0: up to the ceiling
    double limiterDriveDb = 0;    // with no RMS target: how far the make-up pushes into the limiter
};

// Masters samples (22050 Hz) into 16-bit samples of even count. loopStart is the sample
// a looping sound (looped) resumes at; the limiter and the compressor see the loop as a
// circle. The decoded ADPCM of the result peaks at most at the ceiling.
std::vector<int16_t> Master(const std::vector<float>& samples, const MasterSettings& settings, bool looped,
                            int loopStart);

// The largest magnitude of pcm once it has gone through the ADPCM codec, as the game hears it.
int DecodedPeak(const std::vector<int16_t>& pcm);

}  // namespace Content
