// One whole frame of the game: Update, UpdateSound, Draw and the stretch to a
// 640 x 480 screen, during play with a busy well over a movie background, at one
// update per frame and with F1 held (99 updates of side 1 per frame).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>

#include "frontend/Main.h"
#include "game/rules/SinglePlay.h"
#include "shell/FastStretch.h"
#include "tests/frontend/FrontendHarness.h"
#include "tests/rules/PlayTestAccess.h"

using namespace FrontendTest;

namespace {

// Rows 10..20 of a side's well full of blocks with one hole per row (so nothing
// clears), rows 1..9 empty so the game never tops out.
void MakeWellBusy(Game::CWell& well) {
    for (int y = 1; y < 10; ++y) {
        for (int x = 1; x < well.width - 1; ++x) well.cells[y][x] = 0;
    }
    for (int y = 10; y <= 20; ++y) {
        for (int x = 1; x < well.width - 1; ++x) well.cells[y][x] = (x == 1 + (y * 3) % (well.width - 2)) ? 0 : 2 + (x + y) % 7;
    }
}

void RunFrames(benchmark::State& state, bool fastForward) {
    if (!OpenGeneratedArchive()) {
        state.SkipWithError("the generated archive is not built");
        return;
    }
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* screen = SDL_SetVideoMode(640, 480, 16, 0);
    if (!screen) {
        state.SkipWithError("no 640 x 480 screen surface");
        return;
    }
    auto h = std::make_unique<Harness>("bench");
    h->Tap(0, kA);
    h->Tap(0, kA);
    h->Tap(0, kA);  // mode 1 at level 0
    h->Frames(120);  // past READY and GO
    h->Keys().systemDown[kSysKeyF1] = fastForward;
    Game::CSinglePlay& side = h->Main().players[0];
    SDL_Rect source = {0, 0, 320, 240};
    SDL_Rect target = {0, 0, 640, 480};
    for (auto _ : state) {
        state.PauseTiming();
        MakeWellBusy(Fields(side).well);
        state.ResumeTiming();
        h->Frame();
        FastStretch(h->Surface(), &source, screen, &target);
        SDL_UpdateRect(screen, 0, 0, 640, 480);
    }
    if (side.Flow().state != Game::kSingleStatePlaying) state.SkipWithError("the game ended during the run");
    h.reset();
}

void BM_FrameDuringPlay(benchmark::State& state) { RunFrames(state, false); }
void BM_FrameWithF1Held(benchmark::State& state) { RunFrames(state, true); }

// The game's own present alone (the whole-number stretch to a 640 x 480 window
// and the screen update), the part of a frame that depends on the window size.
void BM_PresentOnly(benchmark::State& state) {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* screen = SDL_SetVideoMode(640, 480, 16, 0);
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_HWSURFACE, 320, 240, 16, 0, 0, 0, 0);
    if (!screen || !frame) {
        state.SkipWithError("no surfaces");
        return;
    }
    SDL_Rect source = {0, 0, 320, 240};
    SDL_Rect target = {0, 0, 640, 480};
    for (auto _ : state) {
        FastStretch(frame, &source, screen, &target);
        SDL_UpdateRect(screen, 0, 0, 640, 480);
    }
    SDL_FreeSurface(frame);
}

BENCHMARK(BM_FrameDuringPlay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithF1Held)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
