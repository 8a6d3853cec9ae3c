// Test support for the replay renderer.
#include "tests/render/ReplayTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frontend/Main.h"
#include "game/engine/Play.h"
#include "game/rules/SinglePlay.h"
#include "resources/ResourceArchive.h"
#include "save/ISaveArchive.h"
#include "sound/ArchiveSounds.h"
#include "tests/rules/Planner.h"
#include "tests/rules/ReplayCheck.h"

namespace ReplayTest {

// Plays the game without a person at the keys, to give tests a save file with a recorded game.
// RecordScriptedGame drives a GameRun, which builds the game around a surface, a sound bank and a
// HeldKeys; RecordPlannedGame lets a planner play in a test rig instead. Callers set flags in
// down, and Update turns them into what the game reads at the start of each GameRun frame: a
// button is 1 or 0, while a system key counts its held frames, 1, 2, 3, and drops to 0 on release.
void HeldKeys::Update() {
    for (int b = 0; b < kPlayerButtons; ++b) buttons[b] = down[b] ? 1 : 0;
    for (int k = 0; k < kSystemKeys; ++k) system[k] = systemDown[k] ? system[k] + 1 : 0;
}

// DRAVIK_ARCHIVE is used as it stands; otherwise the path is built from DRAVIK_BUILD_DIR, or from
// the current directory if that is unset.
std::string GeneratedArchivePath() {
    // A build without content of its own (the race check's) is handed another's.
    if (const char* archive = std::getenv("DRAVIK_ARCHIVE")) return archive;
    const char* build = std::getenv("DRAVIK_BUILD_DIR");
    return std::string(build ? build : ".") + "/run/dravik.dat";
}

bool OpenGeneratedArchive() {
    static std::vector<uint8_t> file;  // the archive's data stays in memory for the process
    // -1 is not tried yet, 0 failed, 1 open. It becomes 0 before the file is touched, so a failure
    // is remembered and not retried.
    static int opened = -1;
    if (opened >= 0) return opened == 1;
    opened = 0;
    std::FILE* f = std::fopen(GeneratedArchivePath().c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) file.insert(file.end(), chunk, chunk + got);
    std::fclose(f);
    opened = ResourceArchive::OpenFromMemory(file.data(), file.size(), "dravik.dat") ? 1 : 0;
    return opened == 1;
}

GameRun::GameRun(const std::string& savePath) {
    SoundRender::RegisterArchiveSounds(bank);
    bank.SetOutputRate(44100);
    surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0, 0, 0, 0);
    Game::GameSettings settings;
    settings.saveName = savePath;
    settings.randomStateName.clear();
    assembly = std::make_unique<Game::CGameAssembly>();
    // The game takes ownership of the keys; the raw pointer kept here is only good while the
    // assembly lives.
    assembly->Build(surface, settings, &bank, [this] {
        auto made = std::make_unique<HeldKeys>();
        keys = made.get();
        return std::unique_ptr<IKeyInput>(std::move(made));
    });
}

GameRun::~GameRun() {
    // The game was built on the surface, so it goes first.
    assembly.reset();
    SDL_FreeSurface(surface);
}

void GameRun::Frame() {
    Game::CMain& main = *assembly->Main();
    // Comes before main.Update, so a flag set by the caller counts in this same frame.
    keys->Update();
    main.Update();
    main.UpdateSound();
    main.Draw();
}

// The released frame keeps two taps in a row from merging into one long press.
void GameRun::Tap(int button) {
    keys->down[button] = true;
    Frame();
    keys->down[button] = false;
    Frame();
}

bool GameRun::HasRecord() {
    std::vector<uint8_t> record(17024);
    int length = static_cast<int>(record.size());
    return assembly->Main()->saveArchive->GetItem(0, record.data(), length);
}

bool RecordScriptedGame(const std::string& savePath) {
    GameRun run(savePath);
    for (int i = 0; i < 60; ++i) run.Frame();
    for (int i = 0; i < 4; ++i) {
        run.Tap(kButtonA);
        for (int f = 0; f < 30; ++f) run.Frame();
    }
    run.keys->down[kButtonDown] = true;
    // Holds down until a record appears, for at most 7200 frames, two minutes at 60 a second.
    for (int i = 0; i < 60 * 120 && !run.HasRecord(); ++i) run.Frame();
    return run.HasRecord();
}

// False if the game did not end or the file could not be written; frames may be null.
bool RecordPlannedGame(const std::string& savePath, int modeEntry, int* frames) {
    test::SingleRig rig;
    rig.StartFromMenus(modeEntry, 0);
    test::Planner planner;
    std::vector<test::FrameState> played;
    if (!test::PlayToGameOver(rig, played, [&] { return planner.Next(rig.game); })) return false;
    if (frames) *frames = int(played.size());
    rig.Run(".*300");
    return rig.archive.WriteFile(savePath.c_str());
}

}  // namespace ReplayTest
