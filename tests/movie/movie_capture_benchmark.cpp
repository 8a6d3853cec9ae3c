// The cost of one recorded frame: the picture's conversion and flip, the sound cycle and
// both chunk writes of the stand-in AVI writer into a file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "movie/MovieRecorder.h"
#include "tests/movie/MovieTestSupport.h"

namespace {

void BM_CaptureMovieFrame(benchmark::State& state) {
    ScratchDirectory dir;
    CountingMovieSound sound;
    SDL_Surface* surface = MakeOffscreen();
    PaintFrame(surface, 1);
    CMovieRecorder recorder(&sound, nullptr);
    if (!recorder.StartMovie()) {
        state.SkipWithError("the recording did not start");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        recorder.CaptureMovieFrame(surface);
        // Keep the file small: start a new one every ten seconds of movie.
        if (++frames % 600 == 0) {
            state.PauseTiming();
            recorder.StopMovie();
            recorder.StartMovie();
            sound.renderSamples.clear();
            state.ResumeTiming();
        }
    }
    recorder.StopMovie();
    SDL_FreeSurface(surface);
    // Recorded frames per second of work, as a multiple of the movie's 60.
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CaptureMovieFrame)->Unit(benchmark::kMicrosecond);

void BM_ConvertMovieFrame(benchmark::State& state) {
    SDL_Surface* surface = MakeOffscreen();
    PaintFrame(surface, 2);
    std::vector<uint8_t> frame(kMovieFrameBytes);
    for (auto _ : state) {
        ConvertMovieFrame(surface->pixels, 16, surface->pitch, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_ConvertMovieFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
