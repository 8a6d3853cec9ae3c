// DecodeJpegInto over an SDL surface: the decoder writes straight into the
// pixel memory of a 24-bit or RGB565 surface of the picture's size.
#include <SDL.h>

#include "graphics/Jpeg.h"

int DecodeJpegInto(const uint8_t* data, size_t length, SDL_Surface* surface)
{
    // Only these two layouts are written; anything else could be overrun.
    if (surface == nullptr || surface->format == nullptr) {
        return 0;
    }
    const SDL_PixelFormat* f = surface->format;
    const bool rgb565 = f->BytesPerPixel == 2 && f->Rmask == 0xF800 && f->Gmask == 0x07E0 && f->Bmask == 0x001F;
    if (f->BytesPerPixel != 3 && !rgb565) {
        return 0;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return 0;
    }
    JpegPixels out;
    out.pixels = static_cast<uint8_t*>(surface->pixels);
    out.width = surface->w;
    out.height = surface->h;
    out.pitchBytes = surface->pitch;
    out.format = rgb565 ? JpegPixelFormat::kRgb565 : JpegPixelFormat::kRgb24;
    const int result = DecodeJpegIntoPixels(data, length, out);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    return result;
}
