// The start-up and shutdown order of the game objects around Game::CMain.
#include "frontend/GameAssembly.h"

#include "frontend/IKeyBindings.h"
#include "game/engine/RandomGenerator.h"
#include "resources/ResourceArchive.h"
#include "shell/Config.h"

namespace Game {

namespace {

// A configured text, or "" when the key is unknown.
std::string TextSetting(const SDL_Stub::CConfig& config, const char* key) {
    const char* value = config.GetString(key);
    // A std::string must not be built from a null pointer.
    return value ? value : "";
}

}  // namespace

void ReadConfiguredSettings(const SDL_Stub::CConfig& config, GameSettings& settings) {
    settings.bgBrightness = config.GetInt("bg_brightness");
    settings.playerNames[0] = TextSetting(config, "player1_name");
    settings.playerNames[1] = TextSetting(config, "player2_name");
    for (int k = 0; k < kConfiguredModeNames; ++k) {
        // Keys count from 1 and slots from 0: k = 0 reads mode1, k = 5 reads mode6.
        const std::string key = "mode" + std::to_string(k + 1);
        settings.modeNames[k] = TextSetting(config, key.c_str());
    }
    settings.raceBest = config.GetInt("race_best");
}

CGameAssembly::~CGameAssembly() { Teardown(); }

void CGameAssembly::Build(SDL_Surface* frame, const GameSettings& settings, SoundRender::Adpcm* mixer,
                          const KeyInputFactory& makeKeys) {
    // Kept here because Teardown is not given the settings; an empty name means no random state is
    // written.
    randomStateName = settings.randomStateName;

    // Fonts: BMP_FONT1; BMP_FONT5 or BMP_FONT6 (narrow space); BMP_FONT01 or BMP_FONT7.
    font1 = std::make_unique<SDL_FontDraw>();
    font2 = std::make_unique<SDL_FontDraw>();
    font3 = std::make_unique<SDL_FontDraw>();
    SetupFontsFromArchive(*font1, *font2, *font3, frame);

    background = std::make_unique<SDL_Stub::CBackGround>();
    background->SetupFromArchive(frame, settings.bgBrightness);

    endRoll = std::make_unique<SDL_Stub::CDrawRoll>();
    endRoll->SetupFromArchive(font1.get());

    sprites = std::make_unique<SDL_Stub::CDrawGfx>();
    sprites->SetupFromArchive(frame);

    // Without a factory keys stays null, and CMain then runs with no key input.
    keys = makeKeys ? makeKeys() : nullptr;

    main = std::make_unique<Game::CMain>();
    // The run's stream is set before Init joins the sides and doubles to that run.
    main->run.random = settings.random;
    main->Init(keys.get(), mixer, background.get(), sprites.get(), endRoll.get(), font1.get(), font2.get(),
               font3.get(), settings.saveName.c_str());
    if (settings.saveAtExit) main->ArmSaveAtExit();
    for (int player = 0; player < 2; ++player) main->SetPlayerName(player, settings.playerNames[player].c_str());
    main->raceBest = settings.raceBest;
    // Must follow Init, which puts the volume back to loudest and supplies the mixer and sprites
    // this call adjusts. The cast gives null when the key input offers no bindings.
    main->UseSettings(settings.settingsScreen, dynamic_cast<IKeyBindings*>(keys.get()));
    for (int k = 0; k < kConfiguredModeNames; ++k) main->SetModeName(k, settings.modeNames[k].c_str());
    main->secondMusicSet = ResourceArchive::IndexOf("SND_SP000") != ResourceArchive::kNotFound ? 1 : 0;
}

void CGameAssembly::Teardown() {
    // With both gone there is nothing to tear down, so the destructor may follow an explicit
    // Teardown.
    if (!main && !font1) return;
    RandomState random;
    // The stream lives inside CMain, so its final state is copied out before CMain is destroyed
    // and saved afterwards.
    if (main) random = main->run.random;
    // CMain goes first because it holds plain pointers to the objects released below, and its
    // destructor may still use them when it leaves the settings screen.
    main.reset();  // writes the save archive
    if (!randomStateName.empty()) random.Save(randomStateName.c_str());
    randomStateName.clear();
    // The rest go in reverse order of creation, so the end roll is gone before font1, which it was
    // set up with.
    keys.reset();
    sprites.reset();
    endRoll.reset();
    background.reset();
    font3.reset();
    font2.reset();
    font1.reset();
}

}  // namespace Game
