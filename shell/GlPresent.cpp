// The OpenGL present: the GL calls looked up through SDL, the texture upload, the
// enlarged quad with black bands, the swap, and the measured refresh.
#include "shell/GlPresent.h"

#include <algorithm>
#include <cstring>

#include "shell/MonotonicClock.h"
#include "shell/Screen.h"

#ifdef _WIN32
// On 32-bit Windows the OpenGL entry points use the stdcall convention; pointers declared without
// it would leave the stack unbalanced after a call.
#define DRAVIK_GL_CALL __stdcall
#else
#define DRAVIK_GL_CALL
#endif

namespace {

// The few OpenGL 1.1 names used here (from the OpenGL registry's numbering).
constexpr unsigned kGlTexture2D = 0x0DE1;
constexpr unsigned kGlTextureMagFilter = 0x2800;
constexpr unsigned kGlTextureMinFilter = 0x2801;
constexpr unsigned kGlNearest = 0x2600;
constexpr unsigned kGlRgba = 0x1908;
constexpr unsigned kGlBgra = 0x80E1;
constexpr unsigned kGlUnsignedByte = 0x1401;
constexpr unsigned kGlColorBufferBit = 0x4000;
constexpr unsigned kGlQuads = 0x0007;
constexpr unsigned kGlProjection = 0x1701;
constexpr unsigned kGlModelView = 0x1700;
constexpr unsigned kGlUnpackAlignment = 0x0CF5;

// A texture with sides that are powers of two, which every OpenGL takes.
constexpr int kTextureWidth = 512;
// The 320 x 240 picture occupies one corner of this texture. Present keeps its texture coordinates
// within that part, so the rest is never drawn.
constexpr int kTextureHeight = 256;
// Swaps timed to judge the refresh (a fifth of a second at 60 Hz).
constexpr int kMeasuredSwaps = 12;

}  // namespace

// LoadCalls fills this struct as a flat array of pointers, so it may hold nothing but function
// pointers, in the order of kCallNames. Two swapped entries would still compile and then call the
// wrong function.
struct CGlPresent::Calls {
    void(DRAVIK_GL_CALL* GenTextures)(int, unsigned*);
    void(DRAVIK_GL_CALL* BindTexture)(unsigned, unsigned);
    void(DRAVIK_GL_CALL* TexParameteri)(unsigned, unsigned, int);
    void(DRAVIK_GL_CALL* TexImage2D)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
    void(DRAVIK_GL_CALL* TexSubImage2D)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
    void(DRAVIK_GL_CALL* PixelStorei)(unsigned, int);
    void(DRAVIK_GL_CALL* Viewport)(int, int, int, int);
    void(DRAVIK_GL_CALL* ClearColor)(float, float, float, float);
    void(DRAVIK_GL_CALL* Clear)(unsigned);
    void(DRAVIK_GL_CALL* Enable)(unsigned);
    void(DRAVIK_GL_CALL* MatrixMode)(unsigned);
    void(DRAVIK_GL_CALL* LoadIdentity)();
    void(DRAVIK_GL_CALL* Ortho)(double, double, double, double, double, double);
    void(DRAVIK_GL_CALL* Begin)(unsigned);
    void(DRAVIK_GL_CALL* End)();
    void(DRAVIK_GL_CALL* TexCoord2f)(float, float);
    void(DRAVIK_GL_CALL* Vertex2i)(int, int);
};

namespace {

// Looks every call up through SDL; false when one is missing.
bool LoadCalls(void* table[], const char* const names[], size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Entries before a missing one are already filled, so the table is usable only after a
        // true result.
        table[i] = SDL_GL_GetProcAddress(names[i]);
        if (table[i] == nullptr) return false;
    }
    return true;
}

