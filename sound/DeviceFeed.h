// CDeviceFeed: fills an audio device buffer of any length from the bank. The bank mixes
// whole pairs of base-rate samples and at most 2048 bytes a call; a device may grant an
// odd number of samples or a larger buffer, so the feed cuts the buffer into calls the
// bank can serve and keeps the few samples left over for the next buffer.
#pragma once

#include <cstdint>

#include "sound/AdpcmMixer.h"

namespace SoundRender {

class CDeviceFeed {
public:
    // Largest stretch factor (8 x 22050): one pair of base samples is 16 output samples.
    static constexpr int kMaxCarrySamples = 16;

    // Output samples per pair of base-rate samples at rateHz (2 to kMaxCarrySamples):
    // the unit every Render must be cut in.
    static int UnitSamples(int rateHz) {
        int factor = rateHz / kBaseRate;
        if (factor < 1) factor = 1;
        if (factor > kMaxCarrySamples / 2) factor = kMaxCarrySamples / 2;
        return 2 * factor;
    }

    // Fills samples 16-bit samples of buffer (holding zeros) with the mix of bank. A
    // buffer of whole base-sample pairs that fits one Render is served by exactly that
    // one call, as the bank expects; anything else is served in pieces that keep every
    // voice on an even sample.
    void Fill(Adpcm& bank, int16_t* buffer, int samples);

    // Drops the carried samples (a new device, or a new output rate).
    void Reset() { carryCount = 0; }
    int CarriedSamples() const { return carryCount; }

private:
    int16_t carry[kMaxCarrySamples] = {};
    int carryCount = 0;
    int carryAt = 0;
};

}  // namespace SoundRender
