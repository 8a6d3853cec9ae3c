// The loudness leveller: a K-weighted power follower, a gain computer above the
// threshold and a gain that glides from block to block.
#include "sound/MixLeveller.h"

#include <cmath>

#include "sound/AdpcmMixer.h"

namespace SoundRender {

namespace {

constexpr float kRate = float(kBaseRate);
// The power follower's time constant: loudness meters' short-term window, so that
// one loud hit is weighed against the seconds of play around it.
constexpr float kPowerFollow = 1.0f / (3.0f * kRate);
// Per block: how fast the gain goes down (a time constant of 1 s) and back up (2 dB a
// second, steadily, so that it is back at unity within a few seconds of a loud stretch).
constexpr float kAttack = CMixLeveller::kBlock / (1.0f * kRate);
constexpr float kReleaseDb = 2.0f * CMixLeveller::kBlock / kRate;

// log2 and 2^x by the float's exponent and a short series in its mantissa: nothing but
// exact steps and plain arithmetic, so a movie the Windows build renders has the Linux
// build's sound to the bit (C libraries' log10 and pow differ in their last bits). Both
// are within 2e-5 of the true value (a ten-thousandth of a dB), far finer than the
// leveller needs.
float Log2(float x) {
    int exponent = 0;
    const float m = 2.0f * std::frexp(x, &exponent);  // 1 <= m < 2
    const float t = (m - 1.0f) / (m + 1.0f), t2 = t * t;
    const float series = t * (1.0f + t2 * (1.0f / 3 + t2 * (1.0f / 5 + t2 * (1.0f / 7 + t2 * (1.0f / 9)))));
    return float(exponent - 1) + series * 2.8853900817779268f;  // 2 / ln 2
}

float Exp2(float x) {
    const float whole = std::floor(x), f = (x - whole) * 0.6931471805599453f;  // e^f, 0 <= f < ln 2
    const float series =
        1.0f + f * (1.0f + f * (0.5f + f * (1.0f / 6 + f * (1.0f / 24 + f * (1.0f / 120 + f * (1.0f / 720))))));
    return std::ldexp(series, int(whole));
}

constexpr float kDbPerLog2 = 3.0102999566398120f;  // 10 log10(2)

}  // namespace

float CMixLeveller::Section::Step(float x) {
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
}

void CMixLeveller::Reset() {
    // The weighting loudness meters use, its two sections laid out for the mix's 22050 Hz:
    // a shelf of +4 dB from 1682 Hz up (Q 0.7072) and a high-pass at 38.1 Hz (Q 0.5003),
    // by the bilinear transform. Written out rather than worked out here, so that every
    // build starts from the same bits whatever its C library's tan and pow return.
    shelf = {1.4798253509777464f, -2.1707286128568293f, 0.8608424847265516f, -1.3383053360661337f,
             0.5082445589136019f, 0, 0, 0, 0};
    highPass = {1, -2, 1, -1.9783976025901193f, 0.9785144195032509f, 0, 0, 0, 0};
    meanSquare = 0.0f;
    gainDb = 0.0f;
    gain = 1.0f;
    blockEnd = 1.0f;
    gainStep = 0.0f;
    blockLeft = kBlock;
}

void CMixLeveller::EndBlock() {
    const float loudness = -0.691f + kDbPerLog2 * Log2(meanSquare + 1e-12f);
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
    blockEnd = Exp2(gainDb / (2.0f * kDbPerLog2));  // exactly 1 at 0 dB
    gainStep = (blockEnd - gain) / kBlock;
    blockLeft = kBlock;
}

float CMixLeveller::Step(float sample) {
    const float weighted = highPass.Step(shelf.Step(sample / 32768.0f));
    meanSquare += (weighted * weighted - meanSquare) * kPowerFollow;
    if (--blockLeft == 0) EndBlock();
    gain += gainStep;
    return sample * gain;
}

}  // namespace SoundRender
