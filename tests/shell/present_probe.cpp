// Opens a screen the way the game does and presents one fixed picture on it again and
// again, so a script can photograph it: "display" takes the display's own format (the
// game's present), "sixteen" keeps the 16-bit screen that SDL converts (the present
// every display had before). The picture holds every RGB565 value.
// "vsync" asks for the OpenGL present of vsync=1.
// Usage: present_probe WIDTH HEIGHT TYPE display|sixteen|vsync SECONDS
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/Screen.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: present_probe WIDTH HEIGHT TYPE display|sixteen|vsync SECONDS\n");
        return 2;
    }
    ScreenSettings settings;
    settings.width = std::atoi(argv[1]);
    settings.height = std::atoi(argv[2]);
    settings.type = std::atoi(argv[3]);
    settings.displayFormat = std::strcmp(argv[4], "sixteen") != 0;
    settings.vsync = std::strcmp(argv[4], "vsync") == 0;
    const int seconds = std::atoi(argv[5]);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    CScreen screen;
    if (!screen.Open(settings, ReadDisplayInfo())) {
        std::fprintf(stderr, "video mode: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_HWSURFACE, kPictureWidth, kPictureHeight, 16, 0, 0, 0, 0);
    for (int y = 0; y < kPictureHeight; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch);
        // Rows of consecutive values: every one of the 65536 appears, at every phase
        // of a stretch's column map across the rows.
        for (int x = 0; x < kPictureWidth; ++x) row[x] = uint16_t((y * kPictureWidth + x) * 7);
    }
    std::printf("%d %dx%d %s\n", screen.Surface()->format->BitsPerPixel, screen.Surface()->w, screen.Surface()->h,
                (screen.Surface()->flags & SDL_OPENGL) ? "opengl" : "software");
    std::fflush(stdout);
    bool quit = false;
    for (int i = 0; i < seconds * 20 && !quit; ++i) {
        SDL_Event event;
        // SIGTERM reaches the program as SDL's quit event.
        while (SDL_PollEvent(&event)) quit = quit || event.type == SDL_QUIT;
        screen.Present(picture, true);
        SDL_Delay(50);
    }
    SDL_FreeSurface(picture);
    SDL_Quit();
    return 0;
}
