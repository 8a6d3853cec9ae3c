// Picture geometry, the drawn-frame ring with the frame-rate line, and the mouse rule.
#include "shell/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace {

// A whole multiple of the picture is preferred while it keeps this share of the
// largest picture's width (in percent).
constexpr int kWholeMultipleMinPercent = 85;

}  // namespace

PictureGeometry ComputePictureGeometry(int width, int height, int offset) {
    PictureGeometry g;
    g.plainBlit = (width == kPictureWidth && height == kPictureHeight);
    if (g.plainBlit) {
        g.x = g.y = 0;
        g.w = kPictureWidth;
        g.h = kPictureHeight;
        return g;
    }
    // The full-width picture, where it fits: the sizes the game has always shown.
    g.x = 0;
    g.w = width;
    g.h = width * 3 / 4;
    g.y = offset + (height - g.h) / 2;  // C++ division truncates toward zero
    if (g.y >= 0 && g.y + g.h <= height) return g;

    // The largest 4:3 picture the screen holds.
    if (width * 3 <= height * 4) {
        g.w = width;
        g.h = width * 3 / 4;
    } else {
        g.w = height * 4 / 3;
        g.h = height;
    }
    const int factor = std::min(g.w / kPictureWidth, g.h / kPictureHeight);
    if (factor >= 1 && factor * kPictureWidth * 100 >= g.w * kWholeMultipleMinPercent) {
        g.w = factor * kPictureWidth;
        g.h = factor * kPictureHeight;
    }
    g.x = (width - g.w) / 2;
    g.y = std::clamp(offset + (height - g.h) / 2, 0, height - g.h);
    return g;
}

int ScreenBandsAround(const PictureGeometry& picture, int width, int height, ScreenBand out[4]) {
    const int below = picture.y + picture.h;
    const int right = picture.x + picture.w;
    const ScreenBand all[4] = {
        {0, 0, width, picture.y},                                  // top
        {0, below, width, height - below},                         // bottom
        {0, picture.y, picture.x, picture.h},                      // left
        {right, picture.y, width - right, picture.h},              // right
    };
    int n = 0;
    for (const ScreenBand& band : all) {
        if (band.w > 0 && band.h > 0) out[n++] = band;
    }
    return n;
}

void CDrawnFrameRing::Record(uint32_t frameNumber, bool drawn) { slots[frameNumber % kSlots] = drawn ? 1 : 0; }

int CDrawnFrameRing::CountDrawn(int count) const {
    if (count > kSlots) count = kSlots;
    int n = 0;
    for (int i = 0; i < count; ++i) n += slots[i];
    return n;
}

void FormatFrameRateLine(char* out, size_t outBytes, int drawnFrames, int rate, uint32_t measuredRate,
                         int idlePercent) {
    const unsigned speed = rate > 0 ? unsigned(measuredRate * 100u / unsigned(rate)) : 0u;
    // The idle share is taken as an unsigned number, as the timer's arithmetic is.
    const unsigned busy = 100u - (uint32_t(idlePercent) % 100u);
    std::snprintf(out, outBytes, "FPS:%2d/%2d SPEED:%3u%% CPU:%3u%%", drawnFrames, rate, speed, busy);
}

CMouseIdle::Action CMouseIdle::Tick() {
    // Counting stops past the hiding frame, so the counter never overflows.
    if (idleFrames <= kHideAfterFrames) ++idleFrames;
    return idleFrames == kHideAfterFrames ? Action::kHide : Action::kNone;
}

CMouseIdle::Action CMouseIdle::Motion(int x, int y) {
    Action action = Action::kNone;
    if (x != lastX) {
        lastX = x;
        idleFrames = 0;
        action = Action::kShow;
    }
    if (y != lastY) {
        lastY = y;
        idleFrames = 0;
        action = Action::kShow;
    }
    return action;
}
