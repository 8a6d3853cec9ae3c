// Cost of one audio callback's mix: Render of a 2048-byte buffer with many looping voices,
// as time per output sample and as the share of one core that real-time playback takes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/AdpcmMixer.h"

namespace {

void BM_Render(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const int rateHz = static_cast<int>(state.range(1));
    std::vector<uint8_t> codes(200000);
    uint32_t x = 12345;
    for (uint8_t& c : codes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<uint8_t>(x >> 24);
    }
    SoundRender::Adpcm mixer;
    for (int i = 0; i < voices; ++i) {
        const std::string name = "SND_" + std::to_string(i);
        // Staggered data so the voices do not decode in lockstep.
        mixer.Register(name.c_str(), codes.data() + i * 1000, 100000, 2000, 1);
        mixer.Play(name.c_str());
    }
    mixer.SetOutputRate(rateHz);
    constexpr int kBytes = 2048;
    constexpr int kOutSamples = kBytes / 2;
    std::vector<int16_t> buffer(kOutSamples);
    for (auto _ : state) {
        std::fill(buffer.begin(), buffer.end(), 0);
        mixer.Render(buffer.data(), kBytes);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    using benchmark::Counter;
    // Inverted rates: seconds of work per output sample, and the percentage of one core
    // that mixing takes while the sound plays in real time (work time per 1/100 s of sound).
    state.counters["s_per_out_sample"] = Counter(kOutSamples, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["core_percent"] =
        Counter(double(kOutSamples) / rateHz / 100.0, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

BENCHMARK(BM_Render)->ArgsProduct({{4, 16, 32}, {22050, 44100}})->ArgNames({"voices", "rate"});

// The limiter behind a raised master gain, alone: one audio callback's worth of a loud,
// busy mix (noise over a tone, bursts far over the ceiling and quiet gaps), as time per
// sample and as the share of one core it takes at the game's 22050 Hz.
void BM_MixLimiter(benchmark::State& state) {
    constexpr int kSamples = 1024;
    std::vector<float> mix(kSamples * 16);
    uint32_t x = 777;
    for (size_t i = 0; i < mix.size(); ++i) {
        x = x * 1103515245u + 12345u;
        const float noise = float(int(x >> 16) - 32768);
        const float level = (i / 2048) % 3 == 0 ? 0.05f : 2.5f;
        mix[i] = level * (noise + 20000.0f * float((i / 11) % 2 ? 1 : -1));
    }
    SoundRender::CMixLimiter limiter;
    std::vector<int16_t> out(kSamples);
    size_t at = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) out[size_t(i)] = limiter.Step(mix[at + size_t(i)]);
        at = (at + kSamples) % mix.size();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    using benchmark::Counter;
    state.counters["s_per_sample"] = Counter(kSamples, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["core_percent"] =
        Counter(double(kSamples) / 22050 / 100.0, Counter::kIsIterationInvariantRate | Counter::kInvert);
}
BENCHMARK(BM_MixLimiter);

}  // namespace
