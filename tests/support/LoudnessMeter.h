// The loudness meter the sound tests read the game's mix with: integrated loudness as
// EBU R 128 measures it, at the mix's own sample rate.
#pragma once

#include <cstdint>
#include <vector>

namespace TestMeter {

// Integrated loudness of 16-bit mono samples at rateHz, in LUFS: the K-weighting (a high
// shelf and a high-pass), mean squares over 400 ms blocks every 100 ms, and the absolute
// (-70 LUFS) and relative (-10 LU) gates.
double IntegratedLufs(const std::vector<int16_t>& pcm, double rateHz);

}  // namespace TestMeter
