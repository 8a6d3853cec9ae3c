// CGameHost: the game side of the entry routine, in start-up order: the sound bank and
// audio device, the random state, the drawing objects, the key input and Game::CMain,
// their per-frame calls and their shutdown. The shell's own objects (configuration,
// screen, off-screen surface, archive, timer) stay in CApp.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/engine/IKeyInput.h"
#include "game/engine/RandomGenerator.h"

struct SDL_Surface;
struct DataFileNames;

namespace SDL_Stub {
class CConfig;
}
namespace Game {
class CGameAssembly;
}
namespace SoundRender {
class CAudioOutput;
}

// Makes the run's key input; empty: the SDL key input with the configured layouts.
using KeyInputMaker = std::function<std::unique_ptr<IKeyInput>()>;

class CGameHost {
public:
    CGameHost();
    ~CGameHost();  // Teardown
    CGameHost(const CGameHost&) = delete;
    CGameHost& operator=(const CGameHost&) = delete;

    // Start-up steps 10 and 11, on the opened archive: registers every sound, sets the
    // output rate, opens the audio device (on failure prints its two lines, goes on).
    void StartSound(int sampleRateHz, int bufferSamples);
    // Start-up step 12.
    void LoadRandomState(const char* path);
    // Start-up steps 14 to 23: fonts, background, end roll and sprite set on the
    // off-screen surface; the key input (makeKeys', else the SDL one constructed and
    // Init()ed); Game::CMain with the names from the configuration.
    void Build(SDL_Surface* offscreen, const DataFileNames& names, const SDL_Stub::CConfig& config,
               const KeyInputMaker& makeKeys = {});

    // The key input, valid after Build.
    IKeyInput* Keys();

    // Per frame, in the loop's order.
    bool OnEscape();         // Esc pressed: true when the program should quit
    void Update();           // Update() and UpdateSound() of Game::CMain
    void Draw();             // Draw() of Game::CMain into the off-screen surface
    bool IsMovieFrame();     // whether this frame belongs to a recorded game
    // Draws the frame-rate line with font 1, right-aligned at x = 320, y = 0, colour 0.
    void DrawFrameRateLine(const char* text);

    // The movie recorder, in builds made with DRAVIK_MOVIE (always the Windows build);
    // without it these do nothing and IsRecordingMovie is false.
    bool IsRecordingMovie() const;
    void HandleMovieKeys(int f5Hold, int f4Hold, int screenType);
    void AfterFrameDrawn(SDL_Surface* offscreen, bool movieFrame);
    void StopMovie();

    // Shutdown steps 2 to 4: destroys Game::CMain (writing the save archive), writes the
    // random state, destroys the key input and the drawing objects. Safe to call twice.
    void Teardown();

private:
    struct Movie;  // the movie recorder, in builds that have one
    // The sound bank and the audio device, declared first so that they go last: the
    // device is closed (no callback runs) after Game::CMain is gone and before the
    // bank is freed, on every way out of the program.
    std::unique_ptr<SoundRender::CAudioOutput> audio;
    std::unique_ptr<Game::CGameAssembly> assembly;
    std::unique_ptr<Movie> movie;
    std::string randomStateName;
    Game::RandomState random;  // as the state file left it, for the run Build makes
    bool built = false;
};
