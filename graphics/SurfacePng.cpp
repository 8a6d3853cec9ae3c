// Writing an SDL surface of any pixel format as PNG (screenshots, previews).
#include <SDL.h>

#include <vector>

#include "graphics/PngWriter.h"

// Copies the surface into a tightly packed RGB888 buffer and hands that to WritePngRgb888. Each
// pixel is read at its own byte width, and SDL_GetRGB uses the surface's format to turn the value
// into 8-bit channels, so palettes and unusual masks need no case here. The lock is held only for
// the copy, not for the encoding or the file write.
bool WriteSurfacePng(const char* path, SDL_Surface* surface) {
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const int bpp = surface->format->BytesPerPixel;
    std::vector<uint8_t> rgb(size_t(surface->w) * surface->h * 3);
    for (int y = 0; y < surface->h; ++y) {
        // Rows are pitch bytes apart, which may be more than w * bpp.
        const Uint8* line = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            const Uint8* p = line + x * bpp;
            Uint32 value = 0;
            switch (bpp) {
            case 1: value = p[0]; break;
            case 2: value = *reinterpret_cast<const Uint16*>(p); break;
            // 24-bit pixels are stored low byte first on the little-endian targets.
            case 3: value = Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16; break;
            default: value = *reinterpret_cast<const Uint32*>(p); break;
            }
            Uint8* out = &rgb[(size_t(y) * surface->w + x) * 3];
            SDL_GetRGB(value, surface->format, &out[0], &out[1], &out[2]);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return WritePngRgb888(path, rgb.data(), surface->w, surface->h, surface->w * 3);
}
