// The loudness leveller: a K-weighted power follower, a gain computer above the
// threshold and a gain that glides from block to block.
#include "sound/MixLeveller.h"

#include <cmath>

#include "sound/AdpcmMixer.h"

namespace SoundRender {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kRate = float(kBaseRate);
// The power follower's time constant: loudness meters' short-term window, so that
// one loud hit is weighed against the seconds of play around it.
constexpr float kPowerFollow = 1.0f / (3.0f * kRate);
// Per block: how fast the gain goes down (a time constant of 1 s) and back up (2 dB a
// second, steadily, so that it is back at unity within a few seconds of a loud stretch).
constexpr float kAttack = CMixLeveller::kBlock / (1.0f * kRate);
constexpr float kReleaseDb = 2.0f * CMixLeveller::kBlock / kRate;

}  // namespace

float CMixLeveller::Section::Step(float x) {
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
}

void CMixLeveller::Reset() {
    // The weighting loudness meters use, its two sections laid out for the mix's rate.
    {
        const double f0 = 1681.974450955533, boostDb = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(kPi * f0 / kRate), vh = std::pow(10.0, boostDb / 20);
        const double vb = std::pow(vh, 0.4996667741545416), a0 = 1 + k / q + k * k;
        shelf = {float((vh + vb * k / q + k * k) / a0), float(2 * (k * k - vh) / a0),
                 float((vh - vb * k / q + k * k) / a0), float(2 * (k * k - 1) / a0),
                 float((1 - k / q + k * k) / a0), 0, 0, 0, 0};
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773, k = std::tan(kPi * f0 / kRate);
        const double a0 = 1 + k / q + k * k;
        highPass = {1, -2, 1, float(2 * (k * k - 1) / a0), float((1 - k / q + k * k) / a0), 0, 0, 0, 0};
    }
    meanSquare = 0.0f;
    gainDb = 0.0f;
    gain = 1.0f;
    blockEnd = 1.0f;
    gainStep = 0.0f;
    blockLeft = kBlock;
}

void CMixLeveller::EndBlock() {
    const float loudness = -0.691f + 10.0f * std::log10(meanSquare + 1e-12f);
    const float over = loudness - kThresholdLufs;
    const float wanted = over > 0 ? -over * (1.0f - 1.0f / kRatio) : 0.0f;
    if (wanted < gainDb) {
        gainDb += (wanted - gainDb) * kAttack;
    } else {
        gainDb = wanted - gainDb < kReleaseDb ? wanted : gainDb + kReleaseDb;
    }
    // The glide of the last block lands exactly where it aimed, so play under the
    // threshold passes sample for sample once the gain is back at unity.
    gain = blockEnd;
    blockEnd = gainDb == 0.0f ? 1.0f : std::pow(10.0f, gainDb / 20.0f);
    gainStep = (blockEnd - gain) / kBlock;
    blockLeft = kBlock;
}

float CMixLeveller::Step(float sample) {
    const float weighted = highPass.Step(shelf.Step(sample / 32768.0f));
    meanSquare += (weighted * weighted - meanSquare) * kPowerFollow;
    if (--blockLeft == 0) EndBlock();
    if (gainStep != 0.0f) gain += gainStep;
    return gain == 1.0f ? sample : sample * gain;
}

}  // namespace SoundRender
