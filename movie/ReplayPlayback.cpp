// The headless playback of a replay: the front end built as the game builds it, the
// replay started as the demo-file menu starts it, one movie frame per front-end frame.
#include "movie/ReplayPlayback.h"

#include <SDL.h>

#include "frontend/Main.h"
#include "game/rules/SinglePlay.h"
#include "movie/MovieRecorder.h"
#include "movie/MovieSound.h"
#include "resources/ResourceArchive.h"
#include "shell/IKeyInput.h"
#include "sound/AdpcmMixer.h"
#include "sound/ArchiveSounds.h"

namespace {

// The movie declares 44100 Hz; the mixer is set to it so the sound keeps its pitch.
constexpr int kRenderRateHz = kMovieSampleRate;
// A replay ends with its side back at press start; 120 frames later the front end stops
// counting frames as movie frames. This bounds a record that never ends (an hour).
constexpr long kMaxMovieFrames = 60L * 60 * 60;

// Nobody presses anything: the replay's own input drives the game.
class IdleKeys : public IKeyInput {
public:
    void Update() override {}
    const int* GetPlayerState(int) override { return buttons; }
    const int* GetSystemKeys() override { return system; }

private:
    int buttons[kPlayerButtons] = {};
    int system[kSystemKeys] = {};
};

class BankSound : public IMovieSound {
public:
    explicit BankSound(SoundRender::Adpcm& bank) : bank(bank) {}
    void RenderMovieSound(int16_t* samples, int bytes) override { bank.Render(samples, bytes); }
    void SetLiveSoundSilenced(bool) override {}

private:
    SoundRender::Adpcm& bank;
};

}  // namespace

CReplayPlayback::CReplayPlayback() = default;

CReplayPlayback::~CReplayPlayback() {
    if (surface) SDL_FreeSurface(surface);
}

bool CReplayPlayback::Build(const char* savePath, int replayIndex, std::FILE* err) {
    if (ResourceArchive::EntryCount() <= 0) {
        std::fprintf(err, "dravik-replay: no resource archive is open\n");
        return false;
    }
    if (std::FILE* save = std::fopen(savePath, "rb")) {
        std::fclose(save);
    } else {
        std::fprintf(err, "dravik-replay: cannot read %s\n", savePath);
        return false;
    }
    bank = std::make_unique<SoundRender::Adpcm>();
    SoundRender::RegisterArchiveSounds(*bank);
    bank->SetOutputRate(kRenderRateHz);
    sound = std::make_unique<BankSound>(*bank);
    surface = SDL_CreateRGBSurface(SDL_SWSURFACE, kMovieWidth, kMovieHeight, 16, 0, 0, 0, 0);
    if (!surface) {
        std::fprintf(err, "dravik-replay: no picture surface: %s\n", SDL_GetError());
        return false;
    }
    Game::GameSettings settings;
    settings.saveName = savePath;
    settings.randomStateName.clear();  // the player's random state is left alone
    assembly.Build(surface, settings, bank.get(), [] { return std::unique_ptr<IKeyInput>(new IdleKeys()); });
    if (replayIndex < 0 || !Game::StartSideReplay(Main(), 0, replayIndex, replay)) {
        std::fprintf(err, "dravik-replay: record %d of %s is not a replay that can be played\n", replayIndex,
                     savePath);
        return false;
    }
    return true;
}

int CReplayPlayback::RecordEnd() {
    Game::CReplaySimulator simulator(*Main().saveArchive);
    return simulator.RunTo(replay.start.record, Game::kMaxReplayFrames);
}

long CReplayPlayback::StartAt(long target) {
    if (target < 0 || target > Game::kMaxReplayFrames) return -1;
    const int reached = Game::SeekReplaySide(Main(), replay, int(target));
    if (reached < 0) return -1;
    // The seek leaves the front end's own counts alone: they are set as playing every
    // frame before this one leaves them (else the next frame would enter single play
    // afresh and start the background over, and the screen would blink out of step).
    Main().StandAsPlayedTo(reached);
    frame = reached - 1;
    updateFirst = false;
    return reached;
}

bool CReplayPlayback::Advance(bool draw) {
    if (frame + 1 >= kMaxMovieFrames) return false;
    Game::CMain& main = Main();
    // The frame on which the menu starts a replay (or a seek's frame) is drawn as it
    // stands; each later one follows an Update of the whole front end.
    if (updateFirst) {
        main.keyInput->Update();
        main.Update();
    }
    updateFirst = true;
    main.UpdateSound();
    if (draw) main.Draw();
    if (!main.IsMovieFrame()) return false;
    ++frame;
    return true;
}
