// The entry routine: start-up in its fixed order, the 60-frames-a-second loop, the copy
// of the off-screen picture to the screen, and the shutdown.
#include "shell/App.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "resources/ResourceArchive.h"
#include "shell/Config.h"
#include "shell/FastStretch.h"
#include "shell/Messages.h"
#include "shell/QuitSignals.h"
#include "shell/WindowIcon.h"

namespace {

#if defined(DRAVIK_WINDOWS) && DRAVIK_WINDOWS
constexpr bool kWindowsBuild = true;
#else
constexpr bool kWindowsBuild = false;
#endif

constexpr int kBitsPerPixel = 16;
constexpr int kFrameRate = 60;
// The splash is shown only when the archive keeps the title waiting longer than
// this (three frames): a title that comes at once needs no picture before it.
constexpr int kSplashDelayMs = 50;

}  // namespace

CApp::~CApp() {
    game.Teardown();
    if (offscreen != nullptr) SDL_FreeSurface(offscreen);
}

int CApp::Run(const char* argv0, const KeyInputMaker& makeKeys) {
    int status = 0;
    if (!StartUp(argv0, makeKeys, status)) return status;
    FrameLoop();
    ShutDown();
    return 0;
}

bool CApp::StartUp(const char* argv0, const KeyInputMaker& makeKeys, int& status) {
    // 1-2: names, configuration, geometry.
    names = DeriveFileNames(argv0, kWindowsBuild);
    SDL_Stub::CConfig& config = SDL_Stub::TheConfig();
    config.Load(names.config.c_str());
    width = config.GetInt("width");
    height = config.GetInt("height");
    screenType = config.GetInt("type");
    offset = config.GetInt("offset");
    sampleRateHz = config.GetInt("samplerate");
    soundBufferSamples = config.GetInt("sound_buffer");
    geometry = ComputePictureGeometry(width, height, offset);

    // The messages below are for the person at the terminal: in its encoding.
    ConsoleText::SetEncoding(ConsoleText::EncodingOfEnvironment());

    // 3-4: SDL, shut down at exit whichever way the program ends. SIGINT and SIGTERM
    // are caught first, so SDL keeps its hands off them and a request to quit cannot
    // be dropped by a full event queue.
    std::atexit(SDL_Quit);
    CatchQuitSignals();
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        ConsoleText::PrintMessage(ShellMessages::kSdlInitFailedMessage, stderr, SDL_GetError());
        std::exit(1);
    }

    // The window takes its icon when it is made, so the icon comes first.
    SetWindowIcon(names.icon.c_str());

    // 5-6: the screen and the off-screen picture everything is drawn into.
    const Uint32 flags = screenType == 1 ? (SDL_FULLSCREEN | SDL_DOUBLEBUF | SDL_HWACCEL | SDL_HWSURFACE) : 0;
    screen = SDL_SetVideoMode(width, height, kBitsPerPixel, flags);
    if (screen == nullptr) {
        ConsoleText::PrintMessage(ShellMessages::kVideoModeFailedMessage, stderr, width, height, kBitsPerPixel,
                                  screenType == 1 ? "FULLSCREEN" : "WINDOW", SDL_GetError(), names.config.c_str());
        status = 0;
        return false;
    }
    offscreen = SDL_CreateRGBSurface(SDL_HWSURFACE, kPictureWidth, kPictureHeight, kBitsPerPixel, 0, 0, 0, 0);
    if (offscreen == nullptr) {
        ConsoleText::PrintMessage(ShellMessages::kOffscreenFailedMessage, stderr, SDL_GetError());
        status = 0;
        return false;
    }

    // The archive is read and decoded on a helper thread from here on; step 9 takes
    // the result (and reports it) as Open always does. Not earlier: while a second
    // thread lives, SDL takes a third longer to start (measured), more than the
    // head of the archive takes to read and inflate.
    ResourceArchive::Prefetch(names.archive.c_str());

    // 7-8: the splash while the rest loads, when it keeps the title waiting; the
    // caption (the stem, so "dravik"). A window manager shows the icon caption too,
    // so outside Windows it is the stem.
    if (!ResourceArchive::WaitForOpen(kSplashDelayMs)) ShowSplash();
    SDL_WM_SetCaption(names.caption.c_str(), kWindowsBuild ? "" : names.caption.c_str());

    // 9: the resource archive, which every later step reads. Its directory is enough
    // to go on with: each entry is handed out once it is in, and the rest is checked
    // before the second frame (FinishArchive).
    if (ResourceArchive::Open(names.archive.c_str()) == nullptr) {
        ReportArchiveFailure();
        status = 1;
        return false;
    }

    // 12: the random state. The sounds and the audio device (10-11) follow once the
    // archive is whole, after the first frame (FinishArchive): no sound plays before.
    game.LoadRandomState(names.randomState.c_str());

    // 13: the frame timer (60 frames a second from construction).
    timer = std::make_unique<Korvath::Timer>();

    // 14-23: drawing objects, key input, Game::CMain.
    game.Build(offscreen, names, config, makeKeys);

    // 24: restart the clock so that loading does not count as lateness.
    timer->SetFrameRate(kFrameRate);
    return true;
}

void CApp::ReportArchiveFailure() {
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    ConsoleText::PrintMessage(ShellMessages::kArchiveFailedMessage, stdout, names.archive.c_str(),
                              error ? "the current folder" : folder.c_str());
}

void CApp::EndOnDamagedArchive() {
    // As a failed Open ends the start-up: the message, status 1, nothing saved.
    ReportArchiveFailure();
    std::fflush(stdout);
    std::exit(1);
}

