// The floor of the present for the feel benchmark: a bare SDL 1.2 program that opens a
// window of the display's own format and fills and shows all of it sixty times a
// second, sleeping to absolute deadlines, until SECONDS have passed or it is told to quit.
// Usage: bare_present WIDTH HEIGHT SECONDS
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bare_present WIDTH HEIGHT SECONDS\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), seconds = std::atoi(argv[3]);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
    SDL_Surface* screen = SDL_SetVideoMode(width, height, 0, 0);
    if (screen == nullptr) return 1;
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    bool quit = false;
    for (int frame = 0; frame < seconds * 60 && !quit; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) quit = quit || event.type == SDL_QUIT;
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, Uint8(frame), Uint8(frame * 3), Uint8(frame * 7)));
        SDL_UpdateRect(screen, 0, 0, 0, 0);
        deadline.tv_nsec += 1000000000L / 60;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_nsec -= 1000000000L;
            ++deadline.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
    }
    SDL_Quit();
    return 0;
}