// In the order of CGlPresent::Calls.
constexpr const char* kCallNames[] = {
    "glGenTextures", "glBindTexture", "glTexParameteri", "glTexImage2D", "glTexSubImage2D", "glPixelStorei",
    "glViewport",    "glClearColor",  "glClear",         "glEnable",     "glMatrixMode",    "glLoadIdentity",
    "glOrtho",       "glBegin",       "glEnd",           "glTexCoord2f", "glVertex2i",
};

}  // namespace

void CGlPresent::RequestAttributes() {
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // This is only a request, which the driver may not grant; Start reads the value back.
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
}

bool CGlPresent::Start(const PictureGeometry& g, int width, int height, std::string& whyNot) {
    // This compares the count only: 17 names against 17 pointers, 136 bytes where a pointer takes
    // 8.
    static_assert(sizeof(Calls) == sizeof(kCallNames) / sizeof(kCallNames[0]) * sizeof(void*),
                  "one name per GL call");
    // Static, because gl keeps pointing at the table after Start returns.
    static Calls calls;
    if (!LoadCalls(reinterpret_cast<void**>(&calls), kCallNames, sizeof(kCallNames) / sizeof(kCallNames[0]))) {
        whyNot = "the OpenGL library lacks the calls the present needs";
        return false;
    }
    int swapControl = 0;
    if (SDL_GL_GetAttribute(SDL_GL_SWAP_CONTROL, &swapControl) < 0 || swapControl != 1) {
        whyNot = "OpenGL has no swap control";
        return false;
    }
    gl = &calls;
    geometry = g;
    screenWidth = width;
    screenHeight = height;

    // The texture's bytes are B, G, R, X in memory: a little-endian XRGB8888 pixel.
    if (lookup.empty()) {
        // The two 1 x 1 surfaces exist only for their pixel formats, RGB565 and XRGB8888, from
        // which the table is built. They are freed on success and failure alike.
        SDL_Surface* from = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
        SDL_Surface* to = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        const bool made = from && to && BuildDisplayLookup(from->format, to->format, lookup);
        if (from) SDL_FreeSurface(from);
        if (to) SDL_FreeSurface(to);
        if (!made) {
            whyNot = SDL_GetError();
            // gl was set above; clearing it makes Present return at once after this failure.
            gl = nullptr;
            return false;
        }
    }
    converted.assign(size_t(kPictureWidth) * kPictureHeight, 0);

    // Viewport and projection both span the whole screen, so one unit is one pixel and the
    // geometry's numbers serve directly as vertices.
    gl->Viewport(0, 0, screenWidth, screenHeight);
    gl->MatrixMode(kGlProjection);
    gl->LoadIdentity();
    gl->Ortho(0, screenWidth, screenHeight, 0, -1, 1);  // rows downwards, as on the screen
    gl->MatrixMode(kGlModelView);
    gl->LoadIdentity();
    gl->ClearColor(0, 0, 0, 1);
    gl->Enable(kGlTexture2D);
    gl->GenTextures(1, &texture);
    // The texture stays bound from here on; Present uploads and draws without binding it again.
    gl->BindTexture(kGlTexture2D, texture);
    // The default minifying filter expects mipmaps. With only level 0 supplied, the texture would
    // count as incomplete and would not be sampled.
    gl->TexParameteri(kGlTexture2D, kGlTextureMinFilter, int(kGlNearest));
    gl->TexParameteri(kGlTexture2D, kGlTextureMagFilter, int(kGlNearest));
    gl->PixelStorei(kGlUnpackAlignment, 4);
    // The null pointer reserves the storage without filling it; Present later replaces just the
    // picture's part.
    gl->TexImage2D(kGlTexture2D, 0, int(kGlRgba), kTextureWidth, kTextureHeight, 0, kGlBgra, kGlUnsignedByte,
                   nullptr);
    MeasureRefresh();
    return true;
}

