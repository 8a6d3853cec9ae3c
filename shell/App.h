// CApp: the entry routine of the game: file names, configuration, SDL, the screen and
// the off-screen picture, the splash, the archive, the frame loop and the shutdown.
#pragma once

#include <SDL.h>

#include <memory>

#include "shell/FileNames.h"
#include "shell/FrameStats.h"
#include "shell/GameHost.h"
#include "shell/Screen.h"
#include "shell/Timer.h"

class CApp {
public:
    CApp() = default;
    ~CApp();  // frees the off-screen picture (SDL_Quit at exit frees the screen)
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // Runs the whole program for the program path argv0; returns the exit status.
    // (A failed SDL_Init ends the process with status 1 through exit.) makeKeys, when
    // given, makes the key input in place of the SDL one (a scripted run).
    int Run(const char* argv0, const KeyInputMaker& makeKeys = {});

private:
    bool StartUp(const char* argv0, const KeyInputMaker& makeKeys, int& status);
    // Start-up step 4: SDL with video, audio and joysticks (without audio when only the
    // audio cannot start); exits with status 1 when SDL cannot start.
    void InitSdl();
    // Start-up step 5: the display read before the first video mode, then the screen.
    bool OpenScreen();
    void ShowSplash();
    // The archive failure message (standard output), as start-up step 9 prints it.
    void ReportArchiveFailure();
    // A prefetched archive found damaged after Open: the same message, then the
    // process ends with status 1 before play can begin, saving nothing.
    [[noreturn]] void EndOnDamagedArchive();
    // Before the second frame: waits until the archive is whole (or ends the program
    // on a damaged one), then registers the sounds and opens the audio device.
    void FinishArchive();
    void FrameLoop();
    // Empties the event queue: mouse motion, key and joystick button presses (noted
    // for the key input), Alt+Enter and the window's close request.
    struct DrainedEvents {
        bool closeRequested = false;
        bool switchScreen = false;
    };
    DrainedEvents DrainEvents();
    // Alt+Enter: window to desktop-sized full screen and back.
    void SwitchScreen();
    void DrawFrameRateLine();
    void ShutDown();

    DataFileNames names;
    ScreenSettings screenSettings;
    int desktopWidth = 0;   // the desktop as SDL saw it before the window opened; 0 unknown
    int desktopHeight = 0;
    int sampleRateHz = 22050;
    int soundBufferSamples = 256;

    CScreen screen;
    SDL_Surface* offscreen = nullptr;
    std::unique_ptr<Korvath::Timer> timer;
    CGameHost game;

    bool running = true;
    bool archiveWhole = false;
    bool overlay = false;
    uint32_t frameNumber = 0;
    CDrawnFrameRing drawnFrames;
    CMouseIdle mouse;
    SDL_Event event = {};
};
