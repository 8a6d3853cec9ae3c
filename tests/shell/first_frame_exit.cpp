// Preloaded into a program whose start-up is timed: passes every screen update on
// to SDL and ends the process right after the one numbered in
// DRAVIK_EXIT_AT_UPDATE (1 = the first), so that the time from start to exit is
// the time to that picture on the screen. With DRAVIK_COUNT_AFTER_CAPTION=1 only
// the updates after the window caption is set count: the game sets it after its
// splash (shown only when loading is slow), so update 1 is then its first frame.
#include <dlfcn.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>

namespace {

bool g_captionSet = false;

bool CountsUpdates()
{
    static const char* afterCaption = std::getenv("DRAVIK_COUNT_AFTER_CAPTION");
    return afterCaption == nullptr || afterCaption[0] != '1' || g_captionSet;
}

}  // namespace

extern "C" void SDL_WM_SetCaption(const char* title, const char* icon)
{
    using SetCaption = void (*)(const char*, const char*);
    static const SetCaption real = reinterpret_cast<SetCaption>(dlsym(RTLD_NEXT, "SDL_WM_SetCaption"));
    if (real != nullptr) {
        real(title, icon);
    }
    g_captionSet = true;
}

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
    if (limit > 0 && CountsUpdates() && ++updates == limit) {
        _exit(0);
    }
}
