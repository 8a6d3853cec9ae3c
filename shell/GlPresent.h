// CGlPresent: the picture shown through OpenGL, loaded by SDL at run time (the game
// links no GL library): the 320 x 240 picture, turned into the display's colours by
// the same table the software present uses, is uploaded as a texture and drawn
// enlarged with nearest sampling, and the swap waits for the vertical blank.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/FrameStats.h"

class CGlPresent {
public:
    // Asks SDL for a double-buffered OpenGL screen with swap control, before
    // SDL_SetVideoMode with SDL_OPENGL.
    static void RequestAttributes();
    // After the video mode: loads the GL calls and checks swap control; false with the
    // reason when either is missing (the caller falls back to the software present).
    bool Start(const PictureGeometry& geometry, int screenWidth, int screenHeight, std::string& whyNot);
    // Uploads and draws the picture, then swaps (twice on a 120 Hz display, so the
    // game's 60 frames a second hold each picture for two refreshes).
    void Present(SDL_Surface* offscreen);
    // The display's refresh, measured by Start: 60 or 120 when the swaps can pace the
    // game, 0 for any other refresh or swaps that do not wait.
    int PacingHz() const { return pacingHz; }

private:
    void MeasureRefresh();

    struct Calls;
    const Calls* gl = nullptr;
    PictureGeometry geometry = {};
    int screenWidth = 0, screenHeight = 0;
    unsigned texture = 0;
    std::vector<uint32_t> lookup;      // RGB565 to the texture's BGRA bytes
    std::vector<uint32_t> converted;   // the picture in the texture's format
    int pacingHz = 0;
    int swapsPerFrame = 1;
};
