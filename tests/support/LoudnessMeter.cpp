/*
 * Runs the samples through two chained filters set up for the given rate, averages their squares
 * over overlapping blocks, and drops quiet blocks in two passes before turning the remaining mean
 * into decibels.
 */
#include "tests/support/LoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace TestMeter {

double IntegratedLufs(const std::vector<int16_t>& pcm, double rateHz) {
    constexpr double kPi = 3.141592653589793;
    struct Section {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double Step(double x) {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // Oldest first: x2 must take x1 before x1 takes the new sample, and likewise for y.
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            return y;
        }
    };
    auto shelf = [&] {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(kPi * f0 / rateHz), vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1 + k / q + k * k;
        return Section{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                       2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    }();
    auto highPass = [&] {
        const double f0 = 38.13547087602444, q = 0.5003270373238773, k = std::tan(kPi * f0 / rateHz);
        const double a0 = 1 + k / q + k * k;
        return Section{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    }();
    std::vector<double> squares(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        // The sections remember earlier samples, so each sample passes once, in order.
        const double y = highPass.Step(shelf.Step(pcm[i] / 32768.0));
        squares[i] = y * y;
    }
    // At 48000 Hz these are 19200 and 4800 samples; a tail shorter than a block is left out.
    const size_t block = size_t(0.4 * rateHz), step = size_t(0.1 * rateHz);
    std::vector<double> blocks;
    for (size_t at = 0; at + block <= squares.size(); at += step) {
        double sum = 0;
        for (size_t i = at; i < at + block; ++i) sum += squares[i];
        blocks.push_back(sum / double(block));
    }
    // The floor keeps silence finite: a mean of 0 gives -200.691.
    auto loudness = [](double meanSquare) { return -0.691 + 10 * std::log10(std::max(meanSquare, 1e-20)); };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double b : blocks)
            if (loudness(b) > gate) sum += b, ++n;
        return n ? sum / n : 0.0;
    };
    // A first mean at -20 puts this gate at -30; with no block above -70 it falls to -210.691, and
    // -70 holds.
    const double relativeGate = loudness(gatedMean(-70)) - 10;
    return loudness(gatedMean(std::max(-70.0, relativeGate)));
}

}  // namespace TestMeter
