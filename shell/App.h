// CApp: the entry routine of the game: file names, configuration, SDL, the screen and
// the off-screen picture, the splash, the archive, the frame loop and the shutdown.
#pragma once

#include <SDL.h>

#include <memory>

#include "shell/FileNames.h"
#include "shell/FrameStats.h"
#include "shell/GameHost.h"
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
    // Copies or stretches the picture to the screen and blacks the bands around it;
    // reportErrors prints a failed copy (the splash ignores failures).
    void Present(bool reportErrors);
    void DrawFrameRateLine();
    void ShutDown();

    DataFileNames names;
    int width = 320;
    int height = 240;
    int screenType = 0;
    int offset = 0;
    int sampleRateHz = 22050;
    int soundBufferSamples = 256;
    PictureGeometry geometry = {};

    SDL_Surface* screen = nullptr;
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
