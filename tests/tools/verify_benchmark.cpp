// verify in bulk: a save file of bot games verified on one thread and on every core, in
// records a second and in multiples of the play time they hold (the ratio of the two
// runs is the gain of spreading them).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "save/SingleReplay.h"
#include "tests/rules/Bot.h"
#include "tests/rules/ReplayCheck.h"
#include "tools/replay/ReplayTool.h"

namespace {

// Enough records that every core has several to take in turn.
constexpr int kGames = 240;

struct BenchSave {
    std::string path;
    double playSeconds = 0;  // the play time of all its records
};

// One bot game of each of modes 0 to 3, each stored kGames / 4 times in one save file,
// written once and removed when the benchmark ends.
const BenchSave& SaveFile() {
    static const BenchSave save = [] {
        test::SingleRig rig;
        for (int mode = 0; mode < 4; ++mode) {
            rig.StartFromMenus(mode, 0);
            test::Bot bot;
            std::vector<test::FrameState> frames;
            test::PlayToGameOver(rig, frames, [&] { return bot.Next(rig.game.Play(), rig.game.Well()); });
            rig.Run(".*300");
        }
        BenchSave made;
        uint8_t record[Game::kReplayBytes];
        for (int i = 0; i < kGames; ++i) {
            int length = Game::kReplayBytes;
            rig.archive.GetItem(i % 4, record, length);
            if (i >= 4) rig.archive.AppendItem(record, length);
            made.playSeconds += Game::ReadReplayHeader(record).playTime / 60.0;
        }
        made.path = "/tmp/dravik-verify-bench-" + std::to_string(::getpid()) + ".sav";
        rig.archive.WriteFile(made.path.c_str());
        static std::string removeAtExit = made.path;
        std::atexit([] { std::remove(removeAtExit.c_str()); });
        return made;
    }();
    return save;
}

void BM_VerifyInBulk(benchmark::State& state) {
    const std::string jobs = std::to_string(state.range(0));
    const BenchSave& save = SaveFile();
    std::FILE* sink = std::fopen("/dev/null", "w");
    const char* argv[] = {"dravik-replay", "verify", save.path.c_str(), "--jobs", jobs.c_str()};
    for (auto _ : state) {
        if (RunReplayTool(5, argv, sink, sink) != 0) state.SkipWithError("verify found a mismatch");
    }
    std::fclose(sink);
    state.counters["records_per_s"] = benchmark::Counter(double(kGames), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["play_seconds_per_s"] = benchmark::Counter(save.playSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VerifyInBulk)
    ->Arg(1)
    ->Arg(int(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
