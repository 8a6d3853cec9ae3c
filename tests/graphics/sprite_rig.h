// A sprite set wired to coded test sheets (every sheet pixel names its own
// coordinates) and a 320 x 240 frame, for the pixel-exact drawing tests.
#pragma once

#include <vector>

#include "graphics/DrawGfx.h"
#include "tests/graphics/sprite_sheets.h"

namespace sheets {

// Sheet sizes; the widths decode the codes drawn into the frame.
constexpr int kBlockW = 72, kBlockH = 352;
constexpr int kFrameVW = 64, kFrameVH = 176;
constexpr int kFrameHW = 112, kFrameHH = 64;
constexpr int kBarW = 72, kBarH = 6;
constexpr int kNumberW = 168, kNumberH = 64;
constexpr int kMedalW = 96, kMedalH = 48;
constexpr int kGradeW = 40, kGradeH = 960;
constexpr int kKeypadW = 64, kKeypadH = 8;
constexpr int kTitleW = 320, kTitleH = 40;
constexpr int kReadyGoW = 154, kReadyGoH = 193;

struct RigOptions {
    bool grade = true;
    bool medal = true;
    bool readyGo = true;
    // Hook to mark pixels (colour keys) on the sheets before SetSheets copies them.
    void (*prepare)(struct SpriteRig&) = nullptr;
};

struct SpriteRig {
    explicit SpriteRig(RigOptions options = RigOptions());
    ~SpriteRig();
    SpriteRig(const SpriteRig&) = delete;
    SpriteRig& operator=(const SpriteRig&) = delete;

    // Pixel (x, y) of the frame.
    uint16_t At(int x, int y) const { return Pixel(frame, x, y); }
    // Paints the whole frame one value (0 clears it).
    void Fill(uint16_t v) { SDL_FillRect(frame, nullptr, v); }

    SDL_Surface* frame;
    SDL_Surface *number, *medal, *grade, *keypad, *frameV, *frameH, *bar, *block, *title, *readyGo;
    std::vector<uint8_t> dust;  // all pixels hidden until a test writes paths
    SDL_Stub::CDrawGfx gfx;
};

// Writes the dust pair of (variant, step, pixel row g, column k) into a table
// (the sprite set's own copy, gfx.dustTable).
void SetDust(int8_t* table, int variant, int step, int g, int k, int dx, int dy);

}  // namespace sheets
