// The window or full screen, the choice of its pixel format, and the two presents:
// the 16-bit copy or stretch, and the one-pass conversion for other displays.
#include "shell/Screen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/FastStretch.h"
#include "shell/Messages.h"

namespace {

// Sets an SDL video mode and puts the game's picture on it by one of three routes. Every mode
// change goes through SetMode, which tries OpenGL first when vsync is asked for, falls back to an
// ordinary SDL surface, and records the geometry and the route. Present reads that state on each
// call and takes OpenGL, the 16-bit copy or stretch, or the table conversion into the display's
// format. The table depends on the formats of both surfaces, so a software mode change drops it
// and the next converted present builds it again.
constexpr int kSixteenBits = 16;
constexpr int kLookupSide = 256;  // 256 x 256 pixels hold every RGB565 value once
// The full screen's flags (type 1 as it always was; type 2 the same at the desktop's size).
constexpr Uint32 kFullScreenFlags = SDL_FULLSCREEN | SDL_DOUBLEBUF | SDL_HWACCEL | SDL_HWSURFACE;

}  // namespace

DisplayInfo ReadDisplayInfo() {
    DisplayInfo info;
    const SDL_VideoInfo* video = SDL_GetVideoInfo();
    if (video == nullptr) return info;
    info.width = video->current_w;
    info.height = video->current_h;
    // A depth of 0 means unknown; SetMode then stays with the 16-bit screen.
    info.bitsPerPixel = video->vfmt ? video->vfmt->BitsPerPixel : 0;
    return info;
}

bool CScreen::Open(const ScreenSettings& s, const DisplayInfo& d) {
    settings = s;
    display = d;
    // When the desktop's size is unknown, type 2 falls through to a full screen of the configured
    // size.
    const bool desktop = s.type == 2 && d.width > 0 && d.height > 0;
    if (desktop) return SetMode(d.width, d.height, true);
    return SetMode(s.width, s.height, s.type != 0);
}

bool CScreen::ToggleFullScreen() {
    // Saved first because SetMode overwrites modeWidth and modeHeight even when it fails.
    const int oldWidth = modeWidth, oldHeight = modeHeight;
    const bool oldFull = fullScreen;
    bool switched;
    if (fullScreen) {
        switched = SetMode(settings.width, settings.height, false);
    } else if (display.width > 0 && display.height > 0) {
        switched = SetMode(display.width, display.height, true);
    } else {
        switched = SetMode(settings.width, settings.height, true);
    }
    if (switched) return true;
    // SDL has let go of the old screen: take the mode back, or present nothing. The
    // mode asked for and SDL's reason stay for the caller's message.
    const std::string reason = SDL_GetError();
    const int askedWidth = modeWidth, askedHeight = modeHeight, askedBits = modeBitsPerPixel;
    // After a second failure the old surface pointer must not be used again; with nullptr, Present
    // returns at once.
    if (!SetMode(oldWidth, oldHeight, oldFull)) screen = nullptr;
    modeWidth = askedWidth;
    modeHeight = askedHeight;
    modeBitsPerPixel = askedBits;
    // The attempt to restore the mode may have replaced SDL's error text. The "%s" keeps a percent
    // sign in the reason from being read as a format.
    SDL_SetError("%s", reason.c_str());
    return false;
}

bool CScreen::SetMode(int width, int height, bool full) {
    // Displays of 16 bits (and the few of 8 or 15) keep the 16-bit screen; any other
    // takes its own depth, so SDL converts nothing behind the game's back.
    const int depth = display.bitsPerPixel;
    const bool ownFormat = settings.displayFormat && depth > kSixteenBits;
    modeWidth = width;
    modeHeight = height;
    modeBitsPerPixel = ownFormat ? depth : kSixteenBits;
    // Cleared before either attempt, so that a fall back to software is not presented through
    // OpenGL.
    glActive = false;
    // Failing to get OpenGL does not fail the mode change: the code goes on to the software
    // screen, and glGivenUp keeps later mode changes from trying again.
    if (settings.vsync && !glGivenUp && SetGlMode(width, height, full)) return true;
    SDL_Surface* opened = SDL_SetVideoMode(width, height, modeBitsPerPixel, full ? kFullScreenFlags : 0);
    if (opened == nullptr) return false;
    screen = opened;
    fullScreen = full;
    geometry = ComputePictureGeometry(screen->w, screen->h, settings.offset);
    // Judged by the surface SDL returned, not by the depth asked for.
    converted = screen->format->BitsPerPixel != kSixteenBits;
    // The new surface may have another pixel format, which would make the old table's pixels
    // wrong.
    lookupReady = false;
    if (converted) map = MakeStretchMap(kPictureWidth, kPictureHeight, geometry.w, geometry.h);
    return true;
}