void CGlPresent::Present(SDL_Surface* offscreen) {
    if (gl == nullptr) return;
    const bool lockPicture = SDL_MUSTLOCK(offscreen) != 0;
    if (lockPicture) SDL_LockSurface(offscreen);
    for (int y = 0; y < kPictureHeight; ++y) {
        // The pitch is in bytes and may exceed the width times two, so the row is found in bytes
        // before the cast to 16-bit pixels.
        const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(offscreen->pixels) +
                                                            y * offscreen->pitch);
        uint32_t* out = converted.data() + size_t(y) * kPictureWidth;
        // The index is an unchecked 16-bit pixel, so the table has to cover all 65536 values.
        for (int x = 0; x < kPictureWidth; ++x) out[x] = lookup[row[x]];
    }
    if (lockPicture) SDL_UnlockSurface(offscreen);
    gl->TexSubImage2D(kGlTexture2D, 0, 0, 0, kPictureWidth, kPictureHeight, kGlBgra, kGlUnsignedByte,
                      converted.data());
    // The share of the texture that the picture fills: 320 / 512 = 0.625 across and 240 / 256 =
    // 0.9375 down.
    const float u = float(kPictureWidth) / kTextureWidth;
    const float v = float(kPictureHeight) / kTextureHeight;
    const int left = geometry.x, top = geometry.y, right = geometry.x + geometry.w, bottom = geometry.y + geometry.h;
    // The back buffer's contents are undefined after a swap, so the bands and the quad are drawn
    // again for each one.
    for (int swap = 0; swap < swapsPerFrame; ++swap) {
        gl->Clear(kGlColorBufferBit);  // the bands
        gl->Begin(kGlQuads);
        gl->TexCoord2f(0, 0);
        gl->Vertex2i(left, top);
        gl->TexCoord2f(u, 0);
        gl->Vertex2i(right, top);
        gl->TexCoord2f(u, v);
        gl->Vertex2i(right, bottom);
        gl->TexCoord2f(0, v);
        gl->Vertex2i(left, bottom);
        gl->End();
        SDL_GL_SwapBuffers();
    }
}

void CGlPresent::MeasureRefresh() {
    // Swaps back to back, each waiting for the vertical blank: their median interval
    // is the display's refresh. Swaps that do not wait (no real synchronisation) give
    // tiny intervals, and the game's own timer keeps pacing.
    std::vector<uint64_t> swapsNs;
    for (int i = 0; i < kMeasuredSwaps; ++i) {
        gl->Clear(kGlColorBufferBit);
        SDL_GL_SwapBuffers();
        swapsNs.push_back(MonotonicNowNs());
    }
    std::vector<uint64_t> intervalsUs;
    // Twelve swaps give eleven intervals, here turned from nanoseconds into microseconds.
    for (size_t i = 1; i < swapsNs.size(); ++i) intervalsUs.push_back((swapsNs[i] - swapsNs[i - 1]) / 1000);
    // A partial sort is enough to put the median, index 5 of 11, in its place. A few delayed swaps
    // do not shift it much, as they would an average.
    std::nth_element(intervalsUs.begin(), intervalsUs.begin() + intervalsUs.size() / 2, intervalsUs.end());
    const uint64_t medianUs = intervalsUs[intervalsUs.size() / 2];
    // These values stand when neither range below matches, as at 75 Hz (about 13333 microseconds)
    // or 144 Hz (about 6944).
    pacingHz = 0;
    swapsPerFrame = 1;
    // 60 Hz is about 16667 microseconds; the range takes in roughly 57.5 to 62.5 Hz, so 59.94 Hz
    // passes too.
    if (medianUs >= 16000 && medianUs <= 17400) {
        pacingHz = 60;
    } else if (medianUs >= 8000 && medianUs <= 8700) {
        // 120 Hz is about 8333 microseconds; the range takes in roughly 115 to 125 Hz. Two swaps
        // then last about as long as one frame at 60 Hz.
        pacingHz = 120;
        swapsPerFrame = 2;
    }
}
