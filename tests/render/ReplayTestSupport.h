// Test support for the replay renderer: the generated archive, the front end built as
// the game builds it on a bank and surface of its own, and one scripted game stored in a
// save file, for the tests and the benchmark.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "frontend/GameAssembly.h"
#include "game/engine/IKeyInput.h"
#include "sound/AdpcmMixer.h"

namespace ReplayTest {

constexpr int kButtonDown = 1;
constexpr int kButtonA = 4;
constexpr int kSysF6 = 6;

// Held keys in; hold counters out, as the real key input gives them (player 1 only).
class HeldKeys : public IKeyInput {
public:
    void Update() override;
    const int* GetPlayerState(int player) override { return player == 0 ? buttons : idle; }
    const int* GetSystemKeys() override { return system; }

    bool down[kPlayerButtons] = {};
    bool systemDown[kSystemKeys] = {};

private:
    int buttons[kPlayerButtons] = {};
    int idle[kPlayerButtons] = {};
    int system[kSystemKeys] = {};
};

// The generated archive (DRAVIK_ARCHIVE, else DRAVIK_BUILD_DIR/run/dravik.dat), opened
// once per process under the name the game keys it for; false when it is not built.
bool OpenGeneratedArchive();
std::string GeneratedArchivePath();

// One run of the front end with the save file savePath, as from a fresh start.
struct GameRun {
    explicit GameRun(const std::string& savePath);
    ~GameRun();  // writes the save archive
    void Frame();
    void Tap(int button);
    bool HasRecord();

    SoundRender::Adpcm bank;
    SDL_Surface* surface = nullptr;
    std::unique_ptr<Game::CGameAssembly> assembly;
    HeldKeys* keys = nullptr;
};

// Plays one game (start, first mode and level, down held until the well tops out) and
// stores its replay as record 0 of savePath; false when the game did not end.
bool RecordScriptedGame(const std::string& savePath);

// Plays a long, busy game of the planning player (fast drops, mode entry modeEntry from
// the first level) and stores its replay as record 0 of savePath; false when the game
// did not end. Returns the record's frames to GAME OVER in frames when given.
bool RecordPlannedGame(const std::string& savePath, int modeEntry, int* frames = nullptr);

}  // namespace ReplayTest
