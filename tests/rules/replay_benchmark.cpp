// Headless replay playback speed: a long mode-3 game recorded by the test
// player, played back through single play as fast as it goes.
#include <benchmark/benchmark.h>

#include "tests/rules/Bot.h"
#include "tests/rules/ReplayCheck.h"

namespace {

// Records one long mode-3 game from level 0 into the rig's archive.
test::SingleRig& Recorded() {
    static test::SingleRig* rig = [] {
        auto* r = new test::SingleRig();
        r->StartFromMenus(3, 0);
        test::Bot bot;
        std::vector<test::FrameState> frames;
        test::PlayToGameOver(*r, frames, [&] { return bot.Next(r->game.play, r->game.well); });
        return r;
    }();
    return *rig;
}

// Puts the recorded game into the archive of the rig that plays it back.
void CopyRecordedGame(test::SingleRig& player) {
    uint8_t record[Game::kReplayBytes];
    int length = Game::kReplayBytes;
    Recorded().archive.GetItem(0, record, length);
    player.archive.AppendItem(record, length);
}

void BM_ReplayPlayback(benchmark::State& state) {
    test::SingleRig player;
    CopyRecordedGame(player);
    int64_t frames = 0;
    int level = 0;
    for (auto _ : state) {
        player.game.StartReplay(0);
        do {
            player.game.Update();
            player.sound.Clear();
            ++frames;
        } while (player.game.stateAtUpdate != Game::kSingleStateGameOver);
        level = player.game.play.level;
    }
    state.counters["final_level"] = level;
    state.counters["frames_per_game"] = double(frames) / double(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(double(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayPlayback)->Unit(benchmark::kMillisecond);

// One Update of a game being played back, in the middle of the long game.
void BM_UpdatePerFrame(benchmark::State& state) {
    test::SingleRig player;
    CopyRecordedGame(player);
    player.game.StartReplay(0);
    for (auto _ : state) {
        if (player.game.state != Game::kSingleStatePlaying &&
            player.game.state != Game::kSingleStateEnding) {
            state.PauseTiming();
            player.game.StartReplay(0);
            state.ResumeTiming();
        }
        player.game.Update();
        player.sound.Clear();
    }
}
BENCHMARK(BM_UpdatePerFrame);

}  // namespace
