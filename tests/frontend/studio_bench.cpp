// The replay studio's costs against the 16.7 ms of a frame: a seek to the end of
// a twenty-minute replay (the record re-run from its start, the screen's
// countdowns and the background brought along), the headless re-run alone, and
// one shown frame at speed 4 (four game frames and a full Draw) beside speed 1.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "frontend/Main.h"
#include "frontend/ReplaySeek.h"
#include "save/SaveArchive.h"
#include "tests/frontend/FrontendHarness.h"
#include "tests/frontend/StudioRecords.h"

using namespace FrontendTest;

namespace {

constexpr int kTwentyMinutes = 20 * 60 * 60;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// The bot that never drops a piece: every piece falls by gravity alone, so a
// game at the slow speeds of mode 1 lasts long.
class LazyBot {
public:
    std::string Next(const Game::CPlay& play, const Game::CWell& well) {
        const std::string token = bot.Next(play, well);
        return token == "D" ? "." : token;
    }

private:
    test::Bot bot;
};

// A mode-1 game of the lazy bot, cut at GAME OVER; made once.
const std::vector<uint8_t>& LongGame() {
    static const std::vector<uint8_t> record = [] {
        test::SingleRig rig;
        rig.StartFromMenus(1, 0);
        LazyBot bot;
        std::vector<test::FrameState> frames;
        test::PlayToGameOver(rig, frames, [&] { return bot.Next(rig.game.Play(), rig.game.Well()); }, 400000);
        std::vector<uint8_t> bytes(Game::kReplayBytes);
        int length = Game::kReplayBytes;
        if (!rig.archive.GetItem(rig.archive.count - 1, bytes.data(), length)) bytes.clear();
        return bytes;
    }();
    return record;
}

void Report(benchmark::State& state, int frames) {
    state.counters["replay_frames"] = frames;
    state.counters["replay_minutes"] = frames / 3600.0;
}

void BM_SeekToTheEndOfATwentyMinuteReplay(benchmark::State& state) {
    if (!OpenGeneratedArchive()) {
        state.SkipWithError("the generated archive is not built");
        return;
    }
    auto h = std::make_unique<Harness>("bench-seek");
    Game::CMain& main = h->Main();
    main.saveArchive->AppendItem(LongGame().data(), Game::kReplayBytes);
    Game::SideReplay started;
    if (!Game::StartSideReplay(main, 0, 0, started)) {
        state.SkipWithError("no record");
        return;
    }
    Game::CReplaySimulator sim(*main.saveArchive);
    Game::ReplayOutline outline;
    sim.Outline(0, outline);
    const int target = std::min(outline.endFrame, kTwentyMinutes);
    for (auto _ : state) benchmark::DoNotOptimize(Game::SeekReplaySide(main, started, target));
    Report(state, target);
}
BENCHMARK(BM_SeekToTheEndOfATwentyMinuteReplay)->Unit(benchmark::kMillisecond);

void BM_HeadlessReRunOfATwentyMinuteReplay(benchmark::State& state) {
    SaveArchive archive;
    archive.AppendItem(LongGame().data(), Game::kReplayBytes);
    Game::CReplaySimulator sim(archive);
    Game::ReplayOutline outline;
    sim.Outline(0, outline);
    const int target = std::min(outline.endFrame, kTwentyMinutes);
    for (auto _ : state) benchmark::DoNotOptimize(sim.RunTo(0, target));
    Report(state, target);
}
BENCHMARK(BM_HeadlessReRunOfATwentyMinuteReplay)->Unit(benchmark::kMillisecond);

// One pass of the frame loop while the studio plays the replay at a speed.
void ShownFrame(benchmark::State& state, int speedKey) {
    if (!OpenGeneratedArchive()) {
        state.SkipWithError("the generated archive is not built");
        return;
    }
    auto h = std::make_unique<Harness>("bench-speed");
    Game::CMain& main = h->Main();
    main.saveArchive->AppendItem(LongGame().data(), Game::kReplayBytes);
    h->TapSystem(6);
    h->Tap(0, kA);
    h->TapSystem(kSysKeyStudioSpeed1 + speedKey);
    for (auto _ : state) {
        if (!main.studio.IsActive(0) || main.studio.Session(0).frame > kTwentyMinutes) {
            state.PauseTiming();
            h->TapSystem(kSysKeyStudioStart);
            state.ResumeTiming();
        }
        h->Frame();
    }
}
void BM_ShownFrameAtSpeedFour(benchmark::State& state) { ShownFrame(state, 4); }
void BM_ShownFrameAtSpeedOne(benchmark::State& state) { ShownFrame(state, 2); }
BENCHMARK(BM_ShownFrameAtSpeedFour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShownFrameAtSpeedOne)->Unit(benchmark::kMicrosecond);

}  // namespace
