// CScreen: the game's window or full screen and the present of the 320 x 240 picture
// on it. On a 16-bit display the screen is 16 bits and the picture is copied or
// stretched as it always was; on any other display the screen takes the display's own
// format and one pass converts and stretches, through a table that SDL's own
// conversion fills, so every pixel shown is the one the 16-bit screen showed there.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "shell/FrameStats.h"
#include "shell/GlPresent.h"
#include "shell/PictureConvert.h"

// The display as it is before the game sets a video mode.
struct DisplayInfo {
    int width = 0;         // the desktop's size, 0 when SDL cannot tell
    int height = 0;
    int bitsPerPixel = 0;  // the display's pixel format
};
// Call once after SDL_Init, before the first video mode.
DisplayInfo ReadDisplayInfo();

// The pixel of format to for every pixel value of the 16-bit format from, made by
// SDL's own blit of all 65536 values (the conversion SDL applies when it copies a
// 16-bit screen to such a display); false when SDL cannot make the surfaces.
bool BuildDisplayLookup(const SDL_PixelFormat* from, const SDL_PixelFormat* to, std::vector<uint32_t>& lookup);

// The configured screen: type 0 a window of width x height, 1 a full screen of that
// size, 2 a full screen at the desktop's own size.
struct ScreenSettings {
    int width = 320;
    int height = 240;
    int type = 0;
    int offset = 0;
    // False keeps the 16-bit screen on every display (the way a 16-bit display shows
    // the picture; the tests compare both ways).
    bool displayFormat = true;
    // vsync=1: present through OpenGL with the swap waiting for the vertical blank.
    bool vsync = false;
};

class CScreen {
public:
    CScreen() = default;
    CScreen(const CScreen&) = delete;
    CScreen& operator=(const CScreen&) = delete;

    // Sets the video mode of the settings; false with SDL's error set.
    bool Open(const ScreenSettings& settings, const DisplayInfo& display);
    // Alt+Enter: a window becomes the desktop-sized full screen, a full screen becomes
    // the configured window. False (and the old screen kept where SDL allows) when
    // the new mode cannot be set.
    bool ToggleFullScreen();
    // Copies the picture to the screen, blacks the bands around it and shows it;
    // reportErrors prints a failed copy (the splash ignores failures).
    void Present(SDL_Surface* offscreen, bool reportErrors);

    bool IsWindow() const { return !fullScreen; }
    // 60 or 120 while the OpenGL swap waits for a display of that refresh (the swap
    // then paces the game), else 0.
    int PacingHz() const { return glActive ? gl.PacingHz() : 0; }
    // The mode asked for last, for the failure message.
    int ModeWidth() const { return modeWidth; }
    int ModeHeight() const { return modeHeight; }
    int ModeBitsPerPixel() const { return modeBitsPerPixel; }
    SDL_Surface* Surface() const { return screen; }

private:
    bool SetMode(int width, int height, bool full);
    // The OpenGL screen for vsync=1; false (after saying why, once) when it cannot be
    // had, and the software screen is set instead.
    bool SetGlMode(int width, int height, bool full);
    void PresentConverted(SDL_Surface* offscreen, bool reportErrors);
    void PresentSixteenBits(SDL_Surface* offscreen, bool reportErrors);
    void FillBands();

    ScreenSettings settings;
    DisplayInfo display;
    SDL_Surface* screen = nullptr;
    bool fullScreen = false;
    int modeWidth = 0, modeHeight = 0, modeBitsPerPixel = 16;
    PictureGeometry geometry = {};
    bool converted = false;  // the screen is not 16 bits: the one-pass present
    std::vector<uint32_t> lookup;
    bool lookupReady = false;
    StretchMap map;
    CGlPresent gl;
    bool glActive = false;
    bool glGivenUp = false;  // OpenGL or swap control missing: software from then on
};
