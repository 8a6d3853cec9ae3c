// dravik-pad: lists the connected joysticks and prints every button, stick and d-pad
// change with the dravik.ini key that would use it, until Ctrl+C (or --seconds N).
#include <SDL.h>
// A console tool: SDL's main wrapper would take stdout away into a file on Windows.
#undef main

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tools/pad/PadWatch.h"

namespace {

// Written by the signal handler and polled by the loop in main. A handler may portably write
// little else than a volatile sig_atomic_t, so it only raises the flag and leaves the cleanup to
// main.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

constexpr Uint32 kPollEveryMs = 10;

// Builds a snapshot sized by what the device reports, so a pad without hats gives an empty hats
// list. The values are those of SDL's last refresh, which is why the loop calls SDL_JoystickUpdate
// before reading.
PadState ReadPad(SDL_Joystick* joystick) {
    PadState state;
    for (int a = 0; a < SDL_JoystickNumAxes(joystick); ++a) state.axes.push_back(SDL_JoystickGetAxis(joystick, a));
    for (int b = 0; b < SDL_JoystickNumButtons(joystick); ++b)
        state.buttons.push_back(SDL_JoystickGetButton(joystick, b));
    for (int h = 0; h < SDL_JoystickNumHats(joystick); ++h) state.hats.push_back(SDL_JoystickGetHat(joystick, h));
    return state;
}

int Usage() {
    std::fprintf(stderr, "usage: dravik-pad [--list | --seconds N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool listOnly = false;
    long seconds = -1;  // watch until Ctrl+C
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            listOnly = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            char* end = nullptr;
            // The increment consumes the value along with the option. "10" leaves end on the
            // terminator; "10s" leaves it on the s and ends in the usage text, as a negative
            // number does.
            seconds = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || seconds < 0) return Usage();
        } else {
            return Usage();
        }
    }
    if (SDL_Init(SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "dravik-pad: SDL cannot start its joystick support: %s\n", SDL_GetError());
        return 2;
    }
    const int count = SDL_NumJoysticks();
    if (count <= 0) {
        std::printf("no joystick found: connect the pad, then start dravik-pad again\n");
        SDL_Quit();
        return 0;
    }
    std::vector<SDL_Joystick*> joysticks;
    std::vector<std::unique_ptr<PadWatch>> watches;
    for (int i = 0; i < count; ++i) {
        SDL_Joystick* joystick = SDL_JoystickOpen(i);
        const char* name = SDL_JoystickName(i);
        if (!joystick) {
            std::printf("joystick %d: %s -> cannot be opened: %s\n", i, name ? name : "(no name)", SDL_GetError());
            continue;
        }
        const PadDescription pad{i, name ? name : "", SDL_JoystickNumAxes(joystick), SDL_JoystickNumButtons(joystick),
                                 SDL_JoystickNumHats(joystick)};
        std::printf("%s\n", DescribePad(pad).c_str());
        // Both vectors grow together, so slot j of one belongs to slot j of the other even after a
        // skipped device: if device 0 fails to open, device 1 sits in slot 0 while its watch still
        // carries number 1.
        joysticks.push_back(joystick);
        watches.push_back(std::make_unique<PadWatch>(i, ReadPad(joystick)));
    }
    if (listOnly || joysticks.empty()) {
        SDL_Quit();
        return 0;
    }
    std::printf("press the buttons you want as A, B and C, in that order; move the stick and the d-pad; "
                "Ctrl+C ends\n");
    std::fflush(stdout);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Without a window there is no event queue: the tool reads the joysticks' state itself.
    SDL_JoystickEventState(SDL_IGNORE);
    const Uint32 start = SDL_GetTicks();
    // The unsigned difference stays right when the tick counter wraps. With --seconds 5 the loop
    // runs while fewer than 5000 ms have passed, with 0 it is skipped, and with the default -1
    // only g_stop ends it.
    while (!g_stop && (seconds < 0 || SDL_GetTicks() - start < Uint32(seconds) * 1000)) {
        SDL_JoystickUpdate();
        for (size_t j = 0; j < joysticks.size(); ++j) {
            for (const std::string& line : watches[j]->Changes(ReadPad(joysticks[j]))) std::printf("%s\n", line.c_str());
        }
        // Output to a pipe or file is usually block-buffered; flushing on each pass lets a reader
        // see changes as they happen.
        std::fflush(stdout);
        SDL_Delay(kPollEveryMs);
    }
    for (SDL_Joystick* joystick : joysticks) SDL_JoystickClose(joystick);
    SDL_Quit();
    return 0;
}
