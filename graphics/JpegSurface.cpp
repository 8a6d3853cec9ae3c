// DecodeJpegInto over an SDL surface: the decoder writes straight into the
// pixel memory of a 24-bit surface of the picture's size.
#include <SDL.h>

#include "graphics/Jpeg.h"

int DecodeJpegInto(const uint8_t* data, size_t length, SDL_Surface* surface)
{
    // Only a 3-byte surface can take 3 bytes per pixel without an overrun.
    if (surface == nullptr || surface->format == nullptr || surface->format->BytesPerPixel != 3) {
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
    const int result = DecodeJpegIntoPixels(data, length, out);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    return result;
}
