// verify in bulk: a save file of bot games verified on one thread and on every core, in
// records a second (the ratio of the two is the gain of spreading them).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "tests/rules/Bot.h"
#include "tests/rules/ReplayCheck.h"
#include "tools/replay/ReplayTool.h"

namespace {

constexpr int kGames = 24;

// One bot game of each of modes 0 to 3, each stored kGames / 4 times in one save file,
// written once.
const std::string& SaveFile() {
    static const std::string path = [] {
        test::SingleRig rig;
        for (int mode = 0; mode < 4; ++mode) {
            rig.StartFromMenus(mode, 0);
            test::Bot bot;
            std::vector<test::FrameState> frames;
            test::PlayToGameOver(rig, frames, [&] { return bot.Next(rig.game.play, rig.game.well); });
            rig.Run(".*300");
        }
        uint8_t record[Game::kReplayBytes];
        for (int i = 4; i < kGames; ++i) {
            int length = Game::kReplayBytes;
            rig.archive.GetItem(i % 4, record, length);
            rig.archive.AppendItem(record, length);
        }
        const std::string p = "/tmp/dravik-verify-bench-" + std::to_string(::getpid()) + ".sav";
        rig.archive.WriteFile(p.c_str());
        return p;
    }();
    return path;
}

void BM_VerifyInBulk(benchmark::State& state) {
    const std::string jobs = std::to_string(state.range(0));
    const std::string& save = SaveFile();
    std::FILE* sink = std::fopen("/dev/null", "w");
    const char* argv[] = {"dravik-replay", "verify", save.c_str(), "--jobs", jobs.c_str()};
    for (auto _ : state) {
        if (RunReplayTool(5, argv, sink, sink) != 0) state.SkipWithError("verify found a mismatch");
    }
    std::fclose(sink);
    state.counters["records_per_s"] = benchmark::Counter(double(kGames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VerifyInBulk)
    ->Arg(1)
    ->Arg(int(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
