// The frame loop's small bookkeeping, kept free of SDL: the picture geometry of the
// configured screen, the ring of drawn frames with the frame-rate line, and the idle
// mouse rule.
#pragma once

#include <cstddef>
#include <cstdint>

// The game's picture, drawn off screen and stretched to the screen.
constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;

// Where the 320 x 240 picture goes on a width x height screen. A screen that holds
// the full-width picture, width x width * 3 / 4 at offset + (height - width * 3 / 4) / 2,
// shows it there. Any other screen (a wide one, or an offset that would push the
// picture off it) shows the largest 4:3 picture it holds, centred, with the offset
// kept as far as it fits; a whole multiple of 320 x 240 that reaches 85 % of that
// width is taken instead, because a whole-number stretch stays sharp. The rest of the
// screen is bands, cleared to black.
struct PictureGeometry {
    bool plainBlit;  // 320 x 240: copied as is
    int x, y;        // top-left corner of the picture on the screen
    int w, h;        // size of the stretched picture
};
PictureGeometry ComputePictureGeometry(int width, int height, int offset);

// Up to four bands of the screen around the picture, in the order top, bottom,
// left, right; returns how many (empty bands are left out).
struct ScreenBand {
    int x, y, w, h;
};
int ScreenBandsAround(const PictureGeometry& picture, int width, int height, ScreenBand out[4]);

// Whether each of the last 60 passes drew its frame.
class CDrawnFrameRing {
public:
    static constexpr int kSlots = 60;
    // Records pass frameNumber (the ring slot is frameNumber mod 60).
    void Record(uint32_t frameNumber, bool drawn);
    // Drawn passes among the first count slots.
    int CountDrawn(int count) const;

private:
    uint8_t slots[kSlots] = {};
};

// "FPS:%2d/%2d SPEED:%3d%% CPU:%3d%%": drawn frames of the last rate passes, the rate,
// the measured speed in percent of the rate and the busy share.
void FormatFrameRateLine(char* out, size_t outBytes, int drawnFrames, int rate, uint32_t measuredRate,
                         int idlePercent);

// Hides the mouse cursor after 128 frames without motion; motion that changes x or y
// shows it again.
class CMouseIdle {
public:
    static constexpr int kHideAfterFrames = 128;
    enum class Action { kNone, kHide, kShow };
    // One frame: called before looking at the frame's event.
    Action Tick();
    // A motion event at (x, y), called after Tick in the same frame.
    Action Motion(int x, int y);

private:
    int idleFrames = 0;
    int lastX = 0;
    int lastY = 0;
};