bool CScreen::SetGlMode(int width, int height, bool full) {
    // SDL applies OpenGL attributes when the mode is set, so they have to be requested before
    // SDL_SetVideoMode.
    CGlPresent::RequestAttributes();
    SDL_Surface* opened = SDL_SetVideoMode(width, height, 0, SDL_OPENGL | (full ? SDL_FULLSCREEN : 0));
    std::string whyNot;
    if (opened == nullptr) {
        whyNot = SDL_GetError();
    } else {
        const PictureGeometry g = ComputePictureGeometry(opened->w, opened->h, settings.offset);
        if (gl.Start(g, opened->w, opened->h, whyNot)) {
            // The members change only once OpenGL has started, so a failure leaves them for
            // SetMode's software path to fill in.
            screen = opened;
            fullScreen = full;
            geometry = g;
            glActive = true;
            return true;
        }
    }
    glGivenUp = true;
    std::fprintf(stderr, ShellMessages::kVsyncUnavailable, whyNot.c_str());
    return false;
}

bool BuildDisplayLookup(const SDL_PixelFormat* from, const SDL_PixelFormat* to, std::vector<uint32_t>& lookup) {
    SDL_Surface* all = SDL_CreateRGBSurface(SDL_SWSURFACE, kLookupSide, kLookupSide, kSixteenBits, from->Rmask,
                                            from->Gmask, from->Bmask, from->Amask);
    SDL_Surface* out = SDL_CreateRGBSurface(SDL_SWSURFACE, kLookupSide, kLookupSide, to->BitsPerPixel, to->Rmask,
                                            to->Gmask, to->Bmask, to->Amask);
    bool ok = all != nullptr && out != nullptr;
    if (ok) {
        for (int y = 0; y < kLookupSide; ++y) {
            uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(all->pixels) + y * all->pitch);
            // Each pixel holds its own position as its value: column 2 of row 1 holds 1 * 256 + 2
            // = 258. The read-back below uses the same sum as its index, so entry 258 receives the
            // converted form of pixel 258.
            for (int x = 0; x < kLookupSide; ++x) row[x] = uint16_t(y * kLookupSide + x);
        }
        ok = SDL_BlitSurface(all, nullptr, out, nullptr) == 0;
    }
    if (ok) {
        lookup.assign(size_t(kLookupSide) * kLookupSide, 0);
        const int bytes = out->format->BytesPerPixel;
        for (int y = 0; y < kLookupSide; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(out->pixels) + y * out->pitch;
            for (int x = 0; x < kLookupSide; ++x) {
                uint32_t pixel = 0;
                const uint8_t* p = row + x * bytes;
                if (bytes == 4) {
                    std::memcpy(&pixel, p, 4);
                } else if (bytes == 2) {
                    uint16_t p16;
                    std::memcpy(&p16, p, 2);
                    pixel = p16;
                } else {
                    // Mirrors the byte order in which ConvertRow writes three-byte pixels. On a
                    // little-endian machine the bytes 10, 20, 30 (hex) are read as 302010 and
                    // written out again as 10, 20, 30.
                    pixel = SDL_BYTEORDER == SDL_LIL_ENDIAN ? uint32_t(p[0] | p[1] << 8 | p[2] << 16)
                                                            : uint32_t(p[2] | p[1] << 8 | p[0] << 16);
                }
                lookup[size_t(y) * kLookupSide + size_t(x)] = pixel;
            }
        }
    }
    if (all) SDL_FreeSurface(all);
    if (out) SDL_FreeSurface(out);
    return ok;
}

