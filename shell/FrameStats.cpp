// Picture geometry, the drawn-frame ring with the frame-rate line, and the mouse rule.
#include "shell/FrameStats.h"

#include <cstdio>

PictureGeometry ComputePictureGeometry(int width, int height, int offset) {
    PictureGeometry g;
    g.plainBlit = (width == 320 && height == 240);
    g.scaledHeight = width * 3 / 4;
    g.top = offset + (height - g.scaledHeight) / 2;  // C++ division truncates toward zero
    return g;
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
