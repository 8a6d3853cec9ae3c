// Preloaded into a program whose start-up is timed: passes every screen update on
// to SDL and ends the process right after the one numbered in
// DRAVIK_EXIT_AT_UPDATE (1 = the first), so that the time from start to exit is
// the time to that picture on the screen.
#include <dlfcn.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>

extern "C" void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    using UpdateRect = void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);
    static const UpdateRect real = reinterpret_cast<UpdateRect>(dlsym(RTLD_NEXT, "SDL_UpdateRect"));
    static const char* limitText = std::getenv("DRAVIK_EXIT_AT_UPDATE");
    static const int limit = limitText != nullptr ? std::atoi(limitText) : 0;
    static int updates = 0;
    if (real != nullptr) {
        real(screen, x, y, w, h);
    }
    if (limit > 0 && ++updates == limit) {
        _exit(0);
    }
}
