// The device buffer cut into calls the bank can serve: even base-sample counts, at most
// 2048 bytes each, and a short carry for a buffer that ends inside a pair.
#include "sound/DeviceFeed.h"

#include <cstring>

namespace SoundRender {

void CDeviceFeed::Fill(Adpcm& bank, int16_t* buffer, int samples) {
    if (samples <= 0) return;
    const int unit = UnitSamples(bank.OutputRate());

    int at = 0;
    // What the last buffer left over comes first; those samples were mixed already.
    while (carryCount > 0 && at < samples) {
        buffer[at++] = carry[carryAt++];
        --carryCount;
    }

    // Whole pieces of at most 2048 bytes, each a whole number of units.
    const int maxPiece = (kMaxRenderBytes / 2) / unit * unit;
    while (samples - at >= unit) {
        int piece = (samples - at) / unit * unit;
        if (piece > maxPiece) piece = maxPiece;
        bank.Render(buffer + at, piece * 2);
        at += piece;
    }

    // A buffer that ends inside a unit: mix one more unit, keep what does not fit.
    if (at < samples) {
        int16_t unitBuffer[kMaxCarrySamples] = {};
        bank.Render(unitBuffer, unit * 2);
        const int used = samples - at;
        std::memcpy(buffer + at, unitBuffer, sizeof(int16_t) * size_t(used));
        std::memcpy(carry, unitBuffer + used, sizeof(int16_t) * size_t(unit - used));
        carryAt = 0;
        carryCount = unit - used;
    }
}

}  // namespace SoundRender
