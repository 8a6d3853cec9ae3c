// How long the generator's heavy parts take: one piece of music, one background
// frame with its two JPEG halves.
#include <benchmark/benchmark.h>

#include <string>

#include "tools/content/Backgrounds.h"
#include "tools/content/Music.h"
#include "tools/content/Score.h"

namespace {

void BM_RenderFirstSectionMusic(benchmark::State& state) {
    const std::string score = Content::MusicPieces()[0].score;
    for (auto _ : state) {
        Content::RenderedMusic music;
        std::string error;
        benchmark::DoNotOptimize(Content::RenderScore(score, music, error));
        benchmark::DoNotOptimize(music.samples.data());
    }
}
BENCHMARK(BM_RenderFirstSectionMusic)->Unit(benchmark::kMillisecond);

void BM_RenderAndEncodeVortexFrame(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) {
        const Content::CImage img = Content::RenderBackground(9, frame++);
        benchmark::DoNotOptimize(Content::EncodeJpeg(img, 0, 120));
        benchmark::DoNotOptimize(Content::EncodeJpeg(img, 120, 120));
    }
}
BENCHMARK(BM_RenderAndEncodeVortexFrame)->Unit(benchmark::kMillisecond);

}  // namespace
