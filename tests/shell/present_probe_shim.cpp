// Preloaded into the game (or the bare program) by the feel benchmark: after every
// screen update it writes one line to the file DRAVIK_PROBE_LOG with the monotonic time
// in nanoseconds, a checksum of the screen rectangle DRAVIK_PROBE_REGION ("x y w h",
// screen pixels; none when unset) and the number of sleeps the main thread began since
// the update before (clock_nanosleep, or nanosleep for SDL_Delay).
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

FILE* g_log = nullptr;
int g_region[4] = {0, 0, 0, 0};
int g_sleeps = 0;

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
    const char* region = std::getenv("DRAVIK_PROBE_REGION");
    if (region) std::sscanf(region, "%d %d %d %d", &g_region[0], &g_region[1], &g_region[2], &g_region[3]);
    std::atexit(CloseLog);
}

uint64_t NowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000000000ull + uint64_t(t.tv_nsec);
}

// FNV-1a over the region's bytes, every pixel of every second row.
uint64_t RegionChecksum(SDL_Surface* screen) {
    if (g_region[2] <= 0 || screen == nullptr || screen->pixels == nullptr) return 0;
    const int bytes = screen->format->BytesPerPixel;
    uint64_t h = 1469598103934665603ull;
    for (int y = g_region[1]; y < g_region[1] + g_region[3] && y < screen->h; y += 2) {
        const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch;
        for (int x = g_region[0] * bytes; x < (g_region[0] + g_region[2]) * bytes && x < screen->w * bytes; ++x) {
            h = (h ^ row[x]) * 1099511628211ull;
        }
    }
    return h;
}

}  // namespace

extern "C" void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    using UpdateRect = void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);
    static const UpdateRect real = reinterpret_cast<UpdateRect>(dlsym(RTLD_NEXT, "SDL_UpdateRect"));
    OpenLog();
    if (real) real(screen, x, y, w, h);
    if (g_log) {
        std::fprintf(g_log, "%llu %016llx %d\n", static_cast<unsigned long long>(NowNs()),
                     static_cast<unsigned long long>(RegionChecksum(screen)), g_sleeps);
        g_sleeps = 0;
    }
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* remain) {
    using Sleep = int (*)(clockid_t, int, const timespec*, timespec*);
    static const Sleep real = reinterpret_cast<Sleep>(dlsym(RTLD_NEXT, "clock_nanosleep"));
    if (OnMainThread()) ++g_sleeps;
    return real(clock, flags, request, remain);
}

extern "C" int nanosleep(const timespec* request, timespec* remain) {
    using Sleep = int (*)(const timespec*, timespec*);
    static const Sleep real = reinterpret_cast<Sleep>(dlsym(RTLD_NEXT, "nanosleep"));
    if (OnMainThread()) ++g_sleeps;
    return real(request, remain);
}
