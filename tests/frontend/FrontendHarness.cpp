// The front-end harness: the generated archive, a dummy-driver SDL surface, the
// real drawing objects and a scripted key input around one Game::CMain.
#include "tests/frontend/FrontendHarness.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/Main.h"
#include "game/engine/Play.h"
#include "game/engine/RandomGenerator.h"
#include "game/rules/SinglePlay.h"
#include "graphics/PngWriter.h"
#include "resources/ResourceArchive.h"
#include "sound/ArchiveSounds.h"

namespace FrontendTest {

// Player buttons are levels: 1 on every frame they are held. System keys count instead, so one
// held for three updates reads 1, 2, 3 and drops to 0 on release; a reader that tests for 1 reacts
// once per press.
void ScriptedKeys::Update() {
    for (int p = 0; p < 2; ++p) {
        for (int b = 0; b < kPlayerButtons; ++b) playerState[p][b] = buttonDown[p][b] ? 1 : 0;
    }
    // Esc, F1..F12 and the studio keys count frames held; Ctrl is a plain flag.
    for (int k = 0; k < kSystemKeys; ++k) systemKeys[k] = systemDown[k] ? systemKeys[k] + 1 : 0;
    // The loop above has counted Ctrl as well; this overwrites it, or a second held frame would
    // read 2.
    systemKeys[kSysKeyCtrl] = systemDown[kSysKeyCtrl] ? 1 : 0;
}

std::string GeneratedArchivePath() {
    const char* build = std::getenv("DRAVIK_BUILD_DIR");
    return std::string(build ? build : ".") + "/run/dravik.dat";
}

// The static holds -1 before the first call, then 0 or 1. It becomes 0 before the file is tried,
// so a failure is remembered too and later calls don't look at the disk again.
bool OpenGeneratedArchive() {
    static int opened = -1;
    if (opened >= 0) return opened == 1;
    opened = 0;
    std::FILE* f = std::fopen(GeneratedArchivePath().c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> file;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) file.insert(file.end(), chunk, chunk + n);
    std::fclose(f);
    // The generated archive is keyed for the name the game opens it under.
    opened = ResourceArchive::OpenFromMemory(file.data(), file.size(), "dravik.dat") ? 1 : 0;
    return opened == 1;
}

Harness::Harness(const std::string& saveFileStem, Archive archive) {
    static bool sdlUp = false;
    if (!sdlUp) {
        SDL_Init(SDL_INIT_VIDEO);
        sdlUp = true;
    }
    if (archive == Archive::kOpenGenerated) {
        OpenGeneratedArchive();
        // The archive is opened once per process, but the mixer belongs to this harness, so each
        // new one registers the sounds again.
        SoundRender::RegisterArchiveSounds(mixer);
    }

    // Everything program-wide starts the same in every run (a run's own state
    // starts afresh with its Game::CMain).
    Game::SeedRandom(nullptr);

    // Zero masks let SDL choose its default layout for 16 bits, RGB565, which KeepScreenshot
    // relies on.
    frame = SDL_CreateRGBSurface(SDL_HWSURFACE, 320, 240, 16, 0, 0, 0, 0);

    const char* tmp = std::getenv("TMPDIR");
    savePath = std::string(tmp ? tmp : "/tmp") + "/dravik-frontend-" + saveFileStem + ".sav";
    // A file left by an interrupted run would otherwise fill the save archive. Harnesses alive
    // together need different stems, since the stem alone tells their files apart.
    std::remove(savePath.c_str());

    Game::GameSettings settings;
    settings.bgBrightness = 6;
    settings.playerNames[0] = "ALICE";
    settings.playerNames[1] = "BOB";
    for (int k = 0; k < Game::kConfiguredModeNames; ++k) settings.modeNames[k] = "MODE " + std::to_string(k + 1);
    settings.saveName = savePath;
    settings.randomStateName.clear();  // the tests never touch the player's random state
    assembly.Build(frame, settings, &mixer, [this]() {
        auto made = std::make_unique<ScriptedKeys>();
        // The plain pointer is taken before ownership moves out, so the script can still press
        // keys; it must not be used once the key input is destroyed.
        keys = made.get();
        return std::unique_ptr<IKeyInput>(std::move(made));
    });
}

// Teardown comes first because it writes the save file and ends the objects that draw on the
// surface; only then can both go.
Harness::~Harness() {
    assembly.Teardown();
    if (frame) SDL_FreeSurface(frame);
    std::remove(savePath.c_str());
}

void Harness::Frame() {
    keys->Update();
    const int* system = keys->GetSystemKeys();
    // Comparing with 1 calls OnEscape on the first held frame only. The rest of the frame still
    // runs after a quit request.
    if (system[kSysKeyEscape] == 1 && Main().OnEscape() == 1) quitRequested = true;
    Main().Update();
    Main().UpdateSound();
    Main().Draw();
}

void Harness::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

// The released frame lets a following Tap of the same button count as a new press.
void Harness::Tap(int player, Button button) {
    keys->buttonDown[player][button] = true;
    Frame();
    keys->buttonDown[player][button] = false;
    Frame();
}

void Harness::TapSystem(int key) {
    keys->systemDown[key] = true;
    Frame();
    keys->systemDown[key] = false;
    Frame();
}

// The first voice with this name decides; an unknown name gives false.
bool Harness::IsPlaying(const char* name) const {
    for (int i = 0; i < mixer.VoiceCount(); ++i) {
        const SoundRender::SoundVoice& voice = mixer.VoiceAt(i);
        if (std::strcmp(voice.name, name) == 0) return voice.playing != 0;
    }
    return false;
}

// Rows are copied singly because pitch may exceed 640 bytes. The surface must be 16-bit and at
// least 320 x 240; row 2 starts at pixels[640].
std::vector<uint16_t> PixelsOf(SDL_Surface* surface) {
    std::vector<uint16_t> pixels(320 * 240);
    SDL_LockSurface(surface);
    for (int y = 0; y < 240; ++y) {
        std::memcpy(&pixels[y * 320], static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, 320 * 2);
    }
    SDL_UnlockSurface(surface);
    return pixels;
}

void KeepScreenshot(SDL_Surface* surface, const std::string& name) {
    const char* dir = std::getenv("DRAVIK_SCREENSHOT_DIR");
    if (!dir) return;
    const std::vector<uint16_t> pixels = PixelsOf(surface);
    // The last argument is the row length in bytes: 320 pixels of 2 bytes.
    WritePngRgb565((std::string(dir) + "/" + name + ".png").c_str(), pixels.data(), 320, 240, 640);
}

bool ReadPngRgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read " + path + ": " + image.message;
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which then gives width x height x 3 bytes.
    image.format = PNG_FORMAT_RGB;
    rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = "cannot decode " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    // The size is stored only on success, though a failed decode has already resized rgb.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

}  // namespace FrontendTest
