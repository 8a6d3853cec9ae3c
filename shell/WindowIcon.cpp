// The window icon: an 8-bit keyed BMP, its clear colour read from its corner pixel
// so the picture alone says what is clear.
#include "shell/WindowIcon.h"

#include <SDL.h>

void SetWindowIcon(const char* path) {
    SDL_Surface* icon = SDL_LoadBMP_RW(SDL_RWFromFile(path, "rb"), 1);
    if (icon == nullptr) return;
    // Only a palettised picture has a single key value to read; any other depth is
    // shown whole.
    if (icon->format->BitsPerPixel == 8 && icon->w > 0 && icon->h > 0 && SDL_LockSurface(icon) == 0) {
        const Uint8 key = static_cast<const Uint8*>(icon->pixels)[0];
        SDL_UnlockSurface(icon);
        SDL_SetColorKey(icon, SDL_SRCCOLORKEY, key);
    }
    // SDL makes the mask from the colour key and keeps its own copy of the picture.
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}
