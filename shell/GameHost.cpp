// The game side of the entry routine. Each operation below is the one place where a
// subsystem joins the start-up, the frame or the shutdown. Without Game::CMain the frame
// keeps showing the splash picture, and Esc (answered as "at the title") or a
// window-close request quits.
#include "shell/GameHost.h"

#include "game/engine/RandomGenerator.h"
#include "sound/AudioDevice.h"
#include "shell/Config.h"
#include "shell/FileNames.h"
#include "shell/KeyInput.h"

CGameHost::CGameHost() {}

CGameHost::~CGameHost() { Teardown(); }

void CGameHost::StartSound(int sampleRateHz, int bufferSamples) {
    // Every SND_ entry into the program's bank, then the device; the game goes on silent
    // when the device cannot be opened.
    SoundRender::SetUpSound(sampleRateHz, bufferSamples);
}

void CGameHost::LoadRandomState(const char* path) {
    randomStateName = path;
    Game::LoadRandomState(path);  // a missing file gives the default seed
}

void CGameHost::Build(SDL_Surface* offscreen, const DataFileNames& names, const SDL_Stub::CConfig& config) {
    (void)names;
    // Steps 14 to 19: fonts 1, 2 and 3, the background, the end roll and the sprite set
    // on offscreen.
    (void)offscreen;
    // Step 20: the key input.
    auto input = std::make_unique<SDL_Stub::CKeyInput>(config, SDL_Stub::SdlKeyInputBackend());
    input->Init();
    keys = std::move(input);
    // Steps 21 to 23: Game::CMain, the player and mode names, the second-music-set flag.
    built = true;
}

bool CGameHost::OnEscape() { return true; }

void CGameHost::Update() {}

void CGameHost::Draw() {}

bool CGameHost::IsMovieFrame() { return false; }

void CGameHost::DrawFrameRateLine(const char* text) {
    // Needs font 1.
    (void)text;
}

bool CGameHost::IsRecordingMovie() const { return false; }

void CGameHost::HandleMovieKeys(int f5Hold, int f4Hold, int screenType) {
    (void)f5Hold;
    (void)f4Hold;
    (void)screenType;
}

void CGameHost::AfterFrameDrawn(SDL_Surface* offscreen, bool movieFrame) {
    (void)offscreen;
    (void)movieFrame;
}

void CGameHost::StopMovie() {}

void CGameHost::Teardown() {
    if (!built) return;
    built = false;
    // Step 2: Game::CMain (writes the save archive).
    // Step 3: the random state, so the next run continues the same stream.
    if (!randomStateName.empty()) Game::SaveRandomState(randomStateName.c_str());
    // Step 4: the key input, then the sprite set, end roll, background, fonts 3, 2, 1.
    keys.reset();
}
