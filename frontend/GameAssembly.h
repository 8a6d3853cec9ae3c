// CGameAssembly: the drawing objects, the key input and the one Game::CMain of a
// run, built on the off-screen surface in start-up order and torn down in the
// shutdown order (the save archive and the random state written on the way).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontend/Main.h"
#include "game/engine/IKeyInput.h"
#include "game/engine/RandomGenerator.h"
#include "graphics/BackGround.h"
#include "graphics/DrawGfx.h"
#include "graphics/DrawRoll.h"
#include "graphics/FontDraw.h"

struct SDL_Surface;
namespace SoundRender { class Adpcm; }
namespace SDL_Stub { class CConfig; }

namespace Game {

constexpr int kConfiguredModeNames = 6;  // mode1 .. mode6

// The configuration values the assembly needs, already read by the entry routine.
struct GameSettings {
    int bgBrightness = 0;                                 // bg_brightness, 0..7
    std::string playerNames[2];                           // player1_name, player2_name
    std::string modeNames[kConfiguredModeNames];          // mode1 .. mode6
    std::string saveName = "dravik.sav";
    bool saveAtExit = true;  // an exit() mid-run writes the save (the game's run, not a renderer's)
    std::string randomStateName = "dravik.nv";           // written back at the teardown
    RandomState random;                                   // the run's stream starts here
    int raceBest = 0;                                     // race_best: 0 off, 1 the best replay, 2 gold splits
    SettingsSetup settingsScreen;                         // the settings screen's file and start values
};

// The settings a configuration gives (bg_brightness, the player and mode names,
// race_best); the file names and the random state are left as they are.
void ReadConfiguredSettings(const SDL_Stub::CConfig& config, GameSettings& settings);

// Makes the key input at its place in the start-up order (after the sprite set);
// the entry routine hands in one that builds and Init()s SDL_Stub::CKeyInput, the
// tests one that replays a script.
using KeyInputFactory = std::function<std::unique_ptr<IKeyInput>()>;

class CGameAssembly {
public:
    CGameAssembly() = default;
    ~CGameAssembly();  // Teardown
    CGameAssembly(const CGameAssembly&) = delete;
    CGameAssembly& operator=(const CGameAssembly&) = delete;

    // Start-up steps 14 to 23 on an opened resource archive: fonts 1-3, the
    // background, the end roll and the sprite set on frame, the key input, then
    // Game::CMain (which reads the save archive), the player and mode names and
    // the second-music-set flag. mixer is the program's sound bank (may be null:
    // no sound). Call once.
    void Build(SDL_Surface* frame, const GameSettings& settings, SoundRender::Adpcm* mixer,
               const KeyInputFactory& makeKeys);

    // Shutdown steps 2 to 4: destroys Game::CMain (writing the save archive),
    // writes the random state, then destroys the key input, the sprite set, the
    // end roll, the background and fonts 3, 2 and 1. Safe to call twice.
    void Teardown();

    Game::CMain* Main() { return main.get(); }
    IKeyInput* Keys() { return keys.get(); }
    SDL_FontDraw* Font1() { return font1.get(); }
    SDL_Stub::CBackGround* Background() { return background.get(); }

private:
    std::unique_ptr<SDL_FontDraw> font1;
    std::unique_ptr<SDL_FontDraw> font2;
    std::unique_ptr<SDL_FontDraw> font3;
    std::unique_ptr<SDL_Stub::CBackGround> background;
    std::unique_ptr<SDL_Stub::CDrawRoll> endRoll;
    std::unique_ptr<SDL_Stub::CDrawGfx> sprites;
    std::unique_ptr<IKeyInput> keys;
    std::unique_ptr<Game::CMain> main;
    std::string randomStateName;
};

}  // namespace Game
