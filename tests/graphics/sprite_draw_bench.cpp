// The cost of a busy frame's sprite work: a full well with its frame, a
// falling piece and its preview, the outline, and four rows of each clear effect.
#include <benchmark/benchmark.h>

#include "game/engine/Block.h"
#include "game/engine/Well.h"
#include "graphics/DrawGfx.h"
#include "tests/graphics/sprite_sheets.h"

using namespace sheets;

namespace {

// Palettised sheets as the archive stores them, with every index but the keys.
SDL_Surface* Sheet8(int w, int h) {
    SDL_Surface* s = NewSurface8(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) SetPixel8(s, x, y, uint8_t(1 + (x * 7 + y * 13) % 250));
    }
    return s;
}

// A 24-bit copy of a sheet: the block and grade sheets may come as true colour.
SDL_Surface* Deepen(SDL_Surface* sheet) {
    SDL_Surface* deep = SDL_CreateRGBSurface(SDL_SWSURFACE, sheet->w, sheet->h, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_BlitSurface(sheet, nullptr, deep, nullptr);
    SDL_FreeSurface(sheet);
    return deep;
}

struct BusyFrame {
    explicit BusyFrame(int blockBits) : frame(NewSurface16(320, 240)), dust(SDL_Stub::kDustTableBytes) {
        // Dust paths that spread every pixel of a block over a few cells.
        for (int v = 0; v < 16; ++v) {
            for (int s = 0; s < 32; ++s) {
                for (int p = 0; p < 64; ++p) {
                    const size_t at = 2 * size_t((v * 32 + s) * 64 + p);
                    dust[at] = uint8_t(int8_t((p % 8) + (p % 3 - 1) * s));
                    dust[at + 1] = uint8_t(int8_t((p / 8) - s / 2 + (p % 5)));
                }
            }
        }
        sheetList = {Sheet8(168, 64), Sheet8(96, 48), Sheet8(40, 960), Sheet8(64, 8), Sheet8(64, 176),
                     Sheet8(112, 64), Sheet8(72, 6), Sheet8(72, 352), Sheet8(320, 40), Sheet8(154, 193)};
        if (blockBits == 24) sheetList[7] = Deepen(sheetList[7]);
        gfx.target = frame;
        gfx.SetSheets(sheetList[0], sheetList[1], sheetList[2], sheetList[3], sheetList[4], sheetList[5],
                      sheetList[6], sheetList[7], sheetList[8], dust.data(), sheetList[9], uint32_t(dust.size()));
        sheetList[2] = nullptr;  // released by SetSheets
        well.outlined = 1;
        for (int r = 5; r <= 20; ++r) {
            for (int c = 1; c <= 10; ++c) {
                if ((r * 3 + c) % 7 != 0) well.cells[r][c] = 2 + (r + c) % 8;
            }
        }
        for (int r : {9, 11, 13, 15}) {
            well.rowTimers[r] = 20;
            for (int c = 0; c < 10; ++c) well.clearedCells[r][c] = 2 + (r + c) % 7;
        }
    }
    ~BusyFrame() {
        for (SDL_Surface* s : sheetList) {
            if (s != nullptr) SDL_FreeSurface(s);
        }
        SDL_FreeSurface(frame);
    }
    SDL_Surface* frame;
    std::vector<uint8_t> dust;
    std::vector<SDL_Surface*> sheetList;
    SDL_Stub::CDrawGfx gfx;
    Game::CWell well;
};

// The argument is the block sheet's depth in bits: 8 (palettised) or 24.
void BM_BusyWellWithParticleClear(benchmark::State& state) {
    BusyFrame f(int(state.range(0)));
    f.well.shortClearEffect = 0;
    const Game::BlockState piece = {3, 1, Game::kPieceT, 0, 1, 0};
    const Game::BlockState ghost = {3, 2, Game::kPieceT, 0, 1, Game::kShadeGhost};
    for (auto _ : state) {
        f.gfx.DrawWell(112, 24, f.well);
        f.gfx.DrawOutline(112, 24, f.well);
        f.gfx.DrawPiece(112, 24, ghost);
        f.gfx.DrawPiece(112, 24, piece);
        f.gfx.DrawClearEffect(112, 24, f.well);
        benchmark::DoNotOptimize(f.frame->pixels);
    }
}
BENCHMARK(BM_BusyWellWithParticleClear)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_BusyWellWithFadeClear(benchmark::State& state) {
    BusyFrame f(int(state.range(0)));
    f.well.shortClearEffect = 1;
    for (auto _ : state) {
        f.gfx.DrawWell(112, 24, f.well);
        f.gfx.DrawOutline(112, 24, f.well);
        f.gfx.DrawClearEffect(112, 24, f.well);
        benchmark::DoNotOptimize(f.frame->pixels);
    }
}
BENCHMARK(BM_BusyWellWithFadeClear)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_TitleGlow(benchmark::State& state) {
    BusyFrame f(8);
    for (auto _ : state) {
        f.gfx.DrawTitle(100, 104);
        benchmark::DoNotOptimize(f.frame->pixels);
    }
}
BENCHMARK(BM_TitleGlow)->Unit(benchmark::kMicrosecond);

}  // namespace
