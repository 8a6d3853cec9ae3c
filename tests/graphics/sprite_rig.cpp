// The coded sprite set used by the drawing tests.
#include "tests/graphics/sprite_rig.h"

namespace sheets {

// Builds the coded sheets, lets the options' hook mark them, and then hands them to the sprite set
// under test. Sheets switched off in the options stay null, and the destructor frees those the rig
// still owns.
SpriteRig::SpriteRig(RigOptions options)
    : frame(NewSurface16(320, 240)),
      number(NewCodedSheet(kNumberW, kNumberH)),
      medal(options.medal ? NewCodedSheet(kMedalW, kMedalH) : nullptr),
      grade(options.grade ? NewCodedSheet(kGradeW, kGradeH) : nullptr),
      keypad(NewCodedSheet(kKeypadW, kKeypadH)),
      frameV(NewCodedSheet(kFrameVW, kFrameVH)),
      frameH(NewCodedSheet(kFrameHW, kFrameHH)),
      bar(NewCodedSheet(kBarW, kBarH)),
      block(NewCodedSheet(kBlockW, kBlockH)),
      title(NewSurface8(kTitleW, kTitleH)),
      readyGo(options.readyGo ? NewCodedSheet(kReadyGoW, kReadyGoH) : nullptr),
      dust(SDL_Stub::kDustTableBytes) {
    // Odd bytes hold the dy of each pair, so this gives every pixel the hidden value.
    for (size_t i = 1; i < dust.size(); i += 2) dust[i] = uint8_t(-128);
    if (options.prepare != nullptr) options.prepare(*this);
    gfx.target = frame;
    gfx.SetSheets(number, medal, grade, keypad, frameV, frameH, bar, block, title, dust.data(), readyGo,
                  uint32_t(dust.size()));
    grade = nullptr;  // released by SetSheets once copied
}

SpriteRig::~SpriteRig() {
    // The grade sheet is left out because its ownership went to SetSheets.
    for (SDL_Surface* s : {frame, number, medal, keypad, frameV, frameH, bar, block, title, readyGo}) {
        if (s != nullptr) SDL_FreeSurface(s);
    }
}

void SetDust(int8_t* table, int variant, int step, int g, int k, int dx, int dy) {
    // Two bytes a pixel, 64 pixels a step, 32 steps a variant: variant 1, step 7, pixel (0, 0)
    // starts at byte 2 * 39 * 64 = 4992.
    const size_t at = 2 * size_t((variant * 32 + step) * 64 + 8 * g + k);
    table[at] = int8_t(dx);
    table[at + 1] = int8_t(dy);
}

}  // namespace sheets
