// The sprite set's per-pixel work: the two line-clear effects, the title glow
// over the halved frame, and the lock-delay bar.
#include <SDL.h>

#include <algorithm>

#include "game/engine/Well.h"
#include "graphics/DrawGfx.h"

namespace SDL_Stub {

namespace {

constexpr int kParticleFirstTimer = 31;  // a row at 31 has not started flying
constexpr int kFadeFirstTimer = 20;      // above this the fade shows tile row 0
constexpr int kGlowFull = 65025;  // 255 x 255
constexpr Uint16 kLockBarGreen = 0x07E0;

}  // namespace

void CDrawGfx::DrawClearEffect(int x, int y, const Game::CWell& well) {
    if (blockSheet == nullptr || target == nullptr || dustTable == nullptr) return;
    const int w = std::min<int>(well.width, Game::kWellMaxWidth);
    const int h = std::min<int>(well.height, Game::kWellMaxHeight);
    if (well.shortClearEffect == 0) {
        // Particles: every other block of a wiped row flies apart pixel by pixel
        // along its dust path; the blocks between vanish at once.
        for (int r = 0; r < h; ++r) {
            const int t = well.rowTimers[r];
            // Timers outside 1..30 have no step in the dust table.
            if (t <= 0 || t >= kParticleFirstTimer) continue;
            const int step = kParticleFirstTimer - t;
            // Rows 24..29 use tile row 0 and then one row lower every 6
            // frames; at 30 the source lies above the sheet and nothing shows.
            const int tileY = 8 * (4 - t / 6);
            for (int c = r % 2 + 1; c < w - 1; c += 2) {
                const int v = well.clearedCells[r][c - 1];
                if (v <= 1) continue;
                const int variant = (r + c) % kDustVariants;
                const int8_t* path = dustTable + 2 * ((variant * kDustSteps + step) * 64);
                for (int g = 0; g < 8; ++g) {
                    for (int k = 0; k < 8; ++k) {
                        const int dx = path[2 * (8 * g + k)];
                        const int dy = path[2 * (8 * g + k) + 1];
                        if (dy < kDustHiddenBelowY) continue;
                        BlitTile(blockSheet, (v - 2) * 8 + k, g + tileY, 1, 1, x + 8 * c + dx, y + 8 * r + dy);
                    }
                }
            }
        }
    } else if (well.shortClearEffect == 1) {
        // Fade: each block steps through the fade tiles, rows 3..10.
        for (int r = 0; r < h; ++r) {
            const int t = well.rowTimers[r];
            if (t == 0) continue;
            const int tileY = t > kFadeFirstTimer ? 0 : 8 * (10 - t / 2);
            for (int c = 1; c <= w - 2; ++c) {
                const int v = well.clearedCells[r][c - 1];
                if (v <= 1) continue;
                BlitTile(BlockTiles(), (v - 2) * 8, tileY, 8, 8, x + 8 * c, y + 8 * r);
            }
        }
    }
}

namespace {

// The colour a title pixel of glow p brightens towards, in 8 bits per field: the
// palette entry over its index, so a grey ramp (entry p = p, p, p) gives white. A
// black entry (a sheet made without a palette of its own) carries no tint either.
void TitleTint(const SDL_Surface* title, int p, int& r, int& g, int& b) {
    r = g = b = 255;
    const SDL_Palette* palette = title->format->palette;
    if (palette == nullptr || p >= palette->ncolors || p == 0) return;
    const SDL_Color& c = palette->colors[p];
    if (c.r == 0 && c.g == 0 && c.b == 0) return;
    r = std::min(255, c.r * 255 / p);
    g = std::min(255, c.g * 255 / p);
    b = std::min(255, c.b * 255 / p);
}

}  // namespace

void CDrawGfx::DrawTitle(int strength, int top) {
    if (target == nullptr || target->format->BytesPerPixel != 2) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    Uint8* base = static_cast<Uint8*>(target->pixels);
    HalvePixels(target, 0, 0, target->w, target->h);

    // Brighten in the title's shape. The title's pixel values are glow intensities;
    // a sheet that is not 8-bit has none to read.
    SDL_Surface* title = titleSheet;
    if (title != nullptr && title->format->BytesPerPixel == 1 &&
        (!SDL_MUSTLOCK(title) || SDL_LockSurface(title) == 0)) {
        // A negative strength is no glow; twice the strength saturates at 255.
        const int a = std::clamp(2 * strength, 0, 255);
        const Uint8* glow = static_cast<const Uint8*>(title->pixels);
        const int first = std::max(0, -top);
        const int rows = std::min(title->h, target->h - top);
        const int cols = std::min(title->w, target->w);
        for (int i = first; i < rows; ++i) {
            Uint16* line = reinterpret_cast<Uint16*>(base + (top + i) * target->pitch);
            const Uint8* src = glow + i * title->pitch;
            for (int j = 0; j < cols; ++j) {
                const int p = src[j];
                if (p == 0) continue;
                int tr, tg, tb;
                TitleTint(title, p, tr, tg, tb);
                const int e = a * p;
                const int f = kGlowFull - e;
                const int red = line[j] >> 11;
                const int green = (line[j] >> 5) & 63;
                const int blue = line[j] & 31;
                // At a white tint these are e / 2064 and e / 1032: full glow is 31 and 63.
                const int r2 = red * f / kGlowFull + e * tr / (2064 * 255);
                const int g2 = green * f / kGlowFull + e * tg / (1032 * 255);
                const int b2 = blue * f / kGlowFull + e * tb / (2064 * 255);
                line[j] = Uint16(r2 << 11 | g2 << 5 | b2);
            }
        }
        if (SDL_MUSTLOCK(title)) SDL_UnlockSurface(title);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void CDrawGfx::DrawLockBar(int x, int y, int length) {
    if (gradeSheet != nullptr) return;
    if (target == nullptr || target->format->BytesPerPixel != 2) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    Uint8* base = static_cast<Uint8*>(target->pixels);
    // Green for the delay left, black for the rest of the 96 columns (a
    // length past 96 stays all green; a negative one counts as 0). Every
    // pixel is kept inside the frame.
    const int greenEnd = x + std::max(length, 0);
    const int blackEnd = x + 96;
    const int colStart = std::max(x, 0);
    for (int row = std::max(y, 0); row < std::min(y + 4, target->h); ++row) {
        Uint16* line = reinterpret_cast<Uint16*>(base + row * target->pitch);
        for (int col = colStart; col < std::min(greenEnd, target->w); ++col) line[col] = kLockBarGreen;
        for (int col = std::max(greenEnd, colStart); col < std::min(blackEnd, target->w); ++col) line[col] = 0;
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

}  // namespace SDL_Stub