void CScreen::Present(SDL_Surface* offscreen, bool reportErrors) {
    if (screen == nullptr) return;
    if (glActive) {
        gl.Present(offscreen);
        // SDL_UpdateRect and SDL_Flip are not for an OpenGL screen, so this route ends here.
        return;
    }
    if (converted) {
        PresentConverted(offscreen, reportErrors);
    } else {
        PresentSixteenBits(offscreen, reportErrors);
    }
    SDL_UpdateRect(screen, 0, 0, Uint32(screen->w), Uint32(screen->h));
    // A double-buffered full screen shows nothing until the buffers are swapped.
    if (screen->flags & SDL_DOUBLEBUF) SDL_Flip(screen);
}

void CScreen::PresentSixteenBits(SDL_Surface* offscreen, bool reportErrors) {
    // The unscaled copy goes to the top left corner and returns without drawing any bands.
    if (geometry.plainBlit) {
        SDL_Rect at = {0, 0, 0, 0};
        if (SDL_UpperBlit(offscreen, nullptr, screen, &at) < 0 && reportErrors) {
            std::fprintf(stderr, ShellMessages::kBlitFailed, SDL_GetError());
        }
        return;
    }
    SDL_Rect from = {0, 0, Uint16(kPictureWidth), Uint16(kPictureHeight)};
    SDL_Rect to = {Sint16(geometry.x), Sint16(geometry.y), Uint16(geometry.w), Uint16(geometry.h)};
    // A failed stretch is at most reported; the bands are still filled and Present still updates
    // the screen.
    if (FastStretch(offscreen, &from, screen, &to) < 0 && reportErrors) {
        std::fprintf(stderr, ShellMessages::kStretchFailed, SDL_GetError());
    }
    FillBands();
}

void CScreen::PresentConverted(SDL_Surface* offscreen, bool reportErrors) {
    // Built here rather than in SetMode because it needs the picture's format as well. If building
    // fails, the flag stays false and the next present tries again.
    if (!lookupReady) lookupReady = BuildDisplayLookup(offscreen->format, screen->format, lookup);
    const bool lockScreen = SDL_MUSTLOCK(screen) != 0;
    const bool lockPicture = SDL_MUSTLOCK(offscreen) != 0;
    // Without a table the lock is not even attempted, so this early return leaves nothing to
    // unlock.
    if (!lookupReady || (lockScreen && SDL_LockSurface(screen) < 0)) {
        if (reportErrors) std::fprintf(stderr, ShellMessages::kStretchFailed, SDL_GetError());
        return;
    }
    if (lockPicture) SDL_LockSurface(offscreen);
    // Computed after locking, since pixels is only dependable while a surface that needs locking
    // is locked. With geometry.x at 160 and four bytes a pixel, writing starts 640 bytes into the
    // row.
    uint8_t* target = static_cast<uint8_t*>(screen->pixels) + geometry.y * screen->pitch +
                      geometry.x * screen->format->BytesPerPixel;
    ConvertStretch(static_cast<const uint16_t*>(offscreen->pixels), offscreen->pitch, map, lookup.data(),
                   screen->format->BytesPerPixel, target, screen->pitch);
    if (lockPicture) SDL_UnlockSurface(offscreen);
    if (lockScreen) SDL_UnlockSurface(screen);
    // Follows the unlock because SDL_FillRect may use the video hardware, which must not happen
    // while the surface is locked.
    FillBands();
}

void CScreen::FillBands() {
    // The bands around the picture are black on every present; a double-buffered
    // screen has two sets of them.
    ScreenBand bands[4];
    const int count = ScreenBandsAround(geometry, screen->w, screen->h, bands);
    for (int i = 0; i < count; ++i) {
        SDL_Rect band = {Sint16(bands[i].x), Sint16(bands[i].y), Uint16(bands[i].w), Uint16(bands[i].h)};
        // Pixel value 0 has no red, green or blue bits set, so it is black at 16 bits and at the
        // wider depths alike, with no SDL_MapRGB needed.
        SDL_FillRect(screen, &band, 0);
    }
}
