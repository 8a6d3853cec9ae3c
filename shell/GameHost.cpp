// The game side of the entry routine: the sound bank and audio device, the random
// state, the drawing objects, the key input and Game::CMain (built by
// Game::CGameAssembly in start-up order), their calls in each frame, the movie
// recorder where the build has one, and the shutdown in its fixed order.
#include "shell/GameHost.h"

#include "frontend/GameAssembly.h"
#include "graphics/IFontDraw.h"
#include "shell/Config.h"
#include "shell/FileNames.h"
#include "shell/KeyInput.h"
#include "sound/AudioDevice.h"

#if defined(DRAVIK_MOVIE) && DRAVIK_MOVIE
#include "movie/MixerMovieSound.h"
#include "movie/MovieRecorder.h"
#define DRAVIK_GAME_HAS_MOVIE 1
#endif

// The movie recorder and its sound source, present only in builds with a recorder.
struct CGameHost::Movie {
#ifdef DRAVIK_GAME_HAS_MOVIE
    CMixerMovieSound sound;
    CMovieRecorder recorder;
    Movie(IFontDraw* font, SoundRender::Adpcm& mixer) : sound(mixer), recorder(&sound, font) {}
#else
    Movie(IFontDraw*, SoundRender::Adpcm&) {}
#endif
};

CGameHost::CGameHost() : audio(std::make_unique<SoundRender::CAudioOutput>()) {}

CGameHost::~CGameHost() { Teardown(); }

void CGameHost::StartSound(int sampleRateHz, int bufferSamples) {
    // Registers every SND_ entry, sets the output rate, opens the device; a device
    // that cannot be opened leaves the game silent. The master gain is 100 (the mix
    // as it is) unless the configuration raises it.
    audio->Mixer().SetMasterGain(SDL_Stub::TheConfig().GetInt("master_gain"));
    audio->SetUpSound(sampleRateHz, bufferSamples);
}

void CGameHost::LoadRandomState(const char* path) {
    randomStateName = path;
    random.Load(path);  // a missing file gives the default seed
}

void CGameHost::Build(SDL_Surface* offscreen, const DataFileNames& names, const SDL_Stub::CConfig& config,
                      int desktopWidth, int desktopHeight, const KeyInputMaker& makeKeys) {
    Game::GameSettings settings;
    Game::ReadConfiguredSettings(config, settings);
    settings.saveName = names.save;
    settings.randomStateName = randomStateName;
    Game::SettingsSetup& screen = settings.settingsScreen;
    screen.iniPath = names.config;
    screen.desktopWidth = desktopWidth;
    screen.desktopHeight = desktopHeight;
    Game::SettingsValues& started = screen.started;
    for (int p = 0; p < 2; ++p) started.names[p] = settings.playerNames[p];
    started.width = config.GetInt("width");
    started.height = config.GetInt("height");
    started.fullScreen = config.GetInt("type");
    started.volumeLevel = config.GetInt("volume");
    started.masterGainPercent = config.GetInt("master_gain");
    started.bgBrightness = settings.bgBrightness;
    started.raceBest = config.GetInt("race_best");
    started.hints = config.GetInt("hints");
    started.blockStyle = config.GetInt("block_style");
    settings.random = random;

    assembly = std::make_unique<Game::CGameAssembly>();
    assembly->Build(offscreen, settings, &audio->Mixer(), [this, &config, &makeKeys]() {
        // A scripted run's own key input takes no presses from the events.
        if (makeKeys) return makeKeys();
        auto input = std::make_unique<SDL_Stub::CKeyInput>(config, SDL_Stub::SdlKeyInputBackend());
        input->Init();
        keyInput = input.get();
        return std::unique_ptr<IKeyInput>(std::move(input));
    });
    movie = std::make_unique<Movie>(assembly->Font1(), audio->Mixer());
    built = true;
}

IKeyInput* CGameHost::Keys() { return assembly ? assembly->Keys() : nullptr; }

void CGameHost::NoteKeyPress(int keySymbol) {
    if (keyInput) keyInput->NoteKeyPress(keySymbol);
}

void CGameHost::NoteJoystickButtonPress(int joystick, int button) {
    if (keyInput) keyInput->NoteJoystickButtonPress(joystick, button);
}

bool CGameHost::OnEscape() { return assembly->Main()->OnEscape() == 1; }

void CGameHost::Update() {
    Game::CMain* main = assembly->Main();
    main->Update();
    main->UpdateSound();
}

void CGameHost::Draw() { assembly->Main()->Draw(); }

bool CGameHost::IsMovieFrame() { return assembly->Main()->IsMovieFrame(); }

void CGameHost::DrawFrameRateLine(const char* text) {
    DrawTextRightF(assembly->Font1(), 320, assembly->Main()->FrameRateLineY(), 0, "%s", text);
}

#ifdef DRAVIK_GAME_HAS_MOVIE
bool CGameHost::IsRecordingMovie() const { return movie && movie->recorder.IsRecording(); }

void CGameHost::HandleMovieKeys(int f5Hold, int f4Hold, int screenType) {
    if (movie) movie->recorder.HandleMovieKeys(f5Hold, f4Hold, screenType);
}

void CGameHost::AfterFrameDrawn(SDL_Surface* offscreen, bool movieFrame) {
    if (movie) movie->recorder.AfterFrameDrawn(offscreen, movieFrame);
}

void CGameHost::StopMovie() {
    if (movie) movie->recorder.StopMovie();
}
#else
bool CGameHost::IsRecordingMovie() const { return false; }

void CGameHost::HandleMovieKeys(int, int, int) {}

void CGameHost::AfterFrameDrawn(SDL_Surface*, bool) {}

void CGameHost::StopMovie() {}
#endif

void CGameHost::Teardown() {
    if (!built) return;
    built = false;
    StopMovie();
    movie.reset();
    // Game::CMain (writes the save archive), the random state, then the key input,
    // the sprite set, the end roll, the background and fonts 3, 2 and 1.
    keyInput = nullptr;
    assembly->Teardown();
    assembly.reset();
}
