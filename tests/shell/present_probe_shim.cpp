// Preloaded into the game (or the bare program) by the feel benchmark: after every
// screen update it writes one line to the file DRAVIK_PROBE_LOG with the monotonic time
// in nanoseconds, the highlighted line of a menu on the screen and the number of sleeps
// the main thread began since the update before (clock_nanosleep, or nanosleep for
// SDL_Delay). DRAVIK_PROBE_MENU="x y w h pitch lines" (screen pixels) gives the menu's
// lines: line k is the band (x, y + k * pitch, w, h); the highlighted one is the line
// with the most warm (yellow or orange) pixels, -1 when none has any or it is unset.
// A fourth column gives the microseconds from the end of the main thread's last sleep
// to the end of this update: the frame's work and the present.
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

FILE* g_log = nullptr;
int g_menu[6] = {0, 0, 0, 0, 0, 0};
int g_sleeps = 0;
uint64_t g_wokeNs = 0;  // when the main thread's last sleep ended

bool OnMainThread() { return syscall(SYS_gettid) == getpid(); }

void CloseLog() {
    if (g_log) std::fclose(g_log);
    g_log = nullptr;
}

void OpenLog() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    const char* path = std::getenv("DRAVIK_PROBE_LOG");
    if (path) g_log = std::fopen(path, "w");
    const char* menu = std::getenv("DRAVIK_PROBE_MENU");
    if (menu) std::sscanf(menu, "%d %d %d %d %d %d", &g_menu[0], &g_menu[1], &g_menu[2], &g_menu[3], &g_menu[4], &g_menu[5]);
    std::atexit(CloseLog);
}

uint64_t NowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000000000ull + uint64_t(t.tv_nsec);
}

// The menu line with the most warm pixels (every second pixel of every second row).
int HighlightedLine(SDL_Surface* screen) {
    if (g_menu[5] <= 0 || screen == nullptr || screen->pixels == nullptr) return -1;
    const int bytes = screen->format->BytesPerPixel;
    int best = -1, bestCount = 0;
    for (int line = 0; line < g_menu[5]; ++line) {
        int count = 0;
        const int top = g_menu[1] + line * g_menu[4];
        for (int y = top; y < top + g_menu[3] && y < screen->h; y += 2) {
            const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch;
            for (int x = g_menu[0]; x < g_menu[0] + g_menu[2] && x < screen->w; x += 2) {
                Uint32 pixel = 0;
                std::memcpy(&pixel, row + x * bytes, size_t(bytes));
                Uint8 r, g, b;
                SDL_GetRGB(pixel, screen->format, &r, &g, &b);
                if (r > 150 && b + 60 < r) ++count;
            }
        }
        if (count > bestCount) {
            best = line;
            bestCount = count;
        }
    }
    return best;
}

}  // namespace

extern "C" void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    using UpdateRect = void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);
    static const UpdateRect real = reinterpret_cast<UpdateRect>(dlsym(RTLD_NEXT, "SDL_UpdateRect"));
    OpenLog();
    if (real) real(screen, x, y, w, h);
    if (g_log) {
        const uint64_t now = NowNs();
        std::fprintf(g_log, "%llu %d %d %llu\n", static_cast<unsigned long long>(now), HighlightedLine(screen),
                     g_sleeps, static_cast<unsigned long long>(g_wokeNs ? (now - g_wokeNs) / 1000 : 0));
        g_sleeps = 0;
    }
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* remain) {
    using Sleep = int (*)(clockid_t, int, const timespec*, timespec*);
    static const Sleep real = reinterpret_cast<Sleep>(dlsym(RTLD_NEXT, "clock_nanosleep"));
    if (!OnMainThread()) return real(clock, flags, request, remain);
    ++g_sleeps;
    const int result = real(clock, flags, request, remain);
    g_wokeNs = NowNs();
    return result;
}

extern "C" int nanosleep(const timespec* request, timespec* remain) {
    using Sleep = int (*)(const timespec*, timespec*);
    static const Sleep real = reinterpret_cast<Sleep>(dlsym(RTLD_NEXT, "nanosleep"));
    if (!OnMainThread()) return real(request, remain);
    ++g_sleeps;
    const int result = real(request, remain);
    g_wokeNs = NowNs();
    return result;
}
