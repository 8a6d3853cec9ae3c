// The front-end harness: the whole game (Game::CMain with the real fonts,
// background, end roll and sprite set) on a 320 x 240 surface, fed by a scripted
// key input and stepped frame by frame the way the main loop steps it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/GameAssembly.h"
#include "game/engine/IKeyInput.h"
#include "save/SaveFileIO.h"
#include "sound/AdpcmMixer.h"

struct SDL_Surface;

namespace FrontendTest {

// Player buttons in the order of IKeyInput.
enum Button { kUp = 0, kDown, kLeft, kRight, kA, kB, kC };

// Keys held by the script; Update turns them into the player flags and the
// system key hold counters, as the real key input does.
class ScriptedKeys : public IKeyInput {
public:
    void Update() override;
    const int* GetPlayerState(int player) override { return playerState[player & 1]; }
    const int* GetSystemKeys() override { return systemKeys; }

    bool buttonDown[2][kPlayerButtons] = {};
    bool systemDown[kSystemKeys] = {};  // Esc, F1..F12 and Ctrl (39)

private:
    int playerState[2][kPlayerButtons] = {};
    int systemKeys[kSystemKeys] = {};
};

// Opens the generated archive once per process; false when it is not built.
bool OpenGeneratedArchive();
// The generated archive's path (for messages).
std::string GeneratedArchivePath();

class Harness {
public:
    // How the harness finds its archive: it opens the generated one whole and
    // registers its sounds, or takes the archive the test has opened itself
    // (and registers nothing, as the game before its second frame).
    enum class Archive { kOpenGenerated, kAlreadyOpen };

    // A fresh run with an empty save archive in a file of its own; its random
    // stream and counters start from fixed values so every run is the same.
    explicit Harness(const std::string& saveFileStem, Archive archive = Archive::kOpenGenerated);
    ~Harness();

    // One pass of the frame loop: keys, Esc, Update, UpdateSound, Draw.
    void Frame();
    void Frames(int count);
    // A button pressed for one frame and released for one.
    void Tap(int player, Button button);
    // A system key (an entry of the block: 1..12 for F1..F12, 0 Esc) pressed for one frame and released for one.
    void TapSystem(int key);
    // Runs frames until done() or limit frames; true when done() became true.
    template <typename Done>
    bool RunUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    Game::CMain& Main() { return *assembly.Main(); }
    ScriptedKeys& Keys() { return *keys; }
    SoundRender::Adpcm& Mixer() { return mixer; }
    SDL_Surface* Surface() { return frame; }
    const std::string& SavePath() const { return savePath; }

    // Whether a voice of the bank is playing, and its volume.
    bool IsPlaying(const char* name) const;
    int VolumeOf(const char* name) const { return mixer.GetVolume(name); }

    // Set when Esc at the title asked the program to quit.
    bool quitRequested = false;

    // Destroys Game::CMain (writing the save archive) and the drawing objects.
    void Shutdown() { assembly.Teardown(); }

private:
    SoundRender::Adpcm mixer;
    SDL_Surface* frame = nullptr;
    ScriptedKeys* keys = nullptr;  // owned by the assembly
    Game::CGameAssembly assembly;
    std::string savePath;
};

// The real files, in a folder that refuses new files while readOnly is set, as a
// read-only folder (or one on a full disk) does.
class ReadOnlyFolder : public StdSaveFileIO {
public:
    void* Open(const char* path, const char* mode) override {
        return (readOnly && mode[0] == 'w') ? nullptr : StdSaveFileIO::Open(path, mode);
    }
    bool readOnly = true;
};

// The 320 x 240 pixels of a 16-bit surface, row after row.
std::vector<uint16_t> PixelsOf(SDL_Surface* surface);
// Writes the surface as name.png into $DRAVIK_SCREENSHOT_DIR, when that is set.
void KeepScreenshot(SDL_Surface* surface, const std::string& name);

// The pixels of a PNG file as 8-bit RGB; false with a message in error otherwise.
bool ReadPngRgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb, std::string& error);

}  // namespace FrontendTest