void CApp::FinishArchive() {
    if (archiveWhole) return;
    if (!ResourceArchive::FinishLoading()) EndOnDamagedArchive();
    archiveWhole = true;
    // 10-11: every SND_ entry registered, the output rate, the audio device.
    game.StartSound(sampleRateHz, soundBufferSamples);
}

void CApp::ShowSplash() {
    // Any failure here only means no splash. It is shown where the game's picture
    // will be, so the picture does not jump when the game starts.
    SDL_Surface* splash = SDL_LoadBMP_RW(SDL_RWFromFile(names.splash.c_str(), "rb"), 1);
    if (splash == nullptr) return;
    SDL_Rect at = {0, 0, 0, 0};
    SDL_UpperBlit(splash, nullptr, offscreen, &at);
    Present(false);
    SDL_FreeSurface(splash);
}

// One pass per frame:
//   reads   the SDL events, the key state (through the key input), the quit signals,
//           the timer's skip flag
//   writes  the running and overlay flags, the drawn-frame ring, the mouse cursor
//   order   pump events, keys, mouse idle, every queued event, Esc, window close and
//           quit signals, F9, movie keys, Update/UpdateSound, Draw (unless late),
//           frame-rate line, movie capture, present, wait.
// Game logic runs every pass; only drawing and presenting are skipped when late, so the
// game's speed never depends on the drawing speed. The keys and joysticks are read
// from SDL's state, which the pump brings up to date; of the queued events only mouse
// motion and the window's close request matter, and the queue is emptied every pass,
// so a close request is seen in the pass after it arrives however many motions came
// before it.
void CApp::FrameLoop() {
    IKeyInput* keys = game.Keys();
    do {
        // The first frame is drawn from the entries already inflated; every later one
        // can reach any entry and any sound.
        if (frameNumber > 0) FinishArchive();
        SDL_PumpEvents();
        keys->Update();
        const int* system = keys->GetSystemKeys();

        if (mouse.Tick() == CMouseIdle::Action::kHide) SDL_ShowCursor(SDL_DISABLE);
        bool closeRequested = false;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) {
            if (event.type == SDL_MOUSEMOTION &&
                mouse.Motion(event.motion.x, event.motion.y) == CMouseIdle::Action::kShow) {
                SDL_ShowCursor(SDL_ENABLE);
            }
            if (event.type == SDL_QUIT) closeRequested = true;
        }

        if (system[kSysKeyEscape] == 1 && game.OnEscape()) running = false;
        // The window's close button, SIGINT and SIGTERM end the run cleanly.
        if (closeRequested || QuitSignalled()) running = false;
        if (system[kSysKeyF1 + 8] == 1) overlay = !overlay;  // F9
        // F5 / F4: the movie keys of a build with the recorder; without one they do nothing.
        game.HandleMovieKeys(system[kSysKeyF1 + 4], system[kSysKeyF1 + 3], screenType);

        game.Update();

        ++frameNumber;
        const bool recording = game.IsRecordingMovie();
        const bool skip = timer->IsSkipFrame() && !recording;
        if (skip) {
            drawnFrames.Record(frameNumber, false);
        } else {
            game.Draw();
            drawnFrames.Record(frameNumber, true);
        }
        if (overlay && !timer->IsSkipFrame()) DrawFrameRateLine();
        const bool movieFrame = recording && game.IsMovieFrame();
        if (recording) game.AfterFrameDrawn(offscreen, movieFrame);
        // A title drawn from an archive found damaged meanwhile is never shown.
        if (ResourceArchive::LoadFailed()) EndOnDamagedArchive();
        if (!skip) Present(true);
        // A recorded game runs as fast as it can: the movie keeps its own 60 frames a second.
        if (!movieFrame) timer->WaitNextFrame();
    } while (running);
}

void CApp::DrawFrameRateLine() {
    const int rate = timer->GetFrameRate();
    char line[64];
    FormatFrameRateLine(line, sizeof(line), drawnFrames.CountDrawn(rate), rate, timer->GetMeasuredRate(),
                        timer->GetIdlePercent());
    game.DrawFrameRateLine(line);
}

void CApp::Present(bool reportErrors) {
    if (geometry.plainBlit) {
        SDL_Rect at = {0, 0, 0, 0};
        if (SDL_UpperBlit(offscreen, nullptr, screen, &at) < 0 && reportErrors) {
            std::fprintf(stderr, ShellMessages::kBlitFailed, SDL_GetError());
        }
    } else {
        SDL_Rect from = {0, 0, Uint16(kPictureWidth), Uint16(kPictureHeight)};
        SDL_Rect to = {Sint16(geometry.x), Sint16(geometry.y), Uint16(geometry.w), Uint16(geometry.h)};
        if (FastStretch(offscreen, &from, screen, &to) < 0 && reportErrors) {
            std::fprintf(stderr, ShellMessages::kStretchFailed, SDL_GetError());
        }
        // The bands around the picture are black on every present; a double-buffered
        // screen has two sets of them.
        ScreenBand bands[4];
        const int count = ScreenBandsAround(geometry, width, height, bands);
        for (int i = 0; i < count; ++i) {
            SDL_Rect band = {Sint16(bands[i].x), Sint16(bands[i].y), Uint16(bands[i].w), Uint16(bands[i].h)};
            SDL_FillRect(screen, &band, 0);
        }
    }
    SDL_UpdateRect(screen, 0, 0, Uint32(width), Uint32(height));
    // A double-buffered full screen shows nothing until the buffers are swapped.
    if (screen->flags & SDL_DOUBLEBUF) SDL_Flip(screen);
}

void CApp::ShutDown() {
    if (game.IsRecordingMovie()) game.StopMovie();  // only a build with the recorder records
    game.Teardown();  // Game::CMain, random state, key input, drawing objects
    timer.reset();
    // SDL_Quit runs at exit.
}
