// The present step alone: the 320 x 240 picture stretched to the window surface and the
// screen updated, through SDL_SoftStretch and through the quick whole-number stretch,
// for the window sizes with a whole-number factor.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "shell/FastStretch.h"
#include "shell/PictureConvert.h"

#include <vector>

namespace {

template <int (*Stretch)(SDL_Surface*, SDL_Rect*, SDL_Surface*, SDL_Rect*)>
void BM_Present(benchmark::State& state) {
    const int factor = int(state.range(0));
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* screen = SDL_SetVideoMode(320 * factor, 240 * factor, 16, 0);
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_HWSURFACE, 320, 240, 16, 0, 0, 0, 0);
    if (!screen || !frame) {
        state.SkipWithError("no surfaces");
        return;
    }
    SDL_Rect source = {0, 0, 320, 240};
    SDL_Rect target = {0, 0, Uint16(320 * factor), Uint16(240 * factor)};
    for (auto _ : state) {
        Stretch(frame, &source, screen, &target);
        SDL_UpdateRect(screen, 0, 0, target.w, target.h);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(frame);
}

BENCHMARK_TEMPLATE(BM_Present, SDL_SoftStretch)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Present, FastStretch)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The one pass of a display that is not 16 bits: the picture converted through the
// table and stretched into a 32-bit target, for the same factors.
void BM_PresentConverted(benchmark::State& state) {
    const int factor = int(state.range(0));
    std::vector<uint16_t> picture(320 * 240);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint16_t(i * 7);
    std::vector<uint32_t> lookup(65536);
    for (size_t i = 0; i < lookup.size(); ++i) lookup[i] = uint32_t(i * 2654435761u);
    const StretchMap map = MakeStretchMap(320, 240, 320 * factor, 240 * factor);
    std::vector<uint8_t> target(size_t(320 * factor) * 4 * size_t(240 * factor));
    for (auto _ : state) {
        ConvertStretch(picture.data(), 640, map, lookup.data(), 4, target.data(), 320 * factor * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentConverted)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
