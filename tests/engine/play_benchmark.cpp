// Cost of one frame of the piece-control cycle: at 20G on a busy well, in a
// line-clear phase, and over random games like the soak's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "game/engine/Play.h"
#include "game/engine/PlayCallback.h"
#include "game/engine/PlayerInput.h"
#include "game/engine/Well.h"

using namespace Game;

namespace {

// Deals the seven pieces in turn and discards every report.
class DealingCallback : public PlayCallback {
public:
    void AddScore(int points) override { benchmark::DoNotOptimize(points); }
    void OnLinesCleared(int) override {}
    int TakeNext(int) override { return next++ % kPieceCount; }
    int PeekNext(int) override { return next % kPieceCount; }
    void PlaySound(const char* name) override { benchmark::DoNotOptimize(name); }
    void OnPieceLocked(int) override {}
    unsigned next = 0;
};

// Rows 9..20 hold a jagged stack with a hole in every row, so nothing clears.
void BuildBusyWell(CWell& well) {
    well.Reset();
    for (int y = 9; y <= 20; ++y) {
        for (int x = 1; x <= well.width - 2; ++x) well.cells[y][x] = kCellGarbage;
        well.cells[y][1 + (y * 7) % (well.width - 2)] = kCellEmpty;
    }
}

struct Rig {
    Rig(int mode, int level) {
        play.Attach(&input, &well, nullptr, 0);
        play.SetCallback(&callback);
        play.Reset();
        play.SetGame(level, mode, 0, 4);
    }
    CWell well;
    CPlayerInput input;
    DealingCallback callback;
    CPlay play;
};

void ReportFrames(benchmark::State& state, int64_t frames) {
    state.SetItemsProcessed(frames);
    // Seconds per frame, shown with its SI prefix (n for nanoseconds).
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StepAt20GOnABusyWell(benchmark::State& state) {
    Rig rig(4, 500);
    BuildBusyWell(rig.well);
    // Pieces land at once and lock; turning and shifting every few frames
    // keeps the move and kick tests busy.
    static const int kPattern[8][kInputCount] = {
        {0, 0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 1, 0},
        {0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
    };
    int64_t frames = 0;
    for (auto _ : state) {
        rig.well.Tick();
        rig.input.Update(kPattern[frames & 7]);
        benchmark::DoNotOptimize(rig.play.Step());
        if (rig.play.phase == kPhaseGameOver || rig.well.CountTopCells() > 12) {
            BuildBusyWell(rig.well);
            rig.play.Reset();
            rig.play.SetGame(500, 4, 0, 4);
            rig.play.phase = kPhaseActive;
        }
        ++frames;
    }
    ReportFrames(state, frames);
}
BENCHMARK(BM_StepAt20GOnABusyWell);

void BM_StepThroughALineClear(benchmark::State& state) {
    // A locked piece over four full rows: the lock frame finds and scores
    // them, then the clear delay, the collapse and the wait to the next spawn.
    Rig rig(3, 300);
    for (int y = 17; y <= 20; ++y) {
        for (int x = 1; x <= 10; ++x) rig.well.cells[y][x] = kCellGarbage;
    }
    for (int y = 10; y <= 16; ++y) rig.well.cells[y][1 + y % 10] = kCellGarbage;
    rig.play.block.Set(4, 5, 0, kPieceT);
    const CWell wellSnapshot = rig.well;
    const BlockState lockedPiece = rig.play.block.current;
    const int none[kInputCount] = {};
    int64_t frames = 0;
    for (auto _ : state) {
        std::memcpy(&rig.well, &wellSnapshot, sizeof(CWell));
        rig.play.block.current = lockedPiece;
        rig.play.phase = kPhaseLocked;
        rig.play.frame = 0;
        rig.play.level = 300;
        rig.play.combo = 0;
        while (rig.play.phase != kPhaseActive) {
            rig.well.Tick();
            rig.input.Update(none);
            benchmark::DoNotOptimize(rig.play.Step());
            ++frames;
        }
    }
    ReportFrames(state, frames);
}
BENCHMARK(BM_StepThroughALineClear);

void BM_RandomGamesFramesPerSecond(benchmark::State& state) {
    std::mt19937 rng(42);
    int mode = 0;
    Rig rig(mode, 0);
    int flags[kInputCount] = {};
    int hold = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (hold-- <= 0) {
            hold = static_cast<int>(rng() % 24);
            for (int& flag : flags) flag = (rng() % 4) == 0;
        }
        rig.well.Tick();
        rig.input.Update(flags);
        benchmark::DoNotOptimize(rig.play.Step());
        if (rig.play.phase == kPhaseGameOver) {
            mode = (mode + 1) % 8;
            rig.well.Reset();
            rig.play.Reset();
            rig.play.SetGame(0, mode, 0, 4);
        }
        ++frames;
    }
    ReportFrames(state, frames);
}
BENCHMARK(BM_RandomGamesFramesPerSecond);

}  // namespace
