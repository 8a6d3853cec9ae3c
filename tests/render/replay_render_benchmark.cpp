// The replay renderer's speed: a stored game turned into a movie, as a multiple of the
// movie's own length (60 pictures a second).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/ReplayMovie.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/render/ReplayTestSupport.h"

namespace {

void BM_RenderReplay(benchmark::State& state) {
    if (!ReplayTest::OpenGeneratedArchive()) {
        state.SkipWithError("no generated archive (DRAVIK_BUILD_DIR/run/dravik.dat)");
        return;
    }
    ScratchDirectory dir;
    const std::string save = dir.Path() + "/game.sav", out = dir.Path() + "/replay.avi";
    if (!ReplayTest::RecordScriptedGame(save)) {
        state.SkipWithError("the scripted game did not end");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        ReplayMovieStats stats;
        if (RenderReplayMovie(save.c_str(), 0, out.c_str(), stderr, &stats) != 0) {
            state.SkipWithError("the render failed");
            return;
        }
        frames += stats.frames;
    }
    state.counters["movie_frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

// A long, busy game (the planning player's fast game of mode 4, over three minutes with
// every section's moving background) as MP4 at a whole-pixel scale (1: 320 x 240, 3:
// 960 x 720), through ffmpeg: speed as a multiple of real time, and the file's size per
// minute of movie; with a worker on every core (jobs 0) and with one (jobs 1).
void BM_RenderReplayMp4(benchmark::State& state) {
    if (!ReplayTest::OpenGeneratedArchive()) {
        state.SkipWithError("no generated archive (DRAVIK_BUILD_DIR/run/dravik.dat)");
        return;
    }
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    static ScratchDirectory dir;
    static const std::string save = dir.Path() + "/busy.sav";
    static const bool recorded = ReplayTest::RecordPlannedGame(save, 4);
    if (!recorded) {
        state.SkipWithError("the planned game did not end");
        return;
    }
    const std::string out = dir.Path() + "/replay.mp4";
    ReplayMovieOptions options;
    options.scale = int(state.range(0));
    options.jobs = int(state.range(1));
    int64_t frames = 0;
    double bytes = 0;
    for (auto _ : state) {
        ReplayMovieStats stats;
        if (RenderReplayMovie(save.c_str(), 0, out.c_str(), stderr, &stats, options) != 0) {
            state.SkipWithError("the render failed");
            return;
        }
        frames += stats.frames;
        bytes += double(std::filesystem::file_size(out));
    }
    state.counters["movie_frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
    state.counters["MB_per_minute"] = bytes / 1e6 / (static_cast<double>(frames) / 3600.0);
}
BENCHMARK(BM_RenderReplayMp4)
    ->ArgNames({"scale", "jobs"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
